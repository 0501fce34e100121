// What the hidden-line support asks of the viewports of the current work
// area, which are not built yet.
#pragma once

#include "kernel/base/transf3d.h"

// The view of one viewport: its transformation, whether it is a perspective
// view, its view-plane normal and up vector (single precision, as the work
// area's display record keeps them) and its three offset values.
struct YrViewportView {
    Transf3d transf;
    int perspective = 0;
    float normal[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
    float offset[3] = {0, 0, 0};
};

// 0, or non-zero while there are no viewports (1); tests route the call
// through the hook.
int yrViewportView(int viewport, YrViewportView* view);
extern int (*yrViewportViewHook)(int viewport, YrViewportView* view);
