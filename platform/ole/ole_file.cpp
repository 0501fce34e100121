#include "ole/ole_file.h"

#include "com/bstr.h"
#include "com/com_object.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Deeper trees than this are refused: a damaged directory must not recurse
// without end.
constexpr int kMaxDepth = 64;

template <class T>
struct Unref {
    T* p;
    explicit Unref(T* q) : p(q) {}
    ~Unref()
    {
        if (p)
            g_object_unref(p);
    }
    Unref(const Unref&) = delete;
    Unref& operator=(const Unref&) = delete;
};

void initOnce()
{
    static const bool done = [] {
        gsf_init();
        // A damaged file is answered with a code; the codec's own
        // complaints about it are not for the user.
        g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    (void)done;
}

HRESULT readTree(GsfInfile* from, IStorage* to, int depth)
{
    if (depth > kMaxDepth)
        return STG_E_INVALIDHEADER;
    const int n = gsf_infile_num_children(from);
    for (int i = 0; i < n; ++i) {
        const char* name = gsf_infile_name_by_index(from, i);
        GsfInput* child = gsf_infile_child_by_index(from, i);
        if (!name || !child) {
            if (child)
                g_object_unref(child);
            return STG_E_INVALIDHEADER;
        }
        Unref<GsfInput> hold(child);
        const std::u16string wide = kvUtf8ToUtf16(name);
        if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            KvComPtr<IStorage> sub;
            HRESULT hr = to->CreateStorage(wide.c_str(), STGM_CREATE | STGM_READWRITE, 0, 0, sub.put());
            if (FAILED(hr))
                return STG_E_INVALIDHEADER;
            CLSID clsid{};
            if (GSF_IS_INFILE_MSOLE(child) &&
                gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child), reinterpret_cast<guint8*>(&clsid)))
                sub->SetClass(clsid);
            if (FAILED(hr = readTree(GSF_INFILE(child), sub.get(), depth + 1)))
                return hr;
        } else {
            KvComPtr<IStream> stream;
            if (FAILED(to->CreateStream(wide.c_str(), STGM_CREATE | STGM_READWRITE, 0, 0, stream.put())))
                return STG_E_INVALIDHEADER;
            gsf_off_t left = gsf_input_size(child);
            std::uint8_t buffer[4096];
            while (left > 0) {
                const std::size_t n = std::size_t(std::min<gsf_off_t>(left, sizeof buffer));
                if (!gsf_input_read(child, n, buffer))
                    return STG_E_READFAULT;
                ULONG written = 0;
                if (FAILED(stream->Write(buffer, ULONG(n), &written)))
                    return STG_E_INSUFFICIENTMEMORY;
                left -= gsf_off_t(n);
            }
        }
    }
    return S_OK;
}

HRESULT writeTree(IStorage* from, GsfOutfile* to, int depth)
{
    if (depth > kMaxDepth)
        return STG_E_INVALIDPARAMETER;
    KvComPtr<IEnumSTATSTG> items;
    HRESULT hr = from->EnumElements(0, nullptr, 0, items.put());
    if (FAILED(hr))
        return hr;
    STATSTG stat{};
    ULONG fetched = 0;
    while (items->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        const std::u16string wide = stat.pwcsName ? stat.pwcsName : u"";
        oleFreeName(stat.pwcsName);
        const std::string name = kvUtf16ToUtf8(wide);
        const bool isDir = stat.type == STGTY_STORAGE;
        GsfOutput* child = gsf_outfile_new_child(to, name.c_str(), isDir);
        if (!child)
            return STG_E_WRITEFAULT;
        Unref<GsfOutput> hold(child);
        if (isDir) {
            KvComPtr<IStorage> sub;
            if (FAILED(hr = from->OpenStorage(wide.c_str(), nullptr, STGM_READ, nullptr, 0, sub.put())))
                return hr;
            STATSTG own{};
            if (SUCCEEDED(sub->Stat(&own, STATFLAG_NONAME)) && !(own.clsid == CLSID_NULL))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child), reinterpret_cast<const guint8*>(&own.clsid));
            if (FAILED(hr = writeTree(sub.get(), GSF_OUTFILE(child), depth + 1)))
                return hr;
        } else {
            KvComPtr<IStream> stream;
            if (FAILED(hr = from->OpenStream(wide.c_str(), nullptr, STGM_READ, 0, stream.put())))
                return hr;
            std::uint8_t buffer[4096];
            ULONG got = 0;
            do {
                if (FAILED(hr = stream->Read(buffer, sizeof buffer, &got)))
                    return hr;
                if (got && !gsf_output_write(child, got, buffer))
                    return STG_E_WRITEFAULT;
            } while (got == sizeof buffer);
        }
        if (!gsf_output_close(child))
            return STG_E_WRITEFAULT;
    }
    return S_OK;
}

std::string narrowPath(LPCOLESTR path)
{
    return path ? kvOleToUtf8(path) : std::string();
}

// The folder part of path ("." when there is none).
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

HRESULT readWhole(int fd, std::vector<std::uint8_t>& out)
{
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return oleErrnoToStg(errno, STG_E_READFAULT, STG_E_READFAULT);
        }
        if (n == 0)
            return S_OK;
        out.insert(out.end(), buffer, buffer + n);
    }
}

HRESULT writeWhole(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return oleErrnoToStg(errno, STG_E_WRITEFAULT, STG_E_WRITEFAULT);
        }
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL)
        return oleErrnoToStg(errno, STG_E_WRITEFAULT, STG_E_WRITEFAULT);
    return S_OK;
}

// Whether another process holds a lock on the file open as fd that conflicts
// with a lock of type.
bool lockedByOther(int fd, short type)
{
    struct flock probe {};
    probe.l_type = type;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &probe) != 0)
        return false;
    return probe.l_type != F_UNLCK;
}

HRESULT loadFile(LPCOLESTR path, IStorage** out, bool lock);

} // namespace

HRESULT oleErrnoToStg(int error, HRESULT notFound, HRESULT fallback)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return notFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return STG_E_ACCESSDENIED;
    case ENOSPC:
    case EDQUOT:
        return STG_E_MEDIUMFULL;
    case EAGAIN:
        return STG_E_LOCKVIOLATION;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    default:
        return fallback;
    }
}

HRESULT oleStorageFromBytes(const std::uint8_t* data, std::size_t size, IStorage** out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return STG_E_INVALIDHEADER;
    initOnce();
    GsfInput* input = gsf_input_memory_new(data, gsf_off_t(size), FALSE);
    if (!input)
        return STG_E_INSUFFICIENTMEMORY;
    Unref<GsfInput> holdInput(input);
    GError* error = nullptr;
    GsfInfile* ole = gsf_infile_msole_new(input, &error);
    if (error)
        g_error_free(error);
    if (!ole)
        return STG_E_INVALIDHEADER;
    Unref<GsfInfile> holdOle(ole);
    KvComPtr<IStorage> root;
    HRESULT hr = oleCreateMemoryStorage(root.put());
    if (FAILED(hr))
        return hr;
    CLSID clsid{};
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole), reinterpret_cast<guint8*>(&clsid)))
        root->SetClass(clsid);
    if (FAILED(hr = readTree(ole, root.get(), 0)))
        return hr;
    *out = root.detach();
    return S_OK;
}

HRESULT oleStorageToBytes(IStorage* root, std::vector<std::uint8_t>& out)
{
    if (!root)
        return STG_E_INVALIDPOINTER;
    initOnce();
    GsfOutput* memory = gsf_output_memory_new();
    if (!memory)
        return STG_E_INSUFFICIENTMEMORY;
    Unref<GsfOutput> holdMemory(memory);
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    if (!ole)
        return STG_E_INSUFFICIENTMEMORY;
    HRESULT hr = S_OK;
    {
        Unref<GsfOutfile> holdOle(ole);
        STATSTG own{};
        if (SUCCEEDED(root->Stat(&own, STATFLAG_NONAME)) && !(own.clsid == CLSID_NULL))
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole), reinterpret_cast<const guint8*>(&own.clsid));
        hr = writeTree(root, ole, 0);
        if (!gsf_output_close(GSF_OUTPUT(ole)) && SUCCEEDED(hr))
            hr = STG_E_WRITEFAULT;
    }
    if (!gsf_output_is_closed(memory))
        gsf_output_close(memory);
    if (FAILED(hr))
        return hr;
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    const gsf_off_t size = gsf_output_size(memory);
    out.assign(bytes, bytes + size);
    return S_OK;
}

HRESULT StgIsStorageFile(LPCOLESTR path)
{
    IStorage* root = nullptr;
    const HRESULT hr = loadFile(path, &root, false);
    if (root)
        root->Release();
    if (hr == STG_E_INVALIDHEADER)
        return S_FALSE;
    return hr;
}

HRESULT oleLoadStorageFile(LPCOLESTR path, IStorage** out)
{
    return loadFile(path, out, true);
}

namespace {

HRESULT loadFile(LPCOLESTR path, IStorage** out, bool lock)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    const std::string name = narrowPath(path);
    if (name.empty())
        return STG_E_INVALIDNAME;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return oleErrnoToStg(errno, errno == ENOTDIR ? STG_E_PATHNOTFOUND : STG_E_FILENOTFOUND, STG_E_READFAULT);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return STG_E_ACCESSDENIED;
    }
    // A shared lock while the file is read: a writer holding the file
    // refuses it. Closing the descriptor drops the lock.
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    if (lock && ::fcntl(fd, F_SETLK, &shared) != 0 && (errno == EACCES || errno == EAGAIN)) {
        ::close(fd);
        return STG_E_LOCKVIOLATION;
    }
    std::vector<std::uint8_t> bytes;
    HRESULT hr = readWhole(fd, bytes);
    ::close(fd);
    if (FAILED(hr))
        return hr;
    return oleStorageFromBytes(bytes.data(), bytes.size(), out);
}

} // namespace

HRESULT oleSaveStorageFile(IStorage* root, LPCOLESTR path)
{
    const std::string name = narrowPath(path);
    if (!root)
        return STG_E_INVALIDPOINTER;
    if (name.empty())
        return STG_E_INVALIDNAME;
    const std::string folder = folderOf(name);
    struct stat st {};
    mode_t keepMode = 0644; // a replaced document keeps its permissions
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return STG_E_PATHNOTFOUND;
    if (::stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0)
            return STG_E_ACCESSDENIED;
        keepMode = st.st_mode & 07777;
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            const bool locked = lockedByOther(fd, F_WRLCK);
            ::close(fd);
            if (locked)
                return STG_E_LOCKVIOLATION;
        }
        if (::access(name.c_str(), W_OK) != 0)
            return STG_E_ACCESSDENIED;
    }
    std::vector<std::uint8_t> bytes;
    HRESULT hr = oleStorageToBytes(root, bytes);
    if (FAILED(hr))
        return hr;
    std::string temp = name + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return oleErrnoToStg(errno, STG_E_PATHNOTFOUND, STG_E_WRITEFAULT);
    hr = writeWhole(fd, bytes);
    if (SUCCEEDED(hr) && ::fchmod(fd, keepMode) != 0)
        hr = STG_E_WRITEFAULT;
    if (::close(fd) != 0 && SUCCEEDED(hr))
        hr = oleErrnoToStg(errno, STG_E_WRITEFAULT, STG_E_WRITEFAULT);
    if (SUCCEEDED(hr) && ::rename(temp.c_str(), name.c_str()) != 0)
        hr = oleErrnoToStg(errno, STG_E_PATHNOTFOUND, STG_E_WRITEFAULT);
    if (FAILED(hr))
        ::unlink(temp.c_str());
    return hr;
}
