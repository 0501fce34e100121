// The document's unit code is the one of the current work area's unit
// settings (a code a test pins takes its place).
#include "variables/seams/document_units.h"

#include "model/seams/work_area.h"
#include "model/storage/settings_records.h"

namespace {
int gPinnedCode = -1;
}

bool muDocumentUnitCode(int* code)
{
    yrw_area_s* area = yrw_area_inquire();
    if (!area) return false;
    if (gPinnedCode >= 0) {
        *code = gPinnedCode;
        return true;
    }
    const WaSettingsRecords* records = wa_settings_records(area);
    if (!records) return false;
    *code = records->units.i1[kWsUnit];
    return true;
}

int muWorkAreaUserUnitIndex()
{
    return -1;
}

void muPinDocumentUnitCode(int code)
{
    gPinnedCode = code;
}

bool muWorkAreaPrecision(int, int*)
{
    return false;
}
