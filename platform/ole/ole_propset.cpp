#include "ole/ole_propset.h"

#include "com/bstr.h"
#include "com/com_object.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kCodePageUtf16 = 1200;
constexpr std::uint16_t kCodePageDefault = 1252;
// Bounds on what a damaged stream may claim.
constexpr std::uint32_t kMaxSections = 8;
constexpr std::uint32_t kMaxNameChars = 1024;

struct Section {
    GUID fmtid{};
    std::uint16_t codePage = kCodePageDefault;
    std::map<PROPID, Bytes> values;      // type word, padding, value
    std::map<PROPID, std::string> names; // the dictionary, as UTF-8
};

struct SetStream {
    CLSID clsid{};
    std::vector<Section> sections;
};

std::uint32_t u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}
void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void pad4(Bytes& b)
{
    while (b.size() % 4)
        b.push_back(0);
}
void putGuid(Bytes& b, const GUID& g)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&g);
    b.insert(b.end(), p, p + 16);
}

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string latin1ToUtf8(const std::uint8_t* p, std::size_t n)
{
    std::u16string wide(p, p + n);
    return kvUtf16ToUtf8(wide);
}

// Parses the dictionary of a section; false when it runs past its end.
bool parseDictionary(const std::uint8_t* p, std::size_t n, std::uint16_t codePage, Section& out)
{
    if (n < 4)
        return false;
    const std::uint32_t count = u32(p);
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (n - at < 8)
            return false;
        const PROPID id = u32(p + at);
        const std::uint32_t chars = u32(p + at + 4);
        at += 8;
        if (chars > kMaxNameChars)
            return false;
        const std::size_t bytes = codePage == kCodePageUtf16 ? std::size_t(chars) * 2 : chars;
        if (n - at < bytes)
            return false;
        std::string name;
        if (codePage == kCodePageUtf16) {
            std::u16string wide;
            for (std::uint32_t c = 0; c < chars; ++c)
                wide.push_back(char16_t(u16(p + at + 2 * c)));
            while (!wide.empty() && wide.back() == 0)
                wide.pop_back();
            name = kvUtf16ToUtf8(wide);
            at += (bytes + 3) & ~std::size_t(3);
        } else {
            std::size_t len = bytes;
            while (len && p[at + len - 1] == 0)
                --len;
            name = latin1ToUtf8(p + at, len);
            at += bytes;
        }
        if (at > n)
            at = n;
        out.names[id] = name;
    }
    return true;
}

bool parseSection(const std::uint8_t* base, std::size_t limit, Section& out)
{
    if (limit < 8)
        return false;
    const std::uint32_t size = u32(base);
    const std::uint32_t count = u32(base + 4);
    if (size < 8 || size > limit || count > (size - 8) / 8)
        return false;
    std::vector<std::pair<std::uint32_t, PROPID>> offsets;
    for (std::uint32_t i = 0; i < count; ++i) {
        const PROPID id = u32(base + 8 + 8 * i);
        const std::uint32_t off = u32(base + 12 + 8 * i);
        if (off < 8 + 8 * count || off >= size)
            return false;
        offsets.push_back({off, id});
    }
    std::sort(offsets.begin(), offsets.end());
    // The code page first: the dictionary's layout depends on it.
    for (std::size_t i = 0; i < offsets.size(); ++i)
        if (offsets[i].second == PID_CODEPAGE && size - offsets[i].first >= 6 && u16(base + offsets[i].first) == VT_PS_I2)
            out.codePage = u16(base + offsets[i].first + 4);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::uint32_t from = offsets[i].first;
        const std::uint32_t to = i + 1 < offsets.size() ? offsets[i + 1].first : size;
        const PROPID id = offsets[i].second;
        if (id == PID_DICTIONARY) {
            if (!parseDictionary(base + from, size - from, out.codePage, out))
                return false;
        } else if (id != PID_CODEPAGE) {
            if (to - from < 4)
                return false;
            out.values[id] = Bytes(base + from, base + to);
        }
    }
    return true;
}

bool parseStream(const Bytes& b, SetStream& out)
{
    if (b.size() < 28 || u16(b.data()) != 0xFFFE)
        return false;
    std::memcpy(&out.clsid, b.data() + 8, 16);
    const std::uint32_t sets = u32(b.data() + 24);
    if (sets > kMaxSections || b.size() < 28 + std::size_t(sets) * 20)
        return false;
    for (std::uint32_t i = 0; i < sets; ++i) {
        Section s;
        std::memcpy(&s.fmtid, b.data() + 28 + 20 * i, 16);
        const std::uint32_t off = u32(b.data() + 44 + 20 * i);
        if (off < 28 + 20 * sets || off >= b.size())
            return false;
        if (!parseSection(b.data() + off, b.size() - off, s))
            return false;
        out.sections.push_back(std::move(s));
    }
    return true;
}

void writeName(Bytes& b, const std::string& name, std::uint16_t codePage)
{
    const std::u16string wide = kvUtf8ToUtf16(name);
    put32(b, std::uint32_t(wide.size() + 1));
    if (codePage == kCodePageUtf16) {
        for (char16_t c : wide)
            put16(b, c);
        put16(b, 0);
        pad4(b);
    } else {
        for (char16_t c : wide)
            b.push_back(c < 256 ? std::uint8_t(c) : std::uint8_t('?'));
        b.push_back(0);
    }
}

Bytes serializeSection(const Section& s)
{
    std::vector<std::pair<PROPID, Bytes>> items;
    Bytes cp;
    put16(cp, VT_PS_I2);
    put16(cp, 0);
    put16(cp, s.codePage);
    put16(cp, 0);
    items.push_back({PID_CODEPAGE, cp});
    if (!s.names.empty()) {
        Bytes dict;
        put32(dict, std::uint32_t(s.names.size()));
        for (const auto& [id, name] : s.names) {
            put32(dict, id);
            writeName(dict, name, s.codePage);
        }
        pad4(dict);
        items.push_back({PID_DICTIONARY, dict});
    }
    for (const auto& [id, raw] : s.values) {
        Bytes v = raw;
        pad4(v);
        items.push_back({id, v});
    }
    Bytes out;
    const std::uint32_t head = 8 + 8 * std::uint32_t(items.size());
    std::uint32_t at = head;
    Bytes table, body;
    for (const auto& [id, v] : items) {
        put32(table, id);
        put32(table, at);
        at += std::uint32_t(v.size());
        body.insert(body.end(), v.begin(), v.end());
    }
    put32(out, at);
    put32(out, std::uint32_t(items.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes serializeStream(const SetStream& s)
{
    Bytes out;
    put16(out, 0xFFFE);
    put16(out, 0);
    put32(out, 0x00020006); // written on Windows NT 6
    putGuid(out, s.clsid);
    put32(out, std::uint32_t(s.sections.size()));
    std::vector<Bytes> bodies;
    for (const Section& sec : s.sections)
        bodies.push_back(serializeSection(sec));
    std::uint32_t at = 28 + 20 * std::uint32_t(s.sections.size());
    for (std::size_t i = 0; i < s.sections.size(); ++i) {
        putGuid(out, s.sections[i].fmtid);
        put32(out, at);
        at += std::uint32_t(bodies[i].size());
    }
    for (const Bytes& b : bodies)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The stream of a set and the index of its section in that stream.
bool locate(REFGUID fmtid, const char16_t*& stream, std::size_t& index)
{
    if (fmtid == FMTID_SummaryInformation) {
        stream = u"\005SummaryInformation";
        index = 0;
    } else if (fmtid == FMTID_DocSummaryInformation) {
        stream = u"\005DocumentSummaryInformation";
        index = 0;
    } else if (fmtid == FMTID_UserDefinedProperties) {
        stream = u"\005DocumentSummaryInformation";
        index = 1;
    } else {
        return false;
    }
    return true;
}

HRESULT loadStream(IStorage* storage, const char16_t* name, SetStream& out, bool& exists)
{
    IStream* stream = nullptr;
    HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    exists = SUCCEEDED(hr);
    if (hr == STG_E_FILENOTFOUND)
        return S_OK;
    if (FAILED(hr))
        return hr;
    Bytes bytes;
    std::uint8_t buffer[4096];
    ULONG got = 0;
    do {
        hr = stream->Read(buffer, sizeof buffer, &got);
        bytes.insert(bytes.end(), buffer, buffer + got);
    } while (SUCCEEDED(hr) && got == sizeof buffer);
    stream->Release();
    if (FAILED(hr))
        return hr;
    return parseStream(bytes, out) ? S_OK : STG_E_INVALIDHEADER;
}

HRESULT storeStream(IStorage* storage, const char16_t* name, const SetStream& s)
{
    IStream* stream = nullptr;
    HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr))
        return hr;
    const Bytes bytes = serializeStream(s);
    ULONG written = 0;
    hr = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    stream->Release();
    return hr;
}

LPOLESTR copyWide(const std::u16string& s)
{
    auto* out = new OLECHAR[s.size() + 1];
    std::copy(s.begin(), s.end(), out);
    out[s.size()] = 0;
    return out;
}

class PropertyStorage : public IPropertyStorage {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IPropertyStorage>>;
    PropertyStorage(IStorage* storage, GUID fmtid, const char16_t* stream, std::size_t index, std::uint32_t mode)
        : storage_(storage), fmtid_(fmtid), stream_(stream), index_(index), mode_(mode)
    {
        storage_->AddRef();
    }

    HRESULT ReadMultiple(ULONG count, const PROPSPEC* specs, PROPVARIANT* values) override
    {
        if (count && (!specs || !values))
            return STG_E_INVALIDPOINTER;
        SetStream s;
        Section* sec = nullptr;
        if (HRESULT hr = load(s, sec); FAILED(hr))
            return hr;
        bool any = false;
        for (ULONG i = 0; i < count; ++i) {
            values[i] = PROPVARIANT{};
            PROPID id = 0;
            if (!resolve(*sec, specs[i], id))
                continue;
            auto it = sec->values.find(id);
            if (it == sec->values.end())
                continue;
            any = decode(it->second, sec->codePage, values[i]) || any;
        }
        return any ? S_OK : S_FALSE;
    }
    HRESULT WriteMultiple(ULONG count, const PROPSPEC* specs, const PROPVARIANT* values, PROPID firstNewId) override
    {
        if (count && (!specs || !values))
            return STG_E_INVALIDPOINTER;
        if ((mode_ & 3) == STGM_READ)
            return STG_E_ACCESSDENIED;
        SetStream s;
        Section* sec = nullptr;
        if (HRESULT hr = load(s, sec); FAILED(hr))
            return hr;
        for (ULONG i = 0; i < count; ++i) {
            Bytes raw;
            if (!encode(values[i], raw))
                return STG_E_INVALIDPARAMETER;
            PROPID id = 0;
            if (!resolve(*sec, specs[i], id)) {
                if (specs[i].ulKind != PRSPEC_LPWSTR || !specs[i].lpwstr)
                    return STG_E_INVALIDPARAMETER;
                id = std::max<PROPID>(firstNewId, PID_FIRST_USABLE);
                while (sec->values.count(id) || sec->names.count(id))
                    ++id;
                sec->names[id] = kvOleToUtf8(specs[i].lpwstr);
            }
            if (id == PID_DICTIONARY || id == PID_CODEPAGE)
                return STG_E_INVALIDPARAMETER;
            sec->values[id] = std::move(raw);
        }
        return storeStream(storage_, stream_, s);
    }
    HRESULT DeleteMultiple(ULONG, const PROPSPEC*) override { return E_NOTIMPL; }
    HRESULT ReadPropertyNames(ULONG count, const PROPID* ids, LPOLESTR* names) override
    {
        if (count && (!ids || !names))
            return STG_E_INVALIDPOINTER;
        SetStream s;
        Section* sec = nullptr;
        if (HRESULT hr = load(s, sec); FAILED(hr))
            return hr;
        bool any = false;
        for (ULONG i = 0; i < count; ++i) {
            auto it = sec->names.find(ids[i]);
            names[i] = it == sec->names.end() ? nullptr : copyWide(kvUtf8ToUtf16(it->second));
            any = any || names[i];
        }
        return any ? S_OK : S_FALSE;
    }
    HRESULT WritePropertyNames(ULONG, const PROPID*, const LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT DeletePropertyNames(ULONG, const PROPID*) override { return E_NOTIMPL; }
    HRESULT Commit(std::uint32_t) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT Enum(void** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SetTimes(const FILETIME*, const FILETIME*, const FILETIME*) override { return S_OK; }
    HRESULT SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT Stat(STATPROPSETSTG* stat) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATPROPSETSTG{};
        stat->fmtid = fmtid_;
        return S_OK;
    }

    ~PropertyStorage() { storage_->Release(); }

private:

    HRESULT load(SetStream& s, Section*& sec)
    {
        bool exists = false;
        if (HRESULT hr = loadStream(storage_, stream_, s, exists); FAILED(hr))
            return hr;
        if (s.sections.size() <= index_ || !(s.sections[index_].fmtid == fmtid_))
            return STG_E_FILENOTFOUND;
        sec = &s.sections[index_];
        return S_OK;
    }
    static bool resolve(const Section& sec, const PROPSPEC& spec, PROPID& id)
    {
        if (spec.ulKind == PRSPEC_PROPID) {
            id = spec.propid;
            return true;
        }
        if (spec.ulKind != PRSPEC_LPWSTR || !spec.lpwstr)
            return false;
        const std::string wanted = kvOleToUtf8(spec.lpwstr);
        for (const auto& [key, name] : sec.names)
            if (sameName(name, wanted)) {
                id = key;
                return true;
            }
        return false;
    }
    static bool encode(const PROPVARIANT& v, Bytes& raw)
    {
        put16(raw, v.vt);
        put16(raw, 0);
        switch (v.vt) {
        case VT_PS_I2:
            put16(raw, std::uint16_t(v.iVal));
            put16(raw, 0);
            return true;
        case VT_PS_I4:
            put32(raw, std::uint32_t(v.lVal));
            return true;
        case VT_PS_LPWSTR: {
            const std::u16string s = v.pwszVal ? std::u16string(v.pwszVal) : std::u16string();
            put32(raw, std::uint32_t(s.size() + 1));
            for (char16_t c : s)
                put16(raw, c);
            put16(raw, 0);
            pad4(raw);
            return true;
        }
        default:
            return false;
        }
    }
    static bool decode(const Bytes& raw, std::uint16_t codePage, PROPVARIANT& v)
    {
        const std::uint16_t vt = u16(raw.data());
        const std::size_t n = raw.size();
        switch (vt) {
        case VT_PS_I2:
            if (n < 6)
                return false;
            v.vt = vt;
            v.iVal = std::int16_t(u16(raw.data() + 4));
            return true;
        case VT_PS_I4:
            if (n < 8)
                return false;
            v.vt = vt;
            v.lVal = std::int32_t(u32(raw.data() + 4));
            return true;
        case VT_PS_LPWSTR:
        case VT_PS_LPSTR: {
            if (n < 8)
                return false;
            const std::uint32_t len = u32(raw.data() + 4);
            const bool wide = vt == VT_PS_LPWSTR || codePage == kCodePageUtf16;
            const std::size_t unit = wide ? 2 : 1;
            if (len > (n - 8) / unit)
                return false;
            std::u16string text;
            for (std::uint32_t i = 0; i < len; ++i)
                text.push_back(wide ? char16_t(u16(raw.data() + 8 + 2 * i)) : char16_t(raw[8 + i]));
            while (!text.empty() && text.back() == 0)
                text.pop_back();
            v.vt = vt;
            if (vt == VT_PS_LPWSTR) {
                v.pwszVal = copyWide(text);
            } else {
                const std::string utf8 = kvUtf16ToUtf8(text);
                v.pszVal = new char[utf8.size() + 1];
                std::memcpy(v.pszVal, utf8.c_str(), utf8.size() + 1);
            }
            return true;
        }
        default:
            return false;
        }
    }

    IStorage* storage_;
    GUID fmtid_;
    const char16_t* stream_;
    std::size_t index_;
    std::uint32_t mode_;
};

HRESULT makeStorage(IStorage* storage, REFGUID fmtid, const char16_t* name, std::size_t index, std::uint32_t mode,
                    IPropertyStorage** out);

class PropertySetStorage : public IPropertySetStorage {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IPropertySetStorage>>;
    explicit PropertySetStorage(IStorage* storage) : storage_(storage) { storage_->AddRef(); }
    HRESULT Create(REFGUID fmtid, const CLSID* clsid, std::uint32_t, std::uint32_t mode,
                   IPropertyStorage** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        const char16_t* name = nullptr;
        std::size_t index = 0;
        if (!locate(fmtid, name, index))
            return STG_E_INVALIDPARAMETER;
        SetStream s;
        bool exists = false;
        HRESULT hr = loadStream(storage_, name, s, exists);
        if (hr == STG_E_INVALIDHEADER && (mode & STGM_CREATE))
            s = SetStream{}; // a damaged stream is replaced as a whole
        else if (FAILED(hr))
            return hr;
        if (s.sections.size() > index && !(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        // The user-defined set is the second section: the first one must be
        // the document-summary set.
        if (index == 1 && s.sections.empty()) {
            Section first;
            first.fmtid = FMTID_DocSummaryInformation;
            s.sections.push_back(first);
        }
        Section fresh;
        fresh.fmtid = fmtid;
        if (s.sections.size() > index)
            s.sections[index] = fresh;
        else
            s.sections.push_back(fresh);
        if (clsid && index == 0)
            s.clsid = *clsid;
        if (FAILED(hr = storeStream(storage_, name, s)))
            return hr;
        return makeStorage(storage_, fmtid, name, index, mode, out);
    }
    HRESULT Open(REFGUID fmtid, std::uint32_t mode, IPropertyStorage** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        const char16_t* name = nullptr;
        std::size_t index = 0;
        if (!locate(fmtid, name, index))
            return STG_E_FILENOTFOUND;
        SetStream s;
        bool exists = false;
        if (HRESULT hr = loadStream(storage_, name, s, exists); FAILED(hr))
            return hr;
        if (s.sections.size() <= index || !(s.sections[index].fmtid == fmtid))
            return STG_E_FILENOTFOUND;
        return makeStorage(storage_, fmtid, name, index, mode, out);
    }
    HRESULT Delete(REFGUID) override { return E_NOTIMPL; }
    HRESULT Enum(void** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

    ~PropertySetStorage() { storage_->Release(); }

private:
    IStorage* storage_;
};

// A new object of T (one reference).
template <class T, class I, class... Args>
HRESULT make(I** out, Args&&... args)
{
    KvComObject<T>* object = nullptr;
    const HRESULT hr = KvComObject<T>::createInstance(&object, std::forward<Args>(args)...);
    if (FAILED(hr))
        return hr;
    object->AddRef();
    *out = object;
    return S_OK;
}

HRESULT makeStorage(IStorage* storage, REFGUID fmtid, const char16_t* name, std::size_t index, std::uint32_t mode,
                    IPropertyStorage** out)
{
    return make<PropertyStorage>(out, storage, GUID(fmtid), name, index, mode);
}

} // namespace

void olePropVariantClear(PROPVARIANT* value)
{
    if (!value)
        return;
    if (value->vt == VT_PS_LPWSTR)
        delete[] value->pwszVal;
    else if (value->vt == VT_PS_LPSTR)
        delete[] value->pszVal;
    *value = PROPVARIANT{};
}

HRESULT oleCreatePropertySetStorage(IStorage* storage, IPropertySetStorage** out)
{
    if (!out || !storage)
        return STG_E_INVALIDPOINTER;
    return make<PropertySetStorage>(out, storage);
}
