#include "exchange/geometry/entity_add.h"

#include "exchange/workareas/work_area.h"
#include "kernel/base/pt3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "model/edb/attr_mask.h"
#include "model/edb/edb.h"
#include "model/edb/ent_mark.h"
#include "model/seams/undo_neighbours.h"

#include <cstdint>

namespace {

int replace(What* object, int entity, bool surface)
{
    const int type = ent_type_of(entity);
    const bool fits = surface ? (type == kEntSurface || type == kEntTrimmedSurface) : type == kEntCurve;
    if (!fits) {
        What::delIfUnusd(object);
        return 1;
    }
    What* old = edb_str_inq_what(entity);
    short mask = 0;
    int value = 0;
    edb_str_inq_value_mask(entity, &mask, &value);
    int rc = edb_str_set_what(entity, What::initObj(object));
    if (rc != 0) {
        What::deleteObj(object);
        return rc;
    }
    if (surface) {
        const auto* srf = static_cast<const ParamSrf*>(object);
        const int kind = srf->isPlim() ? kEntTrimmedSurface : kEntSurface;
        edb_str_set_mask(entity, (mask & ~0xFF) | kind);
    }
    if (old && old != object)
        What::deleteObj(old);
    edb_str_mark_modified(entity);
    return 0;
}

} // namespace

unsigned ent_new_attributes()
{
    std::int32_t mask = 0;
    eco3_modify_mask(&mask, 0, 1, 1, 0);
    return static_cast<std::uint32_t>(mask);
}

int ent_type_of(int entity)
{
    short mask = 0;
    int value = 0;
    if (entity <= 0 || edb_str_inq_value_mask(entity, &mask, &value) != 0)
        return 0;
    return ent_type_from_mask(mask);
}

int entReplaceCv3d(ParamCv3d* curve, int, int entity)
{
    return curve ? replace(curve, entity, false) : 1;
}

int entReplaceSrf(ParamSrf* surface, int, int entity, int)
{
    return surface ? replace(surface, entity, true) : 1;
}

// Every entity lets its geometric object go when its work area is cleared.
void yrw_release_entity_objects_of(yrw_area_s* area)
{
    if (!area || area != yrw_area_inquire())
        return;
    const int n = edb_inq_n_ptabind();
    for (int i = 1; i <= n; ++i) {
        const int handle = edb_str_inq_id(i);
        if (What* object = handle > 0 ? edb_str_inq_what(handle) : nullptr) {
            edb_str_set_what(handle, nullptr);
            What::deleteObj(object);
        }
    }
}
