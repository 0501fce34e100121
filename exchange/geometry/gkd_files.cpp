#include "exchange/geometry/gkd_files.h"

#include "exchange/geometry/entity_add.h"
#include "exchange/geometry/exchange_functions.h"
#include "exchange/geometry/solid_elements.h"
#include "exchange/seams/gkd_neighbours.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/what.h"
#include "model/edb/attr_mask.h"
#include "model/edb/edb.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int intParam(const char* name, int fallback)
{
    return exch_param_int(name, fallback, INT_MIN, INT_MAX);
}

constexpr float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// The inverse of a placement (three axis columns and an origin); false when
// its axes are singular.
bool invert(const float m[12], float out[12])
{
    const double a = m[0], b = m[3], c = m[6], d = m[1], e = m[4], f = m[7], g = m[2], h = m[5], k = m[8];
    const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    // Row-major 3x3 inverse of [a b c; d e f; g h k] (columns are the axes).
    const double inv[9] = {(e * k - f * h) / det, (c * h - b * k) / det, (b * f - c * e) / det,
                           (f * g - d * k) / det, (a * k - c * g) / det, (c * d - a * f) / det,
                           (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            out[col * 3 + row] = float(inv[row * 3 + col]);
    for (int row = 0; row < 3; ++row)
        out[9 + row] = float(-(inv[row * 3] * m[9] + inv[row * 3 + 1] * m[10] + inv[row * 3 + 2] * m[11]));
    return true;
}

// outer o inner: the inner placement applied first.
void combine(const float outer[12], const double inner[12], float out[12])
{
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) {
            double v = col == 3 ? outer[9 + row] : 0.0;
            for (int k = 0; k < 3; ++k)
                v += outer[k * 3 + row] * inner[col * 3 + k];
            out[col * 3 + row] = float(v);
        }
}

int levelOf(int entity)
{
    short mask = 0;
    int value = 0;
    edb_str_inq_value_mask(entity, &mask, &value);
    short level = 0, colour = 0, font = 0, width = 0;
    eco3_attr_from_mask(value, &level, &colour, &font, &width);
    return level;
}

// One entity's object (or none) and its text; false when a conversion failed.
bool take(int entity, int textEntity, const yr_gkd_options& o, const float matrix[12], int arcs,
          PList<const Zoda*>& objects, PList<Zoda*>& created, PList<YrString*>& texts)
{
    if (!edb_str_inq_what(entity))
        return true; // no geometry: no object and no text
    double m[12];
    for (int i = 0; i < 12; ++i)
        m[i] = matrix[i];
    Status st = stOk;
    double error = 0.0;
    Zoda* z = getConvertedGk(st, entity, m, created, o.placed, o.toNurbs, arcs, error, kTypeConvGeneral);
    if (!z)
        return false;
    objects.append(z);
    texts.append(getYrAttribute(textEntity, kTypeConvGeneral));
    return true;
}

void release(PList<Zoda*>& created, PList<YrString*>& texts)
{
    for (int i = 0; i < created.length(); ++i)
        What::delIfUnusd(static_cast<What*>(created[i]));
    for (int i = 0; i < texts.length(); ++i)
        delete texts[i];
}

} // namespace

yr_gkd_options yr_gkd_read_options()
{
    yr_gkd_options o;
    o.toNurbs = intParam("EP_CONVNURBS", 0);
    o.placed = intParam("EP_ASCIIOUT", 0);
    o.visibleOnly = intParam("EP_VISIBLE_CNV", 1);
    o.arcsToNurbs = intParam("EP_NOARC_CNV", 0);
    o.checkLoops = intParam("EP_CHKGKDLOOP", 0);
    o.wrap = intParam("EP_GKDWRAP", 0);
    o.tolerance = exch_param_double("EP_CNVSRF_TOL", 0.001, 1e-5, 1e6);
    return o;
}

bool yr_gkd_collect(const yr_gkd_options& o, const float matrix[12], PList<const Zoda*>& objects,
                    PList<Zoda*>& created, PList<YrString*>& texts)
{
    yrw_area_s* area = yrw_area_inquire();
    const int n = edb_inq_n_ptabind();
    for (int i = area ? area->baseIndex + 1 : 1; i <= n; ++i) {
        const int entity = edb_str_inq_id(i);
        const int type = ent_type_of(entity);
        short mask = 0;
        int value = 0;
        if (entity <= 0 || edb_str_inq_value_mask(entity, &mask, &value) != 0 || mask <= 0 || type <= 0 ||
            type >= 1024)
            continue;
        if (o.visibleOnly && !yrw_level_visible(area, levelOf(entity)))
            continue;
        if (type == 151) {
            // A solid whose faces cannot be read adds nothing.
            std::vector<int> surfaces;
            if (yr_get_solid_srf(entity, surfaces) != 0)
                continue;
            for (int surface : surfaces)
                if (!take(surface, entity, o, matrix, 0, objects, created, texts))
                    return false;
        } else if (type == 165) {
            yrw_area_s* sub = nullptr;
            double placement[12];
            if (yr_component_area(entity, &sub, placement) != 0 || !sub)
                continue;
            float combined[12];
            combine(matrix, placement, combined);
            yrw_area_select(sub);
            const bool ok = yr_gkd_collect(o, combined, objects, created, texts);
            yrw_area_select(area);
            if (!ok)
                return false;
        } else if (!take(entity, entity, o, matrix, o.arcsToNurbs, objects, created, texts)) {
            return false;
        }
    }
    return true;
}

int yr_gkd_save(const char* path)
{
    return yr_gkd_save_with(path, yr_gkd_read_options());
}

int yr_gkd_save_with(const char* path, const yr_gkd_options& o)
{
    yrw_area_s* area = yrw_area_inquire();
    if (!area || !path)
        return kGkdCannotWrite;
    float matrix[12];
    std::copy(kIdentity, kIdentity + 12, matrix);
    if (o.placed && area->view && !invert(&area->view->placement[0][0], matrix))
        return kGkdCannotWrite;
    PList<const Zoda*> objects(1024);
    PList<Zoda*> created(1024);
    PList<YrString*> texts(1024);
    if (!yr_gkd_collect(o, matrix, objects, created, texts)) {
        release(created, texts);
        return kGkdCannotWrite; // nothing written
    }
    GkdStream stream;
    if (!stream.openWrite(path)) {
        release(created, texts);
        return kGkdCannotWrite;
    }
    StepTableGkd table;
    table.setConvToNurbsTol(o.tolerance);
    const GkdStatus st = table.save(stream, objects, &texts, 12, 1, o.wrap ? 80 : 0);
    const bool closed = stream.close();
    release(created, texts);
    if (st != gkdOk || !closed) {
        std::remove(path);
        return kGkdCannotWrite;
    }
    return 0;
}

int yr_gkd_load(const char* path)
{
    GkdStream stream;
    if (!stream.openRead(path))
        return kGkdCannotRead;
    StepTableGkd table;
    table.setCheckLoops(intParam("EP_CHKGKDLOOP", 0));
    PList<Zoda*> objects(1024);
    PList<YrString*> texts(1024);
    if (table.load(stream, objects, &texts) != gkdOk)
        return kGkdCannotRead; // a damaged file adds nothing
    for (int i = 0; i < objects.length(); ++i) {
        int entity = 0, unsupported = 0;
        auto* w = static_cast<What*>(objects[i]);
        const bool point = w->isA(clPt3d);
        if (addGk(w, i, entity, unsupported) == 0 && !unsupported && entity > 0 && i < texts.length() && texts[i])
            setYrAttribute(*texts[i], entity);
        // A point is copied by its entity; an object nobody took goes.
        if (point || unsupported)
            What::delIfUnusd(w);
    }
    for (int i = 0; i < texts.length(); ++i)
        delete texts[i];
    return 0;
}
