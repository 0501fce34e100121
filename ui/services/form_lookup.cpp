#include "ui/services/form_lookup.h"

#include "baselib/baselib.h"
#include "formlib/formlib.h"
#include "formlib/formlib_files.h"
#include "model/seams/params_ui.h"
#include "rasterlib/rasterlib_cursor.h"
#include "scriptlib/scriptlib.h"
#include "scriptlib/scriptlib_args.h"
#include "ui/seams/ui_services_neighbours.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// "<folder>/uifiles/<name>.hrc"; empty for a folder that is not set.
std::string formFile(const char* folder, const char* name)
{
    if (!folder || !*folder)
        return {};
    return std::string(folder) + "/uifiles/" + name + ".hrc";
}

// Writing an attribute answers 0 or -1; the write's error is the result.
int setState(int obj, int value)
{
    return ui_intset1("S", value, obj);
}

} // namespace

int yr_find_oi(const char* name)
{
    if (!name)
        return 0;
    char query[256];
    std::snprintf(query, sizeof query, "N=%.253s", name);
    int error = 0;
    int obj = ui_select(1, 5, query, &error);
    if (error == 0 && obj)
        return obj;

    char lower[128];
    std::snprintf(lower, sizeof lower, "%.127s", name);
    for (char* p = lower; *p; ++p)
        *p = char(std::tolower(static_cast<unsigned char>(*p)));
    std::string path = formFile(gccenget("UIUSER"), lower);
    if (path.empty() || !fileExists(path)) {
        path = formFile(baselib_home().c_str(), lower);
        if (!fileExists(path))
            return 0;
    }
    const int top = ui_load(1, path.c_str(), "", &error);
    if (!top)
        return 0;
    int count = 0;
    ui_intget1("#", top, &count);
    if (count <= 1)
        return top;
    return ui_select(top, 5, query, &error);
}

int yr_find_oi_son(int parent, const char* name)
{
    if (!name)
        return 0;
    char query[260];
    std::snprintf(query, sizeof query, "N='%s'", name);
    int error = 0;
    return ui_select(parent, 4, query, &error);
}

int yr_ui_oi_state(int obj, int code)
{
    if (!obj)
        return 0;
    if (cpIsPlaying() && (code == 1 || code == -2))
        yr_ui_play_form(obj);
    if (!uiReadyFlag)
        return 0;
    switch (code) {
    case 0: {
        const int error = setState(obj, 2);
        in_yield();
        gr_flush_repaint();
        return error;
    }
    case 1: {
        const int error = setState(obj, 3);
        in_yield();
        return error;
    }
    case -1:
        yr_ui_cb(obj, 0);
        gr_flush_repaint();
        return 0;
    case -2:
        yr_ui_cb(obj, 1);
        return 0;
    case -3:
        yr_ui_cb(obj, 32);
        gr_flush_repaint();
        return 0;
    case -4: {
        char command[256] = {};
        if (ui_stget("CB_SON", obj, sizeof command, command) == 0 && command[0]) {
            in_xstri(command);
            return 0;
        }
        return setState(obj, 1);
    }
    default:
        return 0;
    }
}

int yr_ui_oi_state_by_name(const char* name, int code)
{
    if (!uiReadyFlag)
        return 0;
    return yr_ui_oi_state(yr_find_oi(name), code);
}

int yr_ui_set_image(int obj, int image)
{
    return ui_intset1("IMAGE", image, obj);
}
