// Seams of the input callbacks, the start-up actions and the fatal-signal
// report (see startup_actions.h).

#include "core/seams/startup_actions.h"

#include "win32/message_box.h"
#include "win32/standin.h"

#include <string>

void uiWindowRefreshHook()
{
}

void undoRefreshHook()
{
}

namespace {
struct LastInput {
    bool set = false;
    int type = 0;
    int oi = 0;
    std::string text;
} gLastInput;
} // namespace

// The last-command memory keeps the one record the repetition reads.
void recordLastInput(int type, int oi, const char* text)
{
    gLastInput.set = true;
    gLastInput.type = type;
    gLastInput.oi = oi;
    gLastInput.text = text ? text : "";
}

bool lastRecordedInput(int* type, int* oi, const char** text)
{
    if (!gLastInput.set)
        return false;
    if (type)
        *type = gLastInput.type;
    if (oi)
        *oi = gLastInput.oi;
    if (text)
        *text = gLastInput.text.c_str();
    return true;
}

void draftStyleInputHook(int, int, int, const char*)
{
}

// No forms are loaded yet.
int yr_find_control(const char*, const char*)
{
    return 0;
}

int yr_form_exists(const char*)
{
    return 0;
}

void yr_form_close(const char*)
{
}

int selectionCurrent()
{
    return 0;
}

int selectionTypeQuery(int)
{
    return 0;
}

int selectionFilterChanged()
{
    return 0;
}

int inputStateWord()
{
    return 0;
}

int inputActive()
{
    return 0;
}

int inputCounter()
{
    return 0;
}

const char* inputPromptText()
{
    return "";
}

void gr_set_int_param(int, int)
{
}

// Questions are message boxes until the dialogs of the UI services exist:
// the answer is the default one unless a test scripts it.
int yr_yn_msg(const char* text, const char* text2, int defaultAnswer)
{
    std::string t = text ? text : "";
    if (text2 && *text2)
        t += std::string("\n") + text2;
    const int answer = MessageBoxA(nullptr, t.c_str(), "Kelvora", MB_YESNO | (defaultAnswer == 1 ? 0 : MB_DEFBUTTON2));
    return answer == IDYES ? 1 : 0;
}

int yr_choice_msg(const char* line1, const char* line2, int defaultAnswer)
{
    const std::string t = std::string(line1 ? line1 : "") + "\n" + (line2 ? line2 : "");
    const int answer = MessageBoxA(nullptr, t.c_str(), "Kelvora", MB_YESNO | (defaultAnswer == 2 ? MB_DEFBUTTON2 : 0));
    return answer == IDYES ? 1 : 2;
}

void inputReset(int)
{
}

void inputStateWordsReset()
{
}

void viewStateReset()
{
}

// There is no view to fail its check.
int checkViewHistory()
{
    return 0;
}

// There is no solid command factory: no command can run.
int checkCommandAvailability(int, int, int)
{
    return 0;
}

void applyDocumentColorSet()
{
}

int embeddingServed()
{
    return 0;
}

void refreshEmbedding()
{
}

void closeDisplays()
{
}

void applAutosaveStartupOffer()
{
}

void cpRunPendingViewAction()
{
}

void edb_str_close()
{
}

SpeechObject* speechObject()
{
    return nullptr;
}

bool speechTrained(SpeechObject*)
{
    return false;
}

int speechState(SpeechObject*)
{
    return 0;
}

void speechSetState(SpeechObject*, int)
{
}

double* grInputVector()
{
    return nullptr;
}

// The interpreter's interactive controls are not in its stand-in yet: the
// halt sequence runs without them and takes no input.
void in_no_wait(int)
{
}

void inrst_()
{
}

void in_log(int, int, int, int)
{
}

int yr_input_wait(int)
{
    return 0;
}

void me_dsta(int, int)
{
}

void ui_fto(int, int, int)
{
}
