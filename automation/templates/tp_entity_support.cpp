// The entity layer's automation members.
#include "automation/templates/tp_entity_support.h"

#include "automation/seams/value_objects.h"
#include "automation/templates/tp_obj_support.h"
#include "com/safearray.h"
#include "model/edb/edb.h"
#include "model/plugin/doc_context_switch.h"
#include "topology/seams/entity_cells.h"

namespace {

// Relation type of an entity that is used by a feature.
constexpr char REL_USED = 4;

int attribute(KvEntity& entity, int which, YrStatus* status)
{
    switch (which) {
    case 0:
        return entity.getLayer(status);
    case 1:
        return entity.getColor(status);
    case 2:
        return entity.getLineType(status);
    default:
        return entity.getLineWidth(status);
    }
}

} // namespace

HRESULT tpStatusResult(const YrStatus& status)
{
    return status.ok() ? S_OK : E_FAIL;
}

HRESULT tpStatic(KvEntity& entity, VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    YrStatus status;
    *out = entity.isStatic(&status) ? VARIANT_TRUE : VARIANT_FALSE;
    return tpStatusResult(status);
}

HRESULT tpDrivingDimension(KvEntity& entity, SAFEARRAY** out)
{
    if (!out)
        return E_POINTER;
    YrArray<YrDimensionP> dimensions;
    YrStatus status;
    entity.getDrivingDimensions(dimensions, &status);
    return tpWrapperArray(dimensions, out);
}

HRESULT tpUpdate(KvEntity& entity)
{
    YrStatus status;
    entity.update(&status);
    return tpStatusResult(status);
}

HRESULT tpSetMove(KvEntity& entity, IMatrix* motion)
{
    if (!motion)
        return E_POINTER;
    SAFEARRAY* array = nullptr;
    HRESULT hr = motion->get_AsArray1D(&array);
    if (FAILED(hr))
        return hr;
    if (!array)
        return E_INVALIDARG;
    // Exactly twelve doubles in one dimension, read from the lower bound on.
    double values[12] = {};
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    bool good = SafeArrayGetDim(array) == 1 && SUCCEEDED(SafeArrayGetVartype(array, &vt)) && vt == VT_R8 &&
                SUCCEEDED(SafeArrayGetLBound(array, 1, &lower)) && SUCCEEDED(SafeArrayGetUBound(array, 1, &upper)) &&
                static_cast<long long>(upper) - lower + 1 == 12;
    for (LONG k = 0; good && k < 12; ++k) {
        const LONG index = lower + k;
        good = SUCCEEDED(SafeArrayGetElement(array, &index, &values[k]));
    }
    SafeArrayDestroy(array);
    if (!good)
        return E_INVALIDARG;
    YrStatus status;
    entity.setMove(Gmatrix(values, defError()), &status);
    return tpStatusResult(status);
}

HRESULT tpDraw(KvEntity& entity)
{
    YrStatus status;
    entity.draw(&status);
    return tpStatusResult(status);
}

HRESULT tpBlankGet(KvEntity& entity, VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    YrStatus status;
    *out = entity.isBlanked(&status) ? VARIANT_TRUE : VARIANT_FALSE;
    return tpStatusResult(status);
}

HRESULT tpBlankPut(KvEntity& entity, VARIANT_BOOL value)
{
    const int flag = value != 0;
    DocContextSwitch context(entity, 0);
    YrStatus status;
    const int id = entity.getId(&status);
    const int type = edb_inq_type(id);
    // An entity standing for a topology cell can be blanked only through
    // its link.
    if (sget_rel_cell(id) != 0 && type != ET_SOLID) {
        IYdlStruct* link = nullptr;
        if (edb_str_inq_link(id, &link) != 0)
            return E_FAIL;
        if (!link)
            return E_FAIL;
    }
    // A curve that a feature uses stays visible.
    if (type == ET_CURVE) {
        int count = 0;
        int* handles = nullptr;
        char* types = nullptr;
        if (edb_relationt_read(id, &count, &handles, &types) != 0)
            return E_FAIL;
        for (int k = count - 1; k >= 0 && types; --k)
            if (types[k] == REL_USED)
                return E_FAIL;
    }
    YrStatus blanking;
    entity.blank(flag, &blanking);
    return tpStatusResult(blanking);
}

HRESULT tpAttributeGet(KvEntity& entity, int which, LONG* out)
{
    if (!out)
        return E_POINTER;
    YrStatus status;
    *out = attribute(entity, which, &status);
    return tpStatusResult(status);
}

HRESULT tpAttributePut(KvEntity& entity, int which, LONG value)
{
    YrStatus status;
    const int v = static_cast<int>(value);
    if (v != value)
        return E_INVALIDARG;
    switch (which) {
    case 0:
        entity.setLayer(v, &status);
        break;
    case 1:
        entity.setColor(v, &status);
        break;
    case 2:
        entity.setLineType(v, &status);
        break;
    default:
        entity.setLineWidth(v, &status);
        break;
    }
    if (status.value() == YR_NOT_AVAILABLE)
        return E_INVALIDARG;
    return tpStatusResult(status);
}

HRESULT tpBbox(KvEntity& entity, IBoundingBox** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    double box[6] = {};
    YrStatus status;
    entity.getBbox(box, &status);
    if (!status.ok())
        return E_FAIL;
    return kvNewBoundingBox(box, out);
}

HRESULT tpId(KvEntity& entity, bool relative, LONG* out)
{
    if (!out)
        return E_POINTER;
    YrStatus status;
    *out = relative ? entity.getRelId(&status) : entity.getId(&status);
    return tpStatusResult(status);
}

HRESULT tpIsDeleted(KvEntity& entity, VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    DocContextSwitch context(entity, 0);
    YrStatus status;
    const int id = entity.getId(&status);
    short mask = 0;
    // An id the database does not know names no live entity.
    const bool known = edb_str_inq_mask(id, &mask) == 0;
    *out = !known || mask < 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
