#include "baselib/apf.h"

#include "ole/ole.h"

#include <zlib.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Item tags.
enum Tag : std::uint8_t {
    T_I2 = 1,
    T_I4 = 2,
    T_R4 = 3,
    T_R8 = 4,
    T_BYTES = 5,
    T_TEXT = 6,
    T_CODE = 7,
    T_PCODE = 8,
    T_CODEPTR = 9,
    T_BLOCK = 10,
    T_XBLOCK = 11,
    T_I2S = 12,
    T_I4S = 13,
    T_R4S = 14,
    T_R8S = 15,
};

constexpr char kMagic[8] = {'K', 'V', 'A', 'P', 'F', 0x1A, 0, 0};
constexpr std::uint32_t kLayoutVersion = 1;
constexpr std::size_t kHeaderSize = 32;
constexpr std::uint32_t kMaxBody = 1u << 30;     // largest archive held in memory
constexpr std::uint64_t kMaxRatio = 1032;         // zlib's largest expansion
void* const kCookie = reinterpret_cast<void*>(std::uintptr_t(0x41504621));

struct Section {
    std::int32_t code;
    std::uint32_t offset;
};

struct Archive {
    std::string path;
    IStream* stream = nullptr;
    int mode = 0;
    // Write side.
    Bytes items;
    std::vector<Section> sections;
    bool compress = false;
    // Read side.
    Bytes raw;   // the medium's bytes as read at opening
    Bytes data;  // the items after decoding
    std::size_t itemLength = 0;
    std::size_t pos = 0;
    int readError = 0;
    bool decoded = false;

    ~Archive()
    {
        if (stream)
            stream->Release();
    }
};

Archive* currentRead = nullptr;
Archive* currentWrite = nullptr;
int injectedFault = 0;

int takeFault()
{
    const int code = injectedFault;
    injectedFault = 0;
    return code;
}

Archive* fromHandle(const apf_handle* handle)
{
    if (!handle || handle->word1 != kCookie || !handle->word0)
        return nullptr;
    return static_cast<Archive*>(handle->word0);
}

void giveHandle(Archive* archive, apf_handle* handle)
{
    handle->word0 = archive;
    handle->word1 = kCookie;
}

void putLe(Bytes& out, const void* value, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(value);
    out.insert(out.end(), p, p + n); // the machine is little-endian (checked below)
}

void putU32(Bytes& out, std::uint32_t v)
{
    putLe(out, &v, 4);
}

std::uint32_t getU32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

static_assert(std::endian::native == std::endian::little, "the archive layout is little-endian");

// ---- writing ------------------------------------------------------------------------------

int writeItem(Tag tag, const void* payload, std::size_t n)
{
    if (!currentWrite)
        return APF_E_NOPASS;
    if (currentWrite->items.size() + n + 1 > kMaxBody)
        return APF_E_WRITE;
    currentWrite->items.push_back(tag);
    putLe(currentWrite->items, payload, n);
    return 0;
}

int writeCounted(Tag tag, const void* payload, int n, std::size_t size)
{
    if (!currentWrite)
        return APF_E_NOPASS;
    if (n < 0 || (n > 0 && !payload))
        return APF_E_COUNT;
    const std::uint64_t bytes = std::uint64_t(n) * size;
    if (currentWrite->items.size() + bytes + 5 > kMaxBody)
        return APF_E_WRITE;
    currentWrite->items.push_back(tag);
    putU32(currentWrite->items, std::uint32_t(n));
    putLe(currentWrite->items, payload, std::size_t(bytes));
    return 0;
}

int flushArchive(Archive& a)
{
    Bytes payload = a.items;
    for (const Section& s : a.sections) {
        putLe(payload, &s.code, 4);
        putU32(payload, s.offset);
    }
    Bytes stored;
    if (a.compress) {
        uLongf length = compressBound(uLong(payload.size()));
        stored.resize(length);
        if (compress2(stored.data(), &length, payload.data(), uLong(payload.size()), Z_BEST_SPEED) != Z_OK)
            return APF_E_WRITE;
        stored.resize(length);
    } else {
        stored = payload;
    }
    Bytes file;
    file.insert(file.end(), kMagic, kMagic + 8);
    putU32(file, kLayoutVersion);
    putU32(file, a.compress ? 1u : 0u);
    putU32(file, std::uint32_t(payload.size()));
    putU32(file, std::uint32_t(stored.size()));
    putU32(file, std::uint32_t(a.items.size()));
    putU32(file, std::uint32_t(a.sections.size()));
    file.insert(file.end(), stored.begin(), stored.end());

    if (a.stream) {
        LARGE_INTEGER zero{0};
        ULARGE_INTEGER none{0};
        ULONG written = 0;
        if (FAILED(a.stream->Seek(zero, STREAM_SEEK_SET, nullptr)) || FAILED(a.stream->SetSize(none)) ||
            FAILED(a.stream->Write(file.data(), ULONG(file.size()), &written)) || written != file.size())
            return APF_E_WRITE;
        return 0;
    }
    FILE* f = std::fopen(a.path.c_str(), "wb");
    if (!f)
        return APF_E_WRITE;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return (std::fclose(f) == 0 && ok) ? 0 : APF_E_WRITE;
}

// ---- reading ------------------------------------------------------------------------------

// Checks and decodes an archive's bytes into its items and section table.
int decodeArchive(Archive& a)
{
    const Bytes& raw = a.raw;
    if (raw.size() < kHeaderSize || std::memcmp(raw.data(), kMagic, 8) != 0)
        return APF_E_HEADER;
    const std::uint32_t version = getU32(&raw[8]);
    const std::uint32_t flags = getU32(&raw[12]);
    const std::uint32_t length = getU32(&raw[16]);
    const std::uint32_t storedLength = getU32(&raw[20]);
    const std::uint32_t itemLength = getU32(&raw[24]);
    const std::uint32_t sectionCount = getU32(&raw[28]);
    if (version != kLayoutVersion || (flags & ~1u) != 0 || storedLength != raw.size() - kHeaderSize ||
        itemLength > length || (length - itemLength) / 8 != sectionCount || (length - itemLength) % 8 != 0)
        return APF_E_HEADER;
    const bool compressed = (flags & 1u) != 0;
    if (length > kMaxBody || (compressed && length > std::uint64_t(storedLength) * kMaxRatio + 64))
        return APF_E_MEMORY;
    if (!compressed && length != storedLength)
        return APF_E_HEADER;
    Bytes data;
    if (compressed) {
        data.resize(length);
        uLongf out = length;
        if (uncompress(data.data(), &out, raw.data() + kHeaderSize, storedLength) != Z_OK || out != length)
            return APF_E_DATA;
    } else {
        data.assign(raw.begin() + kHeaderSize, raw.end());
    }
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        const std::uint8_t* entry = &data[itemLength + 8 * std::size_t(i)];
        const std::uint32_t offset = getU32(entry + 4);
        if (offset + 5ull > itemLength || data[offset] != T_PCODE)
            return APF_E_HEADER;
    }
    a.data = std::move(data);
    a.itemLength = itemLength;
    a.pos = 0;
    a.readError = 0;
    a.decoded = true;
    Bytes().swap(a.raw);
    return 0;
}

int readFailure(int code)
{
    if (currentRead && currentRead->readError == 0)
        currentRead->readError = code;
    return code;
}

// Checks the item at the position: its tag and that its fixed payload of n
// bytes lies inside the items; returns the payload's start or null.
const std::uint8_t* takeItem(Tag tag, std::size_t n, int& status)
{
    if (!currentRead) {
        status = APF_E_NOPASS;
        return nullptr;
    }
    Archive& a = *currentRead;
    if (a.readError) {
        status = a.readError;
        return nullptr;
    }
    if (a.pos >= a.itemLength) {
        status = readFailure(APF_E_END);
        return nullptr;
    }
    if (a.data[a.pos] != tag) {
        status = readFailure(APF_E_KIND);
        return nullptr;
    }
    if (n > a.itemLength - a.pos - 1) {
        status = readFailure(APF_E_END);
        return nullptr;
    }
    const std::uint8_t* payload = &a.data[a.pos + 1];
    a.pos += 1 + n;
    status = 0;
    return payload;
}

// A counted item: the stored count must be n (or, with exact false, is
// returned in n) and its bytes must lie inside the items.
const std::uint8_t* takeCounted(Tag tag, std::size_t size, int& n, bool exact, int& status)
{
    if (!currentRead) {
        status = APF_E_NOPASS;
        return nullptr;
    }
    Archive& a = *currentRead;
    const std::size_t start = a.pos;
    const std::uint8_t* head = takeItem(tag, 4, status);
    if (!head)
        return nullptr;
    const std::uint32_t stored = getU32(head);
    if (exact && (n < 0 || stored != std::uint32_t(n))) {
        a.pos = start;
        status = readFailure(APF_E_COUNT);
        return nullptr;
    }
    const std::uint64_t bytes = std::uint64_t(stored) * size;
    if (bytes > a.itemLength - a.pos) {
        a.pos = start;
        status = readFailure(APF_E_END);
        return nullptr;
    }
    const std::uint8_t* payload = &a.data[a.pos];
    a.pos += std::size_t(bytes);
    n = int(stored);
    return payload;
}

template <class T>
T readValue(Tag tag)
{
    int status = 0;
    const std::uint8_t* p = takeItem(tag, sizeof(T), status);
    T value{};
    if (p)
        std::memcpy(&value, p, sizeof(T));
    return value;
}

int readArray(Tag tag, void* buffer, int n, std::size_t size)
{
    if (n > 0 && !buffer)
        return readFailure(APF_E_COUNT);
    int status = 0;
    const std::uint8_t* p = takeCounted(tag, size, n, true, status);
    if (p && n > 0)
        std::memcpy(buffer, p, std::size_t(n) * size);
    return status;
}

// The size of the item at pos (tag included), or 0 when it does not fit or
// the tag is unknown.
std::size_t itemSize(const Bytes& data, std::size_t itemLength, std::size_t pos)
{
    if (pos >= itemLength)
        return 0;
    const std::size_t left = itemLength - pos - 1;
    std::size_t fixed = 0, element = 0;
    switch (data[pos]) {
    case T_I2: fixed = 2; break;
    case T_I4: case T_R4: case T_CODE: case T_PCODE: case T_CODEPTR: fixed = 4; break;
    case T_R8: fixed = 8; break;
    case T_BYTES: case T_TEXT: case T_BLOCK: case T_XBLOCK: element = 1; break;
    case T_I2S: element = 2; break;
    case T_I4S: case T_R4S: element = 4; break;
    case T_R8S: element = 8; break;
    default: return 0;
    }
    if (element == 0)
        return fixed <= left ? fixed + 1 : 0;
    if (left < 4)
        return 0;
    const std::uint64_t bytes = std::uint64_t(getU32(&data[pos + 1])) * element;
    return bytes <= left - 4 ? std::size_t(bytes) + 5 : 0;
}

int openPath(const char* path, int mode, apf_handle* handle)
{
    auto* a = new Archive;
    a->path = path;
    a->mode = mode;
    if (mode == 0) {
        FILE* f = std::fopen(path, "rb");
        if (!f) {
            delete a;
            return APF_E_OPEN;
        }
        std::uint8_t chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
            if (a->raw.size() + n > kMaxBody + kHeaderSize) {
                std::fclose(f);
                delete a;
                return APF_E_MEMORY;
            }
            a->raw.insert(a->raw.end(), chunk, chunk + n);
        }
        const bool bad = std::ferror(f) != 0;
        std::fclose(f);
        if (bad) {
            delete a;
            return APF_E_READ;
        }
    } else {
        FILE* f = std::fopen(path, "wb");
        if (!f) {
            delete a;
            return APF_E_OPEN;
        }
        std::fclose(f);
    }
    giveHandle(a, handle);
    return 0;
}

} // namespace

// ---- opening and passes ---------------------------------------------------------------------

int apf_crea(const char* path, apf_handle* handle)
{
    if (!handle || !path)
        return APF_E_OPEN;
    *handle = apf_handle{};
    if (int fault = takeFault())
        return fault;
    const int fd = ::open(path, O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0)
        return APF_E_OPEN;
    ::close(fd);
    return openPath(path, 1, handle);
}

int apf_open(const char* path, int mode, apf_handle* handle)
{
    if (!handle || !path || mode < 0 || mode > 3)
        return APF_E_OPEN;
    *handle = apf_handle{};
    if (int fault = takeFault())
        return fault;
    return openPath(path, mode, handle);
}

int apf_stream(IStream* stream, int mode, apf_handle* handle)
{
    if (!handle || mode < 0 || mode > 3)
        return APF_E_OPEN;
    *handle = apf_handle{};
    if (int fault = takeFault())
        return fault;
    if (!stream)
        return 0; // nothing to open: the handle stays empty
    auto* a = new Archive;
    a->mode = mode;
    a->stream = stream;
    stream->AddRef();
    if (mode == 0) {
        STATSTG stat{};
        LARGE_INTEGER zero{0};
        if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
            delete a;
            return APF_E_READ;
        }
        if (stat.cbSize.QuadPart > kMaxBody + kHeaderSize) {
            delete a;
            return APF_E_MEMORY;
        }
        a->raw.resize(std::size_t(stat.cbSize.QuadPart));
        ULONG got = 0;
        if (FAILED(stream->Read(a->raw.data(), ULONG(a->raw.size()), &got)) || got != a->raw.size()) {
            delete a;
            return APF_E_READ;
        }
    }
    giveHandle(a, handle);
    return 0;
}

int apf_close(apf_handle* handle)
{
    Archive* a = fromHandle(handle);
    if (!a)
        return APF_E_NOPASS;
    if (currentRead == a)
        currentRead = nullptr;
    if (currentWrite == a)
        currentWrite = nullptr;
    delete a;
    *handle = apf_handle{};
    return 0;
}

int apf_r_init(apf_handle* handle)
{
    if (int fault = takeFault())
        return fault;
    Archive* a = fromHandle(handle);
    if (!a || a->mode != 0)
        return APF_E_NOPASS;
    if (!a->decoded) {
        if (int status = decodeArchive(*a))
            return status;
    }
    currentRead = a;
    return 0;
}

int apf_r_end()
{
    currentRead = nullptr;
    return 0;
}

int apf_w_init(apf_handle* handle)
{
    if (int fault = takeFault())
        return fault;
    Archive* a = fromHandle(handle);
    if (!a || a->mode == 0)
        return APF_E_NOPASS;
    a->items.clear();
    a->sections.clear();
    currentWrite = a;
    return 0;
}

int apf_w_end()
{
    if (!currentWrite)
        return APF_E_NOPASS;
    Archive* a = currentWrite;
    currentWrite = nullptr;
    return flushArchive(*a);
}

int apf_s_cmpr(int on)
{
    if (!currentWrite)
        return APF_E_NOPASS;
    currentWrite->compress = on != 0;
    return 0;
}

// ---- items ----------------------------------------------------------------------------------

int apf_w_i2(short v) { return writeItem(T_I2, &v, 2); }
int apf_w_i4(int v) { return writeItem(T_I4, &v, 4); }
int apf_w_r4(float v) { return writeItem(T_R4, &v, 4); }
int apf_w_r8(double v) { return writeItem(T_R8, &v, 8); }
short apf_r_i2() { return readValue<short>(T_I2); }
int apf_r_i4() { return readValue<int>(T_I4); }
float apf_r_r4() { return readValue<float>(T_R4); }
double apf_r_r8() { return readValue<double>(T_R8); }

int apf_w_byts(const void* bytes, int n) { return writeCounted(T_BYTES, bytes, n, 1); }
int apf_r_byts(void* buffer, int n) { return readArray(T_BYTES, buffer, n, 1); }
int apf_w_abyts(const void* bytes, int n) { return writeCounted(T_BLOCK, bytes, n, 1); }
int apf_r_abyts(void* buffer, int n) { return readArray(T_BLOCK, buffer, n, 1); }
int apf_w_xbyts(const void* bytes, int n) { return writeCounted(T_XBLOCK, bytes, n, 1); }
int apf_r_xbyts(void* buffer, int n) { return readArray(T_XBLOCK, buffer, n, 1); }
int apf_w_i2s(const short* v, int n) { return writeCounted(T_I2S, v, n, 2); }
int apf_w_i4s(const int* v, int n) { return writeCounted(T_I4S, v, n, 4); }
int apf_w_r4s(const float* v, int n) { return writeCounted(T_R4S, v, n, 4); }
int apf_w_r8s(const double* v, int n) { return writeCounted(T_R8S, v, n, 8); }
int apf_r_i2s(short* v, int n) { return readArray(T_I2S, v, n, 2); }
int apf_r_i4s(int* v, int n) { return readArray(T_I4S, v, n, 4); }
int apf_r_r4s(float* v, int n) { return readArray(T_R4S, v, n, 4); }
int apf_r_r8s(double* v, int n) { return readArray(T_R8S, v, n, 8); }

int apf_w_chars(const char* text)
{
    if (!text)
        text = "";
    const std::size_t n = std::strlen(text);
    if (n > std::size_t(std::numeric_limits<int>::max()))
        return APF_E_WRITE;
    return writeCounted(T_TEXT, text, int(n), 1);
}

int apf_r_chars(int capacity, char* buffer)
{
    if (capacity > 0 && !buffer)
        return readFailure(APF_E_COUNT);
    int n = 0;
    int status = 0;
    const std::uint8_t* p = takeCounted(T_TEXT, 1, n, false, status);
    if (!p)
        return status;
    if (capacity > 0) {
        const int take = n < capacity - 1 ? n : capacity - 1;
        std::memcpy(buffer, p, std::size_t(take));
        buffer[take] = '\0';
    }
    return 0;
}

// ---- codes and positions --------------------------------------------------------------------

int apf_w_cod(int code)
{
    if (int fault = takeFault())
        return fault;
    return writeItem(T_CODE, &code, 4);
}

int apf_r_cod(unsigned int* code)
{
    if (code)
        *code = 0;
    if (int fault = takeFault())
        return readFailure(fault);
    if (!currentRead)
        return APF_E_NOPASS;
    const Archive& a = *currentRead;
    if (a.readError)
        return a.readError;
    const Tag tag = (a.pos < a.itemLength && a.data[a.pos] == T_PCODE) ? T_PCODE : T_CODE;
    int status = 0;
    const std::uint8_t* p = takeItem(tag, 4, status);
    if (p && code)
        *code = getU32(p);
    return status;
}

int apf_w_pcod(int code)
{
    if (int fault = takeFault())
        return fault;
    if (!currentWrite)
        return APF_E_NOPASS;
    const auto offset = std::uint32_t(currentWrite->items.size());
    if (int status = writeItem(T_PCODE, &code, 4))
        return status;
    currentWrite->sections.push_back({code, offset});
    return 0;
}

int apf_s_pcod(int code)
{
    if (!currentRead)
        return APF_E_NOPASS;
    Archive& a = *currentRead;
    const std::uint8_t* table = a.data.data() + a.itemLength;
    const std::size_t count = (a.data.size() - a.itemLength) / 8;
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t stored;
        std::memcpy(&stored, table + 8 * i, 4);
        if (stored == code) {
            a.pos = getU32(table + 8 * i + 4) + 5;
            a.readError = 0;
            return 0;
        }
    }
    return APF_E_SECTION;
}

int apf_s_cod(int code1, int code2, int* found)
{
    if (found)
        *found = 0;
    if (int fault = takeFault())
        return readFailure(fault);
    if (!currentRead)
        return APF_E_NOPASS;
    Archive& a = *currentRead;
    if (a.readError)
        return a.readError;
    const bool any = code1 == 0 && code2 == 0;
    while (a.pos < a.itemLength) {
        const std::size_t size = itemSize(a.data, a.itemLength, a.pos);
        if (size == 0)
            return readFailure(APF_E_KIND);
        const std::uint8_t tag = a.data[a.pos];
        if (tag == T_CODE || tag == T_PCODE) {
            const int code = int(getU32(&a.data[a.pos + 1]));
            if (any || (code1 != 0 && code == code1) || (code2 != 0 && code == code2)) {
                a.pos += size;
                if (found)
                    *found = code;
                return 0;
            }
        }
        a.pos += size;
    }
    return readFailure(APF_E_NOCODE);
}

int apf_w_cod_ptr(int value)
{
    if (int fault = takeFault())
        return fault;
    return writeItem(T_CODEPTR, &value, 4);
}

int apf_r_cod_ptr(int value)
{
    if (int fault = takeFault())
        return readFailure(fault);
    int status = 0;
    const std::uint8_t* p = takeItem(T_CODEPTR, 4, status);
    if (p && int(getU32(p)) != value)
        return readFailure(APF_E_COUNT);
    return status;
}

int apf_get_pos(int mode)
{
    if (mode == 0)
        return currentRead ? int(currentRead->pos) : 0;
    return currentWrite ? int(currentWrite->items.size()) : 0;
}

int apf_set_pos(int position, int mode)
{
    if (mode == 0) {
        if (!currentRead)
            return APF_E_NOPASS;
        if (position < 0 || std::size_t(position) > currentRead->itemLength)
            return APF_E_END;
        currentRead->pos = std::size_t(position);
        return 0;
    }
    if (!currentWrite)
        return APF_E_NOPASS;
    // The write side only appends: the position can only be kept.
    return std::size_t(position) == currentWrite->items.size() ? 0 : APF_E_NOPASS;
}

int apf_r_ierr()
{
    return currentRead ? currentRead->readError : 0;
}

void apf_r_iereset()
{
    if (currentRead)
        currentRead->readError = 0;
}

void apf_inject_fault(int code)
{
    injectedFault = code;
}

int apf_dump_bytes(const std::uint8_t* bytes, std::size_t size, void (*line)(const char*, void*), void* context)
{
    Archive a;
    a.raw.assign(bytes, bytes + size);
    if (int status = decodeArchive(a))
        return status;
    char text[160];
    std::size_t pos = 0;
    static const char* const names[] = {"?",     "i2",  "i4",   "r4",   "r8",    "bytes", "text", "code",
                                        "section", "codeptr", "block", "chars", "i2s",   "i4s",  "r4s",  "r8s"};
    while (pos < a.itemLength) {
        const std::size_t n = itemSize(a.data, a.itemLength, pos);
        if (n == 0)
            return APF_E_KIND;
        const std::uint8_t tag = a.data[pos];
        const std::uint8_t* p = &a.data[pos + 1];
        switch (tag) {
        case T_I2: { short v; std::memcpy(&v, p, 2); std::snprintf(text, sizeof text, "%8zu i2 %d", pos, v); break; }
        case T_I4: case T_CODE: case T_PCODE: case T_CODEPTR:
            std::snprintf(text, sizeof text, "%8zu %s %d", pos, names[tag], int(getU32(p)));
            break;
        case T_R4: { float v; std::memcpy(&v, p, 4); std::snprintf(text, sizeof text, "%8zu r4 %.9g", pos, v); break; }
        case T_R8: { double v; std::memcpy(&v, p, 8); std::snprintf(text, sizeof text, "%8zu r8 %.17g", pos, v); break; }
        case T_TEXT: {
            const int len = int(getU32(p));
            std::snprintf(text, sizeof text, "%8zu text \"%.*s\"", pos, len > 80 ? 80 : len,
                          reinterpret_cast<const char*>(p + 4));
            break;
        }
        default:
            std::snprintf(text, sizeof text, "%8zu %s count %u", pos, names[tag], getU32(p));
            break;
        }
        line(text, context);
        pos += n;
    }
    const std::size_t sections = (a.data.size() - a.itemLength) / 8;
    for (std::size_t i = 0; i < sections; ++i) {
        const std::uint8_t* entry = &a.data[a.itemLength + 8 * i];
        std::snprintf(text, sizeof text, "section %d at %u", int(getU32(entry)), getU32(entry + 4));
        line(text, context);
    }
    return 0;
}
