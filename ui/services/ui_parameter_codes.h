// Codes of the global parameters that the application UI services read and
// write.
#pragma once

#include "model/params/yrp_store.h"

namespace ui_params {
constexpr yrParameterCode EP_BUSYCUR = 4160;
constexpr yrParameterCode EP_MSG_OUT = 4173;
constexpr yrParameterCode EP_HIL_MODE = 4212;
constexpr yrParameterCode EP_DLG_OUT = 4316;
constexpr yrParameterCode EP_DOC_TYPE = 4549;
constexpr yrParameterCode EP_VUZ_DEBUG = 4630;
constexpr yrParameterCode EP_SUSP_FS1 = 4666;
constexpr yrParameterCode EP_GUI_CUST = 4668;
constexpr yrParameterCode EP_SKIP_NOT_UPDATED = 4827; // no warning for components not updated
constexpr yrParameterCode EP_SPC_ON = 4907;
constexpr yrParameterCode EP_SPC_PROMPT = 5157;
constexpr yrParameterCode EP_MSGAREA_HL = 5704;
constexpr yrParameterCode EP_CUR_MSG = 12343;
constexpr yrParameterCode EP_BATCH_INPUT = 12416;
} // namespace ui_params
