// The document's unit code is the one of the current work area's unit
// settings (a code a test pins takes its place).
#include "variables/seams/document_units.h"

#include "model/seams/work_area.h"
#include "model/storage/settings_records.h"

#include "model/params/yrp_store.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {
int gPinnedCode = -1;
std::optional<std::string> gPinnedUserUnit;
// EP_USERUNIT: module 1, text row 73.
constexpr yrParameterCode kEpUserUnit = (1 << 14) | (3 << 12) | 73;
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

int muUserUnitGet(char* out, unsigned size)
{
    if (!gPinnedUserUnit) return yrp_get_gcv(kEpUserUnit, size, out);
    if (size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(gPinnedUserUnit->size(), size - 1);
    std::memcpy(out, gPinnedUserUnit->data(), n);
    out[n] = '\0';
    return 0;
}

int muUserUnitSet(const char* key)
{
    if (!gPinnedUserUnit) return yrp_set_gcv(kEpUserUnit, key);
    *gPinnedUserUnit = key ? key : "";
    return 0;
}

void muPinUserUnit(const char* key)
{
    if (key)
        gPinnedUserUnit = key;
    else
        gPinnedUserUnit.reset();
}
