#include "ui/display/entity_handles.h"

#include "ui/display/graph_attr.h"
#include "ui/graphics/display_elements.h"
#include "ui/graphics/ydl_builders.h"
#include "ui/seams/entity_handle_neighbours.h"

#include "model/edb/edb.h"
#include "model/params/yrp_store.h"
#include "model/seams/application_services.h"
#include "model/seams/assembly_neighbours.h"
#include "model/seams/undo_neighbours.h"
#include "model/seams/work_area.h"

#include "core/containers/array.h"
#include "kernel/base/box.h"
#include "kernel/base/kernel_options.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/conic.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/uv_plim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void (*srfDisplayIsoHook)(int handle, int isoFirst, int isoSecond) = nullptr;

namespace {

constexpr yrParameterCode EP_DISPLAY_ARC_CENTER = 5858;
constexpr int kTypePoint = 1;
constexpr int kTypeCurve = 41;
constexpr int kTypeSurface = 81;
constexpr int kTypeTrimmedSurface = 85;
constexpr int kTypeDomainEdge = 71;
constexpr int kTypeTrimCurve = 75;

void link(What* object, int handle)
{
    if (Geom* g = Geom::cast(object))
        g->applPtr(reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)));
    What::initObj(object);
    edb_str_set_what(handle, object);
}

// Takes a half-built entity out again: unposted, its object released and
// its mask marked deleted (the type it was being made as, negated).
void discard(int handle, int type)
{
    edb_str_unlink(handle);
    if (What* w = edb_str_inq_what(handle)) {
        edb_str_set_what(handle, nullptr);
        if (Geom* g = Geom::cast(w))
            g->applPtr(nullptr);
        What::deleteObj(w);
    }
    edb_str_set_mask(handle, -type);
}

// Closes whatever is open and discards the entity; the status passes.
int fail(int handle, int type, int status)
{
    edb_str_close();
    if (handle > 0)
        discard(handle, type);
    return status;
}

void drawNow(int)
{
    yr_view_redraw_all();
}

Mot3d motionFromRowMajor(const double m[16])
{
    const double v[12] = {m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10], m[3], m[7], m[11]};
    return Mot3d::fromEntries(v);
}

// The cached or new moved copy of an assembly temporary's leaf object;
// null when the leaf's object is not of the wanted kind.
template <class T>
T* resolveAssembly(AssyTempEnt* a)
{
    yrw_area_s* remembered = yrw_area_inquire();
    const bool drawing = remembered && remembered->kind == 1;
    std::vector<PlacementLevel> chain;
    double single[16];
    const int placed = drawing ? assyTempEntPlacementChain(a, chain) : assyTempEntPlacement(a, single);
    yrw_area_select(a->getWarea());
    What* leaf = edb_str_inq_what(a->getLeaf());
    T* typed = T::cast(leaf);
    Geom3d* copy = nullptr;
    if (typed && placed == 0)
        copy = Geom3d::cast(leaf->clone(0));
    yrw_area_select(remembered);
    if (!copy)
        return nullptr;
    if (!drawing) {
        copy->move(motionFromRowMajor(single));
    } else {
        for (int i = static_cast<int>(chain.size()) - 1; i >= 0; --i) {
            const PlacementLevel& l = chain[static_cast<std::size_t>(i)];
            const Vect3d v(l.fixed[0], l.fixed[1], l.fixed[2]);
            copy->move(Mot3d::fromEntries(l.motion));
            copy->transl(Vect3d(-v.x, -v.y, -v.z));
            copy->scale(l.scale);
            copy->transl(v);
        }
    }
    What::initObj(copy);
    a->what = copy;
    return T::cast(copy);
}

template <class T>
T* resolve(int id)
{
    if (id > 0)
        return T::cast(edb_str_inq_what(id));
    if (id == 0)
        return nullptr;
    TempEnt* e = getTempEnt(id);
    if (!e)
        return nullptr;
    const bool assembly = e->isKind(0);
    if (!assembly && !e->isKind(2))
        return nullptr;
    if (e->what)
        return T::cast(e->what);
    if (!assembly)
        return nullptr;
    return resolveAssembly<T>(static_cast<AssyTempEnt*>(e));
}

std::int16_t readShort(const unsigned char* p)
{
    std::int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The conic display data and its sample count.
struct ConicData {
    float c[3], a[3], b[3];
    double t0, t1;
    int samples;
};

ConicData conicData(const Conic3d& cv, double tol)
{
    ConicData d{};
    const Pt3d centre = cv.center(0);
    const Vers3d i = cv.versi(0), j = cv.versj(0);
    const double a = cv.semiaxa(), b = cv.semiaxb();
    const double c3[3] = {centre.x, centre.y, centre.z};
    const double i3[3] = {i.x, i.y, i.z};
    const double j3[3] = {j.x, j.y, j.z};
    for (int k = 0; k < 3; ++k) {
        d.c[k] = static_cast<float>(c3[k]);
        d.a[k] = static_cast<float>(a * i3[k]);
        d.b[k] = static_cast<float>(b * j3[k]);
    }
    d.t0 = cv.t0();
    d.t1 = cv.t1();
    double r = a;
    if (!Arc3d::cast(&cv) && b > a) {
        r = b;
        // An open ellipse that does not reach the wide part: the farther
        // end point decides.
        const double pi2 = M_PI / 2, eps = Zoda::epsP;
        const auto inside = [&](double t) { return t >= d.t0 - eps && t <= d.t1 + eps; };
        if (!inside(pi2) && !inside(pi2 - M_PI)) {
            Pt3d p0, p1;
            cv.evalPtDers(d.t0, &p0, nullptr, nullptr, nullptr, nullptr);
            cv.evalPtDers(d.t1, &p1, nullptr, nullptr, nullptr, nullptr);
            const auto dist = [&](const Pt3d& p) {
                return std::sqrt((p.x - c3[0]) * (p.x - c3[0]) + (p.y - c3[1]) * (p.y - c3[1])
                                 + (p.z - c3[2]) * (p.z - c3[2]));
            };
            r = std::max(dist(p0), dist(p1));
        }
    }
    d.samples = conicSampleCount(r, tol, d.t0, d.t1);
    return d;
}

} // namespace

// ---- curve attribute block ---------------------------------------------------------------------

std::vector<unsigned char> cvEntAttrsWrite(const CvEntAttrs& attrs)
{
    const auto n = static_cast<std::int16_t>(std::min<std::size_t>(attrs.lineType.size(), 32767));
    std::vector<unsigned char> out(10 + static_cast<std::size_t>(n));
    const auto count = static_cast<std::int16_t>(attrs.count);
    const auto flag = static_cast<std::int16_t>(attrs.flag);
    std::memcpy(&out[0], &count, 2);
    std::memcpy(&out[2], &n, 2);
    std::memcpy(&out[4], attrs.lineType.data(), static_cast<std::size_t>(n));
    std::memcpy(&out[4 + static_cast<std::size_t>(n)], &attrs.scale, 4);
    std::memcpy(&out[8 + static_cast<std::size_t>(n)], &flag, 2);
    return out;
}

CvEntAttrs cvEntAttrsRead(const void* data, int size)
{
    CvEntAttrs r;
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p || size < 2)
        return r;
    r.count = readShort(p);
    const int n = size >= 4 ? readShort(p + 2) : 0;
    if (n > 0 && n + 4 < size)
        r.lineType.assign(reinterpret_cast<const char*>(p + 4), static_cast<std::size_t>(n));
    const int at = std::max(n, 0);
    if (10 + at <= size) {
        std::memcpy(&r.scale, p + 4 + at, 4);
        r.flag = readShort(p + 8 + at);
    }
    return r;
}

int conicSampleCount(double r, double d, double t0, double t1)
{
    int n = 4;
    if (!(2 * d > r)) {
        const double step = 2 * std::acos(1 - d / r);
        const double q = std::ceil((t1 - t0) / step);
        n = q >= 1 ? (q < 1e6 ? static_cast<int>(q) : 1000000) : 1;
    }
    return std::min(n + 1, YDL_MAX_POINTS);
}

// ---- resolvers --------------------------------------------------------------------------------

What* whatPtr(int id)
{
    return id > 0 ? edb_str_inq_what(id) : nullptr;
}

ParamCvUV* cvUVPtr(int id)
{
    return id > 0 ? ParamCvUV::cast(edb_str_inq_what(id)) : nullptr;
}

ParamCv3d* cv3dPtr(int id)
{
    return resolve<ParamCv3d>(id);
}

ParamSrf* srfPtr(int id)
{
    return resolve<ParamSrf>(id);
}

Pt3d* pt3dPtr(int id)
{
    return resolve<Pt3d>(id);
}

// ---- curves -----------------------------------------------------------------------------------

int addCv3dEntity(What* object, int* id, int* index)
{
    *id = 0;
    ParamCv3d* cv = ParamCv3d::cast(object);
    if (!cv)
        return EDB_ERR_HANDLE;
    CvEntAttrs style;
    if (isDrawingWarea()) {
        const YrDisplaySettings& s = yrDisplaySettings();
        style.flag = s.lineTypeFlag;
        style.lineType = s.lineTypeName;
        style.scale = s.lineTypeScale;
    }
    const double tol = yrDisplaySettings().tolerance;
    const Conic3d* conic = style.flag && !style.lineType.empty() ? nullptr : Conic3d::cast(cv);
    ConicData cd{};
    Array<Pt3d> pts;
    int n = 0;
    if (conic) {
        cd = conicData(*conic, tol);
        style.count = cd.samples;
    } else {
        if (const Status st = cv->fitByPolyl(YDL_MAX_POINTS, n, pts, nullptr, tol))
            return st;
        n = std::min(n, YDL_MAX_POINTS);
        style.count = n;
    }
    const std::vector<unsigned char> record = cvEntAttrsWrite(style);
    int handle = 0;
    if (const int rc = edb_str_create(record.data(), static_cast<int>(record.size()), &handle, index))
        return rc;
    link(cv, handle);
    int mask = 0, extra = 0;
    ecomskatr(&mask, &extra);
    if (const int rc = edb_str_define(kTypeCurve, static_cast<std::uint32_t>(mask)))
        return fail(handle, kTypeCurve, rc);
    if (const int rc = edb_str_close())
        return fail(handle, kTypeCurve, rc);
    if (const int rc = edb_str_open(handle))
        return fail(handle, kTypeCurve, rc);
    int rc = 0;
    if (conic) {
        rc = ydl_add_conic(cd.c, cd.a, cd.b, cd.t0, cd.t1, cd.samples);
    } else {
        std::vector<float> f(3 * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            f[3 * static_cast<std::size_t>(i)] = static_cast<float>(pts[i].x);
            f[3 * static_cast<std::size_t>(i) + 1] = static_cast<float>(pts[i].y);
            f[3 * static_cast<std::size_t>(i) + 2] = static_cast<float>(pts[i].z);
        }
        rc = ltypePolyline(reinterpret_cast<const float(*)[3]>(f.data()), n, style.lineType.c_str(), style.scale,
                           style.flag);
    }
    if (rc == 0 && Arc3d::cast(cv) && yrp_giv(EP_DISPLAY_ARC_CENTER)) {
        const Pt3d c = Arc3d::cast(cv)->center(0);
        const float p[3] = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
        rc = ydl_add_marker_attr(2, 0);
        if (rc == 0)
            rc = ydl_add_marker(p);
    }
    if (rc)
        return fail(handle, kTypeCurve, rc);
    if (const int closed = edb_str_close())
        return fail(handle, kTypeCurve, closed);
    *id = handle;
    return 0;
}

int yrAddCv3d(ParamCv3d* cv, int draw, int& id)
{
    int index = 0;
    if (const int rc = addCv3dEntity(cv, &id, &index))
        return rc;
    if (const int rc = edb_str_post_display(id, index)) {
        discard(id, kTypeCurve);
        id = 0;
        return rc;
    }
    if (draw)
        drawNow(id);
    if (skEditMode())
        skEditAddEntity(id);
    return 0;
}

int yrAddCv3dSharp(ParamCv3d* cv, int draw, int& id, int sharp)
{
    // The polyline fit of curves on surfaces keeps their sharp points while
    // the switch is on; the scope puts back what it found.
    GKFitCvByPolyl_SharpPts_CvOnSrf mode;
    if (sharp)
        mode.enable();
    return yrAddCv3d(cv, draw, id);
}

// ---- points -----------------------------------------------------------------------------------

int yrAddIlPt(const Pt3d& pt, int& id, int& index, int marker)
{
    id = 0;
    int handle = 0;
    if (edb_str_create(nullptr, 0, &handle, &index) != 0)
        return 1;
    link(new Pt3d(pt), handle);
    YrDrawAttrs& attrs = yrCurrentDrawAttrs();
    const int width = attrs.width;
    attrs.width = 1;
    int mask = 0, extra = 0;
    ecomskatr(&mask, &extra);
    attrs.width = width;
    if (edb_str_define(kTypePoint, static_cast<std::uint32_t>(mask)) != 0)
        return fail(handle, kTypePoint, 1);
    int rc = marker ? ydl_add_marker_attr(2, 0) : 0;
    const float p[3] = {static_cast<float>(pt.x), static_cast<float>(pt.y), static_cast<float>(pt.z)};
    if (rc == 0)
        rc = ydl_add_marker(p);
    if (rc != 0 || edb_str_close() != 0)
        return fail(handle, kTypePoint, 1);
    id = handle;
    return 0;
}

int yrAddPt(const Pt3d& pt, int draw, int& id)
{
    int index = 0;
    if (const int rc = yrAddIlPt(pt, id, index, 0))
        return rc;
    const int posted = edb_str_post_display(id, index);
    if (draw)
        drawNow(id);
    if (posted) {
        discard(id, kTypePoint);
        id = 0;
    }
    return posted;
}

// ---- surfaces ---------------------------------------------------------------------------------

int addCvOnSrfEntity(ParamCvUV* cv, What** srf)
{
    int type = kTypeDomainEdge;
    if (const ParamCv2d* c2 = cv->cv2d()) {
        type = kTypeTrimCurve;
        if (const Line2d* line = Line2d::cast(c2)) {
            const ParamSrf* s = srf ? ParamSrf::cast(*srf) : nullptr;
            const Box2d box = s ? s->domain() : Box2d(0, 1, 0, 1);
            Pt2d p0, p1;
            line->evalPtDers(line->t0(), &p0, nullptr, nullptr, nullptr, nullptr);
            line->evalPtDers(line->t1(), &p1, nullptr, nullptr, nullptr, nullptr);
            const double eps = Zoda::epsP * (1 + std::max({std::fabs(box.u0()), std::fabs(box.u1()),
                                                           std::fabs(box.v0()), std::fabs(box.v1())}));
            const auto same = [eps](double a, double b) { return std::fabs(a - b) <= eps; };
            const bool onU = (same(p0.x, box.u0()) && same(p1.x, box.u0())) || (same(p0.x, box.u1()) && same(p1.x, box.u1()));
            const bool onV = (same(p0.y, box.v0()) && same(p1.y, box.v0())) || (same(p0.y, box.v1()) && same(p1.y, box.v1()));
            if (onU || onV)
                type = kTypeDomainEdge;
        }
    }
    int handle = 0, index = 0;
    if (const int rc = edb_str_create(nullptr, 0, &handle, &index))
        return rc;
    if (const int rc = edb_str_define(type, 0))
        return fail(handle, type, rc);
    if (const int rc = edb_str_close())
        return fail(handle, type, rc);
    link(cv, handle);
    return 0;
}

int createSrfEntity(What* object, EntGraphAttr* attrs, int* id, int* index)
{
    *id = 0;
    ParamSrf* srf = ParamSrf::cast(object);
    if (!srf)
        return EDB_ERR_HANDLE;
    const bool trimmed = srf->isPlim() != 0;
    const int srfType = trimmed ? kTypeTrimmedSurface : kTypeSurface;
    EntGraphAttr record = *attrs;
    record.marker = -1;
    int handle = 0;
    if (const int rc = edb_str_create(&record, trimmed ? int(sizeof record) : ENT_GRAPH_ATTR_UNTRIMMED, &handle, index))
        return rc;
    int mask = 0, extra = 0;
    ecomskatr(&mask, &extra);
    if (const int rc = edb_str_define(srfType, static_cast<std::uint32_t>(mask)))
        return fail(handle, srfType, rc);
    if (const int rc = edb_str_close())
        return fail(handle, srfType, rc);
    link(srf, handle);
    if (trimmed) {
        const UVPlim& plim = srf->plimR();
        What* owner = srf;
        for (int l = 0; l < plim.length(); ++l) {
            const auto* loop = dynamic_cast<const ChainUV*>(plim[l]);
            for (int c = 0; loop && c < loop->length(); ++c) {
                ParamCvUV* cv = (*loop)[c];
                if (cv && !cv->applPtr())
                    if (const int rc = addCvOnSrfEntity(cv, &owner))
                        return fail(handle, srfType, rc);
            }
        }
    }
    *id = handle;
    return 0;
}

int addSrfEntity(What* object, int* id, int* index)
{
    EntGraphAttr attrs;
    getCurrentGraphAttr(&attrs);
    if (const int rc = createSrfEntity(object, &attrs, id, index))
        return rc;
    const ParamSrf* srf = ParamSrf::cast(object);
    const YrDisplaySettings& s = yrDisplaySettings();
    attrs.isoFirst = srf->isRuledV(1, nullptr) ? 2 : s.isoFirst;
    attrs.isoSecond = srf->isRuledU(1, nullptr) ? 2 : s.isoSecond;
    if (srfDisplayIsoHook)
        srfDisplayIsoHook(*id, attrs.isoFirst, attrs.isoSecond);
    if (edb_str_open(*id) != 0 && ydl_str_begin() != 0)
        return fail(*id, srf->isPlim() ? kTypeTrimmedSurface : kTypeSurface, EDB_ERR_NOT_OPEN);
    const int rc = srfBuildDisplay(*id, srf->isPlim(), 1);
    edb_str_close();
    if (rc)
        return fail(*id, srf->isPlim() ? kTypeTrimmedSurface : kTypeSurface, rc);
    return 0;
}

namespace {
// Posts a new surface entity and draws it when asked; a failed posting
// takes the entity out again.
int postSurface(int& id, int index, int draw)
{
    if (const int rc = edb_str_post_display(id, index)) {
        discard(id, edb_inq_type(id));
        id = 0;
        return rc;
    }
    if (draw)
        drawNow(id);
    return 0;
}
} // namespace

int yrAddSrf(ParamSrf* srf, int draw, int& id)
{
    int index = 0;
    if (const int rc = addSrfEntity(srf, &id, &index))
        return rc;
    return postSurface(id, index, draw);
}

int addSrfEntityBare(PlaneSrf* srf, int draw, int* id)
{
    EntGraphAttr attrs;
    getCurrentGraphAttr(&attrs);
    int index = 0;
    if (const int rc = createSrfEntity(static_cast<What*>(srf), &attrs, id, &index))
        return rc;
    return postSurface(*id, index, draw);
}
