// Seams of the services that the application UI services take from
// subsystems not built yet.

#include "ui/seams/ui_services_neighbours.h"

#include "model/params/yrp_store.h"
#include "ui/services/ui_parameter_codes.h"

#include <cstring>

using namespace ui_params;

int uiReadyFlag = 0;

void (*yrSpeechSink)(const std::wstring& text) = nullptr;

void yr_speak_msg(const char* text)
{
    if (!yrSpeechSink || !text || !*text || !yrp_giv(EP_SPC_ON) || !yrp_giv(EP_SPC_PROMPT))
        return;
    char shown[256] = {};
    yrp_get_gcv(EP_CUR_MSG, sizeof shown, shown);
    if (std::strcmp(shown, text) == 0)
        return;
    // Texts are UTF-8; the speech manager takes a wide string.
    std::wstring wide;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        wide.push_back(wchar_t(*p));
    yrSpeechSink(wide);
}

int yr_ui_cb(int, int)
{
    return 0;
}

int yr_ui_play_form(int)
{
    return 0;
}

// No sketcher: nothing is being edited, so nothing holds a command back.
int skEditingCheck()
{
    return 1;
}

int skKeepFlag()
{
    return 0;
}

int skSetKeepFlag(int)
{
    return 0;
}

bool sk_end_session()
{
    return false;
}

int drwGetActiveMode()
{
    return 0;
}

void dlSetOutput(int)
{
}

void yr_clear_cur_obj()
{
}

void cpPlaybackStart()
{
}

void cpPlaybackEnd()
{
}

void cpCaptureStart()
{
}

void cpCaptureEnd()
{
}

// No journal is being played back, so there is nothing to report to.
void yr_cp_report(int, const char*)
{
}

int hist_const_by_name(const char*)
{
    return 0;
}

int ecl_attr_by_name(const char*)
{
    return 0;
}

int var_attr_by_name(const char*)
{
    return 0;
}

bool varExprContextPresent()
{
    return false;
}

int yr_fix_references(const char*, int)
{
    return 1;
}
