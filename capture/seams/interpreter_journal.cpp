// The interpreter's journal file name, input-log items and playback stop,
// until the interpreter stand-in offers them.
#include "capture/seams/interpreter_journal.h"

#include "platform/scriptlib/scriptlib.h"

#include <cstring>

namespace {
std::string gJournalFile;
int gItem16 = -1;
std::vector<int>* gPlayCalls = nullptr;
} // namespace

int inqspar(int mode, int length, char* out)
{
    if (!out || length <= 0 || (mode != 1 && mode != 2) || gJournalFile.empty() || in_ipar(3) != mode)
        return 1;
    const std::size_t n = std::min<std::size_t>(gJournalFile.size(), std::size_t(length - 1));
    std::memcpy(out, gJournalFile.data(), n);
    out[n] = '\0';
    return 0;
}

int in_qipar(int, int* item, int* value)
{
    if (!item || !value || *item != 16 || gItem16 < 0)
        return 1;
    *value = gItem16;
    return 0;
}

int in_play(int on, const char*)
{
    if (gPlayCalls)
        gPlayCalls->push_back(on);
    if (on == 0 && in_ipar(3) == 2)
        in_sipar(3, 0);
    return 0;
}

void cpPinJournalFile(const std::string& name)
{
    gJournalFile = name;
}

void cpPinContinuedJournal(int value)
{
    gItem16 = value;
}

void cpPinPlayCalls(std::vector<int>* calls)
{
    gPlayCalls = calls;
}
