#include "variables/measure_unit_service.h"

#include "model/params/yrp_store.h"
#include "model/seams/application_services.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/com/connection_point.h"
#include "com/kv_appl_typelib.h"
#include "platform/measureunit/measure_unit.h"
#include "platform/ole/ole.h"
#include "platform/ole/ole_file.h"
#include "platform/services/autowrap.h"
#include "platform/win32/standin.h"
#include "variables/measure_units.h"
#include "variables/seams/document_units.h"

#include <cstdlib>

namespace {


constexpr const char16_t* kDimensionKeys[kUnitChangeManagerCount] = {
    u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Area", u"Q8MeasureUnit.Volume", u"Q8MeasureUnit.Mass"};

// Model units by document unit code; shorter tables leave the other codes
// alone.
constexpr const char16_t* kAreaUnits[] = {u"Q8MeasureUnit.SquareMillimeter", u"Q8MeasureUnit.SquareInch",
                                          u"Q8MeasureUnit.SquareMillimeter", u"Q8MeasureUnit.SquareCentimeter",
                                          u"Q8MeasureUnit.SquareMeter"};
constexpr const char16_t* kVolumeUnits[] = {u"Q8MeasureUnit.CubeMillimeter", u"Q8MeasureUnit.CubeInch",
                                            u"Q8MeasureUnit.CubeMillimeter", u"Q8MeasureUnit.CubeCentimeter"};

std::array<LONG, kUnitChangeManagerCount> gCookies{};

KvComPtr<IMuDimension> dimensionOf(IMuManager* manager, const char16_t* key, HRESULT* failure = nullptr)
{
    KvComPtr<IMuDimension> d;
    const HRESULT hr = manager ? manager->dimensionByName(KvBstr(key), d.put()) : E_POINTER;
    if (failure) *failure = SUCCEEDED(hr) && !d ? E_POINTER : hr;
    return d;
}

// ---- the unit-change managers -----------------------------------------------------------------

class CUnitsChangeOnWAChangeManagerBase : public IUnitsChangeOnWAChangeManager, public _IDimensionEvents {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IUnitsChangeOnWAChangeManager>, KvEntry<_IDimensionEvents>>;

    HRESULT advise(IUnknown* source) override
    {
        if (!source) return E_INVALIDARG;
        KvComPtr<IConnectionPointContainer> container;
        HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.putVoid());
        KvComPtr<IConnectionPoint> point;
        if (SUCCEEDED(hr)) hr = container->FindConnectionPoint(kv_iid_of<_IDimensionEvents>, point.put());
        DWORD cookie = 0;
        if (SUCCEEDED(hr)) hr = point->Advise(static_cast<_IDimensionEvents*>(this), &cookie);
        if (SUCCEEDED(hr)) cookie_ = static_cast<LONG>(cookie);
        return hr;
    }
    HRESULT cookie(LONG* out) override
    {
        if (!out) return E_POINTER;
        *out = cookie_;
        return S_OK;
    }

protected:
    // Area, volume and mass: the unit system follows the user unit unless
    // a system is chosen; the model unit comes from the table, if any.
    static HRESULT pushSystem(IMuDimension* d, const char16_t* const* table, int tableSize)
    {
        int code = 0;
        if (!d || !muDocumentUnitCode(&code)) return S_OK;
        d->setUnitSystem(muUnitSystemFlag() + 1);
        if (code >= 0 && code < tableSize) d->setModelUnit(KvBstr(table[code]));
        return S_OK;
    }

private:
    LONG cookie_ = 0;
};

class CUnitsChangeOnWAChangeManager : public CUnitsChangeOnWAChangeManagerBase {
public:
    HRESULT unitsRequest(IMuDimension* d) override
    {
        int code = 0;
        if (!d || !muDocumentUnitCode(&code)) return S_OK;
        char userUnit[128] = {};
        if (muUserUnitGet(userUnit, sizeof userUnit) == 0) d->setDisplayUnit(KvBstr(userUnit));
        if (code >= 0 && code < kLinearUnitCodeCount) d->setModelUnit(KvBstr(linearUnitCodesW[code]));
        return S_OK;
    }
};

class CAreaUnitsChangeOnWAChangeManager : public CUnitsChangeOnWAChangeManagerBase {
public:
    HRESULT unitsRequest(IMuDimension* d) override { return pushSystem(d, kAreaUnits, std::size(kAreaUnits)); }
};

class CVolumeUnitsChangeOnWAChangeManager : public CUnitsChangeOnWAChangeManagerBase {
public:
    HRESULT unitsRequest(IMuDimension* d) override { return pushSystem(d, kVolumeUnits, std::size(kVolumeUnits)); }
};

class CMassUnitsChangeOnWAChangeManager : public CUnitsChangeOnWAChangeManagerBase {
public:
    HRESULT unitsRequest(IMuDimension* d) override { return pushSystem(d, nullptr, 0); }
};

template <class T>
HRESULT make(IUnitsChangeOnWAChangeManager** out)
{
    return KvComObject<T>::createInstance(kv_iid_of<IUnitsChangeOnWAChangeManager>, reinterpret_cast<void**>(out));
}

// Subscribes a new manager of the kind to the dimension; the cookie stays 0
// when that fails.
HRESULT subscribe(int kind, IMuDimension* dimension)
{
    KvComPtr<IUnitsChangeOnWAChangeManager> manager;
    HRESULT hr = muNewUnitsChangeManager(kind, manager.put());
    if (SUCCEEDED(hr)) hr = manager->advise(dimension);
    if (SUCCEEDED(hr)) manager->cookie(&gCookies[kind]);
    return hr;
}

// ---- the display-unit setters -----------------------------------------------------------------

// Display unit key and its model unit: the inch-based or the metric one.
HRESULT setDisplayUnit(const char16_t* dimensionKey, const char16_t* key, const char16_t* inchModel,
                       const char16_t* metricModel)
{
    HRESULT hr = S_OK;
    KvComPtr<IMuDimension> d = dimensionOf(muManager(), dimensionKey, &hr);
    if (FAILED(hr)) return hr;
    hr = d->setDisplayUnit(KvBstr(key));
    if (FAILED(hr)) return hr;
    int code = 0;
    const bool inchBased = muDocumentUnitCode(&code) && (code == 1 || code > 4);
    return d->setModelUnit(KvBstr(inchBased ? inchModel : metricModel));
}

// ---- the settings file ------------------------------------------------------------------------

constexpr char16_t kSettingsStream[] = u"MeasureUnit";
constexpr std::uint32_t kOpenStream = STGM_SHARE_EXCLUSIVE | STGM_READ;
constexpr std::uint32_t kCreateStream = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Loads the manager's settings from the file; a missing or unreadable file
// or stream loads nothing.
void loadSettings(IPersistStream* persist)
{
    const std::string path = muSettingsPath();
    if (path.empty()) return;
    KvComPtr<IStorage> file;
    if (FAILED(oleLoadStorageFile(kvUtf8ToUtf16(path).c_str(), file.put())) || !file) return;
    KvComPtr<IStream> stream;
    if (FAILED(file->OpenStream(kSettingsStream, nullptr, kOpenStream, 0, stream.put())) || !stream) return;
    persist->Load(stream.get());
}

// Writes the manager's settings into a new file replacing the old one and
// clears its dirty state; nothing is written when that cannot be done.
void saveSettings(IPersistStream* persist)
{
    const std::string path = muSettingsPath();
    if (path.empty()) return;
    KvComPtr<IStorage> file;
    KvComPtr<IStream> stream;
    if (FAILED(oleCreateMemoryStorage(file.put())) ||
        FAILED(file->CreateStream(kSettingsStream, kCreateStream, 0, 0, stream.put())) || !stream)
        return;
    if (SUCCEEDED(persist->Save(stream.get(), 1))) oleSaveStorageFile(file.get(), kvUtf8ToUtf16(path).c_str());
}

// The user interface's main window, when there is one: a headless session
// has a window object without a window.
KvComPtr<IAutowrapObject> mainWindow(Autowrap& wrap)
{
    KvComPtr<IAutowrapObject> window;
    if (FAILED(wrap.GetWmain(window.put())) || !window) return {};
    KvVariant answer;
    if (FAILED(window->raw_InvokeMethod(KvBstr("GETHWND"), &answer)) || answer.vt == VT_ERROR) return {};
    return window;
}

KvComPtr<IDictionary> applicationDictionary(HRESULT* failure)
{
    KvComPtr<IDictionary> dict;
    IApplication* app = theApplication();
    *failure = app ? app->get_Dictionary(dict.put()) : E_POINTER;
    if (SUCCEEDED(*failure) && !dict) *failure = E_POINTER;
    return dict;
}

} // namespace

HRESULT muNewUnitsChangeManager(int kind, IUnitsChangeOnWAChangeManager** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    switch (kind) {
    case 0: return make<CUnitsChangeOnWAChangeManager>(out);
    case 1: return make<CAreaUnitsChangeOnWAChangeManager>(out);
    case 2: return make<CVolumeUnitsChangeOnWAChangeManager>(out);
    case 3: return make<CMassUnitsChangeOnWAChangeManager>(out);
    default: return E_INVALIDARG;
    }
}

std::array<LONG, kUnitChangeManagerCount> muSubscriptionCookies()
{
    return gCookies;
}

std::string muSettingsPath()
{
    // Texts are kept up to 4095 bytes: the buffer takes any folder.
    std::string folder(4096, '\0');
    if (yrp_get_gcv(EP_DIRUSER, static_cast<unsigned>(folder.size()), folder.data()) != 0) return {};
    folder.resize(folder.find('\0'));
    if (folder.empty()) return {};
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + "MeasureUnit.par";
}

HRESULT muCreateManager(IDictionary* dictionary)
{
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"MeasureUnit.MeasureUnitManager", &clsid);
    KvComPtr<IMuManager> manager;
    if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<IMuManager>, manager.putVoid());
    if (FAILED(hr)) return hr;
    hr = dictionary ? kvDictionaryAddObject(dictionary, "MeasureUnitManager", manager.get()) : E_POINTER;
    if (FAILED(hr)) return hr;
    // The manager, the linear converter and the inch unit.
    hr = muSetManager(manager.get());
    if (FAILED(hr)) return hr;

    gCookies = {};
    for (int kind = 0; kind < kUnitChangeManagerCount; ++kind) {
        KvComPtr<IMuDimension> d = dimensionOf(manager.get(), kDimensionKeys[kind], &hr);
        if (FAILED(hr)) return hr;
        subscribe(kind, d.get());
    }
    muBuildCaches();
    return S_OK;
}

HRESULT muStartUI()
{
    HRESULT hr = S_OK;
    KvComPtr<IDictionary> dict = applicationDictionary(&hr);
    if (FAILED(hr)) return hr;
    IMuManager* manager = muManager();
    KvComPtr<IPersistStream> persist;
    if (manager && SUCCEEDED(manager->QueryInterface(kv_iid_of<IPersistStream>, persist.putVoid())))
        loadSettings(persist.get());
    Autowrap wrap(dict.get());
    wrap.PutDict(dict.get());
    const char* enabled = std::getenv("MU_ENABLED");
    if (std::atof(enabled ? enabled : "1") != 0) {
        if (KvComPtr<IAutowrapObject> window = mainWindow(wrap)) {
            wrap.PushData(manager);
            KvVariant none;
            window->raw_InvokeMethod(KvBstr("enablemeasure"), &none);
        }
    }
    return S_OK;
}

int muStopUI()
{
    HRESULT hr = S_OK;
    KvComPtr<IDictionary> dict = applicationDictionary(&hr);
    Autowrap wrap(dict.get());
    KvComPtr<IAutowrapObject> window = mainWindow(wrap);
    if (!window) {
        wrap.Release();
        return 0;
    }
    KvComPtr<IPersistStream> persist;
    if (IMuManager* manager = muManager();
        manager && SUCCEEDED(manager->QueryInterface(kv_iid_of<IPersistStream>, persist.putVoid())))
        saveSettings(persist.get());
    KvVariant none;
    window->raw_InvokeMethod(KvBstr("disablemeasure"), &none);
    wrap.Release();
    return 0;
}

int muMeasureUIEnabled()
{
    HRESULT hr = S_OK;
    KvComPtr<IDictionary> dict = applicationDictionary(&hr);
    Autowrap wrap(dict.get());
    KvComPtr<IAutowrapObject> window = mainWindow(wrap);
    if (!window) return 0;
    KvVariant answer;
    if (FAILED(window->raw_InvokeMethod(KvBstr("enablemeasure"), &answer)) ||
        FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)))
        return 0;
    return answer.lVal;
}

HRESULT muReleaseManager(IDictionary* dictionary)
{
    muSetManager(nullptr);
    if (!dictionary) return E_POINTER;
    KvVariant item;
    HRESULT hr = kvDictionaryGet(dictionary, "MeasureUnitManager", &item);
    KvComPtr<IMuManager> manager;
    if (SUCCEEDED(hr))
        hr = (item.vt == VT_DISPATCH || item.vt == VT_UNKNOWN) && item.punkVal
                 ? item.punkVal->QueryInterface(kv_iid_of<IMuManager>, manager.putVoid())
                 : E_NOINTERFACE;
    if (FAILED(hr)) return hr;
    hr = kvDictionaryRemove(dictionary, "MeasureUnitManager");
    if (FAILED(hr)) return hr;
    for (int kind = 0; kind < kUnitChangeManagerCount; ++kind) {
        if (gCookies[kind] == 0) continue;
        KvComPtr<IMuDimension> d = dimensionOf(manager.get(), kDimensionKeys[kind]);
        KvComPtr<IConnectionPointContainer> container = d ? d.as<IConnectionPointContainer>() : nullptr;
        KvComPtr<IConnectionPoint> point;
        if (container && SUCCEEDED(container->FindConnectionPoint(kv_iid_of<_IDimensionEvents>, point.put())))
            point->Unadvise(static_cast<DWORD>(gCookies[kind]));
        gCookies[kind] = 0;
    }
    return S_OK;
}

HRESULT muSetAreaDisplayUnit(const char16_t* key)
{
    return setDisplayUnit(u"Q8MeasureUnit.Area", key, u"Q8MeasureUnit.SquareInch", u"Q8MeasureUnit.SquareMillimeter");
}

HRESULT muSetVolumeDisplayUnit(const char16_t* key)
{
    return setDisplayUnit(u"Q8MeasureUnit.Volume", key, u"Q8MeasureUnit.CubeInch", u"Q8MeasureUnit.CubeMillimeter");
}

HRESULT muSetMassDisplayUnit(const char16_t* key)
{
    return setDisplayUnit(u"Q8MeasureUnit.Mass", key, u"Q8MeasureUnit.Kilogram", u"Q8MeasureUnit.Kilogram");
}

HRESULT muSetVolumeDisplayUnit(const char* key)
{
    return muSetVolumeDisplayUnit(kvUtf8ToUtf16(key ? key : "").c_str());
}

HRESULT muSetMassDisplayUnit(const char* key)
{
    return muSetMassDisplayUnit(kvUtf8ToUtf16(key ? key : "").c_str());
}
