// The open command: opens a document from a file typed or chosen in the
// file form, as a new document or into the current one.
#pragma once

struct IUnknown;
struct YrSaveInput;

// The command handler (slot 81): 0, or the kind of the input that ended it.
int yr_cmd_open_file();
// The path the command opens for a typed name: the default folder when the
// name has none, "j5" (model) or "j4" (drawing) when it has no extension.
void yr_open_full_name(const char* typed, char out[260]);
// The failure mode of the last run: 0 none, 1 the display was kept, 2 the
// active document was reset.
int yr_open_last_failure_mode();

// What the command needs of the documents and the file managers; tests
// replace entries. The defaults answer as a system without document
// objects: nothing is open, and opening creates no document.
struct yr_open_services {
    void (*inputWait)(YrSaveInput* input);
    // File-manager notification: non-zero vetoes (operation 1), operation 2
    // answers the final result; flags out.
    int (*fileNotify)(int operation, char* path, int result, int* flags);
    int (*fileCheck)(const char* path);         // 0 readable
    int (*openMode)();                          // 1 new document
    int (*switchToOpen)(const char* path);      // 1 or more: already open
    IUnknown* (*openNew)(const char* path, int* result);
    int (*loadCurrent)(const char* path, int* result); // 0 no document
    int (*isModified)();
    int (*askSave)();                           // 0 cancelled
    void (*resetAfterLoad)();
    void (*warn)(const char* text);
};
yr_open_services& yrOpenServices();
void yrOpenServicesReset();
