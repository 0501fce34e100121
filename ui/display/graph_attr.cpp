#include "ui/display/graph_attr.h"

#include "ui/display/entity_handles.h"
#include "ui/seams/graph_attr_neighbours.h"

#include "model/edb/edb.h"
#include "model/params/yrp_store.h"

#include "kernel/base/pt3d.h"
#include "kernel/base/what.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

#include "kernel/base/box.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

EntGraphAttr& current()
{
    static EntGraphAttr r = {0, 0, 5, 5, {0, 0, 0, 0, 0}, 0, 0.0f, 0.0f, 0.0f};
    return r;
}

bool trimmedType(int handle)
{
    return edb_inq_type(handle) == 85;
}

} // namespace

void getCurrentGraphAttr(EntGraphAttr* record)
{
    *record = current();
    record->marker = 0;
}

void setCurrentGraphAttr(const EntGraphAttr* record)
{
    const std::int16_t marker = current().marker;
    current() = *record;
    current().marker = marker;
}

int entReadGraphAttr(int handle, EntGraphAttr* record)
{
    EntGraphAttr r = current();
    const int size = trimmedType(handle) ? int(sizeof r) : ENT_GRAPH_ATTR_UNTRIMMED;
    if (edb_str_read_data(handle, 0, size, &r, nullptr, nullptr, nullptr) != 0)
        return 1;
    if (size == ENT_GRAPH_ATTR_UNTRIMMED)
        r.toleranceWord = current().toleranceWord;
    *record = r;
    return 0;
}

int entWriteGraphAttr(int handle, const EntGraphAttr* record)
{
    EntGraphAttr r = *record;
    r.marker = -1;
    return edb_str_set_attrs(handle, &r, trimmedType(handle) ? int(sizeof r) : ENT_GRAPH_ATTR_UNTRIMMED);
}

int graphAttrEqual(const EntGraphAttr* a, const EntGraphAttr* b)
{
    EntGraphAttr x = *a, y = *b;
    x.marker = y.marker = 0;
    return std::memcmp(&x, &y, sizeof x) == 0 ? 1 : 0;
}

double boxRelTolerance(const Box3d& box, double value)
{
    const double m = std::max({std::fabs(box.x0()), std::fabs(box.y0()), std::fabs(box.z0()), std::fabs(box.x1()),
                               std::fabs(box.y1()), std::fabs(box.z1())});
    return value * (1.0 + m);
}

int commonFaceGraphAttr(int handle, EntGraphAttr* out)
{
    std::vector<int> surfaces;
    if (yrBodyFaceSurfaces(handle, surfaces) != 0)
        return 1;
    getCurrentGraphAttr(out);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        EntGraphAttr r;
        if (i == 0) {
            if (entReadGraphAttr(surfaces[i], &r) == 0)
                *out = r;
            continue;
        }
        if (edb_inq_type(surfaces[i]) < 0)
            continue;
        if (entReadGraphAttr(surfaces[i], &r) != 0 || !graphAttrEqual(&r, out))
            return 1;
    }
    return 0;
}

namespace {

constexpr yrParameterCode kTessSettingCodes[5] = {20796, 20797, 20798, 20799, 20800};
constexpr yrParameterCode kTessValue1 = 57387;
constexpr yrParameterCode kTessValue2 = 57386;

// Fills the settings from the parameters; a parameter that cannot be read
// takes its default.
void readTess(TessSettings* t, const int (&settings)[5], double value1, double value2)
{
    for (int i = 0; i < 5; ++i) {
        int v = 0;
        t->setting[i] = static_cast<std::int16_t>(yrp_get_giv(kTessSettingCodes[i], &v) == 0 ? v : settings[i]);
    }
    double d = 0;
    t->value1 = static_cast<float>(yrp_get_gdv(kTessValue1, &d) == 0 ? d : value1);
    t->value2 = static_cast<float>(yrp_get_gdv(kTessValue2, &d) == 0 ? d : value2);
}

} // namespace

int readTessDefaults(TessSettings* settings)
{
    readTess(settings, {0, 2, 1, 25, 25}, 0.15, 0.15);
    settings->marker = -1;
    return 0;
}

int readTessParams(TessSettings* settings)
{
    readTess(settings, {0, 0, 0, 0, 0}, 0, 0);
    settings->marker = 0;
    return 0;
}

int raiseEntityTolerance(int handle, double value)
{
    const int type = edb_inq_type(handle);
    if (type < 0)
        return 1;
    if (type == 1) {
        if (Pt3d* p = pt3dPtr(handle); p && !(p->error() > value))
            p->error(static_cast<float>(value));
    } else if (type == 41) {
        if (ParamCv3d* c = cv3dPtr(handle); c && !(c->error() > value))
            c->setError(value);
    } else if (type == 81 || type == 85) {
        if (ParamSrf* f = srfPtr(handle); f && !(f->error() > value))
            f->setError(value);
    }
    return 0;
}

double entityTolerance(int handle)
{
    const int type = edb_inq_type(handle);
    if (type < 0)
        return 0;
    switch (type) {
    case 1: {
        const Pt3d* p = pt3dPtr(handle);
        return p ? p->error() : 0;
    }
    case 41: {
        const ParamCv3d* c = cv3dPtr(handle);
        return c ? c->error() : 0;
    }
    case 81:
    case 85: {
        const ParamSrf* f = srfPtr(handle);
        return f ? f->error() : 0;
    }
    case 161: {
        int first = 0;
        return prof_inq_elems(handle, 1, &first) >= 1 ? entityTolerance(first) : 0;
    }
    case 151:
        return 0;
    default: {
        float b[6];
        if (edb_str_inq_bbox(handle, b) != 0 || b[0] > b[1])
            return 0;
        return boxRelTolerance(Box3d(b[0], b[1], b[2], b[3], b[4], b[5]), Zoda::erBP);
    }
    }
}
