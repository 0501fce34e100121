#include "ui/seams/pick_neighbours.h"

LastPickRecord& yrLastPickRecord()
{
    static LastPickRecord record;
    return record;
}
