// The binding table of the parameter-change handlers.

#include "core/app/parameter_bindings.h"

#include "core/seams/parameter_handlers.h"
#include "model/params/yrp_services.h"
#include "rasterlib/rasterlib.h"
#include "scenelib/scenelib.h"
#include "ui/views/image_objects.h"

#include <iterator>

namespace {

// Consecutive codes first..last bound to one handler.
struct Range {
    yrParameterCode first, last;
    YrpCallback handler;
};

constexpr Range kRanges[] = {
    {20501, 20501, onArsDisplayChanged},
    {57368, 57368, onArsScaleChanged},
    {12289, 12291, onIoStringChanged},
    {28672, 28672, onCurrentFileChanged},
    {4121, 4121, onInputStateChanged},
    {4162, 4162, onInputStateChanged},
    {4164, 4164, onGraphicsParameter90Changed},
    {4172, 4172, onShadingModeChanged},
    {5167, 5167, onHighQualityChanged},
    {4177, 4177, onBackMaterialUseChanged},
    {4698, 4698, onShowLightsChanged},
    {4669, 4669, onBackgroundColourChanged},
    {4670, 4670, onBackgroundMaterialChanged},
    {8252, 8252, onDisplayScaleChanged},
    {4700, 4700, onWindowPickModeChanged},
    {4207, 4207, onSelectionDisplayChanged},
    {4782, 4782, onDisplayOptionChanged},
    {4967, 4967, onDisplayOptionChanged},
    {4966, 4966, onDisplayOptionChanged},
    {4970, 4970, onDisplayOptionChanged},
    {5510, 5510, onDisplayOptionChanged},
    {5495, 5495, onDisplayOptionChanged},
    {5331, 5331, onDisplayOptionChanged},
    {5330, 5330, onDisplayOptionChanged},
    {4814, 4814, onDisplayOptionChanged},
    {4850, 4850, onDisplayOptionChanged},
    {4859, 4859, onDisplayOptionChanged},
    {4935, 4935, onDisplayOptionChanged},
    {5867, 5867, onDisplayOptionChanged},
    {4936, 4942, onDisplayOptionChanged},
    {4944, 4944, onDisplayOptionChanged},
    {4943, 4943, onDisplayOptionChanged},
    {4974, 4976, onDisplayOptionChanged},
    {5218, 5218, onDisplayOptionChanged},
    {4982, 4982, onDisplayOptionChanged},
    {4984, 4984, onDisplayOptionChanged},
    {5200, 5200, onDisplayOptionChanged},
    {4986, 4986, onDisplayOptionChanged},
    {4215, 4215, onDisplayOptionChanged},
    {5008, 5008, onDisplayOptionChanged},
    {5866, 5866, onDisplayOptionChanged},
    {5971, 5971, onDisplayOptionChanged},
    {6092, 6092, onDisplayOptionChanged},
    {4228, 4228, onDisplayOptionChanged},
    {5243, 5243, onDisplayOptionChanged},
    {5958, 5958, onDisplayOptionChanged},
    {5136, 5136, onOptimisationChanged},
    {5139, 5139, onOptimisationChanged},
    {5170, 5170, onLodModeChanged},
    {8533, 8533, onLodScaleChanged},
    {5868, 5868, onPlanarShadowsChanged},
    {5943, 5943, onShadowBuffersChanged},
    {4499, 4499, onPrintDisplayChanged},
    {8671, 8671, onPrintDisplayChanged},
    {6023, 6023, onPrintDisplayChanged},
    {4988, 4992, onImageObjectSizeChanged},
    {4995, 4995, onImageObjectSizeChanged},
    {8500, 8500, onImageObjectSizeChanged},
    {8372, 8373, onImageObjectSizeChanged},
    {20783, 20783, onViewSettingChanged},
    {24709, 24710, onViewSettingChanged},
    {20620, 20620, onLightChanged},
    {28693, 28693, onLightChanged},
    {24580, 24580, onLightChanged},
    {24578, 24579, onLightChanged},
    {20621, 20623, onLightChanged},
    {4290, 4292, onLightChanged},
    {20624, 20626, onLightChanged},
    {4293, 4295, onLightChanged},
    {77824, 77824, onPreviewSettingChanged},
    {69636, 69636, onPreviewSettingChanged},
    {69650, 69653, onPreviewSettingChanged},
    {4227, 4227, onNothingChanged},
    {4860, 4860, onNothingChanged},
    {4300, 4300, onViewRefreshChanged},
    {4676, 4676, onViewOptionChanged},
    {20499, 20499, onCurrentViewChanged},
    {4271, 4271, onHardwareOptionChanged},
    {8269, 8269, onHardwareShadingRangeChanged},
    {90217, 90217, onHardwareShadingSizeChanged},
    {4305, 4305, onDoubleBufferChanged},
    {4308, 4311, onImageViewOptionChanged},
    {36970, 36987, onDrawingRebuildOptionChanged},
    {57370, 57371, onDrawingViewOptionChanged},
    {53248, 53249, onDrawingViewOptionChanged},
    {40962, 40962, onDrawingViewOptionChanged},
    {45069, 45069, onDrawingViewOptionChanged},
    {36958, 36958, onDrawingViewOptionChanged},
    {37004, 37004, onDrawingViewOptionChanged},
    {24581, 24581, onDrawingViewOptionChanged},
    {4606, 4606, onColorSetChanged},
    {4697, 4697, yrxCBTTipCalBack},
    {4566, 4566, onHistoryTreeOptionChanged},
    {12387, 12388, onHistoryTreeOptionChanged},
    {90203, 90206, onHistoryTreeOptionChanged},
    {4569, 4569, onImageObjectOptionChanged},
    {12385, 12385, onImageObjectOptionChanged},
    {4568, 4568, onImageObjectOptionChanged},
    {5329, 5329, onImageObjectOptionChanged},
    {5168, 5169, onImageObjectOptionChanged},
    {8260, 8260, onImageObjectOptionChanged},
    {4862, 4862, onImageLayerChanged},
    {4908, 4908, onSpeechFeedbackChanged},
    {4909, 4909, onSpeechRecognitionChanged},
    {4971, 4971, onSpeechVoiceChanged},
    {90265, 90265, onSheetMetalScaleChanged},
    {90247, 90247, onSheetMetalScaleChanged},
    {90263, 90263, onSheetMetalScaleChanged},
    {90260, 90261, onSheetMetalScaleChanged},
    {90274, 90274, onSheetMetalScaleChanged},
    {90278, 90278, onSheetMetalScaleChanged},
    {90248, 90248, onSheetMetalScaleChanged},
    {90241, 90241, onSheetMetalScaleChanged},
    {4945, 4945, onSelectionServiceOptionChanged},
    {4463, 4463, onInputSelectionChanged},
    {4901, 4901, onContextMenuOptionChanged},
    {20669, 20669, onContextMenuOptionChanged},
    {90236, 90236, onContextMenuOptionChanged},
    {8431, 8431, onContextMenuOptionChanged},
    {8539, 8539, onContextMenuOptionChanged},
    {37071, 37073, onGroupOptionChanged},
    {4664, 4664, onProfileSolverOptionChanged},
    {5750, 5750, onAssemblyReloadModeChanged},
    {5959, 5959, onDatumPlaneOptionChanged},
    {5970, 5970, onDatumPlaneOptionChanged},
    {5978, 5979, onDatumPlaneOptionChanged},
    {6097, 6097, onAssemblyDisplayChanged},
    {57388, 57389, onLayoutOptionChanged},
    {6129, 6129, onSolidCommandOptionChanged},
};

struct Table {
    ParameterBinding rows[189];
    int count = 0;
};

Table buildTable()
{
    Table t;
    for (const Range& r : kRanges)
        for (yrParameterCode c = r.first; c <= r.last && t.count < 189; ++c)
            t.rows[t.count++] = {c, r.handler};
    return t;
}

} // namespace

const ParameterBinding* parameterBindingTable(int* count)
{
    static const Table table = buildTable();
    if (count)
        *count = table.count;
    return table.rows;
}

int applBindParameterCallbacks()
{
    int n = 0;
    const ParameterBinding* rows = parameterBindingTable(&n);
    int refused = 0;
    for (int i = 0; i < n; ++i)
        if (yrp_set_callback(rows[i].code, 1, rows[i].handler) != 0)
            ++refused;
    return refused;
}

int onNothingChanged(yrParameterCode)
{
    return 0;
}

int onImageObjectSizeChanged(yrParameterCode code)
{
    return code == 8372 || code == 8373 || code == 8500 ? imageParamChanged(code) : 0;
}

int onCurrentViewChanged(yrParameterCode code)
{
    int view = 0;
    if (yrp_get_giv(code, &view) == 0)
        gr_v_s_view(view);
    return 0;
}

int onWindowPickModeChanged(yrParameterCode code)
{
    int mode = 0;
    if (yrp_get_giv(code, &mode) != 0)
        return 0;
    eph_set_window_pick_mode(mode >= 0 && mode <= 3 ? mode : 1);
    return 0;
}
