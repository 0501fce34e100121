// Surface records to and from surface entities of the current work area.
#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/legacy_records.h"
#include "exchange/seams/cvuv_record.h"
#include "core/containers/plist.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "model/seams/undo_neighbours.h"
#include "ui/display/graph_attr.h"
#include "ui/graphics/ydl_cursor.h"
#include "ui/seams/entity_handle_neighbours.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "model/edb/edb.h"
#include "ui/graphics/display_elements.h"

#include <cstring>
#include <memory>
#include <vector>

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

// The loops of a trim record as UV curves of their entities; false when an
// id names no UV curve or a count does not fit.
bool trimLoops(const yr_trim_rec& trim, std::vector<std::vector<ParamCvUV*>>& loops)
{
    const int a = trim.countA, b = trim.countB;
    if (a < 1 || a > 400 || b < 0 || b > 400)
        return false;
    const auto curveOf = [](int id) -> ParamCvUV* {
        const int type = ent_type_of(id);
        if (type != 71 && type != 75)
            return nullptr;
        What* w = edb_str_inq_what(id);
        return w && w->isA(clParamCvUV) ? static_cast<ParamCvUV*>(w) : nullptr;
    };
    loops.assign(1, {});
    for (int i = 0; i < a; ++i) {
        ParamCvUV* cv = curveOf(trim.outer[i]);
        if (!cv)
            return false;
        loops[0].push_back(cv);
    }
    int at = 0;
    for (int l = 0; l < b; ++l) {
        const int n = trim.loopCounts[l];
        if (n < 1 || at + n > 400)
            return false;
        loops.emplace_back();
        for (int i = 0; i < n; ++i) {
            ParamCvUV* cv = curveOf(trim.loopInts[at++]);
            if (!cv)
                return false;
            loops.back().push_back(cv);
        }
    }
    return true;
}

// Takes a half-made entity out again: unposted and marked deleted.
void takeOut(int entity)
{
    edb_str_unlink(entity);
    edb_ents_set_type_sign(1, &entity, 0, -1);
}

// Rebuilds an entity's display with its record; 0 or the builder's code.
int rebuildSurfaceDisplay(int entity, const EntGraphAttr& attrs, int trimmed, int redisplay)
{
    if (const int rc = entWriteGraphAttr(entity, &attrs))
        return rc;
    if (srfDisplayIsoHook)
        srfDisplayIsoHook(entity, attrs.isoFirst, attrs.isoSecond);
    if (edb_str_open(entity) != 0) {
        if (const int rc = edb_str_select(entity))
            return rc;
    }
    if (const int rc = ydl_str_begin()) {
        edb_str_close();
        return rc;
    }
    const int built = srfBuildDisplay(entity, trimmed, redisplay);
    const int closed = edb_str_close();
    return built ? built : closed;
}

} // namespace

void yr_trimsrf_put_arrays(int create, const yr_srf_rec40& rec, const yr_trim_rec& trim, const short display[4],
                           int& entity, int redisplay, int& status)
{
    status = 1;
    if (!display)
        return;
    if (!create && !isSurfaceType(ent_type_of(entity)))
        return;
    std::vector<std::vector<ParamCvUV*>> curves;
    if (!trimLoops(trim, curves))
        return;
    EntGraphAttr attrs;
    getCurrentGraphAttr(&attrs);
    attrs.display1 = display[0];
    attrs.display2 = display[1];
    attrs.isoFirst = rec.nU == 2 ? 2 : display[2];
    attrs.isoSecond = rec.nV == 2 ? 2 : display[3];
    const std::int16_t fixed[5] = {0, 2, 1, 25, 25};
    std::memcpy(attrs.setting, fixed, sizeof fixed);
    attrs.marker = -1;
    attrs.tolerance1 = attrs.tolerance2 = 0.15f;

    CPntSrf* srf = surfaceOf(rec);
    if (!srf)
        return;
    // Every loop must close before any curve is moved onto the new surface.
    PList<LoopUV*> loops;
    bool closed = true;
    for (auto& loop : curves) {
        PList<ParamCvUV*> list;
        for (ParamCvUV* cv : loop)
            list.append(cv);
        loops.append(new LoopUV(list));
        closed = closed && loops[loops.length() - 1]->invariant();
    }
    if (!closed) {
        for (int l = 0; l < loops.length(); ++l)
            What::delIfUnusd(loops[l]);
        What::delIfUnusd(srf);
        return;
    }
    for (auto& loop : curves)
        for (ParamCvUV* cv : loop)
            cv->srf(srf, 1);
    srf->plim(loops);

    int index = 0;
    if (create) {
        int made = 0;
        if (const int rc = createSrfEntity(srf, &attrs, &made, &index)) {
            status = rc;
            return;
        }
        entity = made;
    } else {
        if (redisplay)
            yr_view_erase_ents(1, &entity);
        if (const int rc = entReplaceSrf(srf, redisplay, entity, 0)) {
            status = rc;
            return;
        }
    }
    if (rebuildSurfaceDisplay(entity, attrs, 1, redisplay) != 0) {
        takeOut(entity);
        status = -1;
        return;
    }
    if (create && edb_str_post_display(entity, index) != 0) {
        takeOut(entity);
        status = -1;
        return;
    }
    if (redisplay)
        yr_view_redraw_all();
    status = 0;
}

int yr_srf_redisplay(int entity, const short* record)
{
    const auto* srf = isSurfaceType(ent_type_of(entity)) ? static_cast<const ParamSrf*>(edb_str_inq_what(entity))
                                                          : nullptr;
    if (!srf || !record)
        return -1;
    EntGraphAttr saved;
    getCurrentGraphAttr(&saved);
    EntGraphAttr attrs = saved;
    int size = 0;
    edb_str_inq_attr_size(entity, &size);
    if (size == 12) {
        // An older entity keeps only its display values: the rest is the
        // defaults of the time.
        const std::int16_t fixed[5] = {2, 0, 1, 25, 25};
        attrs.display1 = record[0];
        attrs.display2 = record[1];
        attrs.isoFirst = record[2];
        attrs.isoSecond = record[3];
        std::memcpy(attrs.setting, fixed, sizeof fixed);
        attrs.marker = -1;
        attrs.tolerance1 = attrs.tolerance2 = 0.15f;
    } else {
        // The record's surface value is the current one while the display
        // is rebuilt.
        std::memcpy(&attrs, record, sizeof attrs);
        EntGraphAttr during = saved;
        during.toleranceWord = attrs.toleranceWord;
        setCurrentGraphAttr(&during);
    }
    if (srf->isRuledV(1, nullptr))
        attrs.isoFirst = 2;
    if (srf->isRuledU(1, nullptr))
        attrs.isoSecond = 2;
    const int rc = rebuildSurfaceDisplay(entity, attrs, srf->isPlim(), 1);
    setCurrentGraphAttr(&saved);
    if (rc != 0) {
        takeOut(entity);
        return -1;
    }
    return 0;
}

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
    int status = 1;
    if (trimmed) {
        if (!trim)
            return 1;
        short display[4];
        std::memcpy(display, rec->attributes, sizeof display);
        if (create) {
            EntGraphAttr current;
            getCurrentGraphAttr(&current);
            display[0] = current.display1;
            display[1] = current.display2;
            display[2] = current.isoFirst;
            display[3] = current.isoSecond;
        }
        // The trim record carries the surface display value of its surface:
        // it is the current one while the surface is made.
        EntGraphAttr saved;
        getCurrentGraphAttr(&saved);
        EntGraphAttr during = saved;
        static_assert(sizeof during.toleranceWord == sizeof trim->displayValue);
        std::memcpy(&during.toleranceWord, &trim->displayValue, sizeof during.toleranceWord);
        setCurrentGraphAttr(&during);
        yr_trimsrf_put_arrays(create, *rec, *trim, display, *entity, redisplay, status);
        setCurrentGraphAttr(&saved);
        return status;
    }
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
