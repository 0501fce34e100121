#include "ui/views/open_file.h"

#include "ui/views/save_document.h"
#include "ui/views/sheettalk.h"
#include "ui/views/view_display.h"

#include "baselib/baselib.h"
#include "capture/journal/cp_journal.h"
#include "core/seams/application_neighbours.h"
#include "exchange/files/file_kinds.h"
#include "exchange/workareas/work_area.h"
#include "model/params/yrp_store.h"
#include "ui/seams/views_neighbours.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr yrParameterCode kMruAct = 4246;
constexpr yrParameterCode kAutocadOn = 5751;   // KELVOAUTOCAD_ON
constexpr yrParameterCode kAcadSpace = 4732;   // YRPMX_ACAD_SPACE
constexpr yrParameterCode kAcadLPhase = 4733;  // YRPMX_ACAD_LPHASE
constexpr yrParameterCode kScaledLoad = 5508;  // SCALED_LOAD
constexpr yrParameterCode kCurFile = 28672;    // CUR_FILE

int gFailureMode = 0;

void endOfInput(YrSaveInput* in)
{
    *in = YrSaveInput{};
}

int notifyNothing(int, char*, int result, int* flags)
{
    if (flags)
        *flags = 0;
    return result;
}

int checkReadable(const char* path)
{
    return access(path, R_OK) == 0 ? 0 : 51011;
}

int newDocumentMode()
{
    return 1;
}

int notOpen(const char*)
{
    return 0;
}

// No document objects yet: nothing can be created or loaded.
IUnknown* noNewDocument(const char*, int* result)
{
    if (result)
        *result = 1;
    return nullptr;
}

int noLoad(const char*, int* result)
{
    if (result)
        *result = 1;
    return 0;
}

int notModified()
{
    return 0;
}

int saveDeclined()
{
    return 0;
}

void noReset()
{
}

void warnText(const char* text)
{
    yr_warn_msg(text);
}

yr_open_services defaults()
{
    return yr_open_services{endOfInput,  notifyNothing, checkReadable, newDocumentMode, notOpen,  noNewDocument,
                            noLoad,      notModified,   saveDeclined,  noReset,         warnText};
}

yr_open_services gServices = defaults();

std::string message(const char* group, int number)
{
    const char* t = io_msg_text(group, number);
    return t ? t : "";
}

void warnPath(const std::string& text, const char* path)
{
    gServices.warn((text + ": \"" + path + "\"").c_str());
}

// The warning of a failed check or a veto.
void warnCode(int code, const char* path)
{
    if (code == 51011 || code == 65569)
        warnPath(message("_YR_ERR_", 33), path);
    else if (code == 51010 || code == 65572)
        warnPath(message("_YR_ERR_", 36), path);
    else
        warnPath(message("_YR_ALL_", 119), path);
}

} // namespace

yr_open_services& yrOpenServices()
{
    return gServices;
}

void yrOpenServicesReset()
{
    gServices = defaults();
    gFailureMode = 0;
}

int yr_open_last_failure_mode()
{
    return gFailureMode;
}

void yr_open_full_name(const char* typed, char out[260])
{
    const yrw_area_s* area = yrw_area_inquire();
    yr_typed_path(typed, area && area->kind != 0 ? YR_FK_J4 : YR_FK_J5, out);
}

int yr_cmd_open_file()
{
    yr_open_services& sv = gServices;
    gFailureMode = 0;
    const int mru = yrp_giv(kMruAct);
    const bool autocad = yrp_giv(kAutocadOn) == 1;
    int result = 0;

    YrSaveInput in;
    for (;;) {
        sv.inputWait(&in);
        if (in.kind == 1 || in.kind == 6) {
            result = in.kind;
            break;
        }
        if (in.kind != 4)
            continue; // form options: the option handler is not built
        char path[260];
        in.text[sizeof in.text - 1] = 0;
        yr_open_full_name(in.text, path);
        const unsigned kind = yr_file_find_ext(path);
        if (kind >= YR_FK_NONE) {
            warnPath(message("_YR_ALL_", 1103), path);
            break;
        }
        const bool dwg = kind == 11 || kind == YR_FK_DWG;
        int flags = 0;
        gcbSetCurOpType(1);
        if (const int veto = sv.fileNotify(1, path, 0, &flags)) {
            warnCode(veto, path);
            break;
        }
        if (std::strstr(path, "://")) { // the browser viewer is absent: nothing opens
            sv.fileNotify(2, path, 1, nullptr);
            break;
        }
        char check[260];
        std::snprintf(check, sizeof check, "%s", path);
        flags = 0;
        sv.fileNotify(22, check, 0, &flags);
        if (!(flags & 16)) {
            if (const int rc = sv.fileCheck(check)) {
                warnCode(rc, check);
                break;
            }
        }
        yrp_set_giv(kMruAct, 0);
        int loadResult = 0;
        if (sv.openMode() == 1) {
            if (dwg && !autocad && !yr_sheettalk_active() && yrp_giv(kAcadSpace) != 1) {
                const int rc = yr_sheettalk_open(path);
                if (rc < 0) {
                    char text[200];
                    std::snprintf(text, sizeof text, "%s\n%s 0x%x.\n",
                                  "KV Failure: SheetTalkLine Registration Initialization.", "Error Code: ", unsigned(rc));
                    sv.warn(text);
                    yr_sheettalk_release();
                    break;
                }
            }
            if (sv.switchToOpen(path) < 1) {
                const bool scaled = kind == 11 || kind == YR_FK_DWG || kind == 6;
                const int wasScaled = yrp_giv(kScaledLoad);
                if (scaled)
                    yrp_set_giv(kScaledLoad, 1);
                IUnknown* doc = sv.openNew(path, &loadResult);
                if (scaled)
                    yrp_set_giv(kScaledLoad, wasScaled);
                if (doc)
                    doc->Release();
                else
                    gFailureMode = 1;
            }
        } else {
            if (sv.switchToOpen(path) >= 1) {
                if (sv.isModified())
                    break;
            } else if (sv.isModified() && !sv.askSave()) {
                break;
            }
            if (!sv.loadCurrent(path, &loadResult))
                gFailureMode = 1;
        }
        loadResult = sv.fileNotify(2, path, loadResult, nullptr);
        const bool oldJournal = cpIsPlayingBeforeVersion(12) != 0;
        switch (loadResult) {
        case 0: break;
        case 2:
        case 5:
        case 6:
        case 7:
            // Journals of before version 12 showed an empty warning here.
            if (oldJournal)
                sv.warn("");
            loadResult = 0;
            break;
        case 3:
        case 4:
            yrp_set_giv(kAcadLPhase, 0);
            if (sv.isModified())
                gFailureMode = 1;
            loadResult = 0;
            break;
        case 999:
            result = in.kind;
            gFailureMode = 2;
            break;
        default:
            // Any other code is a failed load, whatever the journal.
            if (yrDebugOption)
                baselib::printf("Errore %d in caricamento file", loadResult);
            if (oldJournal) {
                const char* text = io_msg_code(loadResult);
                sv.warn(text ? text : "");
            }
            if (gFailureMode == 0)
                gFailureMode = 2;
            break;
        }
        if (gFailureMode == 0) {
            yrp_set_giv(kMruAct, mru);
            yrp_set_gcv(kCurFile, path);
            if (!autocad && yr_sheettalk_active()) {
                yr_sheettalk_import_layouts("");
                yr_sheettalk_release();
            }
        } else if (gFailureMode == 2) {
            sv.resetAfterLoad();
        } else if (sv.isModified()) {
            eco3_display_viewports();
        }
        break;
    }
    gcbSetCurOpType(0);
    yrp_set_giv(kMruAct, mru);
    return result;
}
