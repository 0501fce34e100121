#include "core/app/startup.h"

#include "baselib/baselib.h"
#include "com/class_registry.h"
#include "com/safearray.h"
#include "core/app/application.h"
#include "core/app/command_line.h"
#include "core/app/user_registry.h"
#include "core/app/user_settings.h"
#include "core/app/startup_services.h"
#include "core/app/com_addins.h"
#include "core/app/exception_handling.h"
#include "core/seams/application_neighbours.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "scenelib/scenelib.h"
#include "scriptlib/scriptlib.h"
#include "services/addin.h"
#include "win32/message_box.h"
#include "ui/services/interpreter_entry.h"
#include "ui/services/script_bridge.h"

#include <string>
#include <unistd.h>

namespace {

double gPreviousPhase = 0;
bool gTimerStarted = false;

template <class F>
int registerWith(int (*reg)(const char*, F), const char* name, void (*fn)())
{
    return reg(name, reinterpret_cast<F>(fn)) == -1 ? 1 : 0;
}

} // namespace

int applPrintPhase(const char* text)
{
    const double now = tcdiff();
    if (!gTimerStarted || !text) {
        gTimerStarted = true;
        gPreviousPhase = now;
        return 0;
    }
    double elapsed = now - gPreviousPhase;
    if (elapsed < 0)
        elapsed += 86400.0; // past midnight
    gPreviousPhase = now;
    if ((yrp_giv(EP_TIME_LOG) & 1) && *text)
        baselib::printf(" %6.2f sec. - %s\n", elapsed, text);
    return 0;
}

int applRegisterLibCallbacks()
{
    int failed = 0;
    failed |= registerWith(baselib_callback, "winio_ut_ini", winioStartHook);
    failed |= registerWith(baselib_callback, "winio_ut_queryendsession", queryEndSessionHook);
    failed |= registerWith(baselib_callback, "cmd_utread_", cmdFileDefinitionHook);
    failed |= registerWith(scriptlib_callback, "utcom_", reinterpret_cast<void (*)()>(utcom_));
    failed |= registerWith(scriptlib_callback, "utfun_", reinterpret_cast<void (*)()>(utfun_));
    failed |= registerWith(scriptlib_callback, "utinf_", reinterpret_cast<void (*)()>(utinf_));
    failed |= registerWith(scriptlib_callback, "utli2_", reinterpret_cast<void (*)()>(utli2_));
    failed |= registerWith(scriptlib_callback, "utpcost_", reinterpret_cast<void (*)()>(utpcost_));
    failed |= registerWith(scriptlib_callback, "utcost_", reinterpret_cast<void (*)()>(utcost_));
    failed |= registerWith(scriptlib_callback, "utsnap_", interpreterSnapQuery);
    failed |= registerWith(scriptlib_callback, "utvar_", reinterpret_cast<void (*)()>(utvar_));
    failed |= registerWith(scriptlib_callback, "utvar4_", reinterpret_cast<void (*)()>(utvar4_));
    failed |= registerWith(gr_dll_callback, "gr2uic_", graphicsUserCallback);
    failed |= registerWith(gr_dll_callback, "gr2ueco_", graphicsEchoCallback);
    failed |= registerWith(gr_dll_callback, "gr2uec_", graphicsCursorCallback);
    failed |= registerWith(gr_dll_callback, "gr2_umec", graphicsMecCallback);
    failed |= registerWith(gr_dll_callback, "gruinavc_", navigationCallback);
    failed |= registerWith(gr_dll_callback, "gruapavc_", navigationApCallback);
    failed |= registerWith(gr_dll_callback, "grutxco_", textCoordCallback);
    return failed;
}

int applLoadConfiguration()
{
    CLSID clsid{};
    KvComPtr<IUnknown> manager;
    if (FAILED(CLSIDFromProgID(u"CM.ConfigMgr", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, manager.putVoid())))
        return 0;
    KvComPtr<_IDTExtensibility2> addIn;
    if (FAILED(manager->QueryInterface(kv_iid_of<_IDTExtensibility2>, addIn.putVoid())))
        return 0;

    const std::string home = baselib_home();
    const bool training = applCbtMode != 0;
    SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 5);
    if (custom) {
        const KvVariant items[5] = {KvVariant("Kelvora"), KvVariant(applVersionText.c_str()),
                                    KvVariant((home + "/bin").c_str()),
                                    KvVariant((home + "/files/cm/default.q8c").c_str()),
                                    KvVariant(training ? "1" : "0")};
        for (LONG i = 0; i < 5; ++i)
            SafeArrayPutElement(custom, &i, &items[i]);
    }
    KvComPtr<IDispatch> app;
    if (IApplication* a = theApplication())
        a->QueryInterface(IID_IDispatch, app.putVoid());
    if (FAILED(addIn->OnConnection(app.get(), ext_cm_Startup, nullptr, custom ? &custom : nullptr)))
        MessageBoxA(nullptr,
                    "Configuration loading failed or partially executed.\n"
                    "Check the selected configuration name and relating access permissions and try again.\n",
                    "Kelvora", MB_OK);
    KvComPtr<IDispatch> d;
    if (SUCCEEDED(addIn->QueryInterface(IID_IDispatch, d.putVoid()))) {
        KvComPtr<IDictionary> dict;
        if (IApplication* a = theApplication())
            a->get_Dictionary(dict.put());
        if (dict)
            kvDictionaryAddObject(dict.get(), "ConfigManager", d.get());
    }
    SafeArrayDestroy(custom);
    return 0;
}

const char* applSettingsLanguageSwitch(char letter)
{
    switch (letter) {
    case 'E': return "-l0x0009";
    case 'F': return "-l0x040c";
    case 'G': return "-l0x0007";
    case 'I': return "-l0x0010";
    case 'J': return "-l0x0011";
    case 'K': return "-l0x0012";
    default: return "";
    }
}

int applRunSettingsTool()
{
    if (!applUserSettingsInitialised() || applTestOption || applCbtMode != 0)
        return 0;
    if ((winio_startOptions() & 4) && !applNoLoadOption)
        return 0;
    // An installation without the tool does not start it.
    const std::string tool = baselib_home() + "/bin/kvSettings.exe";
    if (::access(tool.c_str(), X_OK) != 0)
        return 0;
    const std::string line = tool + " " + applSettingsLanguageSwitch(applLanguageLetter);
    const GcRunOptions options{0, 0, 1};
    return gcrun(line.c_str(), &options, 3);
}

int applMainInit(int argc, char** argv)
{
    // 1. start-up settings
    yrDebugOption = 0;
    applTimingOption = 0;
    applOptionPrc.clear();
    applOptionIni.clear();
    autosaveRecoveryInProgress = 0;
    errorHandlerOff = 0;
    exceptionMode = 1;
    docDisplayUpdateFlag = 1;
    inputTypesInProgress = 0x7B9;
    kv_wait_flag_set(1);
    applPrintPhase(nullptr);

    // The sequence reads the application type and the dictionary from the
    // application object, which the host creates first.
    KvApplication* app = theKvApplication();
    if (!app)
        return 1;

    // 2-6.
    if (applRegisterLibCallbacks() != 0)
        return 1;
    applInitUserSettings(argc, argv);
    memPoolInit();
    applAutosaveStart();
    applParseCommandLine(argc, argv);

    // 7. the style-manager add-in
    HRESULT hr = registerStyleManagerAddIn();
    if (FAILED(hr))
        applFatalFailure("KV Failure: StyleManager Registration Initialization.", hr);

    // 8-11.
    if (!applRegistrationOption)
        applLoadConfiguration();
    if (app->applicationType() == 0)
        applRunSettingsTool();
    yrp_pref_load_unit();
    ydl_init_font_tabs();

    // 12. the first document runs the main initialisation
    if (!createStartDocument(4, 0))
        return 1;
    applPrintPhase("Kelvora initialization (last)");
    yrp_pref_load();
    applPrintPhase("Kelvora user settings");
    applRegisterTestCommands();

    if (app->applicationType() == 0) {
        updateAddInsAtStartup();
        registerStartupServices();
        applRegisterCommandFactories();
        return 0;
    }
    hr = registerStyleManager();
    if (FAILED(hr))
        applFatalFailure("Halvaxis Failure: StyleManager Registration Initialization.", hr, "Halvaxis");
    hr = registerWrapService();
    if (FAILED(hr))
        applFatalFailure("Halvaxis Failure: KVWrap Service Registration Initialization.", hr, "Halvaxis");
    return 0;
}
