#include "core/app/input_callbacks.h"

#include "baselib/baselib.h"
#include "core/app/command_line.h"
#include "core/app/user_settings.h"
#include "core/seams/application_neighbours.h"
#include "core/seams/startup_actions.h"
#include "formlib/formlib.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib.h"
#include "win32/registry.h"

#include <cstdio>
#include <string>

int applPostInputTrace = 0;

namespace {

constexpr yrParameterCode kViewFlagParameter = 20633;
constexpr yrParameterCode kStateWordParameter = 4667;
constexpr yrParameterCode kSelectionModeParameter = 4549;
constexpr yrParameterCode kStartDocumentParameter = 4561; // DOC_INIT
constexpr yrParameterCode kSpeechOnParameter = 4907;
constexpr yrParameterCode kSpeechTrainingAsked = 4968;
constexpr yrParameterCode kSpeechHelpAsked = 4969;
constexpr int kGraphicsInputState = 188;

struct State {
    double inputVector[3] = {0, 0, 0};
    int viewFlag = -1;
    int stateWord = -1;
    int graphicsState = -1;
    int selEnabled = -1;
    int selValue = -1;
    int promptCounter = -1;
    int firstWait = 1;
    int selGroupControl = 0;
    int promptControl = 0;
} gState;

void firstWaitActions()
{
    applAutosaveStartupOffer();
    if (autosaveRecoveryInProgress)
        gr_ev_put_command("DOC.RECOVER");
    if (applDocumentGiven || applEmbeddingFlag) {
        for (const char* form : {"IDD_TIPS", "IDD_STARTUP"})
            if (yr_form_exists(form))
                yr_form_close(form);
    } else {
        switch (yrp_giv(kStartDocumentParameter)) {
        case 1:
            gr_ev_put_command("DOC.NEW T_MODEL");
            break;
        case 2:
            gr_ev_put_command("DOC.NEW T_DRAW");
            break;
        default:
            break;
        }
    }
    applOfferSpeechTraining();
}

} // namespace

void applResetInputCallbacks()
{
    gState = State{};
}

int applPreInputCallback()
{
    if (double* v = grInputVector())
        for (int i = 0; i < 3; ++i)
            v[i] = gState.inputVector[i];
    cpRunPendingViewAction();
    applBeforeInputUpdate();
    return 0;
}

int applPostInputCallback(int kind, int* type, int* oi, const char* text, const double* vector)
{
    if (vector)
        for (int i = 0; i < 3; ++i)
            gState.inputVector[i] = vector[i];
    const int t = type ? *type : 0;
    int id = oi ? *oi : 0;
    draftStyleInputHook(kind, t, id, text);
    switch (t) {
    case 3:
    case 6:
    case 8:
    case 9:
    case 5:
        if (applPostInputTrace)
            baselib::printf("Post Input CB: [%s] (type: %d, oi: %d)\n", text ? text : "", t, id);
        if (t != 5) {
            id = 0;
            if (oi)
                *oi = 0;
        }
        break;
    default:
        return 0;
    }
    recordLastInput(t, id, text);
    return 0;
}

void applBeforeInputUpdate()
{
    yr_msg_force();
    uiWindowRefreshHook();
    undoRefreshHook();

    const int viewFlag = yrp_giv(kViewFlagParameter) != 0 ? 1 : 0;
    if (viewFlag != gState.viewFlag) {
        gState.viewFlag = viewFlag;
        yrp_notify_change(kViewFlagParameter);
    }

    applUpdateSelGroupButtons();

    int word = 0;
    if (checkViewHistory())
        word |= 1;
    if (selectionFilterChanged())
        word |= 2;
    if (!checkCommandAvailability(1, 1, 0))
        word |= 4;
    if (!checkCommandAvailability(0, 1, 0))
        word |= 8;
    if (word != gState.stateWord) {
        gState.stateWord = word;
        yrp_set_giv(kStateWordParameter, word);
    }

    const int inputState = inputStateWord();
    if (inputState != gState.graphicsState) {
        gState.graphicsState = inputState;
        gr_set_int_param(kGraphicsInputState, inputState);
    }

    applUpdateInputPrompt();
    histTreeRefresh();
    applyDocumentColorSet();
    if (!embeddingServed())
        refreshEmbedding();

    if (gState.firstWait) {
        gState.firstWait = 0;
        firstWaitActions();
    }
}

void applUpdateSelGroupButtons()
{
    if (!gState.selGroupControl)
        gState.selGroupControl = yr_find_control("YR_BUTTON", "ID_SEL_GRP");
    if (!gState.selGroupControl)
        return;
    // Without a current selection in group mode the control is disabled and
    // keeps its value.
    int enabled = 0;
    int value = gState.selValue;
    if (selectionCurrent() && yrp_giv(kSelectionModeParameter) == 2) {
        const int a = selectionTypeQuery(458), b = selectionTypeQuery(420);
        enabled = a != 0 || b != 0;
        value = a == 1 || b == 1;
    }
    if (enabled != gState.selEnabled) {
        gState.selEnabled = enabled;
        ui_intset1("E", enabled, gState.selGroupControl);
    }
    if (value != gState.selValue && value >= 0) {
        gState.selValue = value;
        ui_intset1("V", value, gState.selGroupControl);
    }
}

void applUpdateInputPrompt()
{
    if (!inputActive()) {
        gState.promptCounter = 0;
        return;
    }
    if (!gState.promptControl)
        gState.promptControl = yr_find_control(nullptr, "IDC_AC_INPUT");
    if (!gState.promptControl)
        return;
    const int counter = inputCounter();
    if (counter != gState.promptCounter) {
        gState.promptCounter = counter;
        char text[1024];
        std::snprintf(text, sizeof text, "%s  ", inputPromptText());
        ui_stset("PR", text, gState.promptControl);
    }
}

int applOfferSpeechTraining()
{
    if (applLanguageLetter != 'E' && applLanguageLetter != 'I')
        return 0;
    if (!yrp_giv(kSpeechOnParameter))
        return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Speech", &key) != ERROR_SUCCESS)
        return 0;
    RegCloseKey(key);
    SpeechObject* speech = speechObject();
    if (!speech || speechTrained(speech))
        return 0;
    if (yrp_giv(kSpeechTrainingAsked))
        return 0;
    const int answer = yr_yn_msg(io_msg_text("_YR_INIT_", 64), io_msg_text("_YR_INIT_", 65), 1);
    yrp_set_giv(kSpeechTrainingAsked, answer);
    if (answer != 1)
        return 0;
    const int saved = speechState(speech);
    speechSetState(speech, 0);
    const std::string program = applFolderFile(EP_DIRROOT, std::string("bin/training_") + applLanguageLetter + ".exe");
    // The folder may come from the command line: it is run quoted, and not
    // at all when it could leave the quotes.
    if (program.find('\'') == std::string::npos) {
        const GcRunOptions options{0, 0, 0};
        gcrun(("'" + program + "'").c_str(), &options, 3);
    }
    speechSetState(speech, saved);
    if (speechTrained(speech) && !yrp_giv(kSpeechHelpAsked)) {
        const int help = yr_yn_msg(io_msg_text("_YR_INIT_", 66), nullptr, 1);
        yrp_set_giv(kSpeechHelpAsked, help);
        if (help == 1)
            in_xstri("Help::InfoHelp('hx_60.chm')");
    }
    return 0;
}
