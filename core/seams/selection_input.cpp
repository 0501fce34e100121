// Seams of the selection and input subsystem, with an interim input wait.
//
// The input wait reads tokens from the interpreter's token reader (posted
// commands first, then standard input). A word that the command table knows
// as a command makes that command current (the four current-command words)
// and ends the wait; a known sub-command, a number and any other text are
// echoed on the I/O window and the wait goes on. When the input ends, the
// wait posts "STOP YES" once, so that the session ends through the quit
// command; a second end of input with no quit ends the process.

#include "baselib/baselib.h"
#include "com/class_registry.h"
#include "core/seams/application_neighbours.h"
#include "core/seams/command_state.h"
#include "core/seams/interim_services.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib.h"
#include "services/addin.h"
#include "win32/message_box.h"

#include <cstdio>
#include <string>

// ---- callbacks registered at start-up -------------------------------------------

void winioStartHook()
{
}

void queryEndSessionHook()
{
}

void cmdFileDefinitionHook()
{
}

void graphicsUserCallback()
{
}

void graphicsEchoCallback()
{
}

void graphicsCursorCallback()
{
}

void graphicsMecCallback()
{
}

void navigationCallback()
{
}

void navigationApCallback()
{
}

void textCoordCallback()
{
}

int inputTypesInProgress = 1977;

// ---- services connected at start-up ---------------------------------------------

HRESULT registerSelectionService()
{
    return interimConnectLibrary("KVSelectionService.dll", "get_SelectionService", "SelectionService");
}

void unregisterSelectionService()
{
    interimDisconnectServicePlugin("SelectionService");
}

HRESULT registerGizmohubService()
{
    return S_FALSE;
}

void unregisterGizmohubService()
{
}

HRESULT registerPanelhubService()
{
    return interimConnectLibrary("Panelhub.dll", "get_Panelhub", "Panelhub");
}

void unregisterPanelhubService()
{
    interimDisconnectServicePlugin("Panelhub");
}

namespace {
KvComPtr<IUnknown>& coordAddIn()
{
    static KvComPtr<IUnknown> p;
    return p;
}
KvComPtr<IUnknown>& coordTool()
{
    static KvComPtr<IUnknown> p;
    return p;
}
} // namespace

// The input-coordinates tool: its add-in (connected with mode 0) and the
// tool object.
HRESULT initInputCoordTool()
{
    HRESULT hr = interimConnectAddIn(kvGuidToText(CLSID_InputCoordAddIn).c_str(), 0, coordAddIn());
    if (FAILED(hr))
        return hr;
    hr = CoCreateInstance(CLSID_InputCoordTool, nullptr, CLSCTX_ALL, IID_IUnknown, coordTool().putVoid());
    if (FAILED(hr))
        interimDisconnectAddIn(coordAddIn());
    return hr;
}

void termInputCoordTool()
{
    coordTool().reset();
    interimDisconnectAddIn(coordAddIn());
}

int inputCoordToolEnd()
{
    return 0;
}

HRESULT registerInputValidatorService()
{
    return interimConnectServicePlugin("InputValidator.ServicePlugin", "InputValidatorService");
}

void unregisterInputValidatorService()
{
    interimDisconnectServicePlugin("InputValidatorService");
}

HRESULT registerTempVariableService()
{
    return interimConnectServicePlugin("TempVariableService.ServicePlugin", "TempVariableService");
}

void unregisterTempVariableService()
{
    interimDisconnectServicePlugin("TempVariableService");
}

HRESULT registerExpressionEditorService()
{
    return interimConnectServicePlugin("ExpressionEditorService.ServicePlugin", "ExpressionEditorService");
}

void unregisterExpressionEditorService()
{
    interimDisconnectServicePlugin("ExpressionEditorService");
}

// ---- the input wait ---------------------------------------------------------------

namespace {

struct LastInput {
    int kind = 0; // 1 command, 2 sub-command, 4 text, 5 number
    std::string text;
    double value = 0;
};

LastInput& lastInput()
{
    static LastInput l;
    return l;
}

bool gEndPosted = false;

// Reads one input; kinds as in LastInput. A word naming a command of the
// command table (or a run-time command) makes it current.
int readInput()
{
    InToken t{};
    for (;;) {
        const int k = in_pars(&t);
        if (k == IN_END) {
            if (!gEndPosted) {
                gEndPosted = true;
                gr_ev_put_command("STOP YES");
                continue;
            }
            std::fflush(stdout);
            std::fprintf(stderr, "kelvapp: end of input, and no quit command to end the session\n");
            stexit_(1);
        }
        LastInput& in = lastInput();
        in.text.assign(t.text, static_cast<std::size_t>(t.length));
        in.value = t.value;
        if (k == IN_NUMBER) {
            in.kind = 5;
            return 5;
        }
        if (k == IN_WORD) {
            int key = 0, number = 0, table = 0, code = 0;
            if (cmd_find(t.text, &key, &number, &table, &code) == 0) {
                if (table == CMD_TABLE_SUBCOMMANDS) {
                    in.kind = 2;
                    return 2;
                }
                cmdKey = key;
                cmdNumber = number;
                cmdTable = table;
                cmdCode = code;
                in.kind = 1;
                return 1;
            }
        }
        in.kind = 4; // unknown words are texts
        return 4;
    }
}

} // namespace

int applWaitNextCommand()
{
    for (;;) {
        const int kind = readInput();
        if (kind == 1)
            return 1;
        echoLastInput();
    }
}

int interimInputWait(int mask)
{
    for (;;) {
        const int kind = readInput();
        if (mask & (1 << (kind - 1)))
            return kind;
        echoLastInput();
        baselib::printf("\a Input errato \n");
    }
}

const char* inputLastText()
{
    return lastInput().text.c_str();
}

double inputLastValue()
{
    return lastInput().value;
}

// Typed input gives no points yet.
bool inputLastPointWorld(double xyz[3])
{
    if (xyz)
        xyz[0] = xyz[1] = xyz[2] = 0.0;
    return false;
}

int echoLastInput()
{
    const LastInput& in = lastInput();
    auto msg = [](int n) {
        const char* m = msgText("_YR_ALL_", n);
        return m ? m : "";
    };
    switch (in.kind) {
    case 1:
        baselib::printf("%s [%s]\n", "Command:", in.text.c_str());
        break;
    case 2:
        baselib::printf("%s [%s]\n", "Sub-command:", in.text.c_str());
        break;
    case 4:
        baselib::printf("%s [%s]\n", msg(1101), in.text.c_str());
        break;
    case 5:
        baselib::printf("%s  %f  \n", msg(1102), in.value);
        break;
    default:
        break;
    }
    return 0;
}

int selectEntities(int kindMask, int, const short*, int*, int* count, void**, short*)
{
    if (count)
        *count = 0;
    // Picks are not possible yet: only typed inputs arrive.
    (void)kindMask;
    return interimInputWait(0x1f);
}

// ---- per-command steps of the selection ------------------------------------------

// The selection-first interaction has no preselection yet.
int applSelectionCommandLoop()
{
    return 1;
}

void inputEchoReset()
{
}

int querySelectionRelease()
{
    return 0;
}

int selectionBridgeReset()
{
    return 0;
}

void yr_sbuf_clear()
{
}

void inputParamsReset(int)
{
}

void inputViewCapture()
{
}

void inputSlotReset(int)
{
}

int selectionKeepFlag = 0;
int selectionInteractionMode = 0;

const char* msgText(const char* group, int number)
{
    return io_msg_text(group, number);
}

// No capture journal yet: nothing is recorded or replayed.
int journalMessageHook(int, const char*, const char*)
{
    return 0;
}

// No capture journal: nothing is recorded, no tag is set.
void cpCheckVect(const char*, int, int*)
{
}

bool cpCheckVMTag(const char*)
{
    return false;
}

// The message-line question is shown as a message box: answer 1 is "Yes",
// 2 "No" (the default is the first answer unless one is scripted).
int yr_ask_msg(const char* text, int, int*)
{
    return MessageBoxA(nullptr, text ? text : "", "Kelvora", MB_YESNO) == IDYES ? 1 : 2;
}
