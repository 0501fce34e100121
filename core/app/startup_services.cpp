#include "core/app/startup_services.h"

#include "com/com_object.h"
#include "core/app/application.h"
#include "core/seams/application_neighbours.h"
#include "services/addin.h"
#include "model/seams/settings_neighbours.h"
#include "variables/measure_unit_service.h"

namespace {

void fatalIfFailed(HRESULT hr, const char* text)
{
    if (FAILED(hr))
        applFatalFailure(text, hr);
}

KvComPtr<IDictionary> applicationDictionary(HRESULT& hr)
{
    KvComPtr<IDictionary> dict;
    IApplication* app = theApplication();
    hr = app ? app->get_Dictionary(dict.put()) : E_POINTER;
    if (SUCCEEDED(hr) && !dict)
        hr = E_POINTER;
    return dict;
}

} // namespace

void registerStartupServices()
{
    fatalIfFailed(previewServiceInit(), "KV Failure: Preview Service Initialization.");
    HRESULT hr = S_OK;
    KvComPtr<IDictionary> dict = applicationDictionary(hr);
    fatalIfFailed(hr, "KV Failure: Dictionary get.");
    fatalIfFailed(bindCommandService(), "KV Failure: Command Service Registration Initialization.");
    fatalIfFailed(registerUserCommandFactory(), "KV Failure: User Command Factory Registration Initialization.");
    fatalIfFailed(registerSelectionService(), "KV Failure: Selection Service Registration Initialization.");
    fatalIfFailed(registerGizmohubService(), "KV Failure: IntEl Service Registration Initialization.");
    fatalIfFailed(registerPanelhubService(), "KV Failure: GUI Service Registration Initialization.");
    fatalIfFailed(initPinhubService(), "KV Failure: Pinhub Initialization.");
    hr = initInputCoordTool();
    if (FAILED(hr))
        applShowFailure("KV Failure: Input Coord Tool Initialization. It will not be possible to activate the "
                        "Input Coordinates Tool",
                        hr);
    fatalIfFailed(registerCapturePlaybackService(),
                  "KV Failure: CapturePlayback Service Registration Initialization.");
    if (SUCCEEDED(registerSpeechPolicy(dict.get())))
        initSpeechManager();
    fatalIfFailed(registerSymbolicReferencesFactory(),
                  "KV Failure: Symbolic References Factory Registration Initialization.");
    fatalIfFailed(registerGlossdeckService(), "KV Failure: Glossdeck Service Registration Initialization.");
    fatalIfFailed(registerWrapService(), "KV Failure: KVWrap Service Registration Initialization.");
    fatalIfFailed(registerTabdeckService(), "KV Failure: VBUI Service Registration Initialization.");
    fatalIfFailed(registerProtodeckService(), "KV Failure: Protodeck Service Registration Initialization.");
    fatalIfFailed(initVgProfileConverter(), "KV Failure: Vg Profile Converter Initialization.");
    fatalIfFailed(initSketcherEditingUI(), "KV Failure: Quilldeck Initialization.");
    fatalIfFailed(muStartUI(), "KV Failure: MeasureUnitManagerInit");
    // The settings parameters ask the measure-unit service whether its
    // user interface runs.
    unitMeasureEnabledHook = &muMeasureUIEnabled;
    fatalIfFailed(registerStyleManager(), "KV Failure: StyleManager Registration Initialization.");
    fatalIfFailed(registerInputValidatorService(),
                  "KV Failure: InputValidator Service Registration Initialization.");
    fatalIfFailed(registerTempVariableService(), "KV Failure: Temp Variable Service Registration Initialization.");
    fatalIfFailed(registerExpressionEditorService(),
                  "KV Failure: ExpressionEditor Service Registration Initialization.");
    fatalIfFailed(registerCustomContextMenu(), "KV Failure: Custom Context Menu Registration Initialization");
    connectServiceProviders();
    fatalIfFailed(registerDataSetEngineService(), "KV Failure: DataSetEngine Service Registration Initialization.");
    fatalIfFailed(initCDMIntegration(), "KV Failure: CDMIntegration Initialization.");
    fatalIfFailed(registerDynamSimUIService(), "KV Failure: DynamSimUI Service Registration Initialization.");
    fatalIfFailed(registerBendTableService(), "KV Failure: Bend Table Service Registration Initialization.");
    createRefDatumPlaneListener();
}

void shutdownStartupServices()
{
    shutdownCommandList();
    disconnectServiceProviders();
    previewServiceTerm();
    HRESULT hr = S_OK;
    KvComPtr<IDictionary> dict = applicationDictionary(hr);
    if (FAILED(hr))
        return;
    termSpeech(dict.get());
    unregisterExpressionEditorService();
    unregisterTempVariableService();
    unregisterInputValidatorService();
    vgSolverTerm();
    unregisterCapturePlaybackService();
    unregisterGizmohubService();
    unregisterSelectionService();
    unbindCommandService();
    unregisterUserCommandFactory();
    unregisterPanelhubService();
    termPinhubService();
    termInputCoordTool();
    unregisterScribedeckService();
    unregisterSymbolicReferencesFactory();
    unregisterTabdeckService();
    unregisterGlossdeckService();
    unregisterDataSetEngineService();
    unregisterProtodeckService();
    termCDMIntegration();
    termVgProfileConverter();
    termSketcherEditingUI();
    unregisterWrapService();
    muStopUI();
    unregisterStyleManager();
    unregisterDynamSimUIService();
    unregisterCustomContextMenu();
    releaseConfigurationManager();
    unregisterBendTableService();
    errorReportRelease();
    destroyRefDatumPlaneListener();
}

int releaseConfigurationManager()
{
    HRESULT hr = S_OK;
    KvComPtr<IDictionary> dict = applicationDictionary(hr);
    if (FAILED(hr) || !kvDictionaryExists(dict.get(), "ConfigManager"))
        return 0;
    KvVariant item;
    if (SUCCEEDED(kvDictionaryGet(dict.get(), "ConfigManager", &item)) &&
        SUCCEEDED(VariantChangeType(&item, &item, 0, VT_DISPATCH)) && item.pdispVal) {
        KvComPtr<_IDTExtensibility2> addIn;
        if (SUCCEEDED(item.pdispVal->QueryInterface(kv_iid_of<_IDTExtensibility2>, addIn.putVoid())))
            addIn->OnDisconnection(ext_dm_HostShutdown, nullptr);
    }
    kvDictionaryRemove(dict.get(), "ConfigManager");
    return 0;
}
