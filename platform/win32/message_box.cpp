#include "win32/message_box.h"

#include <cstdio>
#include <deque>

namespace {

std::deque<int>& queued()
{
    static std::deque<int> q;
    return q;
}

int defaultAnswer(UINT type)
{
    static const int buttons[6][3] = {
        {IDOK, IDOK, IDOK},           // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},   // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE}, // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},      // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},          // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL} // MB_RETRYCANCEL
    };
    const UINT kind = type & 0xf;
    const UINT def = (type >> 8) & 0xf;
    return kind < 6 ? buttons[kind][def < 3 ? def : 0] : IDOK;
}

} // namespace

int MessageBoxA(void*, const char* text, const char* caption, UINT type)
{
    std::fflush(stdout);
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    if (!queued().empty()) {
        int a = queued().front();
        queued().pop_front();
        return a;
    }
    return defaultAnswer(type);
}

void kvMessageBoxQueueAnswer(int answer)
{
    queued().push_back(answer);
}

void kvMessageBoxClearAnswers()
{
    queued().clear();
}
