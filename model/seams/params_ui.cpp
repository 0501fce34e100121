// Seams of the services the parameter services call in later subsystems.
#include "model/seams/params_ui.h"

#include "model/seams/params_neighbours.h"

#include "platform/scriptlib/scriptlib.h"

#include <cstring>

namespace {
std::vector<std::string>* gRecording = nullptr;
const std::vector<std::string>* gPlayback = nullptr;
std::size_t gPlayLine = 0;
} // namespace

// No style service yet: no style is active, so lookups fail and defaults
// apply; there are no callbacks to detach.
void yr_style_callbacks_detach()
{
}

void yr_style_callbacks_attach()
{
}

int yr_style_param_value(int, void*)
{
    return 1;
}

int yr_style_post_reset()
{
    return 0;
}

int yr_style_controls_param(int, unsigned)
{
    return 0;
}

void yr_style_reset_doc_defaults()
{
}

void yr_style_reset_doc_defaults_units(int)
{
}

// The interpreter's input log is not built: lines go to the journal a test
// pins.
void in_log(const char* text, int a, int, int)
{
    if (!gRecording)
        return;
    if (text)
        gRecording->push_back(text);
    else
        gRecording->push_back("#" + std::to_string(a));
}

int yr_journal_next_line(int, const char* word, int length, char* buffer)
{
    if (!gPlayback || !buffer || length <= 0)
        return 1;
    while (gPlayLine < gPlayback->size() && (*gPlayback)[gPlayLine].rfind("yr_warn_msg", 0) == 0)
        ++gPlayLine;
    if (gPlayLine >= gPlayback->size())
        return 1;
    const std::string& line = (*gPlayback)[gPlayLine];
    if (word) {
        const std::size_t n = std::strlen(word);
        if (line.compare(0, n, word) != 0 || (line.size() > n && line[n] != ' '))
            return 1; // the line stays for the next reader
    }
    ++gPlayLine;
    const std::size_t n = std::min<std::size_t>(line.size(), std::size_t(length - 1));
    std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
    return 0;
}

void cpPinRecording(std::vector<std::string>* lines)
{
    gRecording = lines;
    if (lines)
        in_sipar(3, 1);
    else if (in_ipar(3) == 1)
        in_sipar(3, 0);
}

void cpPinPlayback(const std::vector<std::string>* lines)
{
    gPlayback = lines;
    gPlayLine = 0;
}

int yr_colorset_count()
{
    return 0;
}

// The view services are not built: their callbacks do nothing.
int yr_view_usa_cb(int)
{
    return 0;
}

int yr_view_constrained_cb(int)
{
    return 0;
}

// No measure-unit service: the other unit system is forced without a hook,
// and conversions return their input unchanged.
void yr_unit_force_other()
{
    if (yr_unit_type() == 0)
        yr_unit_force_inch();
    else
        yr_unit_force_mm();
}

double yr_unit_to_inch(double value)
{
    return value;
}

double yr_unit_from_inch(double value)
{
    return value;
}

// The receivers of the change callbacks are not built in their stand-ins
// yet: the values go nowhere.
void gr_s_ipar(int, int)
{
}

void me_s_cp(int, const char*)
{
}

void in_dirp(const char*)
{
}

void sclo(const char*)
{
}

void yr_mru_add_file(const char*)
{
}

void assyCurFileChanged(const char*)
{
}
