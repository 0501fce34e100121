// Seams of the application user-interface services, display, views, history
// tree, drawings and sketches, and of the services connected at start-up
// that have no component of their own yet.

#include "core/seams/application_neighbours.h"

// ---- application user-interface services ------------------------------------------

// The web-browser DDE server does not exist on Linux.
HRESULT startBrowserDdeServer(int)
{
    return E_NOTIMPL;
}

int memPoolInit()
{
    return 0;
}

void applPerCommandReset()
{
}

void ctxMenuClearSlots()
{
}

void yrTTipEmptyCBCmds()
{
}

void yrTTipEmptyCBSnap()
{
}

void yrTTipSnapInit()
{
}

void yr_err_warn(int)
{
}

void yr_warn_msg(const char*)
{
}

// No documents are open: there is nothing to close or to ask about.
int closeDocumentsForQuit(int)
{
    return 0;
}

int notifyApplicationClosing()
{
    return 0;
}

void errorReportRelease()
{
}

// Interpreter callbacks: the interpreter proper is not built yet.
void interpreterSnapQuery()
{
}

// ---- display ----------------------------------------------------------------------

HRESULT previewServiceInit()
{
    return S_FALSE;
}

void previewServiceTerm()
{
}

void previewSubjectsReset()
{
}

void previewSynchronize()
{
}

void previewFlush()
{
}

void tempEntityListClear()
{
}

void markDeleteAllLevels(int)
{
}

void threadDisplayCloseTempFiles()
{
}

void colorSetsFree()
{
}

void histTreeRefresh()
{
}

int histGetEffectivePos()
{
    return 0;
}

int histGetCurrentPos()
{
    return 0;
}

int sfRememberedHistPos = -1;

void scanEntities(int, void**)
{
}

// ---- drawings ---------------------------------------------------------------------

bool isDrawingWarea()
{
    return false;
}

void* drwGetModelEntity()
{
    return nullptr;
}

// ---- sketches ---------------------------------------------------------------------

bool sk_editor_is_editing()
{
    return false;
}

HRESULT initVgProfileConverter()
{
    return S_FALSE;
}

void termVgProfileConverter()
{
}

HRESULT initSketcherEditingUI()
{
    return S_FALSE;
}

void termSketcherEditingUI()
{
}

void unregisterScribedeckService()
{
}

void vgSolverTerm()
{
}

// ---- other services connected at start-up ---------------------------------------

HRESULT registerCapturePlaybackService()
{
    return S_FALSE;
}

void unregisterCapturePlaybackService()
{
}

void journalCommandHook(int)
{
}

void cpLogEvent(IUnknown*, int)
{
}

int intTestCommand()
{
    return 0;
}

HRESULT registerSymbolicReferencesFactory()
{
    return S_FALSE;
}

void unregisterSymbolicReferencesFactory()
{
}

HRESULT registerGlossdeckService()
{
    return S_FALSE;
}

void unregisterGlossdeckService()
{
}

HRESULT registerTabdeckService()
{
    return S_FALSE;
}

void unregisterTabdeckService()
{
}

HRESULT registerProtodeckService()
{
    return S_FALSE;
}

void unregisterProtodeckService()
{
}

HRESULT registerDataSetEngineService()
{
    return S_FALSE;
}

void unregisterDataSetEngineService()
{
}

HRESULT initCDMIntegration()
{
    return S_FALSE;
}

void termCDMIntegration()
{
}

HRESULT registerDynamSimUIService()
{
    return S_FALSE;
}

void unregisterDynamSimUIService()
{
}

HRESULT registerBendTableService()
{
    return S_FALSE;
}

void unregisterBendTableService()
{
}

void createRefDatumPlaneListener()
{
}

void destroyRefDatumPlaneListener()
{
}

int approxControlReset()
{
    return 0;
}
