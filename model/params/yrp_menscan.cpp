// The menu status scan: finds the objects of the user interface whose "EP"
// attribute holds parameter expressions, binds them through the expression
// compiler and refreshes every parameter once.
#include "baselib/baselib.h"
#include "formlib/formlib.h"
#include "model/params/yrp_services.h"
#include "model/seams/params_ui.h"
#include "win32/folders.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool gFirstRun = true;
std::FILE* gCheckLog = nullptr;

double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool timing()
{
    return (yrp_giv(EP_TEST) & 0x10) != 0;
}

bool checking()
{
    return (yrp_giv(EP_TEST) & 3) != 0;
}

void report(const char* text)
{
    baselib::printf("%s", text);
    if (gCheckLog)
        std::fputs(text, gCheckLog);
}

std::string attribute(int obj, const char* name, int length, bool* present = nullptr)
{
    std::string buf(std::size_t(length), '\0');
    const int r = ui_stget(name, obj, length, buf.data());
    if (present)
        *present = r == 0;
    return buf.c_str();
}

void scanType(const char* query)
{
    if (const int sel = ui_select(0x8003, 0, query))
        yrp_men_scan_sel(sel);
}

} // namespace

int yrp_men_stat(int all)
{
    const int test = yrp_giv(EP_TEST);
    if ((test & 3) && (test & 4))
        gCheckLog = std::fopen((kvTempFolder() + "/uicheck.log").c_str(), "w");
    if (timing())
        baselib::printf("yrp_men_stat - Init ...\n");
    if (gFirstRun) {
        yrp_dir_build();
    } else {
        yrp_expr_table_free();
        // The field bindings of the last scan go, and with them its
        // single-parameter form elements, which the rescan makes again.
        for (int i = 0; i < yrp_directory.count; ++i) {
            yrp_lsn_remove_kind(yrp_directory.entries[i].listeners, 1);
            yrp_lsn_remove_kind(yrp_directory.entries[i].listeners, 3);
        }
        yrp_dlg_clear();
    }
    if (timing())
        baselib::printf("yrp_men_stat - Search WMAIN ...\n");
    if (const int sel = ui_select(0x8002, 0, all ? "N%=@" : "S=1"))
        yrp_men_scan_sel(sel);
    if (timing())
        baselib::printf("yrp_men_stat - End Dialog/Toolbars ...\n");
    scanType("T=STATUSBAR");
    scanType("T=MENU");
    scanType("T=COLLECTOR");
    if (timing())
        baselib::printf("yrp_men_stat - Agg all pars ...\n");
    const double start = seconds();
    yr_style_callbacks_detach();
    const int skip = yrp_set_skip_unchanged(0);
    yrp_refresh_all(0);
    yrp_set_skip_unchanged(skip);
    yr_style_callbacks_attach();
    if (timing())
        baselib::printf("yrp_men_stat - End  (%6.2f sec.)\n", seconds() - start);
    if (gCheckLog) {
        std::fclose(gCheckLog);
        gCheckLog = nullptr;
    }
    gFirstRun = false;
    return 1;
}

void yrp_men_scan_sel(int selection)
{
    if (timing())
        baselib::printf("yrp_men_stat - Expand ...\n");
    const std::vector<int> objects = ui_expandall(selection);
    if (timing())
        baselib::printf("yrp_men_stat - Scan ...\n");
    for (int obj : objects) {
        yrp_men_scan_dialog(obj);
        yrp_dlg_set_state(obj, 1);
    }
    ui_act(selection);
}

int yrp_men_scan_dialog(int obj)
{
    if (yrp_dlg_is_active(obj) >= 0)
        return 0;
    double start = 0.0;
    if (timing()) {
        baselib::printf("yrp_men_stat - Scanning dialog %s (%s) ...\n", attribute(obj, "N", 256).c_str(),
                        attribute(obj, "T", 256).c_str());
        start = seconds();
    }
    yrp_dlg_classify(obj); // registers it too
    const int sel = ui_select(0x8004, obj, "EP%='@EP_@'");
    if (!sel)
        return 0;
    const std::vector<std::string> texts = ui_gengetall(sel, "EP");
    const std::vector<int> objects = ui_expandall(sel);
    for (std::size_t i = 0; i < objects.size() && i < texts.size(); ++i)
        yrp_expr_compile(texts[i].c_str(), objects[i], obj, false, nullptr);
    ui_act(sel);
    if (timing())
        baselib::printf("yrp_men_stat - ... %3d objects - %6.2f sec.\n", int(objects.size()), seconds() - start);
    if (checking())
        yrp_men_check_callbacks(obj);
    return 0;
}

int yrp_men_check_callbacks(int obj)
{
    const std::string name = attribute(obj, "N", 256);
    const std::string type = attribute(obj, "T", 64);
    if (type != "SHEET" && type != "DIALOG" && type != "DIALOGBAR" && type != "TOOLBAR")
        return 0;
    const int sel = ui_select(0x8004, obj, "EP%='@EP_@'");
    if (!sel)
        return 0;
    ui_act(sel);
    bool missing = false;
    bool present = false;
    if (attribute(obj, "CB_SON", 64, &present).empty() || !present) {
        report("Errore      : il menu non ha CALLBACK per accensione menu\n");
        missing = true;
    }
    if (attribute(obj, "CB_SOFF", 64, &present).empty() || !present) {
        report("Errore      : il menu non ha CALLBACK per spegnimento menu\n");
        missing = true;
    }
    if (!missing)
        return 0;
    const std::string line = "Menu [" + type + "] " + name + "\n";
    report(line.c_str());
    report("\n");
    return 1;
}

void yrp_eval_object_condition(int obj)
{
    yrp_expr_bind_field(obj);
}
