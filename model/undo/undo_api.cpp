// The undo functions on the current document's manager, the step titles
// and the script functions that bracket script code into one undo step.
#include "model/undo/undo.h"

#include "automation/document_model/kv_document.h"
#include "baselib/baselib.h"
#include "model/seams/application_services.h"
#include "model/params/yrp_store.h"
#include "model/seams/history_neighbours.h"
#include "model/seams/undo_neighbours.h"
#include "model/seams/work_area.h"
#include "model/undo/undo_manager.h"
#include "model/undo/undo_step_id.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr yrParameterCode EP_CURCMD_TEXT = 12288 + 5;

std::string clip(std::string s, int max)
{
    if (max >= 0 && static_cast<int>(s.size()) > max)
        s.resize(static_cast<std::size_t>(max));
    return s;
}

// The manager when recording is on (level 1), else null.
UndoManager* onManager()
{
    UndoManager* m = yr_undo_manager();
    return m && m->level == 1 ? m : nullptr;
}

} // namespace

UndoManager* yr_undo_manager()
{
    KvDocument* doc = kvCurrentDocument();
    return doc ? doc->undoManager() : nullptr;
}

// ---- messages -------------------------------------------------------------------------------

std::string yr_undo_conversions(const char* text)
{
    std::string kinds;
    if (!text)
        return kinds;
    for (const char* p = text; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (*p == 's')
            kinds += 's';
        else if (*p == 'd' || *p == 'i')
            kinds += 'd';
        else
            return "?";
        if (!*p)
            break;
    }
    return kinds;
}

std::string yr_undo_format_text(const char* text, const char* arg, int max)
{
    if (!text)
        return std::string();
    if (yr_undo_conversions(text) != "s")
        return clip(text, max);
    char buf[1024];
    std::snprintf(buf, sizeof buf, text, arg ? arg : "");
    return clip(buf, max);
}

std::string yr_undo_format_ints(const char* text, int a, int b, int max)
{
    if (!text)
        return std::string();
    if (yr_undo_conversions(text) != "dd")
        return clip(text, max);
    char buf[1024];
    std::snprintf(buf, sizeof buf, text, a, b);
    return clip(buf, max);
}

std::string yr_undo_make_title(int ent, int op)
{
    const char* opText = io_msg_text("_YR_CMD_OP_", op);
    if (!opText)
        return std::string();
    const char* entText = ent ? io_msg_text("_YR_CMD_ENT_", ent) : nullptr;
    if (entText)
        return yr_undo_format_text(opText, entText, 100);
    // No entity word: the operation text alone, its placeholder left empty.
    std::string title = yr_undo_format_text(opText, "", 100);
    while (!title.empty() && title.back() == ' ')
        title.pop_back();
    return title;
}

int yr_undo_max_steps()
{
    const int max = yrp_giv(EP_UNDO_MAXNSTEP);
    return max >= 1 ? max : 32;
}

// ---- opening and closing -----------------------------------------------------------------------

int yr_undo_begin(int op, int ent)
{
    UndoManager* m = onManager();
    if (!m)
        return 2;
    const std::string title = yr_undo_make_title(ent, op);
    const int rc = m->beginStep(title.c_str(), yr_undo_max_steps());
    m->changed = 1;
    return rc;
}

int yr_undo_begin_titled(const char* text)
{
    UndoManager* m = onManager();
    if (!m)
        return 2;
    if (!text || !*text)
        return yr_undo_begin(20, 0);
    const int rc = m->beginStep(text, yr_undo_max_steps());
    m->changed = 1;
    return rc;
}

int yr_undo_begin_cmd()
{
    char current[1024] = "";
    yrp_get_gcv(EP_CURCMD_TEXT, sizeof current, current);
    return yr_undo_begin_titled(current);
}

int yr_undo_begin_group(int op, int ent)
{
    UndoManager* m = onManager();
    if (!m)
        return -1;
    const std::string title = yr_undo_make_title(ent, op);
    int handle = -1;
    if (m->beginGroup(title.c_str(), yr_undo_max_steps(), &handle) != 0)
        return -1;
    m->changed = 1;
    return handle;
}

int yr_undo_begin_group_titled(const char* text)
{
    UndoManager* m = onManager();
    if (!m)
        return -1;
    if (!text || !*text)
        return yr_undo_begin_group(20, 0);
    int handle = -1;
    if (m->beginGroup(text, yr_undo_max_steps(), &handle) != 0)
        return -1;
    m->changed = 1;
    return handle;
}

void yr_undo_end_group(int handle)
{
    UndoManager* m = onManager();
    if (!m)
        return;
    m->endGroup(handle);
    m->changed = 1;
}

void yr_undo_end_all_groups()
{
    yr_undo_end_group(0);
}

int yr_undo_cur_group()
{
    UndoManager* m = onManager();
    return m && m->groups.length() > 0 ? m->groups.last() : 0;
}

int yr_undo_close()
{
    UndoManager* m = onManager();
    return m ? m->close(1) : 0;
}

void undoAbortStep()
{
    yr_undo_end_all_groups();
    yr_undo_close();
}

int yr_undo_retitle(int op, int ent)
{
    UndoManager* m = yr_undo_manager();
    if (!m)
        return 0;
    if (m->undoStack.length() == 0)
        return 6;
    m->undoStack.top()->setTitle(yr_undo_make_title(ent, op).c_str());
    return 0;
}

// ---- recording control ---------------------------------------------------------------------------

void yr_undo_suspend(int flag)
{
    if (UndoManager* m = yr_undo_manager()) {
        ++m->level;
        if (flag)
            m->changed = 1;
    }
}

void yr_undo_resume(int flag)
{
    if (UndoManager* m = yr_undo_manager()) {
        --m->level;
        if (flag)
            m->changed = 1;
    }
}

int yr_undo_is_on()
{
    return onManager() ? 1 : 0;
}

int yr_undo_is_recording()
{
    UndoManager* m = onManager();
    return m ? m->recording : 0;
}

int yr_undo_inq_state()
{
    UndoManager* m = yr_undo_manager();
    if (!m)
        return 0;
    if (m->undoing && m->level == 1)
        return 1;
    if (m->redoing && m->level == 1)
        return 2;
    if (m->finishing)
        return 3;
    return 0;
}

void yr_undo_set_changed(int flag)
{
    if (UndoManager* m = yr_undo_manager())
        m->changed = flag ? 1 : 0;
}

// ---- undo and redo ------------------------------------------------------------------------------------

namespace {

int undoRedoN(int n, bool undo)
{
    UndoManager* m = onManager();
    if (!m)
        return 2;
    const int output = eph_inq_no_output();
    eph_set_no_output(1);
    PList<yrw_area_s*> touched(8);
    List<int> rebuild(8);
    const char* titleText = io_msg_text("_YR_UNDO_", undo ? 11 : 12);
    const std::string title = clip(titleText ? titleText : "", 80);
    yr_progress_dlg(0, title.c_str(), 0, n);
    int rc = 0;
    int i = 0;
    std::string line;
    for (; i < n && rc == 0; ++i) {
        line = yr_undo_format_ints(io_msg_text("_YR_UNDO_", 10), i, n, 80);
        if (yr_progress_dlg(1, line.c_str(), i, n) == 0)
            break;
        rc = undo ? m->undoRun(1, &touched, rebuild) : m->redoRun(1, &touched, rebuild);
        sk_refresh_edit_profile();
    }
    yr_progress_dlg(2, undo ? "" : line.c_str(), i, n);
    if (touched.length() == 0) {
        eph_set_no_output(output);
        m->changed = 1;
        return rc;
    }
    // The touched work areas are brought up to date also after a failure:
    // the failing macro step was put back, the earlier ones stay done.
    const int autoReplay = yrp_giv(EP_UNDO_AUTOREPLAY);
    --m->level;
    yrw_area_s* saved = yrw_area_inquire();
    m->finishing = 1;
    for (int t = 0; t < touched.length(); ++t) {
        yrw_area_select(touched[t]);
        if (m->owner)
            m->owner->setModified(0, 1);
        for (int item = HistIterNext(0, 1); item; item = HistIterNext(item, 1)) {
            int needUpdate = 0, deleted = 0;
            if (HistGetValue(item, 4, &needUpdate) == 0 && HistGetValue(item, 10, &deleted) == 0 && needUpdate &&
                !deleted)
                HistQueueUpdate(item);
        }
        if (autoReplay)
            HistFlushUpdates();
    }
    m->finishing = 0;
    yrw_area_select(saved);
    sk_editor_refresh();
    ++m->level;
    if (undo)
        ars_refresh_current();
    htreeRefresh(0);
    if (isDrawingWarea() && rebuild.length() > 0) {
        int* block = nullptr;
        const int count = rebuild.data(block);
        yr_ents_rebuild_display(count, block);
    }
    eph_set_no_output(output);
    eco3_display_viewports();
    m->changed = 1;
    assyArchsRefreshIfNeeded();
    return rc;
}

} // namespace

int yr_undo_n(int n)
{
    return undoRedoN(n, true);
}

int yr_redo_n(int n)
{
    return undoRedoN(n, false);
}

int yr_undo_cmd(int n)
{
    return n > 0 ? yr_undo_n(n) : 0;
}

int yr_redo_cmd(int n)
{
    return n > 0 ? yr_redo_n(n) : 0;
}

// ---- clearing ------------------------------------------------------------------------------------------

void yr_undo_clear(int warn)
{
    UndoManager* m = yr_undo_manager();
    if (!m || !m->owner)
        return;
    m->owner->setModified(0, 1);
    if (m->level != 1 || (m->undoStack.length() == 0 && m->redoStack.length() == 0))
        return;
    if (warn && yrp_giv(EP_UNDO_SHOWRSTMSG)) {
        const char* text = io_msg_text("_YR_UNDO_", 9);
        const char* texts[1] = {text ? text : ""};
        yr_warn_msgv(1, texts);
    }
    docObjDiscardRolledBack();
    m->clearAll();
    m->changed = 1;
}

void yr_undo_reset()
{
    if (UndoManager* m = yr_undo_manager()) {
        m->clearAll();
        m->changed = 1;
    }
}

void yr_redo_clear()
{
    UndoManager* m = onManager();
    if (m && m->redoStack.length() > 0) {
        m->emptyRedo();
        m->changed = 1;
    }
}

int yr_undo_drop(int n)
{
    UndoManager* m = yr_undo_manager();
    if (!m)
        return 0;
    if (m->level == 1)
        m->drop(n);
    m->changed = 1;
    return 1;
}

int yr_undo_drop_empty()
{
    UndoManager* m = yr_undo_manager();
    if (!m)
        return -1;
    m->changed = 1;
    if (m->level != 1 || m->groups.length() > 0)
        return -1;
    if (m->undoStack.length() > 0 && m->undoStack.top()->count() == 0) {
        m->undoStack.pop();
        --m->changeCount;
        return 1;
    }
    return 0;
}

void yr_undo_on_failure(int n)
{
    UndoManager* m = yr_undo_manager();
    if (!m)
        return;
    if (m->level == 1 && n && m->undoStack.length() > 1)
        m->emptyRedo();
    m->changed = 1;
}

void yr_undo_check_other_wa()
{
    UndoManager* m = onManager();
    if (m && isDrawingWarea() && m->anyStepWithOp(112))
        yr_undo_clear(0);
}

// ---- queries -------------------------------------------------------------------------------------------

int yr_undo_count()
{
    UndoManager* m = yr_undo_manager();
    if (!m)
        return 0;
    m->dropEmptyTops();
    m->changed = 1;
    return m->undoStack.length();
}

int yr_redo_count()
{
    UndoManager* m = yr_undo_manager();
    return m ? m->redoStack.length() : 0;
}

namespace {

const char* titleAt(const UndoStack& s, int i)
{
    return i >= 0 && i < s.length() ? s.item(i)->title() : nullptr;
}

int stepCountAt(const UndoStack& s, int i)
{
    return i >= 0 && i < s.length() ? s.item(i)->count() : -1;
}

} // namespace

const char* yr_undo_title(int i)
{
    UndoManager* m = yr_undo_manager();
    if (!m)
        return nullptr;
    m->dropEmptyTops();
    m->changed = 1;
    return titleAt(m->undoStack, i);
}

const char* yr_redo_title(int i)
{
    UndoManager* m = yr_undo_manager();
    return m ? titleAt(m->redoStack, i) : nullptr;
}

int yr_undo_step_count(int i)
{
    UndoManager* m = yr_undo_manager();
    return m ? stepCountAt(m->undoStack, i) : -1;
}

int yr_redo_step_count(int i)
{
    UndoManager* m = yr_undo_manager();
    return m ? stepCountAt(m->redoStack, i) : -1;
}

int yr_undo_is_empty()
{
    UndoManager* m = onManager();
    return m && m->undoStack.length() == 0 ? 1 : 0;
}

void yr_undo_publish_menus()
{
    UndoManager* m = onManager();
    if (!m || !m->changed)
        return;
    yrp_set_giv(EP_UNDO_FULL, m->undoStack.length() > 0 ? 1 : 0);
    yrp_set_giv(EP_REDO_FULL, m->redoStack.length() > 0 ? 1 : 0);
    m->changed = 0;
}

// ---- script functions -------------------------------------------------------------------------------

int yrf_UndoIniBlk(int argc, const YrScriptArg* args, int* result)
{
    if (argc != 1 || !args)
        return -1;
    std::string title;
    if (args[0].kind == YrScriptArg::Number) {
        const int n = static_cast<int>(args[0].number);
        if (n)
            title = yr_undo_make_title(0, n);
    } else if (args[0].kind == YrScriptArg::Text) {
        title = args[0].text ? args[0].text : "";
    } else {
        return -1;
    }
    const int handle = yr_undo_begin_group_titled(title.c_str());
    if (result)
        *result = handle;
    return 0;
}

int yrf_UndoEndBlk(int argc, const YrScriptArg* args, int* result)
{
    if (argc != 1 || !args || args[0].kind != YrScriptArg::Number)
        return 1;
    yr_undo_end_group(static_cast<int>(args[0].number));
    if (result)
        *result = 0;
    return 0;
}

int yrf_UndoEndBlks(int argc, const YrScriptArg*, int* result)
{
    if (argc != 0)
        return 1;
    yr_undo_end_all_groups();
    if (result)
        *result = 0;
    return 0;
}
