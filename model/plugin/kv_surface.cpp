#include "model/plugin/kv_surface.h"

#include "automation/document_model/kv_document.h"
#include "exchange/geometry/entity_add.h"
#include "kernel/algorithms/srf_split.h"
#include "kernel/base/box.h"
#include "kernel/base/geom.h"
#include "kernel/base/knots.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/curves/user_defined.h"
#include "kernel/surfaces/offs_srf.h"
#include "kernel/surfaces/rev_srf.h"
#include "kernel/surfaces/rul_srf.h"
#include "kernel/surfaces/tab_cyl_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/nurbs_cont.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/srf_utils.h"
#include "kernel/surfaces/uv_plim.h"
#include "kernel/surfaces/point_in_loop.h"
#include "core/containers/array.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "model/edb/edb.h"
#include "ui/display/entity_handles.h"
#include "model/params/yrp_store.h"
#include "model/plugin/doc_context_switch.h"
#include "model/plugin/kv_geom_values.h"
#include "model/plugin/kv_curve.h"
#include "model/seams/geom_object_services.h"
#include "model/undo/undo.h"
#include "topology/seams/entity_cells.h"
#include "model/undo/undo_record.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <vector>

namespace {
constexpr int kUndoSurfaceKind = 26;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

// The kind each surface property id belongs to; 0 for ids the surface
// object does not answer.
int propertyKind(int id)
{
    switch (id) {
    case 100129:
    case 100133:
    case 100134:
    case 100135:
        return 2;
    case 100136:
    case 100137:
    case 100138:
        return 1;
    case 100139:
    case 100140:
    case 100141:
    case 100142:
        return 4;
    case 100143:
    case 100144:
        return 6;
    case 100145:
    case 100146:
    case 100147:
    case 100148:
    case 100149:
    case 100150:
        return 5;
    case 100151:
    case 100152:
        return 7;
    case 100191:
    case 100192:
    case 100193:
    case 100194:
        return 100;
    default:
        return 0;
    }
}

// Vertices handed over in float buffers, widened once.
void widenVertices(int count, const std::vector<float>& p, const std::vector<float>& n, YrArray<Gpoint>& points,
                   YrArray<Gvector>& normals)
{
    points.resize(count);
    normals.resize(count);
    for (int i = 0; i < count; ++i) {
        points[i] = Gpoint(p[3 * i], p[3 * i + 1], p[3 * i + 2], Geom::tol());
        normals[i] = Gvector(n[3 * i], n[3 * i + 1], n[3 * i + 2], Geom::tol());
    }
}

// Origin and the two directions belong to planes and cylinders.
bool planeOrCylinderId(int id)
{
    return id == 100130 || id == 100131 || id == 100132;
}





// The geometry of each curve object's entity, found through lookup; false
// when one has none of that kind.
template <class T>
bool curveGeometries(const YrArray<YrCurveP>& curves, T* (*lookup)(int), std::vector<const T*>& out)
{
    for (int i = 0; i < curves.size(); ++i) {
        const T* c = curves[i] ? lookup(curves[i]->getId(nullptr)) : nullptr;
        if (!c)
            return false;
        out.push_back(c);
    }
    return true;
}

} // namespace

int KvSurface::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_SURFACE || KvGeomEntity::isA(type, status);
}

objType KvSurface::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_SURFACE;
}

void KvSurface::getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* status)
{
    out.resize(0);
    yrStatusSet(status, YR_PLACEHOLDER);
}

ParamSrf* KvSurface::surface(YrStatus* status) const
{
    What* w = geometry();
    if (!w || !w->isA(clParamSrf)) {
        yrStatusSet(status, YR_FAILED);
        return nullptr;
    }
    return static_cast<ParamSrf*>(w);
}

int KvSurface::kind(YrStatus* status) const
{
    const ParamSrf* s = surface(status);
    if (!s)
        return 0;
    switch (s->getDesc()) {
    case clPlaneSrf:
        return 1;
    case clCylSrf:
        return 2;
    case clCPntSrf:
        return 3;
    case clTabCylSrf:
        return 4;
    case clRevSrf:
        return 5;
    case clRulSrf:
        return 6;
    case clOffsSrf:
        return 7;
    case clBlendSrf:
        return 8;
    case clCoonsSrf:
        return 9;
    case clMonoDrivenSrf:
    case clBiDrivenSrf:
        return 10;
    case clUDSrf:
        return 100;
    default:
        return 0;
    }
}

#define KV_SURFACE_FRAME(neutral)      \
    yrStatusClear(status);             \
    DocContextSwitch sw(*this, 0);     \
    if (!sw.entered(status))           \
        return neutral;                \
    const ParamSrf* s = surface(status); \
    if (!s)                            \
        return neutral

bool KvSurface::flag(int (ParamSrf::*test)() const, YrStatus* status)
{
    KV_SURFACE_FRAME(false);
    return (s->*test)() != 0;
}

int KvSurface::getSurfaceType(YrStatus* status)
{
    KV_SURFACE_FRAME(0);
    return kind(status);
}

bool KvSurface::isTrimmed(YrStatus* status)
{
    return flag(&ParamSrf::isPlim, status);
}

bool KvSurface::isClosedU(YrStatus* status)
{
    return flag(&ParamSrf::isClosedU, status);
}

bool KvSurface::isClosedV(YrStatus* status)
{
    return flag(&ParamSrf::isClosedV, status);
}

void KvSurface::evaluate(double u, double v, Gpoint* point, Gvector* du, Gvector* dv, Gvector* normal,
                         YrStatus* status)
{
    for (Gvector* out : {du, dv, normal})
        if (out)
            *out = kvNoVector();
    if (point)
        *point = Gpoint(0, 0, 0, Geom::tol());
    KV_SURFACE_FRAME();
    const Box2d d = s->domain();
    Pt3d p;
    Vers3d n;
    Vect3d su, sv;
    const Status st = s->evalCore(map01(*s, Pt2d(u, v)), point ? &p : nullptr, normal ? &n : nullptr,
                                  du ? &su : nullptr, dv ? &sv : nullptr, nullptr, nullptr, nullptr);
    if (st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    if (point)
        *point = Gpoint(p.x, p.y, p.z, p.error());
    if (du)
        *du = kvOutVector(su * (d.u1() - d.u0()));
    if (dv)
        *dv = kvOutVector(sv * (d.v1() - d.v0()));
    if (normal)
        *normal = kvOutVector(n);
}

Gvector KvSurface::derivative(double u, double v, int order, bool inU, YrStatus* status)
{
    if (order <= 0) {
        yrStatusClear(status);
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return kvNoVector();
    }
    if (order == 1) {
        Gvector d = kvNoVector();
        evaluate(u, v, nullptr, inU ? &d : nullptr, inU ? nullptr : &d, nullptr, status);
        return d;
    }
    KV_SURFACE_FRAME(kvNoVector());
    const Box2d d = s->domain();
    const double k = std::pow(inU ? d.u1() - d.u0() : d.v1() - d.v0(), order);
    Pt3d p;
    Vect3d d1[2], d2[3], d3[4];
    if (order > 3) {
        yrStatusSet(status, YR_NOT_SUPPORTED);
        return kvNoVector();
    }
    if (const Status st = s->evalPtDers(map01(*s, Pt2d(u, v)), p, d1, d2, order == 3 ? d3 : nullptr, nullptr);
        st != 0) {
        yrStatusSet(status, YR_LOWER_LAYER, st);
        return kvNoVector();
    }
    if (order == 2)
        return kvOutVector((inU ? d2[0] : d2[2]) * k);
    return kvOutVector((inU ? d3[0] : d3[3]) * k);
}

Gvector KvSurface::getDerivativeU(double u, double v, int order, YrStatus* status)
{
    return derivative(u, v, order, true, status);
}

Gvector KvSurface::getDerivativeV(double u, double v, int order, YrStatus* status)
{
    return derivative(u, v, order, false, status);
}

void KvSurface::getLoops(YrArray<int>& curvesPerLoop, YrArray<YrCurveP>& curves, YrStatus* status)
{
    curvesPerLoop.resize(0);
    curves.resize(0);
    KV_SURFACE_FRAME();
    // An untrimmed surface gets a temporary domain of its four sides, whose
    // curves become new entities; a trimmed one's loop curves already are.
    const bool trimmed = s->isPlim() != 0;
    UVPlim* temporary = trimmed ? nullptr : creaUVPlimOrig(*s);
    const UVPlim* domain = trimmed ? s->plim() : temporary;
    if (!domain)
        return yrStatusSet(status, YR_LOWER_LAYER, 7003);
    std::vector<ParamCvUV*> all;
    curvesPerLoop.resize(domain->length());
    for (int i = 0; i < domain->length(); ++i) {
        const LoopUV* loop = (*domain)[i];
        curvesPerLoop[i] = loop ? loop->length() : 0;
        for (int j = 0; loop && j < loop->length(); ++j)
            all.push_back((*loop)[j]);
    }
    curves.resize(static_cast<int>(all.size()));
    What* support = const_cast<ParamSrf*>(s);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!trimmed)
            if (const int rc = addCvOnSrfEntity(all[i], &support)) {
                curves.resize(0);
                yrStatusSet(status, YR_LOWER_LAYER, rc);
                break;
            }
        YrCurveP object = kvInterfaceOf<YrCurveP>(kvObjectForEntity(getDocument(), yr_get_obj_id(all[i])));
        if (!object) {
            curves.resize(0);
            yrStatusSet(status, YR_FAILED);
            break;
        }
        curves[static_cast<int>(i)] = object;
    }
    if (temporary)
        What::delIfUnusd(temporary);
}

double KvSurface::getArea(YrStatus* status)
{
    KV_SURFACE_FRAME(0.0);
    const int h = handle();
    double area = 0.0, centroid[3];
    // A failing area service leaves 0.
    eco3_sarea_core(1, &h, &area, centroid);
    return area;
}

double KvSurface::getPartialArea(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0.0;
    if (uFrom > uTo)
        std::swap(uFrom, uTo);
    if (vFrom > vTo)
        std::swap(vFrom, vTo);
    YrDocument* doc = getDocument();
    // A trimmed copy of the entity in the same document, not displayed,
    // gives the area; the copy goes again.
    const int shown = doc->displayFlag();
    if (shown)
        doc->setDisplayFlag(0);
    double area = 0.0;
    YrObj* own = doc->getObject(handle(), status);
    YrObj* copied = own && (!status || status->value() == 0) ? doc->copyObject(own, status) : nullptr;
    if (own)
        own->Release();
    YrSurfaceP copy = kvInterfaceOf<YrSurfaceP>(copied);
    if (copy) {
        copy->trim(uFrom, uTo, vFrom, vTo, status);
        if (!status || status->value() == 0)
            area = copy->getArea(status);
        YrStatus ignored;
        doc->deleteObject(copy.get(), &ignored);
    } else if (!status || status->value() == 0) {
        yrStatusSet(status, YR_FAILED);
    }
    if (shown)
        doc->setDisplayFlag(shown);
    return area;
}

Gpoint KvSurface::getCentroid(YrStatus* status)
{
    KV_SURFACE_FRAME(Gpoint(0, 0, 0, Geom::tol()));
    const int h = handle();
    double area = 0.0, centroid[3] = {0, 0, 0};
    if (eco3_sarea_core(1, &h, &area, centroid))
        centroid[0] = centroid[1] = centroid[2] = 0.0;
    return Gpoint(centroid[0], centroid[1], centroid[2], Geom::tol());
}

int KvSurface::getBoundarySense(YrEntityP curve, YrStatus* status)
{
    KV_SURFACE_FRAME(0);
    if (!sget_rel_cell(handle()) || !curve) {
        yrStatusSet(status, YR_FAILED);
        return 0;
    }
    // Faces have cells only with the topology store, whose bounds are not
    // readable yet.
    yrStatusSet(status, YR_LOWER_LAYER, kGeomServiceAbsent);
    return 0;
}

void KvSurface::getEdgeUses(YrEntityP edge, YrArray<YrCurveP>& uses, YrArray<int>& senses, YrStatus* status)
{
    uses.resize(0);
    senses.resize(0);
    KV_SURFACE_FRAME();
    if (!sget_rel_cell(handle()) || !edge || !sget_rel_cell(edge->getId(nullptr)))
        return yrStatusSet(status, YR_FAILED);
    yrStatusSet(status, YR_LOWER_LAYER, kGeomServiceAbsent);
}

bool KvSurface::isPlanar(Gpoint* origin, Gvector* normal, YrStatus* status)
{
    KV_SURFACE_FRAME(false);
    PlaneData plane;
    if (s->isPlanarWithCoef(plane) != ptPlanar)
        return false;
    if (origin) {
        const Pt3d o = plane.orig();
        *origin = Gpoint(o.x, o.y, o.z, o.error());
    }
    if (normal)
        *normal = kvOutVector(plane.normal());
    return true;
}

bool KvSurface::isDegenU0(YrStatus* status)
{
    return flag(&ParamSrf::isDegenU0, status);
}

bool KvSurface::isDegenV0(YrStatus* status)
{
    return flag(&ParamSrf::isDegenV0, status);
}

bool KvSurface::isDegenU1(YrStatus* status)
{
    return flag(&ParamSrf::isDegenU1, status);
}

bool KvSurface::isDegenV1(YrStatus* status)
{
    return flag(&ParamSrf::isDegenV1, status);
}

bool KvSurface::getAxis(Gvector* direction, YrStatus* status)
{
    KV_SURFACE_FRAME(false);
    Line3d axis;
    Vers3d ref;
    double radius = 0, length = 0;
    if (!(s->computeSrfAxis(axis, ref, radius, length, nullptr) & 1))
        return false;
    if (direction) {
        Pt3d p;
        Vect3d d;
        axis.eval(axis.t0(), p, d);
        const double n = d.norm();
        *direction = n > 0 ? kvOutVector(d / n) : kvNoVector();
    }
    return true;
}

void KvSurface::getCurvature(double u, double v, double& k1, Gvector* dir1, double& k2, Gvector* dir2,
                             double* gaussian, double& kU, double& kV, YrStatus* status)
{
    k1 = k2 = kU = kV = 0.0;
    KV_SURFACE_FRAME();
    const Pt2d uv = map01(*s, Pt2d(u, v));
    Vers3d a, b;
    const Status st = s->kurv(uv, k1, k2, nullptr, gaussian, nullptr, nullptr, &a, &b);
    const int code = static_cast<int>(st);
    if (code == 20017 || code == -1 || s->dirKurv(uv, Vect2d(1, 0), kU) != 0 ||
        s->dirKurv(uv, Vect2d(0, 1), kV) != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, code);
    if (dir1)
        *dir1 = kvOutVector(a);
    if (dir2)
        *dir2 = kvOutVector(b);
}

void KvSurface::projectWith(const Pt3d& p, const Vers3d* dir, Gpoint& foot, double& u, double& v,
                            int onSurfaceOnly, YrStatus* status)
{
    KV_SURFACE_FRAME();
    PSPt res(s);
    const PSMode mode = onSurfaceOnly ? psmDomain : psmExtended;
    const Status st = dir ? s->projDir(p, *dir, res, nullptr, mode) : s->proj(p, res, nullptr, mode, p.error());
    const int code = static_cast<int>(st);
    if (code != 0 && !(code == 9002 && !onSurfaceOnly))
        return yrStatusSet(status, YR_LOWER_LAYER, code);
    const Pt2d st01 = mapTo01(*s, Pt2d(res.uv.u(), res.uv.v()));
    u = st01.x;
    v = st01.y;
    foot = Gpoint(res.pt.x, res.pt.y, res.pt.z, res.pt.error());
}

void KvSurface::projectPoint(double x, double y, double z, double error, Gpoint& foot, double& u, double& v,
                             int onSurfaceOnly, YrStatus* status)
{
    projectWith(Pt3d(x, y, z, error), nullptr, foot, u, v, onSurfaceOnly, status);
}

void KvSurface::projectPointAlong(double x, double y, double z, double error, double dx, double dy, double dz,
                                  Gpoint& foot, double& u, double& v, int onSurfaceOnly, YrStatus* status)
{
    if (dx == 0.0 && dy == 0.0 && dz == 0.0) {
        yrStatusClear(status);
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    }
    const Vers3d dir(dx, dy, dz);
    projectWith(Pt3d(x, y, z, error), &dir, foot, u, v, onSurfaceOnly, status);
}

void KvSurface::getCornerPoints(YrArray<Gpoint>& points, YrStatus* status)
{
    points.resize(0);
    KV_SURFACE_FRAME();
    // A trimmed surface: the start of every loop curve in loop order; an
    // untrimmed one: the four corners of its domain.
    std::vector<Pt2d> corners;
    if (const UVPlim* domain = s->isPlim() ? s->plim() : nullptr) {
        for (int i = 0; i < domain->length(); ++i)
            for (int j = 0; (*domain)[i] && j < (*domain)[i]->length(); ++j) {
                PtUV start;
                if (const Status st = get1stEnd(*(*(*domain)[i])[j], start); st != 0)
                    return yrStatusSet(status, YR_LOWER_LAYER, st);
                corners.push_back(start.pt2d());
            }
    } else {
        Pt2d box[4];
        boxVertexes(s->domain(), box);
        corners.assign(box, box + 4);
    }
    const int n = static_cast<int>(corners.size());
    points.resize(n);
    for (int i = 0; i < n; ++i) {
        Pt3d p;
        if (const Status st = s->eval(corners[static_cast<std::size_t>(i)], p); st != 0) {
            points.resize(0);
            return yrStatusSet(status, YR_LOWER_LAYER, st);
        }
        points[i] = Gpoint(p.x, p.y, p.z, p.error());
    }
}

// ---- properties --------------------------------------------------------------------------
const ParamSrf* KvSurface::propertySurface(int id, YrStatus* status) const
{
    const int k = kind(status);
    if (status && status->value())
        return nullptr;
    const bool fits = planeOrCylinderId(id) ? (k == 1 || k == 2) : k == propertyKind(id);
    if (!fits) {
        yrStatusSet(status, YR_NOT_APPLICABLE);
        return nullptr;
    }
    return surface(status);
}

double KvSurface::getDouble(int id, YrStatus* status)
{
    if (!propertyKind(id) || planeOrCylinderId(id))
        return KvGeomEntity::getDouble(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0.0;
    const ParamSrf* s = propertySurface(id, status);
    if (!s)
        return 0.0;
    const Box2d d = s->domain();
    switch (id) {
    case kPropSrfRadius:
        return s->isA(clCylSrf) ? static_cast<const CylSrf*>(s)->radius() : 0.0;
    case kPropSrfStartAngle:
    case 100149:
        return d.u0() * kDegPerRad;
    case kPropSrfEndAngle:
    case 100150:
        return d.u1() * kDegPerRad;
    case kPropSrfLength:
        return s->isA(clCylSrf) ? static_cast<const CylSrf*>(s)->length() : 0.0;
    case kPropSrfWidth:
        return d.u1() - d.u0();
    case kPropSrfHeight:
        return d.v1() - d.v0();
    case 100191:
        return d.u0();
    case 100192:
        return d.u1();
    case 100193:
        return d.v0();
    case 100194:
        return d.v1();
    case 100139:
    case 100140: {
        double l1 = 0.0, l2 = 0.0;
        static_cast<const TabCylSrf*>(s)->getLengths(l1, l2);
        return id == 100139 ? l1 : l2;
    }
    case 100151:
        return static_cast<const OffsSrf*>(s)->offset();
    default:
        yrStatusSet(status, YR_NOT_SUPPORTED);
        return 0.0;
    }
}

void KvSurface::setDouble(int id, double value, YrStatus* status)
{
    if (!propertyKind(id) || planeOrCylinderId(id) || id >= 100191)
        return KvGeomEntity::setDouble(id, value, status);
    yrStatusClear(status);
    if (id == 100151)
        return yrStatusSet(status, YR_READ_ONLY);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamSrf* s = propertySurface(id, status);
    if (!s)
        return;
    if (id == kPropSrfRadius) {
        if (!s->isA(clCylSrf))
            return yrStatusSet(status, YR_NOT_SUPPORTED);
        store(changedCopy(*static_cast<const CylSrf*>(s), status,
                          [&](CylSrf& c) { return c.radius(value), 0; }),
              true, status);
        return;
    }
    // Domain properties (the lengths of a tabulated cylinder are its v
    // range too): a trimmed surface keeps its trimming.
    if (s->isPlim())
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    if (id == 100139 || id == 100140) {
        // One of the two lengths along the direction; the other is kept.
        store(changedCopy(*static_cast<const TabCylSrf*>(s), status,
                          [&](TabCylSrf& k) {
                              double l1 = 0.0, l2 = 0.0;
                              k.getLengths(l1, l2);
                              k.setLengths(id == 100139 ? value : l1, id == 100140 ? value : l2);
                              return 0;
                          }),
              true, status);
        return;
    }
    const Box2d d = s->domain();
    double u0 = d.u0(), u1 = d.u1(), v0 = d.v0(), v1 = d.v1();
    switch (id) {
    case kPropSrfStartAngle:
    case 100149:
        u0 = value * kRadPerDeg;
        break;
    case kPropSrfEndAngle:
    case 100150:
        u1 = value * kRadPerDeg;
        break;
    case kPropSrfLength:
    case kPropSrfHeight:
        v1 = v0 + value;
        break;
    case kPropSrfWidth:
        u1 = u0 + value;
        break;
    default:
        break;
    }
    const Box2d box(u0, u1, v0, v1);
    store(changedCopy(*s, status, [&](ParamSrf& k) { return static_cast<int>(k.trimOrExt(box, 0)); }), true,
          status);
}

Gpoint KvSurface::getPoint(int id, YrStatus* status)
{
    if (id != kPropSrfOrigin && id != 100145)
        return KvGeomEntity::getPoint(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return Gpoint(0, 0, 0, Geom::tol());
    const ParamSrf* s = propertySurface(id, status);
    if (!s)
        return Gpoint(0, 0, 0, Geom::tol());
    if (s->isA(clPlaneSrf))
        return kvOutPoint(static_cast<const PlaneSrf*>(s)->orig());
    if (s->isA(clCylSrf))
        return kvOutPoint(static_cast<const CylSrf*>(s)->orig(1));
    if (id == 100145)
        return kvOutPoint(static_cast<const RevSrf*>(s)->origin());
    yrStatusSet(status, YR_NOT_SUPPORTED);
    return Gpoint(0, 0, 0, Geom::tol());
}

void KvSurface::setPoint(int id, const Gpoint& value, YrStatus* status)
{
    if (id != kPropSrfOrigin && id != 100145)
        return KvGeomEntity::setPoint(id, value, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (propertySurface(id, status))
        yrStatusSet(status, YR_READ_ONLY);
}

Gvector KvSurface::getVector(int id, YrStatus* status)
{
    const bool ours = id == kPropSrfFirstDir || id == kPropSrfSecondDir || id == kPropSrfNormal || id == 100141 ||
                      id == 100147 || id == 100148;
    if (!ours)
        return KvGeomEntity::getVector(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return kvNoVector();
    const ParamSrf* s = propertySurface(id, status);
    if (!s)
        return kvNoVector();
    if (s->isA(clPlaneSrf) && id != 100141 && id != 100147 && id != 100148) {
        const auto* p = static_cast<const PlaneSrf*>(s);
        if (id == kPropSrfNormal)
            return kvOutVector(p->norm());
        Vers3d u, v;
        p->getVers(u, v);
        return kvOutVector(id == kPropSrfFirstDir ? u : v);
    }
    if (s->isA(clCylSrf) && (id == kPropSrfFirstDir || id == kPropSrfSecondDir)) {
        Arc3d* base = static_cast<const CylSrf*>(s)->base1(bfAsSurface, 1, 1);
        const Vers3d v = id == kPropSrfFirstDir ? base->versi(1) : base->versj(1);
        What::delIfUnusd(base);
        return kvOutVector(v);
    }
    if (id == 100141)
        return kvOutVector(static_cast<const TabCylSrf*>(s)->vers());
    if (id == 100147)
        return kvOutVector(static_cast<const RevSrf*>(s)->axisDir());
    if (id == 100148) {
        // The reference direction that comes with the surface's axis.
        Line3d axis;
        Vers3d ref;
        double a = 0.0, b = 0.0;
        s->computeSrfAxis(axis, ref, a, b, nullptr);
        return kvOutVector(ref);
    }
    yrStatusSet(status, YR_NOT_SUPPORTED);
    return kvNoVector();
}

void KvSurface::setVector(int id, const Gvector& value, YrStatus* status)
{
    const bool ours = id == kPropSrfFirstDir || id == kPropSrfSecondDir || id == kPropSrfNormal || id == 100141 ||
                      id == 100147 || id == 100148;
    if (!ours)
        return KvGeomEntity::setVector(id, value, status);
    yrStatusClear(status);
    yrStatusSet(status, YR_READ_ONLY);
}

YrEntityP KvSurface::getEntity(int id, YrStatus* status)
{
    const bool ours = id == 100142 || id == 100143 || id == 100144 || id == 100146 || id == 100152;
    if (!ours)
        return KvGeomEntity::getEntity(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return YrEntityP();
    const ParamSrf* s = propertySurface(id, status);
    if (!s)
        return YrEntityP();
    // Each call adds a new entity holding its own copy of the component.
    What* component = nullptr;
    switch (id) {
    case 100142:
        component = static_cast<const TabCylSrf*>(s)->baseCrv();
        break;
    case 100143:
        component = static_cast<const RulSrf*>(s)->cv1();
        break;
    case 100144:
        component = static_cast<const RulSrf*>(s)->cv2();
        break;
    case 100146:
        component = static_cast<const RevSrf*>(s)->genCurve();
        break;
    default:
        component = static_cast<const OffsSrf*>(s)->baseSrf();
        break;
    }
    return addAsEntity(component, status);
}

void KvSurface::setEntity(int id, YrEntityP value, YrStatus* status)
{
    const bool ours = id == 100142 || id == 100143 || id == 100144 || id == 100146 || id == 100152;
    if (!ours)
        return KvGeomEntity::setEntity(id, value, status);
    yrStatusClear(status);
    yrStatusSet(status, YR_READ_ONLY);
}

// ---- edits -------------------------------------------------------------------------------
bool KvSurface::store(ParamSrf* copy, bool touchHistory, YrStatus* status)
{
    if (!copy)
        return false;
    const int flag = displayFlag();
    const int h = handle();
    return commitEdit(kUndoSurfaceKind, touchHistory, copy, status,
                      [&](What* c) { return entReplaceSrf(static_cast<ParamSrf*>(c), flag, h, 0); });
}

template <class Change>
void KvSurface::nurbsEdit(Change&& change, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const int k = kind(status);
    if (status && status->value())
        return;
    if (k != 3)
        return yrStatusSet(status, YR_NOT_APPLICABLE);
    store(changedCopy(*surface(status), status, [&](ParamSrf& s) { return static_cast<int>(change(s)); }), true,
          status);
}

void KvSurface::reverseU(YrStatus* status)
{
    nurbsEdit([](ParamSrf& s) { return s.reverseUOrV(0); }, status);
}

void KvSurface::reverseV(YrStatus* status)
{
    nurbsEdit([](ParamSrf& s) { return s.reverseUOrV(1); }, status);
}

void KvSurface::exchangeUV(YrStatus* status)
{
    nurbsEdit([](ParamSrf& s) { return s.exchangeUV(); }, status);
}

namespace {
// Clones of the curves ordered into one closed chain, each turned to run
// along it; false when the curves form anything else. The entities'
// curves are not touched: the kernel's chaining works on copies of their
// 2D curves.
bool closedChain(const std::vector<const ParamCvUV*>& src, std::vector<ParamCvUV*>& ordered)
{
    PList<ParamCv2d*> planar;
    std::map<ParamCv2d*, std::size_t> index;
    for (std::size_t i = 0; i < src.size(); ++i) {
        ParamCv2d* base = getOrCreaCv2d(*src[i]);
        if (!base)
            continue;
        What::initObj(base);
        auto* c = static_cast<ParamCv2d*>(What::initObj(base->clone(0)));
        What::deleteObj(base);
        planar.append(c);
        index[c] = i;
    }
    PList<PList<ParamCv2d*>*> chains;
    List<int> closed;
    gkFindChains(planar, chains, closed);
    const bool one = planar.length() == static_cast<int>(src.size()) && chains.length() == 1 && closed[0] == 1 &&
                     chains[0]->length() == static_cast<int>(src.size());
    if (one)
        for (int k = 0; k < chains[0]->length(); ++k) {
            ParamCv2d* c = (*chains[0])[k];
            const ParamCvUV& from = *src[index[c]];
            // A copy that the chaining turned round starts at the
            // original's end.
            Pt2d a0, a1, b0, b1;
            getEnds(*c, a0, a1);
            PtUV p0, p1;
            from.eval(from.t0(), p0);
            from.eval(from.t1(), p1);
            auto* copy = static_cast<ParamCvUV*>(from.clone(0));
            const Pt2d s0 = p0.pt2d(), s1 = p1.pt2d();
            const double toStart = std::hypot(a0.x - s0.x, a0.y - s0.y);
            const double toEnd = std::hypot(a0.x - s1.x, a0.y - s1.y);
            if (toEnd < toStart)
                copy->reverse();
            ordered.push_back(copy);
        }
    for (int k = 0; k < chains.length(); ++k)
        delete chains[k];
    for (int k = 0; k < planar.length(); ++k)
        What::deleteObj(planar[k]);
    return one;
}
}

void KvSurface::addLoop(const YrArray<YrCurveP>& curves, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamSrf* s = surface(status);
    if (!s)
        return;
    std::vector<const ParamCvUV*> src;
    if (!curveGeometries(curves, cvUVPtr, src))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    std::vector<ParamCvUV*> ordered;
    if (src.empty() || !closedChain(src, ordered)) {
        for (ParamCvUV* c : ordered)
            What::delIfUnusd(c);
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    }
    PList<ParamCvUV*> list;
    for (ParamCvUV* c : ordered)
        list.append(c);
    auto* loop = new LoopUV(list);
    // A new outer border runs counter-clockwise, a hole clockwise.
    const bool trimmed = s->isPlim() != 0;
    const bool ccw = loop->ccw() == fzTrue;
    if (trimmed ? ccw : !ccw)
        loop->reverse();
    UVPlim* domain = nullptr;
    if (trimmed) {
        // The current loops are copied: sharing them with the surface the
        // store releases would leave them tied to it.
        domain = new UVPlim(*s->plim(), 0);
        domain->append(loop);
    } else {
        domain = new UVPlim(loop);
    }
    store(changedCopy(*s, status, [&](ParamSrf& k) { return k.plim(domain), 0; }), false, status);
}

void KvSurface::trimToBoundary(YrArray<YrCurveP>& curves, YrStatus* status)
{
    yrStatusClear(status);
    if (isTrimmed(status))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    if (status && status->value())
        return;
    YrArray<int> perLoop;
    getLoops(perLoop, curves, status);
    if (status && status->value())
        return;
    if (perLoop.size() < 1 || curves.size() != perLoop[0])
        return yrStatusSet(status, YR_FAILED);
    addLoop(curves, status);
}

void KvSurface::untrim(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamSrf* s = surface(status);
    if (!s)
        return;
    store(changedCopy(*s, status, [](ParamSrf& k) { return k.unPlim(), 0; }), false, status);
}

void KvSurface::convertToNurbs(int force, int nU, int nV, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const int k = kind(status);
    if (status && status->value())
        return;
    const ParamSrf* s = surface(status);
    if (!s)
        return;
    int mode = 0;
    if (k == 3) {
        const auto* n = static_cast<const CPntSrf*>(s);
        if (!force && !((nU || nV) && (nU < n->npU() || nV < n->npV())))
            return;
        mode = 2;
    }
    const double tol = kvConversionTolerance();
    Status st{};
    double reached = 0;
    CPntSrf* made = s->convPlimToNurbs(tol, st, reached, 1, nU, nV, mode, 0, 1);
    const int code = static_cast<int>(st);
    if (!made || (code != 0 && code != 20044)) {
        if (made)
            What::delIfUnusd(made);
        return yrStatusSet(status, YR_LOWER_LAYER, code ? code : 1);
    }
    if (store(made, false, status) && code == 20044)
        yrStatusSet(status, YR_LOWER_LAYER, code);
}

namespace {
// The sample fractions of a curve tested against the surface.
constexpr double kOnSurfaceSamples[3] = {0.05, 0.50, 0.95};

// True when every sample of every curve projects onto the surface within
// the larger of the two points' errors.
bool curvesLieOn(const ParamSrf& s, const std::vector<const ParamCv3d*>& cvs)
{
    for (const ParamCv3d* c : cvs)
        for (double f : kOnSurfaceSamples) {
            Pt3d p;
            if (c->eval(c->t0() + f * (c->t1() - c->t0()), p) != stOk)
                return false;
            PSPt res(&s);
            const int code = static_cast<int>(s.proj(p, res, nullptr, psmExtended, p.error()));
            if (code != 0 && code != 9002)
                return false;
            if (!(std::sqrt(sqdist(p, res.pt)) < std::max(p.error(), res.pt.error())))
                return false;
        }
    return true;
}
}

void KvSurface::trimByCurves(double x, double y, double z, double error, const YrArray<YrCurveP>& curves,
                             YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamSrf* s = surface(status);
    if (!s)
        return;
    std::vector<const ParamCv3d*> cvs;
    if (!curveGeometries(curves, cv3dPtr, cvs) || cvs.empty())
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    // The keep point's parameters on the surface (inside its domain).
    const Pt3d keep(x, y, z, error);
    PSPt at(s);
    if (s->proj(keep, at, nullptr, psmDomain, keep.error()) != stOk)
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    // Curves off the surface are projected along its normal at the keep
    // point; curves on it need no direction.
    Pt3d foot;
    Vers3d normal;
    const bool haveNormal = s->eval(Pt2d(at.uv.u(), at.uv.v()), foot, normal) == stOk;
    Vers3d* dir = haveNormal && !curvesLieOn(*s, cvs) ? &normal : nullptr;
    PArray<const Poxable3d*> objs(static_cast<int>(cvs.size()));
    for (std::size_t i = 0; i < cvs.size(); ++i)
        objs[static_cast<int>(i)] = cvs[i];
    PList<UVPlim*> domains;
    const int code = static_cast<int>(gkSrfTrimBound(*s, objs, dir, domains, 0, nullptr));
    if (code)
        yrStatusSet(status, YR_LOWER_LAYER, code);
    // The first candidate holding the keep point becomes the domain; the
    // others are released.
    UVPlim* chosen = nullptr;
    for (int i = 0; i < domains.length(); ++i) {
        UVInData in;
        if (!chosen && domains[i]->testIn(at.uv, in) == stOk && in.pos == uvInside)
            chosen = domains[i];
        else
            What::delIfUnusd(domains[i]);
    }
    if (!chosen)
        return;
    YrStatus stored;
    store(changedCopy(*s, &stored, [&](ParamSrf& k) { return k.plim(chosen), 0; }), true, &stored);
    if (stored.value())
        yrStatusSet(status, stored.value(), stored.yrError());
}

void KvSurface::split(YrArray<YrSurfaceP>& pieces, double t, int inU, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamSrf* s = surface(status);
    if (!s)
        return;
    if (!(t > 0.0 && t < 1.0))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    // The cut works on a NURBS copy; the entity's own surface is not touched.
    CPntSrf* nurbs = nullptr;
    if (s->isA(clCPntSrf)) {
        nurbs = static_cast<CPntSrf*>(s->clone(0));
    } else {
        Status st{};
        double reached = 0;
        nurbs = s->convPlimToNurbs(kvConversionTolerance(), st, reached, 1, 0, 0, 0, 0, 1);
        if (!nurbs || (st != stOk && static_cast<int>(st) != 20044)) {
            if (nurbs)
                What::delIfUnusd(nurbs);
            return yrStatusSet(status, YR_LOWER_LAYER, static_cast<int>(st) ? static_cast<int>(st) : 1);
        }
    }
    What::initObj(nurbs);
    const Box2d d = nurbs->domain();
    const double c = inU ? d.u0() + t * (d.u1() - d.u0()) : d.v0() + t * (d.v1() - d.v0());
    PList<CPntSrf*> made;
    const int code = static_cast<int>(gkSrfSplitPar(*nurbs, inU ? 0 : 1, c, made));
    What::deleteObj(nurbs);
    if (code || made.length() == 0) {
        for (int i = 0; i < made.length(); ++i)
            What::delIfUnusd(made[i]);
        return yrStatusSet(status, YR_LOWER_LAYER, code ? code : 1);
    }
    // One undo step creates every piece; a failing add takes the step and
    // the pieces added so far away again.
    const int depth = kvUndoDepth();
    if (KvDocument* doc = kvDocumentOfObject(*this))
        doc->beginUndoStep(6, kUndoSurfaceKind, status);
    if (status && status->value()) {
        for (int k = 0; k < made.length(); ++k)
            What::delIfUnusd(made[k]);
        return;
    }
    const int first = pieces.size();
    int i = 0;
    for (; i < made.length(); ++i) {
        YrEntityP e = addAsEntity(made[i], status);
        if (!e)
            break;
        int h = e->getId(nullptr);
        yr_undo_rec_ids(1, 1, &h);
        pieces.resize(pieces.size() + 1);
        pieces[pieces.size() - 1] = YrSurfaceP(dynamic_cast<YrSurface*>(e.get()));
    }
    if (i == made.length())
        return;
    // The pieces after the failing one were never added.
    for (++i; i < made.length(); ++i)
        What::delIfUnusd(made[i]);
    if (const int extra = kvUndoDepth() - depth; extra > 0) {
        yr_undo_n(extra);
        yr_redo_clear();
    }
    pieces.resize(first);
}

void KvSurface::changeBox(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status)
{
    if (uFrom > uTo)
        std::swap(uFrom, uTo);
    if (vFrom > vTo)
        std::swap(vFrom, vTo);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamSrf* s = surface(status);
    if (!s)
        return;
    const Box2d d = s->domain();
    const double du = d.u1() - d.u0(), dv = d.v1() - d.v0();
    const Box2d box(d.u0() + du * uFrom, d.u0() + du * uTo, d.v0() + dv * vFrom, d.v0() + dv * vTo);
    store(changedCopy(*s, status,
                      [&](ParamSrf& k) {
                          return static_cast<int>(k.isA(clCPntSrf) ? static_cast<CPntSrf&>(k).trimCPnts(box, 0)
                                                                   : k.trimOrExt(box, 0));
                      }),
          true, status);
}

void KvSurface::trim(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status)
{
    yrStatusClear(status);
    for (double x : {uFrom, uTo, vFrom, vTo})
        if (!(x >= 0.0 && x <= 1.0))
            return yrStatusSet(status, YR_NOT_AVAILABLE);
    changeBox(uFrom, uTo, vFrom, vTo, status);
}

void KvSurface::extend(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status)
{
    yrStatusClear(status);
    for (double x : {uFrom, uTo, vFrom, vTo})
        if (x > 0.0 && x < 1.0)
            return yrStatusSet(status, YR_NOT_AVAILABLE);
    changeBox(uFrom, uTo, vFrom, vTo, status);
}

void KvSurface::setMove(const Gmatrix& move, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamSrf* s = surface(status);
    if (!s)
        return;
    if (isReferenced(status))
        return yrStatusSet(status, YR_NOT_APPLICABLE);
    if (status && status->value())
        return;
    // Moved on a copy: the undo step records the surface before the move.
    const Transf3d t = kvTransfOf(move);
    store(changedCopy(*s, status, [&](ParamSrf& k) { return k.transf(t), 0; }), true, status);
}

KvObj* KvSurface::clone(YrDocument* target, YrStatus* status)
{
    const int h = copyInto(target, clParamSrf, kUndoSurfaceKind, status,
                           [](What* c, int flag, int& h) { return yrAddSrf(static_cast<ParamSrf*>(c), flag, h); });
    if (!h)
        return nullptr;
    auto* made = new KvSurface;
    made->init(target, h);
    return made;
}

// ---- NURBS data --------------------------------------------------------------------------
CPntSrf* KvSurface::workingNurbs(YrStatus* status) const
{
    const What* nurbs = surfaceOfKind(3, status);
    if (!nurbs)
        return nullptr;
    // A query never changes the stored surface: restrictions work on a copy.
    auto* work = static_cast<CPntSrf*>(nurbs->clone(0));
    const Box2d d = work->domain();
    if (boxCompare(d, work->knotsBox()) != 7) {
        work->unPlim();
        if (const Status st = work->trimCPnts(d, 1); st != 0) {
            What::delIfUnusd(work);
            yrStatusSet(status, YR_LOWER_LAYER, st);
            return nullptr;
        }
    }
    return work;
}

void KvSurface::getNurbsData(int& orderV, int& orderU, int& npV, int& npU, YrArray<double>& poles, int& nkV,
                             YrArray<double>& knotsV, int& nkU, YrArray<double>& knotsU, YrArray<double>& weights,
                             YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    CPntSrf* work = workingNurbs(status);
    if (!work)
        return;
    orderU = work->nU() + 1;
    orderV = work->nV() + 1;
    npU = work->npU();
    npV = work->npV();
    BiArray<Pt3d>* net = work->ctrlPts();
    poles.resize(npU * npV * 3);
    for (int r = 0; r < npV; ++r)
        for (int c = 0; c < npU; ++c) {
            const Pt3d& p = (*net)(r, c);
            poles[(r * npU + c) * 3] = p.x;
            poles[(r * npU + c) * 3 + 1] = p.y;
            poles[(r * npU + c) * 3 + 2] = p.z;
        }
    delete net;
    Array<double>* ku = work->knotsU();
    Array<double>* kv = work->knotsV();
    kvFullKnots(*ku, knotsU);
    kvFullKnots(*kv, knotsV);
    delete ku;
    delete kv;
    nkU = knotsU.size();
    nkV = knotsV.size();
    weights.resize(0);
    if (work->isRational()) {
        BiArray<double>* w = work->weights();
        weights.resize(npU * npV);
        for (int r = 0; r < npV; ++r)
            for (int c = 0; c < npU; ++c)
                weights[r * npU + c] = (*w)(r, c);
        delete w;
    }
    What::delIfUnusd(work);
}

void KvSurface::setNurbsData(int orderV, int orderU, int npV, int npU, const YrArray<double>& poles, int nkV,
                             const YrArray<double>& knotsV, int nkU, const YrArray<double>& knotsU,
                             const YrArray<double>& weights, YrStatus* status)
{
    yrStatusClear(status);
    const int n = npU * npV;
    if (npU <= 1 || npV <= 1 || orderU < 0 || orderV < 0 || nkU <= 1 || nkV <= 1 || poles.size() < n * 3 ||
        knotsU.size() < nkU || knotsV.size() < nkV || (weights.size() != 0 && weights.size() < n))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    for (int i = 0; i < weights.size() && i < n; ++i)
        if (!(weights[i] > 0.0))
            return yrStatusSet(status, YR_NOT_AVAILABLE);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const int k = kind(status);
    if (status && status->value())
        return;
    if (k != 3)
        return yrStatusSet(status, YR_NOT_APPLICABLE);
    const int degU = orderU - 1, degV = orderV - 1;
    Array<double> ku, kv;
    if (degU < 1 || degV < 1 || !kvCompactKnots(orderU, npU, nkU, knotsU, ku) ||
        !kvCompactKnots(orderV, npV, nkV, knotsV, kv) || !knotsOK(degU, gkCPntCalcNArc(degU, ku), ku) ||
        !knotsOK(degV, gkCPntCalcNArc(degV, kv), kv))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    BiArray<Pt3d> net(npV, npU);
    BiArray<double> w(npV, npU);
    for (int r = 0; r < npV; ++r)
        for (int c = 0; c < npU; ++c) {
            const int i = r * npU + c;
            net(r, c) = Pt3d(poles[3 * i], poles[3 * i + 1], poles[3 * i + 2]);
            if (weights.size() != 0)
                w(r, c) = weights[i];
        }
    auto* made = new CPntSrf(static_cast<short>(degU), static_cast<short>(degV), net, ku, kv,
                             weights.size() != 0 ? &w : nullptr, Zoda::eps());
    store(made, true, status);
}

CPntSrf* KvSurface::bezierWork(int orderU, int orderV, YrStatus* status) const
{
    CPntSrf* work = workingNurbs(status);
    if (!work)
        return nullptr;
    if ((orderU > 0 && orderU < work->nU() + 1) || (orderV > 0 && orderV < work->nV() + 1)) {
        const double tol = kvConversionTolerance();
        Status st{};
        double reached = 0;
        CPntSrf* converted = work->convToNurbs(tol, st, reached, 100, 100, 0);
        if (converted && (static_cast<int>(st) == 0 || static_cast<int>(st) == 20044)) {
            What::delIfUnusd(work);
            work = converted;
        } else if (converted) {
            What::delIfUnusd(converted);
        }
    }
    while (orderU > 0 && work->nU() + 1 < orderU)
        work->enhDegU();
    while (orderV > 0 && work->nV() + 1 < orderV)
        work->enhDegV();
    return work;
}

void KvSurface::getBezierPatch(int i, int j, int& columns, int& rows, YrArray<double>& poles, int orderU,
                               int orderV, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    CPntSrf* work = bezierWork(orderU, orderV, status);
    if (!work)
        return;
    if (i < 0 || j < 0 || i >= work->naU() || j >= work->naV()) {
        What::delIfUnusd(work);
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    }
    CPSrfToBez bez(*work);
    BiArray<Pt3d> net;
    if (const Status st = bez.getBezCPnts(i, j, net); st != 0) {
        What::delIfUnusd(work);
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    }
    rows = net.nrows;
    columns = net.ncols;
    poles.resize(rows * columns * 3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            poles[(r * columns + c) * 3] = net(r, c).x;
            poles[(r * columns + c) * 3 + 1] = net(r, c).y;
            poles[(r * columns + c) * 3 + 2] = net(r, c).z;
        }
    What::delIfUnusd(work);
}

void KvSurface::getBezierPatches(int& naU, int& naV, int& columns, int& rows, YrArray<double>& poles, int orderU,
                                 int orderV, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    CPntSrf* work = bezierWork(orderU, orderV, status);
    if (!work)
        return;
    naU = work->naU();
    naV = work->naV();
    CPSrfToBez bez(*work);
    int written = 0;
    poles.resize(100);
    for (int i = 0; i < naU; ++i)
        for (int j = 0; j < naV; ++j) {
            BiArray<Pt3d> net;
            if (const Status st = bez.getBezCPnts(i, j, net); st != 0) {
                yrStatusSet(status, YR_LOWER_LAYER, st);
                poles.resize(written);
                What::delIfUnusd(work);
                return;
            }
            rows = net.nrows;
            columns = net.ncols;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    for (const double x : {net(r, c).x, net(r, c).y, net(r, c).z}) {
                        if (written == poles.size())
                            poles.resize(written + 100);
                        poles[written++] = x;
                    }
        }
    poles.resize(written);
    What::delIfUnusd(work);
}

void KvSurface::getDiscontinuities(YrArray<int>& kindsU, YrArray<double>& paramsU, YrArray<int>& kindsV,
                                   YrArray<double>& paramsV, YrStatus* status)
{
    KV_SURFACE_FRAME();
    if (kind(status) != 3)
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    List<double> us, vs;
    s->discont(us, vs, shTangent);
    kindsU.resize(us.length());
    paramsU.resize(us.length());
    for (int i = 0; i < us.length(); ++i) {
        kindsU[i] = 1;
        paramsU[i] = mapTo01(*s, Pt2d(us[i], s->domain().v0())).x;
    }
    kindsV.resize(vs.length());
    paramsV.resize(vs.length());
    for (int i = 0; i < vs.length(); ++i) {
        kindsV[i] = 1;
        paramsV[i] = mapTo01(*s, Pt2d(s->domain().u0(), vs[i])).y;
    }
}

void KvSurface::getMesh(int& triangles, YrArray<Gpoint>& points, YrArray<Gvector>& normals, YrStatus* status)
{
    triangles = 0;
    points.resize(0);
    normals.resize(0);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    // The display list is read whatever the entity's geometry.
    std::vector<float> p, n;
    if (const int rc = entGetDisplayTriangles(handle(), triangles, p, n)) {
        triangles = 0;
        return yrStatusSet(status, YR_LOWER_LAYER, rc);
    }
    widenVertices(3 * triangles, p, n, points, normals);
}

void KvSurface::tessellate(int& triangles, YrArray<Gpoint>& points, YrArray<Gvector>& normals,
                           YrArray<Gpoint>& parameters, YrStatus* status)
{
    triangles = 0;
    points.resize(0);
    normals.resize(0);
    parameters.resize(0);
    KV_SURFACE_FRAME();
    std::vector<float> p, n, uv;
    if (const int rc = srfTessellate(s, handle(), triangles, p, n, uv)) {
        triangles = 0;
        return yrStatusSet(status, YR_LOWER_LAYER, rc);
    }
    const int count = 3 * triangles;
    widenVertices(count, p, n, points, normals);
    parameters.resize(count);
    for (int i = 0; i < count; ++i) {
        const Pt2d st = mapTo01(*s, Pt2d(uv[2 * i], uv[2 * i + 1]));
        parameters[i] = Gpoint(st.x, st.y, 0, Geom::tol());
    }
}

// ---- user-defined surfaces -----------------------------------------------------------------
What* KvSurface::surfaceOfKind(int wanted, YrStatus* status) const
{
    const int k = kind(status);
    return geometryOfKind(k, wanted, status);
}

int KvSurface::getUserType(YrStatus* status)
{
    KV_SURFACE_FRAME(0);
    const What* w = surfaceOfKind(100, status);
    return w ? static_cast<const UDSrf*>(w)->udType() : 0;
}

void* KvSurface::getUserData(Gmatrix& placement, YrStatus* status)
{
    KV_SURFACE_FRAME(nullptr);
    return surfaceOfKind(100, status) ? userData(clUDSrf, placement, status) : nullptr;
}

void KvSurface::setUserData(void* data, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    if (surfaceOfKind(100, status))
        changeUserData(clUDSrf, data, status);
}

#undef KV_SURFACE_FRAME

// ---- surfaces from curves ------------------------------------------------------------------
namespace {
// The entity handle behind a plug-in curve; 0 when missing.
int curveHandle(const YrCurveP& curve)
{
    return curve ? curve->getId(nullptr) : 0;
}
}

void KvSurface::runLoft(YrDocument* document, LoftedOp& op, YrStatus* status)
{
    const int depth = kvUndoDepth();
    int created = 0;
    if (const int rc = op.run(1, 0, 1, &created)) {
        // A failing operation leaves nothing behind: what it recorded and
        // created goes with its undo step.
        if (const int extra = kvUndoDepth() - depth; extra > 0) {
            yr_undo_n(extra);
            yr_redo_clear();
        }
        return yrStatusSet(status, YR_LOWER_LAYER, rc);
    }
    if (!created)
        return yrStatusSet(status, YR_FAILED);
    rebind(document, status);
    if (!status || status->value() == 0)
        setId(created, status);
}

void KvSurface::initLoft(YrDocument* document, const YrArray<YrCurveP>& curves, YrStatus* status)
{
    yrStatusClear(status);
    KvDocument* doc = kvDocumentOf(document);
    DocContextSwitch sw(document, doc ? document->displayFlag() : 0);
    if (!sw.entered(status))
        return;
    bind(nullptr);
    setHandle(0);
    if (curves.size() != 3 && curves.size() != 4)
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    LoftedOp op(4);
    for (int i = 0; i < curves.size(); ++i) {
        const int h = curveHandle(curves[i]);
        if (!h)
            return yrStatusSet(status, YR_NOT_AVAILABLE);
        if (const int rc = op.addCurve(0, h))
            return yrStatusSet(status, YR_LOWER_LAYER, rc);
        op.setFlag(0, i, 1);
    }
    runLoft(document, op, status);
}

void KvSurface::initLoftNetwork(YrDocument* document, const YrArray<YrCurveP>& first,
                                const YrArray<YrCurveP>& second, int mode, YrSurfaceP support, double value,
                                const YrArray<double>& weights, int secondFlag2, int secondFlag1, YrStatus* status)
{
    yrStatusClear(status);
    KvDocument* doc = kvDocumentOf(document);
    DocContextSwitch sw(document, doc ? document->displayFlag() : 0);
    if (!sw.entered(status))
        return;
    bind(nullptr);
    setHandle(0);
    const auto oneOrTwo = [](int n) { return n == 1 || n == 2; };
    if (!oneOrTwo(first.size()) || !oneOrTwo(second.size()))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    if (mode < 0 || mode > 4)
        return yrStatusSet(status, YR_NOT_SUPPORTED);
    LoftedOp op(2);
    op.setWeights(weights.size() > 0 ? weights[0] : 1.0, weights.size() > 1 ? weights[1] : 1.0);
    op.setValue(value);
    op.setMode(mode);
    if (mode == 3 || mode == 4) {
        if (!support || !support->isA(KV_SURFACE, nullptr))
            return yrStatusSet(status, YR_NOT_AVAILABLE);
        const int h = support->getId(nullptr);
        if (!h)
            return yrStatusSet(status, YR_LOWER_LAYER, 65891);
        op.setSupport(h);
    }
    const YrArray<YrCurveP>* sets[2] = {&first, &second};
    const int flags[2] = {secondFlag1, secondFlag2};
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < sets[set]->size(); ++i) {
            const int h = curveHandle((*sets[set])[i]);
            if (!h)
                return yrStatusSet(status, YR_NOT_AVAILABLE);
            if (const int rc = op.addCurve(set, h))
                return yrStatusSet(status, YR_LOWER_LAYER, rc);
            if (i == 1 && flags[set])
                op.setFlag(set, 1, 1);
        }
    runLoft(document, op, status);
}

void KvSurface::initBoundary(YrDocument* document, const YrArray<YrCurveP>& curves, const YrArray<int>& sideFlags,
                             YrStatus* status)
{
    yrStatusClear(status);
    KvDocument* doc = kvDocumentOf(document);
    DocContextSwitch sw(document, doc ? document->displayFlag() : 0);
    if (!sw.entered(status))
        return;
    bind(nullptr);
    setHandle(0);
    const int n = curves.size();
    if (n != 3 && n != 4)
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    int senses[4] = {1, 1, 1, 1};
    for (int i = 0; i < 4 && i < sideFlags.size(); ++i)
        senses[i] = sideFlags[i] == 1 ? -1 : 1;
    ParamCv3d* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    int supports[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const int h = curveHandle(curves[i]);
        if (!h)
            return yrStatusSet(status, YR_NOT_AVAILABLE);
        if (curves[i]->isOnSurface(nullptr))
            return yrStatusSet(status, YR_PLACEHOLDER); // sides on supports are not handled here
        sides[i] = cv3dPtr(h);
        if (!sides[i])
            return yrStatusSet(status, YR_FAILED);
    }
    int result = 0;
    if (n == 3) {
        // The surface collapses at a corner where two sides meet.
        Gpoint ends[3][2];
        for (int i = 0; i < 3; ++i)
            curves[i]->getEndPoints(ends[i][0], ends[i][1], nullptr);
        bool meet = false;
        for (int a : {0, 1})
            for (int b : {0, 1}) {
                const Gpoint& p = ends[0][a];
                const Gpoint& q = ends[2][b];
                if (p.distance(q) < std::max(p.error(), q.error()))
                    meet = true;
            }
        if (!meet)
            result = 10005;
    }
    if (result)
        return yrStatusSet(status, YR_LOWER_LAYER, result);
    const int created = coonsFromBoundary(n, sides, supports, senses);
    if (!created)
        return yrStatusSet(status, YR_FAILED);
    if (doc) {
        doc->beginUndoStep(1, 34, status);
        int h = created;
        yr_undo_rec_ids(1, 1, &h);
    }
    rebind(document, status);
    if (!status || status->value() == 0)
        setId(created, status);
}
