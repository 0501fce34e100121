#include "core/app/command_loop.h"

#include "baselib/baselib.h"
#include "core/app/command_handlers.h"
#include "core/app/fatal_signals.h"
#include "core/seams/application_neighbours.h"
#include "model/params/yrp_store.h"
#include "model/undo/undo.h"
#include "scenelib/scenelib.h"
#include "scriptlib/scriptlib.h"
#include "ui/views/open_file.h"
#include "ui/views/save_document.h"
#include "ui/services/command_bookkeeping.h"

#include <cstring>

int cmdNumber = 0;
int cmdTable = 0;
int cmdKey = 0;
int cmdCode = 0;
int commandBusy = 0;

// Slots 1 to 20 belong to the application core, 81 (open a file) and 82
// (save the document) to the views; the handlers of the other used slots
// (24-158) come with the subsystems that own their commands
// (views and documents, editing, sketches, surfaces, features, dimensions,
// previews, mating, exchange, display, assembly reports, variables,
// drawings, measuring, styles, storage, profiles, surfacing). Until then
// their slots are empty and the commands answer "Comando non attivo".
const CommandHandler commandHandlerTable[COMMAND_HANDLER_SLOTS] = {
    nullptr,                  // 0
    quitApplication,          // 1
    doNothingCommand,         // 2
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 3-8
    presetExchangeParameters, // 9
    internalTestsCommand,     // 10
    loadPlugInCommand,        // 11
    listPlugInsCommand,       // 12
    unloadPlugInCommand,      // 13
    emptyPlugInCommand,       // 14
    doNothingCommand,         // 15
    inputTestCommand,         // 16
    nullptr, nullptr,         // 17-18
    pickEntityCommand,        // 19
    scanCommand,              // 20
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 21-30
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 31-40
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 41-50
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 51-60
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 61-70
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 71-80
    yr_cmd_open_file,         // 81
    yr_cmd_save,              // 82
};

CommandHandler applCommandHandler(int code)
{
    const int slot = code & 0xff;
    return slot < COMMAND_HANDLER_SLOTS ? commandHandlerTable[slot] : nullptr;
}

int applMayRunCommand(int code)
{
    return yr_cmd_may_run(code);
}

void applCommandLoopPass(CommandLoopState& st)
{
    // 1. per-pass reset of the interaction state
    spaceMouseSyncDocType();
    applAutosaveStep();
    applPerCommandReset();
    ctxMenuClearSlots();
    yrTTipEmptyCBCmds();
    yrTTipEmptyCBSnap();
    yrTTipSnapInit();
    querySelectionRelease();
    selectionBridgeReset();
    previewSubjectsReset();

    // 2-4. wait unless the previous handler queued a command
    commandBusy = 0;
    if (st.status == 0) {
        inputEchoReset();
        st.status = applWaitNextCommand();
        st.selectionFirst = yrp_giv(EP_NEW_COMMAND);
        if (st.selectionFirst)
            st.status = 1;
    }
    commandBusy = 1;

    // 5. anything but a command is echoed
    if (st.status != 1) {
        echoLastInput();
        st.status = 0;
        return;
    }

    // 6. the command's record
    CmdRecord record{};
    std::strcpy(record.name, "???");
    if (!st.selectionFirst) {
        int err = 0;
        cmd_get(8, cmdKey, cmdNumber, cmdTable, &record, &err);
        if (err != 0)
            std::strcpy(record.name, "???");
        if (!(cmdCode & 0x200000)) {
            yr_sbuf_clear();
            yr_echo_off_all();
        }
    }

    // 7.
    histTreeRefresh();
    errorStateReset();

    // 8. choose the handler
    CommandHandler handler = nullptr;
    if (!st.selectionFirst) {
        yrp_set_gcv(EP_CURCMD, record.name);
        yrp_set_gcv(EP_CURSCM, " ");
        if (selectionInteractionMode != 1)
            yrp_set_giv(EP_CURCMD_MSK, 1);
        if (const int refusal = applMayRunCommand(cmdCode)) {
            yr_err_warn(refusal);
        } else if (cmdTable == CMD_TABLE_RUNTIME) {
            CmdRtcHandler rtc = nullptr;
            cmd_rtc_get(cmdKey, 0, 0, 0, &rtc, 0, 0);
            handler = rtc;
        } else {
            handler = applCommandHandler(cmdCode);
        }
    }

    if (handler || st.selectionFirst) {
        // 9. run the command
        if (st.selectionFirst || !(record.flags & 0x800000u))
            yr_cmd_store();
        tempEntitiesFlush();
        inputParamsReset(0);
        inputViewCapture();
        journalCommandHook(0);
        if (st.selectionFirst) {
            st.status = applSelectionCommandLoop();
        } else {
            char current[1024];
            yrp_get_gcv(EP_CURCMD, sizeof current, current);
            startCommandByName(current);
            // Under a recovery point: a fatal signal in the command is
            // reported and, when the session goes on, ends the command.
            st.status = applRunUnderRecoveryPoint(handler);
            endCommandByName(current);
        }
        st.selectionFirst = yrp_giv(EP_NEW_COMMAND);
        journalCommandHook(1);
        yr_msg_out_empty();
        int err = 0;
        cmd_abgr(4, 2, 0, &err);
        yr_undo_close();
    } else {
        // 10. no handler (also a command refused by the may-run check)
        baselib::printf("\aComando non attivo: [%s]\n", record.name);
        st.status = 0;
    }

    // 11.
    if (!st.selectionFirst) {
        if (st.status != 1)
            yrp_set_giv(EP_CURCMD_MSK, 0);
        if (selectionKeepFlag && in_ipar(5) < 1)
            selectionKeepFlag = 0;
        if (!selectionKeepFlag)
            inputSlotReset(1);
    }
    yrp_set_gcv(EP_CURCMD, " ");
    yrp_set_gcv(EP_CURSCM, " ");

    // 12. completion steps
    inputCoordToolEnd();
    inputViewCapture();
    previewSynchronize();
    markDeleteAllLevels(1);
    if (eph_num_temporary_entities() > 0 && !sk_editor_is_editing())
        tempEntityListClear();
    if (eph_inq_paint_section() != EPH_NO_PAINT_SECTION)
        while (eph_end_paint_section() == 0) {
        }
    if (eph_inq_real_time())
        eph_finish_real_time();
    previewFlush();
    if (st.paramBlank == 0)
        st.paramBlank = yr_find_oi("IDP_PARAM_BLANK");
    yr_ui_cb(st.paramBlank, 1);
    if (histGetEffectivePos() == histGetCurrentPos())
        sfRememberedHistPos = -1;
    histTreeRefresh();
}

void applMainCommandLoop()
{
    CommandLoopState state;
    for (;;)
        applCommandLoopPass(state);
}
