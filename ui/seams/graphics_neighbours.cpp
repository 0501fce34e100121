#include "ui/seams/graphics_neighbours.h"

int (*yrSelectionFindIdHook)(int handle) = nullptr;

int YrSelection::findId(int handle)
{
    return yrSelectionFindIdHook ? yrSelectionFindIdHook(handle) : 0;
}

YdlStruct* (*ydlComponentPathStructHook)(const int* path, int count) = nullptr;

YdlStruct* ydlComponentPathStruct(const int* path, int count)
{
    return ydlComponentPathStructHook ? ydlComponentPathStructHook(path, count) : nullptr;
}
