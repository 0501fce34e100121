// What the load and save by file kind, the save query and the access hook use
// of their neighbours: the general callbacks, the document storage, the
// format upgrade, the foreign readers and writers, the journal, the file
// dialog, the questions and the parameters. Each entry is a plain function
// pointer so that tests can record the calls; the defaults answer as the
// owners do when nothing is registered or the owner is not built yet.
#pragma once

#include <string>

struct yrw_load_options {
    int mode = 0;
    double factor = 1.0;
};

struct yrw_file_services {
    // General callbacks of a file event; the answer (result when nobody answers).
    int (*notify)(int code, const char* path, int result);
    // Document storage: write and read the native compound file.
    int (*writeStorage)(const char* path);
    int (*readStorage)(const char* path, const yrw_load_options* options);
    // Upgrade of older archives after a native read.
    int (*upgrade)();
    // Foreign writers and readers by file kind (not the native kinds).
    int (*foreignSave)(unsigned fileKind, int areaKind, const char* path);
    int (*foreignLoad)(unsigned fileKind, int areaKind, const char* path);
    // The DWG/DXF plug-in's export and import.
    int (*pluginExport)(const char* path);
    int (*pluginImport)(const char* path);
    // Journal state.
    int (*journalActive)();
    int (*journalPlaying)();
    int (*journalPlayingBefore)(int version);
    int (*mappingState)();
    void (*setMappingState)(int on);
    int (*bagMapPath)(const char* path, char* out, int code);
    // File dialog (mode 1 model, 3 drawing): 0 and the name, or 999 (cancel).
    int (*fileDialog)(int mode, int size, char* name);
    // Yes/No/Cancel question: 1 yes, 2 no, other cancel.
    int (*askYesNoCancel)(const char* text);
    void (*warn)(const char* text);
    // Shows the message of an error code as a warning.
    void (*errWarn)(int code);
    // Type of the running application object.
    int (*appType)();
    // Parameters by name.
    std::string (*textParam)(const char* name);
    void (*setTextParam)(const char* name, const char* text);
    int (*intParam)(const char* name);
    void (*setIntParam)(const char* name, int value);
    double (*doubleParam)(const char* name);
    void (*restoreDefault)(const char* name);
    // The current document's name, null when none.
    const char* (*documentName)();
    // Evaluates a command-language expression; 0 and the number read from
    // its output, or non-zero when it failed or printed no number.
    int (*evaluate)(const char* expression, double* number);
    // Fires a document event ("PreSaveDocument", "PostSaveDocument") with
    // the path as argument on the current document's IDocument; nothing
    // when there is no current document.
    void (*documentEvent)(const char* name, const char* path);
    // A message text by group and number.
    std::string (*message)(const char* group, int number);
};

yrw_file_services& yrw_files();
// Puts the defaults back (test fixtures).
void yrw_files_reset();
