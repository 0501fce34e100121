// Default neighbours of the file exchange. The general callbacks answer as
// with no callback registered; the document storage is the compound-file
// save and open; the format upgrade and the foreign readers and writers are
// not built yet and answer 65585 (a writer, reader or upgrade that failed);
// the DWG/DXF plug-in is absent (65591); the journal neither records nor
// plays and maps nothing; the file dialog cancels; questions are answered
// Cancel.
#include "exchange/seams/file_neighbours.h"

#include "exchange/storage/document_storage.h"
#include "model/storage/archive_stream.h"

#include "baselib/baselib.h"
#include "model/params/yrp_store.h"
#include "win32/standin.h"

#include <cstring>

namespace {

constexpr yrParameterCode kCurFile = 28672;

std::string textParam(const char* name)
{
    char buf[261] = {};
    if (std::strcmp(name, "CDIRD") == 0)
        yrp_get_gcv(EP_CDIRD, sizeof buf, buf);
    else if (std::strcmp(name, "CUR_FILE") == 0)
        yrp_get_gcv(kCurFile, sizeof buf, buf);
    return buf;
}

void setTextParam(const char* name, const char* text)
{
    if (std::strcmp(name, "CUR_FILE") == 0)
        yrp_set_gcv(kCurFile, text);
    else if (std::strcmp(name, "CDIRD") == 0)
        yrp_set_gcv(EP_CDIRD, text);
}

yrw_file_services makeDefaults()
{
    yrw_file_services s{};
    s.notify = [](int, const char*, int result) { return result; };
    s.writeStorage = [](const char* path) {
        kvStandinTrace("kv_appl", "apfWriteDocumentStorage", path ? path : "");
        return apfWriteDocumentStorage(path);
    };
    s.readStorage = [](const char* path, const yrw_load_options* options) {
        LoadContext context;
        if (options)
            context.set(options->mode, options->factor);
        return int(apfOpenDocumentStorage(path, options ? &context : nullptr));
    };
    s.upgrade = []() { return 65585; };
    s.foreignSave = [](unsigned, int, const char*) { return 65585; };
    s.foreignLoad = [](unsigned, int, const char*) { return 65585; };
    s.pluginExport = [](const char*) { return 65591; };
    s.pluginImport = [](const char*) { return 65591; };
    s.journalActive = []() { return 0; };
    s.journalPlaying = []() { return 0; };
    s.journalPlayingBefore = [](int) { return 0; };
    s.mappingState = []() { return 0; };
    s.setMappingState = [](int) {};
    s.bagMapPath = [](const char* path, char* out, int) {
        std::strncpy(out, path, 259);
        out[259] = 0;
        return -1;
    };
    s.fileDialog = [](int, int, char*) { return 999; };
    s.askYesNoCancel = [](const char*) { return 3; };
    s.warn = [](const char* text) { baselib::printf("%s\n", text); };
    s.errWarn = [](int code) {
        const char* text = io_msg_code(code);
        baselib::printf("%s\n", text ? text : std::to_string(code).c_str());
    };
    s.appType = []() { return 0; };
    s.textParam = textParam;
    s.setTextParam = setTextParam;
    s.intParam = [](const char*) { return 0; };
    s.setIntParam = [](const char*, int) {};
    s.doubleParam = [](const char*) { return 0.0; };
    s.restoreDefault = [](const char*) {};
    s.documentName = []() -> const char* { return nullptr; };
    s.evaluate = [](const char*, double*) { return 1; };
    s.documentEvent = [](const char*, const char*) {};
    s.message = [](const char* group, int number) {
        const char* t = io_msg_text(group, number);
        return std::string(t ? t : "");
    };
    return s;
}

yrw_file_services gServices = makeDefaults();

} // namespace

yrw_file_services& yrw_files()
{
    return gServices;
}

void yrw_files_reset()
{
    gServices = makeDefaults();
}
