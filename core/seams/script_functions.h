// Script-function bodies of the subsystems that own their data. Until a
// body is built it is registered all the same and answers failure (1).
#pragma once

class LPG_stack;

#define KV_SCRIPT_SEAMS(X)                                                                              \
    X(yrf_SavStyle) X(yrf_ResStyle) X(yrf_LoadStyle) X(yrf_DocInfo) X(yrf_KbdFocus) X(yrf_SendMail)      \
    X(yrf_TestIntErr) X(yrf_TestMemAll) X(yrf_LstCmdStack) X(yrf_UndoIniBlk) X(yrf_UndoEndBlk)          \
    X(yrf_UndoEndBlks) X(yrf_CallStack) X(yrf_GetGrpIds) X(yrf_PrintSetup) X(yrf_AssyTempEnt)           \
    X(yrf_AssyArchData) X(yrf_AssyCompData) X(yrf_CtxGet) X(yrf_CtxSet) X(yrf_CtxAdd)                   \
    X(yrf_SWinPickMode) X(yrf_SetViewData) X(yrf_CapPlay) X(yrf_ImgInfo) X(yrf_AssyGetProp)             \
    X(yrf_AssySetProp) X(yrf_SfRename) X(yrf_SfShowDescr) X(yrf_PrintProp) X(yrf_TestSketch)            \
    X(yrf_SfAttachFile) X(yrf_SfMsgFile) X(yrf_SkSetMD) X(yrf_SfShowGRefs) X(yrf_CompareHT)             \
    X(yrf_DumpHT) X(yrf_AssyUpdPos) X(yrf_Vg2dTest) X(yrf_AutoBal) X(yrf_VBFsbOpen) X(yrf_VBFsbClose)   \
    X(yrf_GetDrivingD) X(yrf_ResetErr) X(yrf_SfDllFile) X(yrf_GetANotePtr) X(yrf_AssyLink)              \
    X(yrf_WriteDxfIni) X(yrf_ReadDxfIni) X(yrf_DxfLTMapping) X(yrf_AssyResetMod) X(yrf_StyleParData)    \
    X(yrf_HatchData) X(yrf_GetBalIns) X(yrf_GetColorset) X(yrf_SetColorset) X(yrf_AssyTestXRM)          \
    X(yrf_GetMatList) X(yrf_GetEPNRetPos) X(yrf_SetPosToEp) X(yrf_SetAGCSys) X(yrf_CheckDocName)        \
    X(yrf_CheckScale) X(yrf_LyHPCheck) X(yrf_LyCompDwg) X(yrf_KAConfig) X(yrf_GMatingObj)               \
    X(yrf_Measure2Fix)

#define KV_DECLARE_SCRIPT_SEAM(name) int name(LPG_stack* stack);
KV_SCRIPT_SEAMS(KV_DECLARE_SCRIPT_SEAM)
#undef KV_DECLARE_SCRIPT_SEAM

// The command-name compatibility list of journal playback: the name a
// command of an old journal has now (absent list: the name unchanged).
const char* cpTranslateCommandName(const char* name);
