// Seams of the application core's later parts, the plug-in interface, the
// parameter store's neighbours, documents and automation wrappers, measure
// units and styles.

#include "baselib/baselib.h"
#include "com/class_registry.h"
#include "core/seams/application_neighbours.h"
#include "core/seams/interim_services.h"
#include "kernel/base/gk_init.h"
#include "services/addin.h"

#include <string>

// ---- application core and command framework (later parts) ------------------

// No connection point yet: there are no sinks to notify.
void fireInteractiveChangeEvent(CApplication*, LONG)
{
}

void fireVisibleChangeEvent(CApplication*, LONG)
{
}

void applExternalConnectionReleased(CApplication*, LONG)
{
}

// No XML command list yet: nothing is loaded.
HRESULT loadCommandListOnce()
{
    return S_FALSE;
}

// No command factories yet: nothing is registered with the command service.
HRESULT applRegisterCommandFactories()
{
    return S_FALSE;
}

void shutdownCommandList()
{
}

// The command manager is an outside component: it is connected to its
// stand-in until the command-service binding is built.
HRESULT bindCommandService()
{
    return interimConnectServicePlugin("CommandService.CommandManager", "CommandManager");
}

void unbindCommandService()
{
    interimDisconnectServicePlugin("CommandManager");
}

void startCommandByName(const char*)
{
}

void endCommandByName(const char*)
{
}

// Start-up share of the application core.
int autosaveRecoveryInProgress = 0;

// Autosave is off until it is built.
int applAutosaveStart()
{
    return 0;
}

int applAutosaveStep()
{
    return 0;
}

void applAutosaveKeepFlag(int)
{
}

// Nothing was saved after an internal error: nothing to ask.
int applRecoveryListDialog()
{
    return 0;
}

// The marker service library, connected to its stand-in until the service
// providers are built.
namespace {
KvComPtr<IUnknown>& pinhub()
{
    static KvComPtr<IUnknown> p;
    return p;
}
} // namespace

HRESULT initPinhubService()
{
    return interimConnectLibrary("Pinhub.dll", "get_Pinhub", nullptr, &pinhub());
}

void termPinhubService()
{
    interimDisconnectKept(pinhub());
}

// No service providers yet.
int connectServiceProviders()
{
    return 0;
}

void disconnectServiceProviders()
{
}

int applFreeStartupTables()
{
    return 0;
}

// ---- plug-in interface -------------------------------------------------------------


// ---- parameters, user settings ----------------------------------------------

int selBufferSize()
{
    return 10000;
}

// ---- documents -------------------------------------------------------------------

int docDisplayUpdateFlag = 1;

// The insertable class of the documents is an OLE embedding registration,
// absent on Linux: both answer failure.
int registerInsertableClass()
{
    return 1;
}

int unregisterInsertableClass()
{
    return 1;
}

HRESULT registerCustomContextMenu()
{
    return S_FALSE;
}

void unregisterCustomContextMenu()
{
}

int applDataTransferShutdown()
{
    return 0;
}

void shutdownDocumentServices()
{
}

// ---- automation wrappers and their services ---------------------------------------

namespace {
int gWaitFlag = 0;
}

void kv_wait_flag_set(int flag)
{
    gWaitFlag = flag;
}

// The outside user command factory, created by its class and connected as
// an add-in (mode 0); kept until the shut-down.
namespace {
KvComPtr<IUnknown>& userCommandFactory()
{
    static KvComPtr<IUnknown> p;
    return p;
}
} // namespace

HRESULT registerUserCommandFactory()
{
    return interimConnectAddIn(kvGuidToText(CLSID_UserCommandFactory).c_str(), 0, userCommandFactory());
}

void unregisterUserCommandFactory()
{
    interimDisconnectAddIn(userCommandFactory());
}

HRESULT registerPreviewObjFactory(IDictionary*)
{
    return S_FALSE;
}

void unregisterPreviewObjFactory(IDictionary*)
{
}


// Speech does not exist on Linux.
HRESULT registerSpeechPolicy(IDictionary*)
{
    return E_NOTIMPL;
}

HRESULT initSpeechManager()
{
    return E_NOTIMPL;
}

void termSpeech(IDictionary*)
{
}

void spaceMouseSyncDocType()
{
}

HRESULT registerWrapService()
{
    return S_FALSE;
}

void unregisterWrapService()
{
}

// ---- styles ---------------------------------------------------------------------------

namespace {
KvComPtr<IUnknown>& styleAddIn()
{
    static KvComPtr<IUnknown> p;
    return p;
}
} // namespace

// The style-manager add-in is an outside component, connected to its
// stand-in until the style subsystem is built.
HRESULT registerStyleManagerAddIn()
{
    return interimConnectAddIn("StyleManager.StyleManagerAddIn", 1, styleAddIn());
}

HRESULT registerStyleManager()
{
    return S_FALSE;
}

void unregisterStyleManager()
{
    interimDisconnectAddIn(styleAddIn());
}

void releaseHatchPatternServer()
{
}

// ---- kernel and value objects -------------------------------------------------------

#include "kernel/base/geom.h"

double getGeomTol()
{
    return Geom::tol();
}

HRESULT kvQueryPlugInObject(IDispatch*, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

// ---- structured exceptions: autosave, documents, undo, dialogs ----------------------

int autosaveStateWord = 0;

// Autosave is off: there is nothing to save or forget.
void autosaveRecoverySave()
{
}

void autosaveRecoveryForget()
{
}

std::string lastAutosaveTimeText()
{
    return {};
}

void docResetAfterError()
{
}

// No undo step is open while the undo manager is not connected here.
void undoStepCancel()
{
}

// Headless list dialog: the title and the lines go to the I/O window.
void listDialog(const char* title, const std::vector<std::string>& lines)
{
    baselib::printf("[%s]\n", title ? title : "");
    for (const std::string& line : lines)
        baselib::printf("%s", line.c_str());
}

// The warning output of the message line is not built: nothing is shown.
void yr_warn_msgv_always(const std::vector<std::string>&)
{
}
