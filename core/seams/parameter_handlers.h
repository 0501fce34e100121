// Parameter-change handlers of the modules that apply a setting at once.
// Until a module is built its handler is bound all the same and does
// nothing (0).
#pragma once

#include "model/params/yrp_store.h"

#define KV_PARAMETER_HANDLER_SEAMS(X)                                                                  \
    X(onArsDisplayChanged) X(onArsScaleChanged) X(onInputStateChanged) X(onShadingModeChanged)         \
    X(onHighQualityChanged) X(onBackMaterialUseChanged) X(onShowLightsChanged)                         \
    X(onBackgroundColourChanged) X(onBackgroundMaterialChanged) X(onDisplayScaleChanged)               \
    X(onSelectionDisplayChanged) X(onDisplayOptionChanged) X(onOptimisationChanged) X(onLodModeChanged) \
    X(onLodScaleChanged) X(onPlanarShadowsChanged) X(onShadowBuffersChanged) X(onPrintDisplayChanged)  \
    X(onViewSettingChanged) X(onLightChanged) X(onPreviewSettingChanged)   \
    X(onViewRefreshChanged) X(onViewOptionChanged) X(onHardwareOptionChanged)                          \
    X(onHardwareShadingRangeChanged) X(onHardwareShadingSizeChanged) X(onDoubleBufferChanged)          \
    X(onImageViewOptionChanged) X(onDrawingRebuildOptionChanged) X(onDrawingViewOptionChanged)         \
    X(onColorSetChanged) X(yrxCBTTipCalBack) X(onHistoryTreeOptionChanged) X(onImageObjectOptionChanged) \
    X(onImageLayerChanged) X(onSpeechFeedbackChanged) X(onSpeechRecognitionChanged)                    \
    X(onSpeechVoiceChanged) X(onSheetMetalScaleChanged) X(onSelectionServiceOptionChanged)             \
    X(onInputSelectionChanged) X(onContextMenuOptionChanged) X(onGroupOptionChanged)                   \
    X(onProfileSolverOptionChanged) X(onAssemblyReloadModeChanged) X(onDatumPlaneOptionChanged)        \
    X(onAssemblyDisplayChanged) X(onLayoutOptionChanged) X(onSolidCommandOptionChanged)

#define KV_DECLARE_PARAMETER_SEAM(name) int name(yrParameterCode code);
KV_PARAMETER_HANDLER_SEAMS(KV_DECLARE_PARAMETER_SEAM)
#undef KV_DECLARE_PARAMETER_SEAM

// The image objects' resolution and scale keep each other in step; the
// other image sizes apply nothing yet.
int onImageObjectSizeChanged(yrParameterCode code);
