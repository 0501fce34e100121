#include "ui/seams/graphics_neighbours.h"

int (*yrSelectionFindIdHook)(int handle) = nullptr;

int YrSelection::findId(int handle)
{
    return yrSelectionFindIdHook ? yrSelectionFindIdHook(handle) : 0;
}
