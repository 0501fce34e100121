#include "ui/views/save_document.h"

#include "baselib/baselib.h"
#include "capture/journal/cp_journal.h"
#include "com/bstr.h"
#include "com/variant.h"
#include "core/app/event_manager_registration.h"
#include "core/seams/application_neighbours.h"
#include "exchange/files/file_exchange.h"
#include "exchange/files/file_kinds.h"
#include "exchange/storage/document_storage.h"
#include "exchange/workareas/work_area.h"
#include "exchange/workareas/work_area_identity.h"
#include "model/params/yrp_store.h"
#include "model/undo/undo.h"
#include "ui/seams/views_neighbours.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr yrParameterCode kNoCheckUpdate = 4838;
constexpr yrParameterCode kDrawingExchange = 4495; // YRPMX_DL
constexpr yrParameterCode kConfirmReplace = 4304;  // CONF_REPL
constexpr yrParameterCode kImpPart = 4264;
constexpr yrParameterCode kImpStat = 4265;
constexpr yrParameterCode kDefaultFolder = 12288;  // CDIRD
constexpr yrParameterCode kDocOle = 4550;          // DOC_OLE
constexpr yrParameterCode kWaModif = 20632;        // WA_MODIF

int gKeepIdentity = 0;
int gSaveAsNew = 0;

IUnknown* noDocument()
{
    return nullptr;
}

// The event's one argument is the target; the result stays with the
// notification of the file manager.
void fireByEventManager(const char* name, const char* target, int, IUnknown* source)
{
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = kvBstrFromUtf8(target ? target : "");
    kemFireEvent(name, arg, 3, source, 0, 0);
    VariantClear(&arg);
}

// The file-manager notification: nothing is notified while GCB_ENABLE is
// off, and no file manager is installed yet.
int notifyNothing(int, const char*, int, int* flags)
{
    if (flags)
        *flags = 0;
    return 0;
}

int none()
{
    return 0;
}

int one()
{
    return 1;
}

int noComponentFile(const char*)
{
    return 0;
}

int accessGranted(const char*, const char*)
{
    return 0;
}

int noComponent(int* hasFile)
{
    if (hasFile)
        *hasFile = 0;
    return 0;
}

int pathFree(const char*)
{
    return 1; // no other documents are open
}

void noContainer()
{
}

void noAutosave()
{
}

int areaFlags()
{
    const yrw_area_s* a = yrw_area_inquire();
    return a ? a->flags : 0;
}

void clearAreaFlags()
{
    yrw_area_clear_flags();
}

void markAreaFlags(int flags)
{
    if (yrw_area_s* a = yrw_area_inquire())
        a->flags |= flags;
}

// Writing picked entities needs the selection layer, which is not built:
// nothing can be written.
int noSelectedWrite(const char*, int)
{
    return 1;
}

void endOfInput(YrSaveInput* input)
{
    *input = YrSaveInput{};
}

int answerYes(const char*)
{
    return 1;
}

void warnText(const char* text)
{
    yr_warn_msg(text);
}

yr_save_services defaults()
{
    return yr_save_services{noDocument,      fireByEventManager, notifyNothing,  none,          one,
                            noComponentFile, accessGranted,      none,           none,          none,
                            noComponent,     pathFree,           noContainer,    noAutosave,    areaFlags,
                            clearAreaFlags,  markAreaFlags,      yrw_save_by_kind, noSelectedWrite, endOfInput,
                            answerYes,       warnText};
}

yr_save_services gServices = defaults();

std::string message(const char* group, int number)
{
    const char* t = io_msg_text(group, number);
    return t ? t : "";
}

std::string quoted(const char* target)
{
    return std::string(" \"") + target + "\"";
}

void replaceExtension(char* name, const char* ext)
{
    char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    if (dot && (!slash || dot > slash))
        *dot = 0;
    std::strncat(name, ".", 259 - std::strlen(name));
    std::strncat(name, ext, 259 - std::strlen(name));
}

void setFileName(yrw_area_s* area, const char* name)
{
    std::snprintf(area->name, sizeof area->name, "%s", name);
    if (const yrParameterCode code = yrp_code_by_name("EP_CUR_FILE"))
        yrp_set_gcv(code, name);
}

} // namespace

void yr_typed_path(const char* typed, unsigned kind, char out[260])
{
    std::string name = typed ? typed : "";
    if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos) {
        char folder[260] = {};
        yrp_get_gcv(kDefaultFolder, sizeof folder, folder);
        if (folder[0])
            name = std::string(folder) + "/" + name;
    }
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        if (const char* ext = yr_file_ext_text(int(kind)))
            name += std::string(".") + ext;
    std::snprintf(out, 260, "%s", name.c_str());
}

yr_save_services& yrSaveServices()
{
    return gServices;
}

void yrSaveServicesReset()
{
    gServices = defaults();
    gKeepIdentity = 0;
    gSaveAsNew = 0;
}

void yr_save_keep_identity()
{
    gKeepIdentity = 1;
}

int yr_save_keep_identity_flag()
{
    return gKeepIdentity;
}

int yr_save_target_exists(const char* name)
{
    if (!name)
        return 0;
    // Journals of before version 122, and those of version 200, recorded
    // no answer: they replay with the plain test.
    if (cpIsPlayingBeforeVersion(122) || (cpIsPlayingBeforeVersion(201) && !cpIsPlayingBeforeVersion(200)))
        return fcexist(name) ? 1 : 0;
    return cpFileExistsJournaled(name) ? 1 : 0;
}

int yr_cmd_save()
{
    // The save itself is never an undoable change.
    gcbSetCurOpType(2);
    yr_undo_resume(0);
    const int result = yr_save_document(1, nullptr, 0, nullptr);
    yr_undo_suspend(0);
    gcbSetCurOpType(0);
    return result;
}

int yr_save_document(int interactive, const char* path, int componentMode, int* status)
{
    (void)componentMode; // no component points to a document yet
    yr_save_services& sv = gServices;
    apfClearLastSaveError();
    IUnknown* doc = sv.documentInterface();
    yrw_area_s* area = yrw_area_inquire();
    const bool drawing = area && area->kind == 1;
    unsigned kind = drawing ? YR_FK_J4 : YR_FK_J5;
    gSaveAsNew = 0;
    bool nameChanged = false;
    char target[260] = {};
    int result = 0;
    int outcome = 0; // the status of the save, also for interactive saves
    bool notified = false, preFired = false;
    bool optionA = true, optionB = true;
    const auto warn = [&](const std::string& text) {
        if (interactive)
            sv.warn(text.c_str());
    };
    const auto refuse = [&](int code, const std::string& text) {
        warn(text);
        outcome = code;
    };

    do {
        if (!area) {
            outcome = 1;
            break;
        }
        // Refusals before any input.
        if (yrp_giv(kNoCheckUpdate) == 0 && sv.historyActiveItem()) {
            refuse(YR_SAVE_REFUSED, message("_YR_ALL_", 1677));
            break;
        }
        if (!sv.profileCanSave()) {
            refuse(YR_SAVE_REFUSED, message("_YR_VG_", 211));
            break;
        }
        // The target.
        if (interactive) {
            YrSaveInput in;
            bool haveText = false;
            while (!haveText) {
                sv.inputWait(&in);
                switch (in.kind) {
                case 1:
                case 6: result = in.kind; break;
                case 2:
                    if (in.sub == 2) {
                        if (in.field == 1) {
                            optionA = false;
                            yrp_set_giv(kImpPart, 1);
                        } else if (in.field == 2) {
                            optionB = false;
                            yrp_set_giv(kImpStat, 1);
                        } else if (in.field == 15) {
                            gSaveAsNew = 1;
                        }
                    }
                    continue;
                case 4: haveText = true; break;
                default: continue;
                }
                if (!haveText)
                    break;
            }
            if (!haveText)
                break;
            in.text[sizeof in.text - 1] = 0;
            if (area->name[0] && strcasecmp(in.text, area->name) != 0)
                nameChanged = true;
            if (yrp_giv(kDocOle) && !in.text[0]) {
                // An embedded document saves into its container.
                sv.saveToContainer();
                sv.clearModified();
            }
            if (!in.text[0])
                break;
            yr_typed_path(in.text, kind, target);
        } else {
            if (!path || !path[0]) {
                outcome = YR_SAVE_UNKNOWN_KIND;
                break;
            }
            std::strncpy(target, path, sizeof target - 1);
        }
        kind = yr_file_find_ext(target);
        if (kind == YR_FK_NONE) {
            refuse(YR_SAVE_UNKNOWN_KIND, message("_YR_ALL_", 1103) + quoted(target));
            break;
        }
        // Pre-save notification and event.
        int flags = 0;
        if (sv.fileNotify(3, target, 0, &flags) != 0) {
            refuse(YR_SAVE_VETOED, "The save was refused:" + quoted(target));
            break;
        }
        notified = true;
        if (doc) {
            sv.fireEvent("PreSaveDocument", target, 0, doc);
            preFired = true;
        }
        if (flags & 2)
            gSaveAsNew = 1;
        if (interactive && gSaveAsNew && !sv.docPathFree(target)) {
            refuse(YR_SAVE_VETOED, message("_YR_ALL_", 1432) + quoted(target));
            break;
        }
        const int modFlags = sv.modFlags();

        int hasFile = 0;
        const int componentSave = sv.componentSaveMode(&hasFile);
        const bool component = componentSave != 0;
        if (optionA && ((!drawing && kind == YR_FK_J5) || (drawing && kind == YR_FK_J4)) &&
            sv.isComponentFile(target)) {
            refuse(YR_SAVE_COMPONENT_FILE, message("_YR_ERR_", 766));
            break;
        }
        if (kind == 7) {
            warn(message("_YR_ALL_", 1123));
            outcome = YR_SAVE_M3_AS_J5;
            replaceExtension(target, "j5");
            kind = YR_FK_J5;
        }
        char previous[260] = {};
        static_assert(sizeof previous == sizeof area->name);
        std::memcpy(previous, area->name, sizeof previous - 1);
        const bool skipCheck = (kind == 6 || kind == 11 || kind == YR_FK_DWG) && drawing && yrp_giv(kDrawingExchange);
        if (sv.accessCheck(previous, skipCheck ? nullptr : target) != 0) {
            outcome = YR_SAVE_VETOED;
            break;
        }
        if (yrp_giv(kNoCheckUpdate) == 0 && !drawing && kind == YR_FK_J5 && sv.updatesPending()) {
            if (!interactive) {
                outcome = YR_SAVE_UPDATES;
                break;
            }
            if (sv.askYesNo((message("_YR_ALL_", 918) + "\n" + message("_YR_ALL_", 1748)).c_str()) != 1) {
                outcome = YR_SAVE_UPDATES;
                break;
            }
        }
        if (std::strstr(target, "://")) { // saving to a URL is not offered
            refuse(YR_SAVE_VETOED, "The document cannot be saved to" + quoted(target));
            break;
        }
        // Overwrite question.
        if (interactive && !gSaveAsNew && yr_save_target_exists(target) &&
            !(yrp_giv(kConfirmReplace) == 0 && std::strcmp(target, area->name) == 0) &&
            sv.askYesNo(message("_YR_IFACE_", 4).c_str()) != 1) {
            outcome = YR_SAVE_VETOED;
            break;
        }
        if (nameChanged)
            gSaveAsNew = 1;
        const bool saveAs = !interactive && std::strcmp(target, area->name) != 0 && area->name[0] && kind == YR_FK_J5;

        // Identity decision.
        char oldId[kYrwIdentitySize];
        doc_id_copy(area->identity, oldId);
        bool keep = !optionA;
        bool renewed = false;
        const bool consider = component ? ((area->name[0] && hasFile) || (!area->name[0] && !hasFile)) : area->name[0];
        if (consider && (gSaveAsNew || saveAs) && sv.autosaveState() == 0) {
            renewed = true;
            keep = !optionA || component || (kind != YR_FK_J5 && kind != YR_FK_J4);
            if (!gKeepIdentity) {
                doc_id_new(area->identity);
                doc_id_changed(oldId, area->identity, area);
            }
        }
        gKeepIdentity = 0;

        // The write.
        char oldName[260] = {};
        static_assert(sizeof oldName == sizeof area->name);
        std::memcpy(oldName, area->name, sizeof oldName - 1);
        int code = 0;
        bool written = false;
        if (component && hasFile && !keep && componentSave == 2) {
            warn(message("_YR_ALL_", 1589));
            code = YR_SAVE_NOT_WRITTEN; // nothing written: the flags stay
        } else if (optionA) {
            if (drawing && kind == YR_FK_J4 && sv.confirmDrawingSave() != 0) {
                code = YR_SAVE_VETOED;
            } else {
                code = sv.writeByKind(target);
                written = code == 0;
            }
        } else {
            code = sv.writeSelected(target, !drawing && kind == YR_FK_J5 && optionB);
            written = code == 0;
            if (modFlags)
                sv.markModified(modFlags);
            else
                sv.clearModified();
        }
        if (keep) {
            char temporary[kYrwIdentitySize];
            doc_id_copy(area->identity, temporary);
            if (doc_id_differ(temporary, oldId)) {
                doc_id_copy(oldId, area->identity);
                doc_id_changed(temporary, oldId, area);
            }
            setFileName(area, oldName);
            if (modFlags)
                sv.markModified(modFlags);
            else
                sv.clearModified();
        }
        if (code != 0) {
            if (interactive) {
                if (yrDebugOption)
                    baselib::printf("Errore %d in salvataggio file", code);
                const char* codeText = io_msg_code(code);
                std::string text = codeText ? codeText : "Error " + std::to_string(code);
                if (const char* extra = apfLastSaveError())
                    text += "\n" + message("_YR_ERR_", 62) + extra;
                warn(text);
            }
            outcome = code;
            break;
        }
        if (written && optionA && ((!drawing && kind == YR_FK_J5) || (drawing && kind == YR_FK_J4)) &&
            (!renewed || !component)) {
            if (!yrw_new_save())
                yrp_set_giv(kWaModif, 0);
            sv.clearModified();
            sv.autosaveDocSaved();
        }
    } while (false);

    if (!interactive && status)
        *status = outcome;
    if (notified) {
        sv.fileNotify(4, target, outcome, nullptr);
        if (preFired)
            sv.fireEvent("PostSaveDocument", target, outcome, doc);
    }
    if (doc)
        doc->Release();
    return result;
}
