// Journal state queries over the interpreter's input log and the PLAYBACK
// parameters.
#include "capture/journal/cp_journal.h"

#include "capture/seams/interpreter_journal.h"
#include "capture/seams/view_data.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "model/seams/params_ui.h"
#include "platform/baselib/baselib.h"
#include "platform/scriptlib/scriptlib.h"

#include <strings.h>

namespace {

constexpr yrParameterCode EP_CP_PREVIEW = 5274;

// Interpreter parameters of the input log.
constexpr int IN_JOURNAL_MODE = 3;
constexpr int IN_NESTING = 5;

int journalMode()
{
    return in_ipar(IN_JOURNAL_MODE);
}

int gStartLevel = 0;

} // namespace

int cpIsActive()
{
    return journalMode() != 0 ? 1 : 0;
}

int cpIsRecording()
{
    return journalMode() == 1 ? 1 : 0;
}

int cpIsPlaying()
{
    return journalMode() == 2 ? 1 : 0;
}

int cpIsRecordingToConsole()
{
    if (journalMode() != 1)
        return 0;
    char name[1024];
    if (inqspar(1, sizeof name, name) != 0)
        return 0;
    return strcasecmp(name, ":out") == 0 || strcasecmp(name, "/dev/tty") == 0 ? 1 : 0;
}

int cpIsContinuedJournal()
{
    int item = 16;
    int value = 0;
    return in_qipar(1, &item, &value) == 0 && value == 2 ? 1 : 0;
}

int cpIsPlayingBeforeVersion(int version)
{
    if (version > CP_JOURNAL_VERSION) {
        // A version nobody has written yet: the asking code is newer than
        // this build, so a journal cannot be replayed faithfully.
        if (journalMode() == 2)
            cpStopPlayback(CP_MSG_VERSION_BEYOND, 1, 1);
        return 0;
    }
    return journalMode() == 2 && yrp_giv(EP_CP_VERS) < version ? 1 : 0;
}

int cpCaptureSuspend(int mode)
{
    if (journalMode() != 1)
        return 0;
    if (mode == 1) {
        in_log(nullptr, 101, 0, 0);
    } else if (mode == 0) {
        in_log(nullptr, 102, 0, 0);
        cpMarkAllViews();
    } else {
        in_log(nullptr, 0, 0, 0);
    }
    return 0;
}

int cpScriptDepth()
{
    const int level = in_ipar(IN_NESTING);
    return journalMode() == 2 ? level - gStartLevel : level;
}

int cpPlaybackOption(int bits)
{
    if (bits == -1)
        return yrp_giv(EP_CP_PREVIEW);
    return yrp_giv(EP_PLAYBACK) & bits;
}

int cpSetPlaybackOption(int bits, int on)
{
    const int old = yrp_giv(EP_PLAYBACK);
    yrp_set_giv(EP_PLAYBACK, on ? (old | bits) : (old & ~bits));
    return old & bits;
}

void cpMarkPlaybackFailed()
{
    const int value = yrp_giv(EP_PLAYBACK);
    const int second = ((value >> 8) & 0xff) | 0x40;
    yrp_set_giv(EP_PLAYBACK, (value & ~0xff00) | (second << 8));
}

void cpSetPlaybackStartLevel(int level)
{
    gStartLevel = level;
}

int cpPlaybackStartLevel()
{
    return gStartLevel;
}

int cpStopPlayback(int messageIndex, int print, int report)
{
    if (journalMode() != 2)
        return -1;
    const char* text = io_msg_text("_CP_ERROR", messageIndex);
    if (report) {
        cpMarkPlaybackFailed();
        // The difference report itself belongs to the report writer, which
        // is not built: the failure bit is what later steps read.
    }
    in_play(0, nullptr);
    if (print)
        baselib::printf("%s\n", text ? text : "");
    return 0;
}
