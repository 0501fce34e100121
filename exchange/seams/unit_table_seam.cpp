// Until the document unit table is built, a saved "DimensionTable" stays
// empty and an empty one loads as no table.
#include "exchange/seams/unit_table.h"

long muSaveUnitTable(yrw_area_s*, IStream*)
{
    return 0;
}

long muLoadUnitTable(yrw_area_s*, IStream*)
{
    return 0;
}

long muReleaseUnitTable(yrw_area_s*)
{
    return 0;
}
