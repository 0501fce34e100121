// Services that the plug-in application interface and the window callbacks
// of the application call in subsystems that are not built yet: the kernel's
// user-defined curve and surface kinds, the message-line dialogs, the
// widget handles, the forms of the file and folder dialogs, the plug-in
// loader, the documents' window lookups and the display state. Each seam
// gives the "absent" answer its caller documents; the dialogs and document
// lookups can be replaced (tests script them) until their owners exist.
#pragma once

#include "com/unknown.h"
#include "model/seams/application_services.h"

#include <functional>
#include <string>
#include <vector>

class YrStatus;
class YrWidget;

// Kernel: gkDefUDCv and gkDefUDSrf are in model/seams/application_services.h.

// Message-line dialogs. eMenu: choice out, result out (-1 cancelled, 0 or 1
// done, 999 and above an error of the dialog). eEdData: the field arrays in
// and out, result out (-1 cancelled, 1 done).
struct MessageLineDialogs {
    std::function<void(const char* title, int n, char** items, int* choice, int* result)> eMenu;
    std::function<void(const char* title, int n, char** labels, int* codes, float* reals, int* integers,
                       char* characters, char** texts, int* result)>
        eEdData;
    std::function<int(int mode)> inputWait;   // yr_input_wait
    std::function<void()> bell;               // do_gr_bell
};
MessageLineDialogs& messageLineDialogs();
void yr_msg_outv(int count, const char* const* texts);
// 0, or 999 when not accepted.
int yr_warn_msgv(int count, const char* const* texts);
// The name of the command that arrived during the last input wait.
extern char currentCommandName[4096];

// Widget handles: shows (1) or hides (0) the widget's form; removes one
// user.
void widgetSetOnOff(YrWidget* widget, int on, YrStatus* status);
void widgetRemoveUse(YrWidget* widget, YrStatus* status);

// The forms of the file and folder dialogs: 0, or formlib's error code.
struct FileFormRequest {
    std::string title, filter, folder, file;
    int save = 0;
};
int fileSelectionForm(FileFormRequest& request, int* answer);
int folderSelectionForm(const std::string& title, const std::string& start, int flag, std::string& answer);

// The state of a document's window that the switch reaction reads.
struct DocumentWindowState {
    int status = 0;              // 0: no usable window
    std::string formType;        // "T" of the window's form
    bool onlyOutput = false;
    bool current = false;
    bool active = false;
    int documentNumber = 0;
    bool switchExcluded = false;  // the document's exclusion member
};

// The documents' window lookups (KvDocuments slots 0-4) and reactions.
struct DocumentWindows {
    std::function<bool(IDispatch* doc, DocumentWindowState& state)> window;  // false: no window
    std::function<void(IDispatch* doc, YrStatus* status)> resize;
    std::function<void(int windowId, YrStatus* status)> activate;
    std::function<void(YrStatus* status)> restore;
    std::function<IDispatch*(int device)> byDevice;      // no reference; null when none
    std::function<IDispatch*(int windowId)> byWindowId;  // no reference; null when none
    std::function<IDispatch*()> current;                 // no reference; null when none
    std::function<void(IDispatch* doc, void* window, YrStatus* status)> repaint;
};
DocumentWindows& documentWindows();

// Error-report flags and the error-context label of the UI services.
int errorReportFlags();
void setErrorReportFlags(int flags);
void setErrorContextLabel(const char* label);
const char* errorContextLabel();
// Device changes of the display (1 suspended) and the pending refresh mark.
int suspendedDeviceChange();
void suspendDeviceChange(int on);
void clearDeviceRefreshMark();

// The application's autosave object.
class ApplAutoSave {
public:
    int busy = 0;  // 2 while a save pass runs
    void saveOpenDocuments();
    int recoverFromRegistry(int mode);
    void clearSavedAfterIE();
    void markSavedAfterIE();
    void updateState();
};
// A new autosave object, or null when it cannot be made.
ApplAutoSave* createApplAutoSave();
