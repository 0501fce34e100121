// Seam bodies until the topology tags exist: no tag replacer can be made.
#include "history/seams/tag_replacer.h"

CTagReplacer* CTagReplacerNew(int, OrdReplacer<int>*, void*)
{
    return nullptr;
}

void CTagReplacerDelete(CTagReplacer*)
{
}
