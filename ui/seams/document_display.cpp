#include "ui/seams/document_display.h"

int (*yrActiveDocumentSetAuxDisplayHook)(YdlStruct* structure) = nullptr;

int yrActiveDocumentSetAuxDisplay(YdlStruct* structure)
{
    return yrActiveDocumentSetAuxDisplayHook ? yrActiveDocumentSetAuxDisplayHook(structure) : 1;
}
