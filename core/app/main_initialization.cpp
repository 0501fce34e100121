// The main initialisation of the interactive session.

#include "core/app/main_initialization.h"

#include "baselib/baselib.h"
#include "core/app/application.h"
#include "core/app/command_line.h"
#include "core/app/fatal_signals.h"
#include "core/app/input_callbacks.h"
#include "core/app/kv_initializer.h"
#include "core/app/parameter_bindings.h"
#include "core/app/script_functions.h"
#include "core/app/startup.h"
#include "core/app/user_registry.h"
#include "core/app/user_settings.h"
#include "core/seams/application_neighbours.h"
#include "core/seams/main_init_modules.h"
#include "formlib/formlib.h"
#include "kernel/base/gk_init.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <strings.h>

char applBanner[128] = "  ";
std::string applSessionTitle;
int applInterpreterStarted = 0;
int applFirstCommandIssued = 0;
char applUiServerPath[256] = "";
WorkEnvironment applWorkEnvironments[7] = {};
void* applTextMenus[6] = {};

namespace {

// The run-once state of the module start-up: -1 not run, else its result.
int gFirstInitResult = -1;
int gMainInitDone = 0;

constexpr int kTextMenuKinds[6] = {4106, 4148, 4149, 4150, 4152, 4153};

std::string textParameter(yrParameterCode code)
{
    char buffer[4096] = "";
    yrp_get_gcv(code, sizeof buffer, buffer);
    return buffer;
}

std::string installFolder()
{
    return textParameter(12297);
}

std::string userFolder()
{
    return textParameter(12299);
}

// The end of the process after a start-up failure whose message is printed.
[[noreturn]] void fatalExit()
{
    io_set_int(0, 32, 0, 0);
    baselib::printf(" \n");
    tcsusp(10);
    gcsipar(200, 1, 0);
    io_end();
    stexit_(1);
}

std::string lookUp(const std::string& name)
{
    std::string full;
    return yr_cerca_file(name, full) ? full : std::string();
}

// The colour-set files of one folder, sorted by name.
void listColorSets(const std::string& folder, std::vector<std::string>& out)
{
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder + "/files/colorsets", ec))
        if (e.is_regular_file(ec))
            names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    out.insert(out.end(), names.begin(), names.end());
}

int loadColorSetsAndEnvironment()
{
    std::vector<std::string> files;
    const std::string install = installFolder();
    const std::string user = userFolder();
    if (strcasecmp(install.c_str(), user.c_str()) != 0)
        listColorSets(user, files);
    listColorSets(install, files);
    if (int st = colorSetsBuild(files, "Default"))
        return st;
    const int drawing = 0;  // the start document is a model
    return applyEnvironment(textParameter(drawing ? 12348 : 12347).c_str());
}

// The reduced start-up's interpreter callbacks.
void getApplicationCallback() {}
void getEventManagerCallback() {}

void copyField(char* dest, const char* src, std::size_t room)
{
    std::memset(dest, 0, room + 1);
    if (src)
        std::memcpy(dest, src, strnlen(src, room));
}

void workEnvironments()
{
    for (int k = 1; k <= 6; ++k) {
        CmdRecord record{};
        int error = 0;
        WorkEnvironment& w = applWorkEnvironments[k];
        if (cmd_get(0, k, 7, 0, &record, &error) == 0 && error == 0)
            copyField(w.name, record.name + 16, 15);
        else
            copyField(w.name, "", 15);
        copyField(w.label, msgText("_YR_INIT_", 37 + k), 15);
    }
}

} // namespace

std::string applBuildBanner()
{
    std::string banner = "  ";
    const std::string path = lookUp("bin/banner.txt");
    if (path.empty())
        return banner + applProductName + " ";
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return banner;
    char line[126] = "";
    if (std::fgets(line, sizeof line, f))
        banner += line;
    std::fclose(f);
    return banner;
}

std::string applUiServerPathFor(const std::string& install, bool library, bool keepMissing)
{
    const char* name = library ? "deskhost.dll" : "deskhost.exe";
    std::string path = install + "\\bin\\" + name;
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (!keepMissing && !fcexist(native.c_str()))
        path = name;
    std::replace(path.begin(), path.end(), ' ', '*');
    return path;
}

std::string applFindScript(const std::string& name)
{
    if (name.empty())
        return {};
    std::string found = lookUp(name);
    if (found.empty()) {
        std::string other = name;
        other.back() = 'c';
        found = lookUp(other);
    }
    return found;
}

void applReportCatalogueFailure(int status, const char* path)
{
    baselib::printf("\a(INIT) Error %i reading msg file: [%s]\n", status, path);
    if (status >= 54001 && status <= 54007)
        baselib::printf("       ... at line number %i \n", io_que_int(0, 6));
}

int applLoadCatalogues()
{
    struct File {
        std::string name;
        int mode;
    } files[] = {{applMessageFile.empty() ? "lfiles/yr.msg" : applMessageFile, 1}, {"lfiles/kelvapp.msg", 0}};
    for (const File& f : files) {
        std::string path = lookUp(f.name);
        int st = 101;
        if (!path.empty())
            st = io_load_file(path.c_str(), f.mode);
        else
            path = f.name;
        if (st != 0) {
            applReportCatalogueFailure(st, path.c_str());
            return st;
        }
    }
    return 0;
}

int applFirstDocumentInit()
{
    // The module start-up holds state for the whole process: a second
    // document of the start-up kind finds it done.
    if (gFirstInitResult >= 0)
        return gFirstInitResult;
    gFirstInitResult = [] {
        initStorageModule();
        initThreadDisplayDefaults();
        resetExportSettings();
        eco3_read_defaults();
        resetWorkPlaneDisplay();
        resetWorkPlaneDefaults();
        initVariableDefaults();
        initStyleParameterCallbacks();
        if (int st = initDimensionModule())
            return st;
        initGroupModule();
        if (int st = initDrawingRebuildModule())
            return st;
        initPlotSettings();
        resetWorkPlaneState();
        resetTagModule();
        resetHistoryEventModule();
        initMeasureVariableModule();
        gkInit();
        setRedrawCallback(displayListRedraw);
        buildHistoryEventClassTable();
        if (!yrDebugOption)
            applInstallSignalHandlers();
        applInitDisplayAndColorSets();
        if (int st = prepareCurrentWorkArea())
            return st;
        resetWorkAreaCounters();
        setCurrentDocumentState(3);
        for (int i = 0; i < 6; ++i)
            applTextMenus[i] = createTextMenu(kTextMenuKinds[i]);
        readExchangeSettings();
        readExchangeOptions();
        return 0;
    }();
    return gFirstInitResult;
}

int applInitDisplayAndColorSets()
{
    KvApplication* app = theKvApplication();
    const int type = app ? app->applicationType() : 0;
    if (type == 0) {
        applMainInitialization();
        eph_set_limits(0, nullptr);
        startDisplayEngine();
        if (applDisplayBuffering == 1 || applDisplayBuffering == 2 || applDisplayBuffering == 5)
            setDisplayBufferMode(applDisplayBuffering);
        eph_set_tml_validation(0);
        setDisplayCallbacks();
        resetDisplayFlags();
        readViewGraphicsParameters();
        createViewports();
        initViewWindows(1, 5);
        setViewportZoomLimits(0.01);
        initHardwareDisplay();
        resetThreadDisplay();
        yr_set_view_structure(0);
    } else {
        gr_dv_create(1, nullptr);
        gr_dv_create(10, nullptr);
        ioini_();
        startDisplayEngine();
        if (scriptlib_callback("GetApplication", getApplicationCallback) == -1 ||
            scriptlib_callback("GetEventManager", getEventManagerCallback) == -1)
            return 1;
        in_init(applVersionText.c_str(), 0, 3);
        setViewDefaults();
    }
    return loadColorSetsAndEnvironment();
}

void applMainInitialization()
{
    if (gMainInitDone)
        return;
    gMainInitDone = 1;

    // Phase 1.
    if (yrp_giv(EP_TIME_LOG) != 0)
        io_set_int(0, 32, 0, 0);
    applPrintPhase("Kelvora initialization (1)");
    createContextMenuSystem();
    yr_ctx_addCallback(6);
    yrTTipInit();

    const std::string banner = applBuildBanner();
    copyField(applBanner, banner.c_str(), sizeof applBanner - 1);
    applSessionTitle = std::string(applBanner) + " Copyright (C) 2005, " + applCompanyName;

    if (int st = gr_dv_create(1, nullptr) | gr_dv_create(10, nullptr)) {
        baselib::printf("\a(INIT) Error %i in GRINI\n", static_cast<short>(st));
        fatalExit();
    }
    initLayoutGraphics();

    if (int st = ioini_()) {
        baselib::printf("\a(INIT) Error %i in IOINI \n", st);
        fatalExit();
    }
    const char language[2] = {applLanguageLetter, '\0'};
    io_set_chr(0, 101, language);
    if (applLoadCatalogues() != 0)
        fatalExit();

    // Phase 2.
    applPrintPhase("Kelvora initialization (2)");
    in_init(applVersionText.c_str(), 0, 3);
    applInterpreterStarted = 1;
    applPrintPhase("LPG interpreter start-up");

    cmd_init(256);
    std::string crt = lookUp(applCommandFile.empty() ? "lfiles/yr.crt" : applCommandFile);
    int st = crt.empty() ? 101 : cmd_read(crt.c_str());
    if (st != 0) {
        baselib::printf("\a(INIT) Error %i reading cmd file: [%s]\n", st,
                        crt.empty() ? (applCommandFile.empty() ? "lfiles/yr.crt" : applCommandFile.c_str())
                                    : crt.c_str());
        fatalExit();
    }
    in_sipar(14, cmd_getcheck());
    int error = 0;
    cmd_abgr(1, 4, 1, &error);
    cmd_abgr(1, 5, 1, &error);

    applRegisterScriptFunctions();
    applPrintPhase("Cmd subsystem start-up");
    const std::string install = installFolder();
    gcscpar(1, install.c_str());

    const std::string uiRoot = install + "\\bin";
    gccenput("SPLASH", "Ridezo_ze.vor");
    gccenput("UINAME", "ui");
    gccenput("UIROOT", uiRoot.c_str());
    gccenput("UIUSER", userFolder().c_str());
    gccenput("APPVERSION", applVersionShort.c_str());
    gccenput("MDI", "1");
    char startEnv[128] = "";
    if (yr_reg_user_key_value("Deskhost", "EP_CUR_ENV", sizeof startEnv, startEnv) == 0 && startEnv[0])
        gccenput("STARTENV", startEnv);

    gr_conf("ODVL 0 20 0 0 RM");
    const std::string opts = lookUp("yr_opts.prc");
    if (!opts.empty())
        in_xstri(("pload('" + opts + "') yropts").c_str());

    const std::string server =
        applUiServerPathFor(install, applUiServerLibrary != 0, (yrp_giv(4154) & 0x20) != 0);
    copyField(applUiServerPath, server.c_str(), sizeof applUiServerPath - 1);

    gccenput("COMPANY", applCompanyName);
    gccenput("APPNAME", applProductName);
    gccenput("CURLANG", language);
    gr_s_cpar(2507, applUiServerPath);
    for (const std::string& line : applGraphicsConfig)
        gr_conf(line.c_str());
    gr_dv_chp(1, 2, applSessionTitle.c_str());

    applPrintPhase("Graphics subsystem configuration");
    if (int code = gr_dv_start(1)) {
        baselib::printf("\a(INIT) Error %i in GRINI\n", static_cast<short>(code));
        fatalExit();
    }
    yr_find_oi("IDD_WINIO");
    io_set_int(0, 32, 1, 0);
    io_set_int(0, 16, 1, 0);
    applPrintPhase("Graphics & UI subsystems start-up");

    double device1[4] = {}, device2[4] = {};
    gr_dv_q_lims(1, 1, device1);
    gr_dv_q_lims(2, 1, device2);
    static char echoBuffer[256];
    for (int v = 1; v <= 6; ++v) {
        if (v == 1) {
            gr_setiv(1, 2, 1);
            gr_setec(1, 1, echoBuffer, 5, -1, -1, 0);
        } else {
            gr_setiv(v, 1, 1);
        }
        gr_iv_s_window(v, 0, 0, 1, 1);
        gr_ivvie(v, device1);
        gr_itvie(v, device2, 0);
        if (v > 1) {
            setCursorType(v - 1, 0);
            setInputEcho(v - 1, 1, 0, nullptr);
        }
    }
    setGraphicsArrowMode(3);
    gr_switch(1);

    if (gr_ipar(531) == 0) {
        void* value = nullptr;
        if (yrp_get_spec(YRP_SEL_VALUE, 4305, 0, nullptr, &value) == 0 && value)
            *static_cast<int*>(value) = -1;
        yrp_set_spec(7, 4305, -1, nullptr);
        yrp_set_spec(8, 4305, -1, nullptr);
    } else if (yrp_giv(4305) < 0) {
        yrp_set_giv(4305, 1);
    }
    if (applLanguageLetter == 'J')
        yrp_set_spec(9, 4300, 1, nullptr);

    gr_input_callback(29, reinterpret_cast<void*>(&applPreInputCallback));
    gr_input_callback(30, reinterpret_cast<void*>(&applPostInputCallback));
    yrp_change_hook = [](yrParameterCode code) { yrp_notify_change(code); };
    if (int refused = applBindParameterCallbacks())
        baselib::printf("%d parameter-change handlers not bound\n", refused);

    setLayersOnOff(2, 0, 1023, 0);
    setLayersOnOff(3, 0, 1023, 0);
    selSetTypes(0, nullptr);

    workEnvironments();

    readRecentFiles();
    if (fcexist((install + "/plugins/featpack.dll").c_str()))
        yrp_set_giv(4745, 1);

    const std::string startName = applOptionPrc.empty() ? "bin/yr_ini.prb" : applOptionPrc;
    const std::string start = applFindScript(startName);
    if (start.empty()) {
        baselib::printf("\a(INIT) Error %i reading proc file: [%s]\n", 101, startName.c_str());
        fatalExit();
    }
    in_xstri(("pload('" + start + "')").c_str());

    applPrintPhase("Kelvora initialization (3)");
    for (const std::string& name : applStartScripts) {
        const std::string found = applFindScript(name);
        if (!found.empty())
            in_xstri(("pload('" + found + "')").c_str());
    }

    gr_flush();
    applIssueStartCommand(1);

    applPrintPhase("Kelvora initialization (4)");
    ui_stset("L", applBanner, 1);
    winio_main_title((std::string(applBanner) + " - I/O Window").c_str());
    createVersionService();
}

void applIssueStartCommand(int runNow)
{
    const char* env = gccenget("INTERACTIVE");
    const int interactive = env ? std::atoi(env) : 0;
    if (!applInterpreterStarted || applFirstCommandIssued)
        return;
    std::string command;
    if (interactive == 1) {
        ui_stset("L", applBanner, 1);
        winio_main_title((std::string(applBanner) + " - I/O Window").c_str());
        command = applOptionIni.empty() ? "init" : applOptionIni;
        if (applOptionIni.empty())
            applFirstCommandIssued = 1;
        if (!applPendingDocument.empty()) {
            command = command + " XLOAD '" + applPendingDocument + "' ";
            applPendingDocument.clear();
        }
    } else {
        command = applOptionIni;
    }
    if (command.empty())
        return;
    if (runNow)
        in_xistr(command.c_str());
    else
        gr_ev_put_command(command.c_str());
}

void applMainInitializationDone(int done)
{
    gMainInitDone = done;
}

void applResetMainInitialization()
{
    gFirstInitResult = -1;
    gMainInitDone = 0;
    applInterpreterStarted = 0;
    applFirstCommandIssued = 0;
    std::strcpy(applBanner, "  ");
    applSessionTitle.clear();
    applUiServerPath[0] = '\0';
}
