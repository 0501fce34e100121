// The registration table of the core's script functions, kvCommand and the
// "RunCommand" event.

#include "core/app/script_functions.h"

#include "baselib/baselib.h"
#include "com/bstr.h"
#include "com/safearray.h"
#include "core/app/event_manager_registration.h"
#include "core/seams/script_functions.h"
#include "model/plugin/plugin_loader.h"
#include "model/seams/params_ui.h"
#include "scriptlib/scriptlib.h"

#include <iterator>

namespace {

const ScriptFunctionRow kRows[] = {
    {"yrf_SavStyle", yrf_SavStyle, 1000},
    {"yrf_ResStyle", yrf_ResStyle, 1001},
    {"yrf_LoadStyle", yrf_LoadStyle, 1002},
    {"yrf_DocInfo", yrf_DocInfo, 1003},
    {"yrf_KbdFocus", yrf_KbdFocus, 1004},
    {"yrf_SendMail", yrf_SendMail, 1005},
    {"yrf_TestIntErr", yrf_TestIntErr, 1006},
    {"yrf_TestMemAll", yrf_TestMemAll, 1007},
    {"yrf_LstCmdStack", yrf_LstCmdStack, 1008},
    {"yrf_UndoIniBlk", yrf_UndoIniBlk, 1009},
    {"yrf_UndoEndBlk", yrf_UndoEndBlk, 1010},
    {"yrf_UndoEndBlks", yrf_UndoEndBlks, 1011},
    {"yrf_CallStack", yrf_CallStack, 1012},
    {"yrf_GetGrpIds", yrf_GetGrpIds, 1013},
    {"yrf_PrintSetup", yrf_PrintSetup, 1014},
    {"yrf_AssyTempEnt", yrf_AssyTempEnt, 1015},
    {"yrf_AssyArchData", yrf_AssyArchData, 1016},
    {"yrf_AssyCompData", yrf_AssyCompData, 1017},
    {"yrf_CtxGet", yrf_CtxGet, 1018},
    {"yrf_CtxSet", yrf_CtxSet, 1019},
    {"yrf_CtxAdd", yrf_CtxAdd, 1020},
    {"yrf_SWinPickMode", yrf_SWinPickMode, 1021},
    {"yrf_SetViewData", yrf_SetViewData, 1022},
    {"yrf_CapPlay", yrf_CapPlay, 1023},
    {"yrf_ImgInfo", yrf_ImgInfo, 1024},
    {"yrf_AssyGetProp", yrf_AssyGetProp, 1025},
    {"yrf_AssySetProp", yrf_AssySetProp, 1026},
    {"yrf_SfRename", yrf_SfRename, 1027},
    {"yrf_SfShowDescr", yrf_SfShowDescr, 1028},
    {"yrf_Plugin", yrfPlugin, 1029},
    {"yrf_PrintProp", yrf_PrintProp, 1030},
    {"yrf_TestSketch", yrf_TestSketch, 1032},
    {"yrf_SfAttachFile", yrf_SfAttachFile, 1034},
    {"yrf_getPlgins", yrfGetPlugins, 1035},
    {"yrf_getPlginCmds", yrfGetPluginCommands, 1036},
    {"yrf_SfMsgFile", yrf_SfMsgFile, 1037},
    {"yrf_SkSetMD", yrf_SkSetMD, 1038},
    {"kvCommand", kvCommand, 1039},
    {"yrf_SfShowGRefs", yrf_SfShowGRefs, 1040},
    {"yrf_CompareHT", yrf_CompareHT, 1041},
    {"yrf_DumpHT", yrf_DumpHT, 1042},
    {"yrf_AssyUpdPos", yrf_AssyUpdPos, 1043},
    {"yrf_Vg2dTest", yrf_Vg2dTest, 1044},
    {"yrf_AutoBal", yrf_AutoBal, 1045},
    {"yrf_VBFsbOpen", yrf_VBFsbOpen, 1046},
    {"yrf_VBFsbClose", yrf_VBFsbClose, 1047},
    {"yrf_GetDrivingD", yrf_GetDrivingD, 1048},
    {"yrf_ResetErr", yrf_ResetErr, 1049},
    {"yrf_SfDllFile", yrf_SfDllFile, 1050},
    {"yrf_GetANotePtr", yrf_GetANotePtr, 1051},
    {"yrf_AssyLink", yrf_AssyLink, 1052},
    {"yrf_WriteDxfIni", yrf_WriteDxfIni, 1053},
    {"yrf_ReadDxfIni", yrf_ReadDxfIni, 1054},
    {"yrf_DxfLTMapping", yrf_DxfLTMapping, 1055},
    {"yrf_AssyResetMod", yrf_AssyResetMod, 1056},
    {"yrf_StyleParData", yrf_StyleParData, 1057},
    {"yrf_HatchData", yrf_HatchData, 1058},
    {"yrf_GetBalIns", yrf_GetBalIns, 1059},
    {"yrf_GetColorset", yrf_GetColorset, 1060},
    {"yrf_SetColorset", yrf_SetColorset, 1061},
    {"yrf_AssyTestXRM", yrf_AssyTestXRM, 1062},
    {"yrf_GetMatList", yrf_GetMatList, 1063},
    {"yrf_GetEPNRetPos", yrf_GetEPNRetPos, 1064},
    {"yrf_SetPosToEp", yrf_SetPosToEp, 1065},
    {"yrf_SetAGCSys", yrf_SetAGCSys, 1066},
    {"yrf_CheckDocName", yrf_CheckDocName, 1067},
    {"yrf_CheckScale", yrf_CheckScale, 1068},
    {"yrf_LyHPCheck", yrf_LyHPCheck, 1069},
    {"yrf_LyCompDwg", yrf_LyCompDwg, 1070},
    {"yrf_KAConfig", yrf_KAConfig, 1071},
    {"yrf_GMatingObj", yrf_GMatingObj, 1072},
    {"yrf_Measure2Fix", yrf_Measure2Fix, 1073},
};
static_assert(std::size(kRows) == 72);

// A script value as an automation value: texts VT_BSTR, integers VT_I4,
// reals VT_R8, anything else VT_EMPTY.
KvVariant toVariant(LPG_arg* arg)
{
    if (LPG_string* s = arg->stringCast())
        return KvVariant(std::string_view(s->get()));
    if (LPG_int* i = arg->intCast())
        return KvVariant(std::int32_t(i->get()));
    if (LPG_double* d = arg->doubleCast())
        return KvVariant(d->get());
    return KvVariant();
}

} // namespace

const ScriptFunctionRow* scriptFunctionTable(int* count)
{
    if (count)
        *count = static_cast<int>(std::size(kRows));
    return kRows;
}

int applRegisterScriptFunctions()
{
    int refused = 0;
    for (const ScriptFunctionRow& row : kRows) {
        int status = 0;
        incrfuCpp(row.name, row.function, row.number, &status);
        if (status != 0) {
            baselib::printf("Script function %s (%d) not registered: error %d\n", row.name, row.number, status);
            ++refused;
        }
    }
    return refused;
}

int kvCommand(LPG_stack* stack)
{
    const int n = stack->argCount();
    if (n == 0)
        return -1;
    LPG_arg* const* args = stack->argList();
    LPG_string* name = args[0]->stringCast();
    if (!name) {
        stack->err(30);
        return 1;
    }
    KvVariant values;
    if (n == 2) {
        values = toVariant(args[1]);
    } else if (n > 2) {
        SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(n - 1));
        for (LONG i = 0; i < n - 1; ++i) {
            KvVariant v = toVariant(args[i + 1]);
            SafeArrayPutElement(sa, &i, &v);
        }
        values.vt = VT_ARRAY | VT_VARIANT;
        values.parray = sa;
    }
    const char* command = name->get().c_str();
    if (cpIsPlaying())
        command = cpTranslateCommandName(command);
    return static_cast<int>(runCommandByEvent(kvUtf8ToUtf16(command), values, 0));
}

HRESULT runCommandByEvent(const std::u16string& name, const VARIANT& arguments, short asynchronous)
{
    SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    if (!sa)
        return E_OUTOFMEMORY;
    KvVariant pair;
    pair.vt = VT_ARRAY | VT_VARIANT;
    pair.parray = sa;
    KvVariant first(name.c_str());
    KvVariant second(arguments);
    LONG i = 0;
    SafeArrayPutElement(sa, &i, &first);
    i = 1;
    SafeArrayPutElement(sa, &i, &second);
    return kemFireEvent("RunCommand", pair, asynchronous ? 3 : 1, nullptr, 0, 1);
}
