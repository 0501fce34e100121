// The process-wide class table, activation and the missing-class list.
#include "com/class_registry.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/flyweight_factory.h"
#include "com/service_dictionary.h"

namespace {

std::string lowerAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

struct ClassEntry {
    IClassFactory* factory = nullptr;  // holds one reference
    std::string progId;                // the name ProgIDFromCLSID answers
};

struct ProgIdEntry {
    CLSID clsid;
    std::string name;  // as registered
};

struct Table {
    std::mutex mutex;
    std::map<CLSID, ClassEntry> classes;
    std::map<std::string, ProgIdEntry> progIds;  // keyed by the lower-case name
    KvClassLookup lookup{};
};

// The classes of this library itself: entered when the table is made, so
// that they are there whatever the program links or calls first.
void seedOwnClasses(Table& t) {
    IClassFactory* dictionary = nullptr;
    if (SUCCEEDED(kvNewServiceDictionaryFactory(&dictionary))) {
        t.classes[CLSID_Dictionary] = ClassEntry{dictionary, "Scripting.Dictionary"};
        t.progIds[lowerAscii("Scripting.Dictionary")] = ProgIdEntry{CLSID_Dictionary, "Scripting.Dictionary"};
    }
    IClassFactory* flyweights = nullptr;
    if (SUCCEEDED(kvNewFlyWeightFactoryFactory(&flyweights))) {
        t.classes[CLSID_FlyWeightFactory] = ClassEntry{flyweights, "FlyWeightFactory"};
        t.progIds[lowerAscii("FlyWeightFactory")] = ProgIdEntry{CLSID_FlyWeightFactory, "FlyWeightFactory"};
    }
}

// Never destroyed: factories may belong to libraries that are gone by the
// time static destructors run.
Table& table() {
    static Table* t = [] {
        auto* made = new Table;
        seedOwnClasses(*made);
        return made;
    }();
    return *t;
}

// Names the class is registered under (for the missing-class list).
std::vector<std::string> progIdsOf(REFCLSID clsid) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    std::vector<std::string> names;
    for (const auto& [key, entry] : t.progIds)
        if (entry.clsid == clsid) names.push_back(entry.name);
    return names;
}

bool classMissing(REFCLSID clsid) {
    const char* list = std::getenv("KV_STANDIN_MISSING");
    if (!list || !*list) return false;
    if (kvStandinMissing(kvGuidToText(clsid))) return true;
    for (const std::string& name : progIdsOf(clsid))
        if (kvStandinMissing(name)) return true;
    return false;
}

// The class's factory with a new reference: from the table, else from the
// lookup hook.
HRESULT findFactory(REFCLSID clsid, IClassFactory** out) {
    *out = nullptr;
    if (classMissing(clsid)) return REGDB_E_CLASSNOTREG;
    Table& t = table();
    decltype(KvClassLookup::getClassObject) hook = nullptr;
    {
        std::lock_guard lock(t.mutex);
        auto it = t.classes.find(clsid);
        if (it != t.classes.end()) {
            *out = it->second.factory;
            (*out)->AddRef();
            return S_OK;
        }
        hook = t.lookup.getClassObject;
    }
    if (!hook) return REGDB_E_CLASSNOTREG;
    HRESULT hr = hook(clsid, out);
    if (SUCCEEDED(hr) && *out) return S_OK;
    *out = nullptr;
    return FAILED(hr) ? hr : REGDB_E_CLASSNOTREG;
}

}  // namespace

HRESULT kvRegisterClass(REFCLSID clsid, const char* progId, IClassFactory* factory) {
    if (!factory) return E_POINTER;
    if (progId && !*progId) return E_INVALIDARG;
    factory->AddRef();
    IClassFactory* old = nullptr;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        ClassEntry& entry = t.classes[clsid];
        old = entry.factory;
        entry.factory = factory;
        if (progId) {
            const std::string key = lowerAscii(progId);
            auto it = t.progIds.find(key);
            if (it != t.progIds.end() && it->second.clsid != clsid) {
                // The name moves to this class: the other class answers
                // another of its names, if it has one.
                const CLSID other = it->second.clsid;
                t.progIds.erase(it);
                ClassEntry& otherEntry = t.classes[other];
                if (lowerAscii(otherEntry.progId) == key) {
                    otherEntry.progId.clear();
                    for (const auto& [k, e] : t.progIds)
                        if (e.clsid == other) {
                            otherEntry.progId = e.name;
                            break;
                        }
                }
            }
            t.progIds[key] = ProgIdEntry{clsid, progId};
            if (entry.progId.empty()) entry.progId = progId;
        }
    }
    if (old) old->Release();
    return S_OK;
}

HRESULT kvUnregisterClass(REFCLSID clsid) {
    IClassFactory* factory = nullptr;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.classes.find(clsid);
        if (it == t.classes.end()) return REGDB_E_CLASSNOTREG;
        factory = it->second.factory;
        t.classes.erase(it);
        std::erase_if(t.progIds, [&](const auto& item) { return item.second.clsid == clsid; });
    }
    if (factory) factory->Release();
    return S_OK;
}

void kvSetClassLookup(const KvClassLookup* lookup) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.lookup = lookup ? *lookup : KvClassLookup{};
}

bool kvStandinMissing(std::string_view name) {
    const char* list = std::getenv("KV_STANDIN_MISSING");
    if (!list) return false;
    name = trimBlanks(name);
    if (name.empty()) return false;
    GUID nameGuid{};
    const bool nameIsGuid = kvGuidFromText(name, nameGuid);
    const std::string nameKey = lowerAscii(name);
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view item = trimBlanks(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (item.empty()) continue;
        GUID itemGuid{};
        if (nameIsGuid && kvGuidFromText(item, itemGuid)) {
            if (itemGuid == nameGuid) return true;
        } else if (lowerAscii(item) == nameKey) {
            return true;
        }
    }
    return false;
}

HRESULT CoInitialize(void*) { return S_OK; }

HRESULT CoInitializeEx(void*, DWORD) { return S_OK; }

void CoUninitialize() {}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = findFactory(clsid, &factory);
    if (FAILED(hr)) return hr;
    hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = findFactory(clsid, &factory);
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, riid, ppv);
    factory->Release();
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
    if (!progId || !clsid) return E_INVALIDARG;
    *clsid = CLSID_NULL;
    const std::string name = kvOleToUtf8(progId);
    Table& t = table();
    decltype(KvClassLookup::clsidFromProgId) hook = nullptr;
    {
        std::lock_guard lock(t.mutex);
        auto it = t.progIds.find(lowerAscii(name));
        if (it != t.progIds.end()) {
            *clsid = it->second.clsid;
            return S_OK;
        }
        hook = t.lookup.clsidFromProgId;
    }
    if (hook && !name.empty()) {
        CLSID found = CLSID_NULL;
        if (SUCCEEDED(hook(name.c_str(), &found))) {
            *clsid = found;
            return S_OK;
        }
    }
    return CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId) return E_INVALIDARG;
    *progId = nullptr;
    std::string name;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.classes.find(clsid);
        if (it == t.classes.end() || it->second.progId.empty()) return REGDB_E_CLASSNOTREG;
        name = it->second.progId;
    }
    const std::u16string wide = kvUtf8ToUtf16(name);
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(OLECHAR));
    *progId = out;
    return S_OK;
}
