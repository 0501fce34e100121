// No viewport exists yet: no view can be read.
#include "exchange/seams/view_neighbours.h"

int (*yrViewportViewHook)(int viewport, YrViewportView* view) = nullptr;

int yrViewportView(int viewport, YrViewportView* view)
{
    return yrViewportViewHook ? yrViewportViewHook(viewport, view) : 1;
}
