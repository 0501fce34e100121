// The document save: the one routine through which every save passes (the
// save command and the document's Save and SaveAs). It decides the target
// file and its kind, checks that the document may be saved, fires the save
// events around the write, keeps or renews the document's identity, writes
// through the writer by file kind and brings the modification state up to
// date.
#pragma once

struct IUnknown;

// Status codes of a save without interaction.
enum : int {
    YR_SAVE_M3_AS_J5 = 1,   // saved as "j5" in place of "m3"
    YR_SAVE_UPDATES = 2,    // history updates are pending
    YR_SAVE_REFUSED = 3,    // a history item or a profile is being edited
    YR_SAVE_UNKNOWN_KIND = 4,
    YR_SAVE_COMPONENT_FILE = 5,
    YR_SAVE_VETOED = 6,     // a notification, the access check or a confirmation refused the save
    YR_SAVE_NOT_WRITTEN = 7 // the component is kept in its assembly: nothing written
};

// interactive: ask for the name through the SCM_FILES form; path: the
// target otherwise. componentMode: 0 ask, 1 yes, 2 no. Status (only
// without interaction): 0, a code above, or the writer's error. Returns the
// kind of the input that ended the dialogue (1 or 6), else 0.
int yr_save_document(int interactive, const char* path, int componentMode, int* status);
// The path of a typed name: the default folder (CDIRD) when it has none,
// the extension of a file kind when it has none.
void yr_typed_path(const char* typed, unsigned kind, char out[260]);
// The command handler (slot 82).
int yr_cmd_save();
// The one-shot switch that keeps the identity on the next save.
void yr_save_keep_identity();
int yr_save_keep_identity_flag();
int yr_save_target_exists(const char* name);

// Input kinds of the interactive dialogue.
struct YrSaveInput {
    int kind = 6;    // 1 command, 2 form event, 4 text, 6 end of input
    int sub = 0;     // kind 2: the sub-kind (2 a form field) ...
    int field = 0;   // ... and the field number
    char text[260] = {};
};

// What the save needs of its neighbours; tests replace entries. The
// defaults give the answers of a system without document objects, history,
// profiles, assemblies or drawing views.
struct yr_save_services {
    // The active document's automation interface (a new reference), or null.
    IUnknown* (*documentInterface)();
    // Fires a save event with the target; Post carries the save's status.
    void (*fireEvent)(const char* name, const char* target, int result, IUnknown* source);
    // The file-manager notification (operation 3 before, 4 after the
    // write): non-zero refuses; flags out (bit 1 save as new).
    int (*fileNotify)(int operation, const char* target, int result, int* flags);
    int (*historyActiveItem)();
    int (*profileCanSave)();
    int (*isComponentFile)(const char* target);
    int (*accessCheck)(const char* previous, const char* target);
    int (*updatesPending)();
    int (*autosaveState)();
    int (*confirmDrawingSave)();
    // 0 none; otherwise the component's save mode (1 normal, 2 keep in the
    // assembly) with hasFile.
    int (*componentSaveMode)(int* hasFile);
    // 0 when another open document (not the active one) has the path.
    int (*docPathFree)(const char* path);
    // Updates the OLE container of an embedded document.
    void (*saveToContainer)();
    // The autosave service is told that the document was saved.
    void (*autosaveDocSaved)();
    int (*modFlags)();
    void (*clearModified)();
    void (*markModified)(int flags);
    // The writers: by kind, and of the selected entities (partial save).
    int (*writeByKind)(const char* target);
    int (*writeSelected)(const char* target, int modelOnly);
    // Interaction: the next input, a yes/no question (1 yes), a warning.
    void (*inputWait)(YrSaveInput* input);
    int (*askYesNo)(const char* text);
    void (*warn)(const char* text);
};
yr_save_services& yrSaveServices();
void yrSaveServicesReset();
