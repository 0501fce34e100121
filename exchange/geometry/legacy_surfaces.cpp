// Surface records to and from surface entities of the current work area.
#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/legacy_records.h"
#include "exchange/seams/cvuv_record.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "model/edb/edb.h"
#include "ui/graphics/display_elements.h"

#include <cstring>
#include <memory>

namespace {

_surf_s& asKernel(yr_srf_rec40& rec)
{
    return *reinterpret_cast<_surf_s*>(&rec);
}

const _surf_s& asKernel(const yr_srf_rec40& rec)
{
    return *reinterpret_cast<const _surf_s*>(&rec);
}

bool isSurfaceType(int type)
{
    return type == kEntSurface || type == kEntTrimmedSurface;
}

// A NURBS surface of the record, null when the record is refused.
CPntSrf* surfaceOf(const yr_srf_rec40& rec)
{
    return CPntSrf::fromYr40(rec.degreeU, rec.nU, rec.knotsU, rec.degreeV, rec.nV, rec.knotsV, rec.dim, rec.net,
                             nullptr);
}

} // namespace

void yr_srf_add_arrays(const yr_srf_rec40& rec, int draw, int& entity, int& status)
{
    status = 1;
    CPntSrf* srf = surfaceOf(rec);
    if (!srf)
        return;
    int made = 0;
    if (yrAddSrf(srf, draw, made) != 0)
        return;
    entity = made;
    status = 0;
}

void yr_srf_set_arrays(const yr_srf_rec40& rec, int draw, int entity, int& status)
{
    status = 1;
    if (!isSurfaceType(ent_type_of(entity)))
        return;
    auto* srf = static_cast<ParamSrf*>(edb_str_inq_what(entity));
    if (!srf)
        return;
    // Refused records change nothing, not even the trimming.
    std::unique_ptr<CPntSrf, void (*)(CPntSrf*)> made(surfaceOf(rec), [](CPntSrf* s) { What::delIfUnusd(s); });
    if (!made)
        return;
    srf->unPlim();
    const Status st = srf->yr40mod(asKernel(rec));
    if (st == stOk) {
        // Without its trimming the entity is a plain surface.
        short mask = 0;
        if (edb_str_inq_mask(entity, &mask) == 0 && ent_type_of(entity) == kEntTrimmedSurface)
            edb_str_set_mask(entity, (mask & ~0xFF) | kEntSurface);
        edb_str_mark_modified(entity);
        status = 0;
        return;
    }
    if (st != stYr40BadRecord)
        return;
    status = entReplaceSrf(made.release(), draw, entity, 0);
}

int yr_srf_get_arrays(int entity, yr_srf_rec40& rec, int& status)
{
    status = 1;
    const int type = ent_type_of(entity);
    if (!isSurfaceType(type))
        return type;
    const auto* srf = static_cast<const ParamSrf*>(edb_str_inq_what(entity));
    if (!srf)
        return 1;
    auto read = std::make_unique<yr_srf_rec40>();
    std::memcpy(read->attributes, rec.attributes, sizeof rec.attributes);
    if (srf->yr40get(asKernel(*read)) != stOk)
        return 1;
    read->type = 0;
    rec = *read;
    status = 0;
    return 0;
}

void yr_srf_add_rec40(const int* degreeU, const int* nU, const float* knotsU, const int* degreeV, const int* nV,
                      const float* knotsV, const int* dim, const float (*net)[100][4], const int* redisplay,
                      int* entity, int* status)
{
    if (status)
        *status = 1;
    if (!degreeU || !nU || !knotsU || !degreeV || !nV || !knotsV || !dim || !net || !entity || !status)
        return;
    CPntSrf* srf = CPntSrf::fromYr40(*degreeU, *nU, knotsU, *degreeV, *nV, knotsV, *dim, net, nullptr);
    if (!srf)
        return;
    int made = 0;
    if (yrAddSrf(srf, redisplay ? *redisplay : 0, made) != 0)
        return;
    *entity = made;
    *status = 0;
}

int yr_srf_rec40_apply(int create, int trimmed, yr_srf_rec40* rec, const yr_trim_rec* trim, int redisplay,
                       int* entity)
{
    if (!rec || !entity)
        return 1;
    rec->type = 0;
    if (trimmed || trim)
        return 1;
    int status = 1;
    if (create) {
        yr_srf_add_arrays(*rec, redisplay, *entity, status);
        return status;
    }
    unsigned char head[8];
    if (edb_str_read_data(*entity, 0, 8, head, nullptr, nullptr, nullptr) != 0)
        return 1;
    yr_srf_set_arrays(*rec, redisplay, *entity, status);
    if (status == 0)
        status = edb_str_post_display(*entity, 0);
    return status;
}

void yr_srf_add_corners(const float corners[12], int* entity, int* status)
{
    if (status)
        *status = 1;
    if (!corners || !entity || !status)
        return;
    auto rec = std::make_unique<yr_srf_rec40>();
    std::memset(rec.get(), 0, sizeof *rec);
    rec->degreeU = rec->degreeV = 1;
    rec->nU = rec->nV = 2;
    rec->dim = 3;
    rec->knotsU[1] = rec->knotsV[1] = 1.0f;
    for (int c = 0; c < 4; ++c) {
        float* p = rec->net[c / 2][c % 2];
        std::memcpy(p, corners + 3 * c, 3 * sizeof(float));
        p[3] = 1.0f;
    }
    const int redisplay = 0;
    yr_srf_add_rec40(&rec->degreeU, &rec->nU, rec->knotsU, &rec->degreeV, &rec->nV, rec->knotsV, &rec->dim,
                     rec->net, &redisplay, entity, status);
}

int yr_cvuv_set_rec(int entity, const yr_cvuv_rec* rec)
{
    if (!rec || rec->n < 0 || rec->n > 100)
        return 1;
    return cvUVModFromRec(entity, rec->n, rec->values, rec->pairs, rec->ints) == 0 ? 0 : 1;
}
