#include "core/app/command_handlers.h"
#include "core/app/application.h"
#include "model/plugin/plugin_loader.h"

#include "baselib/baselib.h"
#include "core/app/command_line.h"
#include "core/app/command_loop.h"
#include "core/app/user_registry.h"
#include "core/app/startup_services.h"
#include "core/app/com_addins.h"
#include "core/app/exception_handling.h"
#include "core/seams/application_neighbours.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "scriptlib/scriptlib.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

void* pickedEntity = nullptr;
short pickedEntityValue = 0;

namespace {

int gNoSaveSettingsOnExit = 0;

// Accepted input kinds and selection codes of the picking commands.
constexpr int kPickKinds = 0x102007BB;
constexpr int kScanKinds = 0x1FE007BB;
const short kPickCodes[] = {1024, -417, -407, -421, 0};
const short kScanCodes[] = {1024, -417, -407, -421, -420, 0};

const char* allMessage(int n)
{
    const char* m = msgText("_YR_ALL_", n);
    return m ? m : "";
}

[[noreturn]] void processExit()
{
    char system[8] = {};
    if ((winio_startOptions() & 4) && gcqsys(6, system, sizeof system) == 0 &&
        std::memcmp(system, "WIN95", 6) == 0)
        ::_exit(0);
    stexit_(0);
}

} // namespace

void setNoSaveSettingsOnExit(int on)
{
    gNoSaveSettingsOnExit = on ? 1 : 0;
}

int applClosingSequence()
{
    // 1. files autosaved after an internal error: remove, keep or abort
    const int answer = applRecoveryListDialog();
    if (answer == -1)
        processExit();
    // 2. documents, asking about unsaved changes
    if (closeDocumentsForQuit(1) != 0)
        return 0;
    applDataTransferShutdown();
    approxControlReset();
    applFirePreshutdown(nullptr, nullptr);
    disconnectAllAddIns();
    threadDisplayCloseTempFiles();
    char onExit[YRP_TEXT_SIZE];
    if (yrp_get_gcv(EP_ON_EXIT, sizeof onExit, onExit) == 0 && onExit[0] != '\0')
        in_xstri(onExit);
    if (answer == 0)
        applAutosaveKeepFlag(0);
    notifyApplicationClosing();
    colorSetsFree();
    io_set_int(0, 16, 0, 0);
    io_end();
    yrp_set_spec(13, EP_LAY_SH_MOD, 0, nullptr);
    yrp_set_spec(13, EP_LAY_SH_MAX, 0, nullptr);
    const bool noSave = (winio_startOptions() & 4) != 0;
    if (!noSave && !gNoSaveSettingsOnExit)
        yrp_pref_save();
    gcsipar(200, 1, 0);
    if (applUsesTemporaryUserKey())
        applRestoreUserSettings();
    else if (!noSave && applBetaOption())
        applExportUserSettings();
    applFreeStartupTables();
    shutdownStartupServices();
    unloadAllPlugins();
    applicationTearDown();
    processExit();
}

int quitApplication()
{
    return applClosingSequence();
}

int doNothingCommand()
{
    return 0;
}

int presetExchangeParameters()
{
    static const struct {
        yrParameterCode code;
        int value;
    } reset[] = {
        {EP_SOLID_CNV, 0},  {EP_NO143_CNV, 0},      {EP_NO143L_CNV, 0}, {EP_CONVNURBS, 0},
        {EP_CONVNURBSL, 0}, {EP_NOTE_CNV, 0},       {EP_VAL_CNV, 2},    {EP_NORAT_CNV, 0},
        {EP_RES_CNV, 0},    {EP_SETMAXDEG_CNV, 0},  {EP_MAXDEG_CNV, 20}, {EP_SPLITCLOSEDSRF_CNV, 0},
    };
    for (const auto& r : reset)
        yrp_set_giv(r.code, r.value);
    switch (yrp_giv(EP_TARGET_CNV)) {
    case 1:
        yrp_set_giv(EP_CONVNURBS, 1);
        yrp_set_giv(EP_SETMAXDEG_CNV, 1);
        yrp_set_giv(EP_MAXDEG_CNV, 3);
        yrp_set_giv(EP_SPLITCLOSEDSRF_CNV, 1);
        break;
    case 2:
    case 4:
    case 9:
        yrp_set_giv(EP_NO143_CNV, 1);
        yrp_set_giv(EP_CONVNURBS, 1);
        break;
    case 3:
        yrp_set_giv(EP_NO143_CNV, 1);
        break;
    case 5:
        yrp_set_giv(EP_NO143_CNV, 1);
        yrp_set_giv(EP_CONVNURBS, 1);
        yrp_set_giv(EP_NORAT_CNV, 1);
        break;
    case 6:
        yrp_set_giv(EP_SPLITCLOSEDSRF_CNV, 1);
        yrp_set_giv(EP_NO143_CNV, 1);
        yrp_set_giv(EP_CONVNURBS, 1);
        break;
    case 7:
        yrp_set_giv(EP_NO143_CNV, 1);
        yrp_set_giv(EP_CONVNURBS, 1);
        yrp_set_giv(EP_RES_CNV, 2);
        break;
    case 8:
        yrp_set_giv(EP_CONVNURBS, 1);
        break;
    case 11:
        yrp_set_giv(EP_NO143_CNV, 1);
        yrp_set_giv(EP_VAL_CNV, 0);
        yrp_set_giv(EP_RES_CNV, 2);
        break;
    case 13:
        yrp_set_giv(EP_NOTE_CNV, 1);
        break;
    default:
        break;
    }
    return 0;
}

int internalTestsCommand()
{
    return intTestCommand();
}

int loadPlugInCommand()
{
    return apiLoadPlugInCommand();
}

int listPlugInsCommand()
{
    return apiListPlugInsCommand();
}

int unloadPlugInCommand()
{
    return apiUnloadPlugInCommand();
}

int emptyPlugInCommand()
{
    return apiEmptyOperation();
}

int inputTestCommand()
{
    yr_msg_out("Give me input");
    int kind = 0;
    do {
        kind = interimInputWait(0x3f);
        switch (kind) {
        case 2:
            baselib::printf("Input sottocomando\n");
            break;
        case 3: {
            double world[3] = {};
            if (inputLastPointWorld(world))
                baselib::printf("Input punto: %g, %g, %g\n", world[0], world[1], world[2]);
            break;
        }
        case 4:
            baselib::printf("Input stringa\n");
            break;
        case 5: {
            const double v = inputLastValue();
            baselib::printf("Input numero:  %d,  %g\n", static_cast<int>(v), v);
            break;
        }
        case 6:
            baselib::printf("Input EOS\n");
            break;
        default:
            break;
        }
    } while (kind != 1);
    yr_msg_out_empty();
    yr_warn_msg("Command CCTEST terminated");
    return kind;
}

int pickEntityCommand()
{
    pickedEntity = nullptr;
    pickedEntityValue = 0;
    for (;;) {
        yr_msg_out(allMessage(510));
        int state = 0, count = 0;
        void* entity = nullptr;
        short value = 0;
        const int kind = selectEntities(kPickKinds, 1, kPickCodes, &state, &count, &entity, &value);
        yr_msg_out_empty();
        if (kind == 1)
            return 1;
        if (kind == 6)
            continue;
        if (kind == 7 && count > 0) {
            pickedEntity = entity;
            pickedEntityValue = value;
            return 0;
        }
        echoLastInput();
    }
}

int scanCommand()
{
    int unused = 0;
    cmd_abgr_nam(2, "SCM_SCAN", &unused);
    const int capacity = selBufferSize() > 0 ? selBufferSize() : 1;
    std::vector<void*> entities(static_cast<std::size_t>(capacity));
    std::vector<short> values(static_cast<std::size_t>(capacity));
    bool stringSeen = false;
    bool switched = false;
    yrw_area_s* rememberedArea = nullptr;
    for (;;) {
        yr_msg_out(allMessage(510));
        int state = 0, count = 0;
        const int kind = selectEntities(kScanKinds, capacity, kScanCodes, &state, &count, entities.data(),
                                        values.data());
        yr_msg_out_empty();
        switch (kind) {
        case 1:
            if (switched)
                yrw_area_select(rememberedArea);
            return 1;
        case 2:
            if ((cmdCode & 0xff) == 1 && isDrawingWarea()) {
                void* model = drwGetModelEntity();
                rememberedArea = yrw_area_inquire();
                if (model) {
                    yrw_area_select(static_cast<yrw_area_s*>(model));
                    switched = true;
                } else {
                    yr_err_warn(66083);
                }
            }
            break;
        case 4:
            if (!stringSeen) {
                yrp_set_gcv(EP_SCAN_STR, inputLastText());
                stringSeen = true;
            } else {
                echoLastInput();
                yr_warn_msg(allMessage(1097));
            }
            break;
        case 6:
            pickedEntity = nullptr;
            pickedEntityValue = 0;
            break;
        case 7:
            scanEntities(count, entities.data());
            break;
        default: // points and numbers
            echoLastInput();
            yr_warn_msg(allMessage(1097));
            break;
        }
    }
}
