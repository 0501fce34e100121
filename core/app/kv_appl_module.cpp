// Module of the application core library: the object map, the class
// objects of the two creatable classes, registration, and the library's
// start and end (what DllMain does on Windows).

#include "core/app/kv_appl_module.h"

#include "com/class_factory.h"
#include "com/kv_appl_typelib.h"
#include "core/app/application.h"
#include "core/app/kv_initializer.h"
#include "eventmanager/kem.h"
#include "measureunit/measure_unit.h"
#include "services/connectable_service.h"
#include "spacekit/spacekit.h"
#include "win32/message_box.h"
#include "win32/modules.h"
#include "win32/registry.h"
#include "xml/sax.h"

#include <cstdio>
#include <mutex>

namespace {

// The class object of the application: one application object for every
// request. The process has one application (its construction owns the
// process-wide services): when the host's application exists, it is the
// one handed out; otherwise the first request creates it, and the result of
// that creation, failure included, is what every later request gets.
class ApplicationClassFactory : public KvClassFactoryBase {
public:
    HRESULT LockServer(BOOL lock) override
    {
        lock ? kvApplModule().lock() : kvApplModule().unlock();
        return S_OK;
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!tried_) {
            if (IApplication* existing = theApplication())
                return existing->QueryInterface(riid, ppv);
            tried_ = true;
            CApplication* app = nullptr;
            result_ = createApplicationObject(&app);
            if (SUCCEEDED(result_))
                instance_.attach(static_cast<IApplication*>(app));
        }
        if (FAILED(result_))
            return result_;
        return instance_->QueryInterface(riid, ppv);
    }

private:
    std::mutex mutex_;
    bool tried_ = false;
    HRESULT result_ = S_OK;
    KvComPtr<IApplication> instance_;
};

HRESULT makeApplicationFactory(IClassFactory** out)
{
    if (!out)
        return E_POINTER;
    KvComObject<ApplicationClassFactory>* f = nullptr;
    HRESULT hr = KvComObject<ApplicationClassFactory>::createInstance(&f);
    if (FAILED(hr))
        return hr;
    f->AddRef();
    *out = f;
    return S_OK;
}

// The initializer's standard class object; its LockServer counts in the
// module's lock count, which DllCanUnloadNow reads.
template <class T>
class ModuleLockingStdFactory : public KvStdClassFactory<T> {
public:
    HRESULT LockServer(BOOL lock) override
    {
        lock ? kvApplModule().lock() : kvApplModule().unlock();
        return S_OK;
    }
};

HRESULT makeInitializerFactory(IClassFactory** out)
{
    return kvMakeClassFactory<ModuleLockingStdFactory, CKvInitializer>(out);
}

// Writes under HKEY_CLASSES_ROOT of the file-backed registry.
class FileRegistrar : public KvRegistrar {
public:
    HRESULT createKey(const std::string& path) override
    {
        HKEY k = nullptr;
        const LONG r = RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), &k);
        if (r == ERROR_SUCCESS)
            RegCloseKey(k);
        return fromWin32(r);
    }
    HRESULT setValue(const std::string& path, const char* name, const std::string& value) override
    {
        return fromWin32(kvRegSetString(HKEY_CLASSES_ROOT, path.c_str(), name, value));
    }
    HRESULT deleteTree(const std::string& path) override
    {
        const LONG r = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
        return r == ERROR_FILE_NOT_FOUND ? S_OK : fromWin32(r);
    }

private:
    static HRESULT fromWin32(LONG r)
    {
        return r == ERROR_SUCCESS ? S_OK : static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(r) & 0xffffu));
    }
};

} // namespace

// The version-independent ProgIDs of the object map, in its order. Entries
// 1 (the application) and 4 (the initializer) are creatable; the others are
// registered by the classes' own scripts when those classes exist.
const char* const kvApplObjectMapProgIds[] = {
    "Kv_appl.Application", "Kv_appl.Documents", "Kv_appl.Document", "Kv_appl.KvInitializer", "Kv_appl.KVArs",
    "Kv_appl.KVComponent", "Kv_appl.KVComponentDef", "Kv_appl.KVCurve", "Kv_appl.KVCvLine", "Kv_appl.KVCvArc",
    "Kv_appl.KVNurbs", "Kv_appl.KVCvOffset", "Kv_appl.KVCvEllipse", "Kv_appl.KVCvOnSrf", "Kv_appl.KVCvUserDef",
    "Kv_appl.KVCvModified", "Kv_appl.KVDimension", "Kv_appl.KVDwgView", "Kv_appl.KVHEvent", "Kv_appl.KVGrid",
    "Kv_appl.KVGroup", "Kv_appl.KVNote", "Kv_appl.KVPoint", "Kv_appl.KVProfile", "Kv_appl.KVPropClass",
    "Kv_appl.KVProperty", "Kv_appl.KVSection", "Kv_appl.KVSolid", "Kv_appl.KVSurface", "Kv_appl.KVSrfModified",
    "Kv_appl.KVVariable", "Kv_appl.KVXhatch", "Framework__kv_appl.KVCell", "Framework__kv_appl.KVParDim",
    "Framework__kv_appl.KVParVers", "Framework__kv_appl.KVParPt", "Framework__kv_appl.KVSnapPt",
    "Framework__kv_appl.KVParAxis", "Framework__kv_appl.KVParPlane", "Framework__kv_appl.KVParOption",
    "Framework__kv_appl.KVParCell", "Framework__kv_appl.KVParHEvent", "Framework__kv_appl.KVParCurve",
    "Framework__kv_appl.KVParSurface", "Framework__kv_appl.KVParRLaw", "Framework__kv_appl.KVParFeatureEdge",
    "Framework__kv_appl.KVIder", "kv_appl.COMAddIns", "kv_appl.COMAddIn", "kv_appl.KVGKObj",
    "kv_appl.KVSolLinSweep", "kv_appl.KVSolRotSweep", "kv_appl.KVSolSpinedSweep", "kv_appl.KVSolPipeSweep",
    "kv_appl.KVSolPattern", "kv_appl.KVSolMirror", "Framework__kv_appl.KVFeatLinSlot", "kv_appl.KVFeatRotSlot",
    "kv_appl.KVFeatSpinedSlot", "kv_appl.KVFeatPipeSlot", "Framework__kv_appl.KVFeatLinProt",
    "kv_appl.KVFeatRotProt", "kv_appl.KVFeatSpinedProt", "kv_appl.KVFeatPipeProt", "kv_appl.KVFeatShell",
    "kv_appl.KVFeatShaft", "kv_appl.KVFeatDraft", "kv_appl.KVFeatChamfer", "kv_appl.KVFeatHole",
    "kv_appl.KVFeatShapedHole", "kv_appl.KVFeatFillet", "kv_appl.KVFeatPattern", "kv_appl.KVFeatMirror",
    "Framework__kv_appl.KVMating", "Framework__kv_appl.KVFeatFilletSolid", "Framework__kv_appl.KVFeatFilletFace",
    "Framework__kv_appl.KVFeatFilletEdges", "Framework__kv_appl.KVCommandHelper",
    "Framework__kv_appl.KVCommandResource", "Framework__kv_appl.KVCommandDecorator",
    "Framework__kv_appl.KVCommandHistoryDecorator", "Framework__kv_appl.SmartObjectHandler",
    "Framework__kv_appl.SmartObjectHandler", "Framework__kv_appl.SOGeomRef", "Framework__kv_appl.SODimRef",
    "Framework__kv_appl.SOConfTable", "Framework__kv_appl.KVDatumPlane", "Framework__kv_appl.KVDatumPtOnFace",
    "Kv_appl.KVDatumAxis", "v_appl.KVDatumPtOnPt", "kv_appl.KVDatumPtOnCv", "Kv_appl.Viewport",
    "kv_appl.KVSolGlueSrf", "Framework__kv_appl.KVFeatSMRebend", "Framework__kv_appl.KVFeatSMBend",
    "Framework__kv_appl.KVFeatSMUnbend", "Framework__kv_appl.KVFeatSMSketchBend",
    "Framework__kv_appl.KVFeatSMRipEdge", "Framework__kv_appl.SMBendRelData",
    "Framework__kv_appl.SMCornerRelData", "Framework__kv_appl.SMAllowData", "Framework__kv_appl.KVSymbol",
    "Framework__kv_appl.SMRipEdgeData", "Framework__kv_appl.KVFeatSMFlange",
    "Framework__kv_appl.KVFeatSMSketchRip", "Framework__kv_appl.KVFeatSMClsCorner", "kv_appl.KVDimANote",
    "Framework__kv_appl.KVSymbolicReference", "kv_appl.ObjectIterator", "Framework__kv_appl.KVFeatSMExtrFlange",
    "Framework__kv_appl.SMExtrFlgTransData", "kv_appl.KVSMSolFlange", "Framework__kv_appl.KVFeatSMRipFace",
    "kv_appl.KVThread", "Framework__kv_appl.KVSymbolDef", "kv_appl.KVDerivedFrom", "Kv_appl.KVGMAdvanced",
    "Kv_appl.KVGMReplicate", "Framework__kv_appl.SMBendLine", "Framework__kv_appl.SMSolProperties",
    "Framework__kv_appl.KVFlatPatternView", "kv_appl.KVPrwObject", "kv_appl.KVPrwObjFactory",
    "kv_appl.KVDimAngle", "kv_appl.KVDimDistance", "kv_appl.KVDimRadius", "kv_appl.KVDimDiameter",
    "kv_appl.KVDimLength", "kv_appl.KVDimOrdinate", "kv_appl.ViewDataHandler", "kv_appl.KVSrfNurbs",
    "Framework__kv_appl.KVDimLabel", "kv_appl.KVDimBalloon", "Kv_appl.KVGMBend", "Kv_appl.KVGMTwist",
    "Kv_appl.KVCapping", "Kv_appl.AdvCvApproxData", "Kv_appl.AdvSrfApproxData", "Kv_appl.ToleranceCvApproxData",
    "Kv_appl.ToleranceSrfApproxData", "Kv_appl.ParametersCvApproxData", "Kv_appl.ParametersSrfApproxData",
    "kv_appl.SMFlangeCornerRelData", "Framework__kv_appl.ObjectRemapper", "kv_appl.KVEntityManager",
    "kv_appl.KVSrfPlane", "kv_appl.KVSrfCylinder", "kv_appl.KVSrfTabCyl", "kv_appl.KVSrfRevolution",
    "kv_appl.KVSrfOffset", "Framework__kv_appl.CurveOnSurfaceModifier", "kv_appl.GeomObjectHelper",
    "kv_appl.SMObjectHelper", "Framework__kv_appl.FileManagerService", "Framework__kv_appl.KVFeatSMStepBend",
    "Framework__kv_appl.KVDimLabel",
};
const int kvApplObjectMapSize = static_cast<int>(sizeof kvApplObjectMapProgIds / sizeof kvApplObjectMapProgIds[0]);

HRESULT COurModule::updateRegistryFromResource(int scriptId, bool doRegister, KvRegistrar& registrar,
                                               const KvReplacements& extra)
{
    const HRESULT hr = KvComModule::updateRegistryFromResource(scriptId, doRegister, registrar, extra);
    if (FAILED(hr)) {
        char text[64];
        std::snprintf(text, sizeof text, "Registration failed on resource: %d \n", scriptId);
        MessageBoxA(nullptr, text, "Kelvora", MB_OK);
    }
    return hr;
}

COurModule& kvApplModule()
{
    static COurModule* module = [] {
        auto* m = new COurModule;
        std::vector<KvObjectMapEntry> map(static_cast<std::size_t>(kvApplObjectMapSize),
                                          KvObjectMapEntry{nullptr, 0, nullptr});
        map[0] = {&CLSID_Application, 102, makeApplicationFactory};
        map[3] = {&CLSID_KvInitializer, 109, makeInitializerFactory};
        // The registry scripts come from the automation tables.
        m->init(map.data(), map.size(), kv_appl_typelibScripts, kv_appl_typelibScriptCount, LIBID_KV_APPLLib,
                "KV_APPL 1.0 Type Library");
        return m;
    }();
    return *module;
}

namespace {

// The module paths written by registration: this library and the running
// program.
void setPaths()
{
    char exe[4096];
    const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    kvApplModule().setModulePaths(kvModulePathOf(reinterpret_cast<const void*>(&DllGetClassObject)),
                                  n ? std::string(exe, n) : std::string());
}

__attribute__((constructor)) void moduleAttach()
{
    kvApplModule();
    // The outside components the core runs on enter their classes in the
    // class table here, by call: the core reaches them only through the
    // table, so a call is what keeps their libraries linked in.
    kemRegisterClasses();
    kvRegisterServiceClasses();
    kvRegisterSpacekitClasses();
    kvRegisterMeasureUnitClasses();
    kvRegisterXmlClasses();
}

__attribute__((destructor)) void moduleDetach()
{
    kvApplModule().term();
}

} // namespace

extern "C" HRESULT DllCanUnloadNow()
{
    return kvApplModule().lockCount() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return kvApplModule().getClassObject(rclsid, riid, ppv);
}

extern "C" HRESULT DllRegisterServer()
{
    setPaths();
    FileRegistrar registrar;
    return kvApplModule().registerServer(registrar);
}

extern "C" HRESULT DllUnregisterServer()
{
    setPaths();
    FileRegistrar registrar;
    return kvApplModule().unregisterServer(registrar);
}
