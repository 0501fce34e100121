// Services that the application frame (initializer, application object,
// start-up, command loop and its first handlers) calls in subsystems that
// are not built yet. Each is declared here with the signature its caller
// uses; its body in core/seams/*.cpp gives the "absent" answer its caller
// documents, until the owning subsystem replaces it.
//
// Where the documented failure of a registration would end the process at
// start-up, the seam answers S_FALSE ("nothing registered") instead, so that
// a session can start without the service. Outside services whose component
// is known by name are connected to their stand-ins (interim_services.h).
#pragma once

#include "com/service_dictionary.h"
#include "com/unknown.h"
#include "model/seams/application_services.h"

#include <string>
#include <vector>

class CApplication;
struct IDocuments;
struct ICOMAddIns;

// ---- application core and command framework (later parts) ----------------------

// The application's documents collection (CApplication::get_Documents).
HRESULT applicationDocuments(IDocuments** out);

// The application's outgoing events (DISPID 1 and 2) to its sinks.
void fireInteractiveChangeEvent(CApplication* app, LONG value);
void fireVisibleChangeEvent(CApplication* app, LONG value);
// The application's external connection count went down to remaining.
void applExternalConnectionReleased(CApplication* app, LONG remaining);
HRESULT loadCommandListOnce();
HRESULT applRegisterCommandFactories();
void shutdownCommandList();
HRESULT bindCommandService();
void unbindCommandService();
void startCommandByName(const char* name);
void endCommandByName(const char* name);
void errorStateReset();
// Structured exceptions: what the exit and continue paths call.
// The autosave state word: non-zero while an autosave runs.
extern int autosaveStateWord;
// Saves the open documents for recovery when autosave is active.
void autosaveRecoverySave();
// Forgets the current autosave recovery entry.
void autosaveRecoveryForget();
// The time of the last autosave as text.
std::string lastAutosaveTimeText();
void docResetAfterError();
void undoStepCancel();
// A list dialog with a title (the call stack when no report was written).
void listDialog(const char* title, const std::vector<std::string>& lines);
// Shows the lines as a warning.
void yr_warn_msgv_always(const std::vector<std::string>& lines);
// The build text of the program.
const char* applBuildText();
// Start-up share: user settings, command line, autosave, the main
// initialisation of the first document, service providers.
extern int autosaveRecoveryInProgress;
int applAutosaveStart();
int applAutosaveStep();
void applAutosaveKeepFlag(int answer);
int applRecoveryListDialog();
HRESULT initPinhubService();
void termPinhubService();
int connectServiceProviders();
void disconnectServiceProviders();
int applFreeStartupTables();

// ---- interpreter callbacks of the application user-interface services --------------

void interpreterSnapQuery();

// ---- parameters, undo, user settings ----------------------------------------------

int selBufferSize();

// ---- documents and their automation ------------------------------------------------

HRESULT createDocumentsCollection(IDocuments** out);
extern int docDisplayUpdateFlag;
// Registry keys of the documents' insertable OLE class; 0 on success.
int registerInsertableClass();
int unregisterInsertableClass();
HRESULT registerCustomContextMenu();
void unregisterCustomContextMenu();
int applDataTransferShutdown();
void shutdownDocumentServices();
// The current work area and its selection: model/seams/application_services.h.

// ---- automation wrappers and their services --------------------------------------

struct ISmartId;
// Close of the documents collection (DISPID 6): closes every open document.
HRESULT documentsClose(IDocuments* documents);
// The flyweight factory's lightweight dispatch wrapper of an interface.
HRESULT flyweightWrap(IDispatch* object, IDispatch** wrapper);
// The message manager's descriptions of an object and of a class.
HRESULT objectDescription(ISmartId* object, BSTR* out);
HRESULT classDescription(BSTR className, BSTR* out);
// The identifier service of the application (null until the smart-id
// manager is registered).
struct IKVIder;
IKVIder* theIder();
// The document's automation object of an entity (no reference), or null.
IDispatch* documentEntityObject(IDispatch* document, LONG entity);
// The document's automation object of a history parameter, or null.
void documentParameterObject(IDispatch* document, void* parameter, IDispatch** out);
// Looks a relative name up in the installation folders; non-zero and the
// full path when found.
int yr_cerca_file(const std::string& relative, std::string& full);

void kv_wait_flag_set(int flag);
HRESULT registerUserCommandFactory();
void unregisterUserCommandFactory();
HRESULT registerPreviewObjFactory(IDictionary* dict);
void unregisterPreviewObjFactory(IDictionary* dict);
HRESULT registerSpeechPolicy(IDictionary* dict);
HRESULT initSpeechManager();
void termSpeech(IDictionary* dict);
void spaceMouseSyncDocType();
HRESULT registerWrapService();
void unregisterWrapService();

// ---- styles ------------------------------------------------------------------------

HRESULT registerStyleManagerAddIn();
HRESULT registerStyleManager();
void unregisterStyleManager();
void releaseHatchPatternServer();

// ---- selection and input -----------------------------------------------------------

void winioStartHook();
void queryEndSessionHook();
void cmdFileDefinitionHook();
void graphicsUserCallback();
void graphicsEchoCallback();
void graphicsCursorCallback();
void graphicsMecCallback();
void navigationCallback();
void navigationApCallback();
void textCoordCallback();
extern int inputTypesInProgress;
HRESULT registerSelectionService();
void unregisterSelectionService();
HRESULT registerGizmohubService();
void unregisterGizmohubService();
HRESULT registerPanelhubService();
void unregisterPanelhubService();
HRESULT initInputCoordTool();
void termInputCoordTool();
int inputCoordToolEnd();
HRESULT registerInputValidatorService();
void unregisterInputValidatorService();
HRESULT registerTempVariableService();
void unregisterTempVariableService();
HRESULT registerExpressionEditorService();
void unregisterExpressionEditorService();
// The wait for the next command; 1 when a command is current.
int applWaitNextCommand();
int applSelectionCommandLoop();
void inputEchoReset();
int echoLastInput();
int querySelectionRelease();
int selectionBridgeReset();
void yr_sbuf_clear();
void inputParamsReset(int mode);
void inputViewCapture();
void inputSlotReset(int slot);
extern int selectionKeepFlag;
extern int selectionInteractionMode;
// Capture/playback of an answer vector under a tag (recorded while a
// journal is captured, taken from it while one is played), and whether the
// service reports a tag as set.
void cpCheckVect(const char* tag, int count, int* vector);
bool cpCheckVMTag(const char* tag);
// A question on the message line with count answers (1 to count); the
// text may hold up to 32 lines.
int yr_ask_msg(const char* text, int count, int* answers);
// The message journal: -1 once after a suppression, 0 without a journal,
// else the journal's answer for the message.
int journalMessageHook(int kind, const char* name, const char* text);

// The interactive input wait (interimInputWait, inputLastText): model/seams/application_services.h.
double inputLastValue();
// The point of the last input in world coordinates; false when the last
// input was no point.
bool inputLastPointWorld(double xyz[3]);
// Entity selection: waits for one input; 1 command, 2 sub-command, 3 point,
// 4 text, 5 number, 6 end of selection, 7 entities (count and arrays
// filled).
int selectEntities(int kindMask, int maxEntities, const short* codes, int* state, int* count, void** entities,
                   short* values);

// ---- application user-interface services ------------------------------------------

HRESULT startBrowserDdeServer(int flag);
int memPoolInit();
// The first document of a kind; null when none could be made.
void* createStartDocument(int kind, int activate);
void applPerCommandReset();
void ctxMenuClearSlots();
void yrTTipEmptyCBCmds();
void yrTTipEmptyCBSnap();
void yrTTipSnapInit();
void yr_msg_out(const char* text);
void yr_msg_out_empty();
void yr_err_warn(int code);
void yr_warn_msg(const char* text);
int yr_find_oi(const char* name);
int yr_ui_cb(int handle, int option);
int closeDocumentsForQuit(int ask);
int notifyApplicationClosing();
void errorReportRelease();

// ---- display -------------------------------------------------------------------------

HRESULT previewServiceInit();
void previewServiceTerm();
void previewSubjectsReset();
void previewSynchronize();
void previewFlush();
void tempEntitiesFlush();
void tempEntityListClear();
void markDeleteAllLevels(int mode);
void threadDisplayCloseTempFiles();
void colorSetsFree();
int yr_echo_off_all();
void histTreeRefresh();
int histGetEffectivePos();
int histGetCurrentPos();
extern int sfRememberedHistPos;
void scanEntities(int count, void** entities);

// ---- drawings --------------------------------------------------------------------------

void* drwGetModelEntity();

// ---- sketches --------------------------------------------------------------------------

bool sk_editor_is_editing();
HRESULT initVgProfileConverter();
void termVgProfileConverter();
HRESULT initSketcherEditingUI();
void termSketcherEditingUI();
void unregisterScribedeckService();
void vgSolverTerm();

// ---- other services connected at start-up ------------------------------------------

HRESULT registerCapturePlaybackService();
void unregisterCapturePlaybackService();
void journalCommandHook(int phase);
void cpLogEvent(IUnknown* event, int flags);
int intTestCommand();
HRESULT registerSymbolicReferencesFactory();
void unregisterSymbolicReferencesFactory();
HRESULT registerGlossdeckService();
void unregisterGlossdeckService();
HRESULT registerTabdeckService();
void unregisterTabdeckService();
HRESULT registerProtodeckService();
void unregisterProtodeckService();
HRESULT registerDataSetEngineService();
void unregisterDataSetEngineService();
HRESULT initCDMIntegration();
void termCDMIntegration();
HRESULT registerDynamSimUIService();
void unregisterDynamSimUIService();
HRESULT registerBendTableService();
void unregisterBendTableService();
void createRefDatumPlaneListener();
void destroyRefDatumPlaneListener();
int approxControlReset();

// ---- kernel and value objects ---------------------------------------------------------

// The kernel's current geometric tolerance.
double getGeomTol();
// The point (x, y, z, error) of a spacekit point object; false for any
// other object.
bool kvQueryPointObject(IDispatch* object, double xyzError[4]);
// Whether the object is a spacekit vector.
bool kvQueryVectorObject(IDispatch* object);
// The plug-in object behind an automation object (the entity wrappers are
// not built yet): E_NOINTERFACE.
HRESULT kvQueryPlugInObject(IDispatch* object, void** plugInObject);
