#include "com/com_module.h"

#include <strings.h>

namespace {

std::string clsidKey(const KvClassScript& s)
{
    return std::string("CLSID\\") + s.clsid;
}

} // namespace

std::string kvExpandReplacements(const std::string& text, const KvReplacements& map)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%') {
            const std::size_t end = text.find('%', i + 1);
            if (end != std::string::npos) {
                const std::string name = text.substr(i + 1, end - i - 1);
                bool done = false;
                for (const auto& [k, v] : map) {
                    if (k.size() == name.size() && strncasecmp(k.c_str(), name.c_str(), k.size()) == 0) {
                        out += v;
                        done = true;
                        break;
                    }
                }
                if (done) {
                    i = end + 1;
                    continue;
                }
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

KvComModule::~KvComModule()
{
    term();
}

void KvComModule::init(const KvObjectMapEntry* map, std::size_t count, const KvClassScript* scripts,
                       std::size_t scriptCount, const GUID& libid, const char* typeLibName)
{
    std::lock_guard<std::mutex> lock(mutex_);
    map_.assign(map, map + count);
    scripts_.assign(scripts, scripts + scriptCount);
    cache_.clear();
    cache_.resize(count);
    libid_ = libid;
    typeLibName_ = typeLibName ? typeLibName : "";
}

void KvComModule::term()
{
    std::vector<KvComPtr<IClassFactory>> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old.swap(cache_);
        cache_.resize(old.size());
    }
    // released here, outside the lock: a factory may hold the last
    // reference on an object whose release calls back into the module
}

HRESULT KvComModule::getClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    KvComPtr<IClassFactory> factory;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < map_.size(); ++i) {
            const KvObjectMapEntry& e = map_[i];
            if (!e.clsid || !e.makeFactory || *e.clsid != clsid)
                continue;
            if (!cache_[i]) {
                HRESULT hr = e.makeFactory(cache_[i].put());
                if (FAILED(hr))
                    return hr;
            }
            factory = cache_[i];
            break;
        }
    }
    if (!factory)
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory->QueryInterface(riid, ppv);
}

const KvClassScript* KvComModule::findScript(int id) const
{
    for (const auto& s : scripts_)
        if (s.id == id)
            return &s;
    return nullptr;
}

void KvComModule::setModulePaths(std::string modulePath, std::string executablePath)
{
    modulePath_ = std::move(modulePath);
    executablePath_ = std::move(executablePath);
}

HRESULT KvComModule::updateRegistryFromResource(int scriptId, bool doRegister, KvRegistrar& registrar,
                                                const KvReplacements& extra)
{
    const KvClassScript* s = findScript(scriptId);
    if (!s)
        return E_INVALIDARG;
    KvReplacements map{{"Module", modulePath_}, {"Executable", executablePath_}};
    map.insert(map.end(), extra.begin(), extra.end());
    return applyScript(*s, doRegister, registrar, map);
}

HRESULT KvComModule::applyScript(const KvClassScript& s, bool doRegister, KvRegistrar& reg,
                                 const KvReplacements& map) const
{
    if (!s.clsid || !s.progId || !s.description)
        return E_INVALIDARG;
    const std::string progId = s.progId;
    const std::string versioned = progId + ".1";
    const std::string classKey = clsidKey(s);
    if (!doRegister) {
        HRESULT hr = reg.deleteTree(versioned);
        if (SUCCEEDED(hr))
            hr = reg.deleteTree(progId);
        if (SUCCEEDED(hr))
            hr = reg.deleteTree(classKey);
        return hr;
    }
    const std::string libid = kvGuidToText(libid_);
    const std::string desc = s.description;
    HRESULT hr = S_OK;
    auto set = [&](const std::string& path, const char* name, const std::string& value) {
        if (SUCCEEDED(hr))
            hr = reg.setValue(path, name, kvExpandReplacements(value, map));
    };
    set(versioned, nullptr, desc);
    set(versioned + "\\CLSID", nullptr, s.clsid);
    set(progId, nullptr, desc);
    set(progId + "\\CLSID", nullptr, s.clsid);
    set(progId + "\\CurVer", nullptr, versioned);
    if (SUCCEEDED(hr))
        hr = reg.deleteTree(classKey); // the class's own key is rewritten whole
    set(classKey, nullptr, desc);
    set(classKey + "\\ProgID", nullptr, versioned);
    set(classKey + "\\VersionIndependentProgID", nullptr, progId);
    if (s.programmable && SUCCEEDED(hr))
        hr = reg.createKey(classKey + "\\Programmable");
    if (s.server == KvServerKind::LocalAutomation) {
        set(classKey + "\\LocalServer32", nullptr, "%EXECUTABLE% /Automation");
    } else {
        set(classKey + "\\InprocServer32", nullptr, "%MODULE%");
        if (s.threadingModel)
            set(classKey + "\\InprocServer32", "ThreadingModel", s.threadingModel);
    }
    set(classKey + "\\TypeLib", nullptr, libid);
    return hr;
}

HRESULT KvComModule::registerTypeLib(KvRegistrar& reg, bool doRegister) const
{
    const std::string key = "TypeLib\\" + kvGuidToText(libid_);
    if (!doRegister)
        return reg.deleteTree(key);
    HRESULT hr = reg.deleteTree(key);
    if (SUCCEEDED(hr))
        hr = reg.setValue(key + "\\1.0", nullptr, typeLibName_);
    if (SUCCEEDED(hr))
        hr = reg.setValue(key + "\\1.0\\0\\linux64", nullptr, modulePath_);
    if (SUCCEEDED(hr))
        hr = reg.setValue(key + "\\1.0\\FLAGS", nullptr, "0");
    return hr;
}

HRESULT KvComModule::registerServer(KvRegistrar& registrar)
{
    for (const auto& e : map_) {
        if (e.scriptId <= 0)
            continue; // no script yet
        HRESULT hr = updateRegistryFromResource(e.scriptId, true, registrar);
        if (FAILED(hr))
            return hr;
    }
    return registerTypeLib(registrar, true);
}

HRESULT KvComModule::unregisterServer(KvRegistrar& registrar)
{
    for (const auto& e : map_) {
        if (e.scriptId <= 0)
            continue;
        HRESULT hr = updateRegistryFromResource(e.scriptId, false, registrar);
        if (FAILED(hr))
            return hr;
    }
    return registerTypeLib(registrar, false);
}
