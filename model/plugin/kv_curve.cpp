#include "model/plugin/kv_curve.h"

#include "automation/document_model/kv_document.h"
#include "exchange/geometry/entity_add.h"
#include "kernel/algorithms/spline_fit.h"
#include "kernel/base/knots.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/conic.h"
#include "kernel/curves/offs_cv3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/derived/cv_proj_on_pln.h"
#include "kernel/curves/user_defined.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/ellipse.h"
#include "kernel/base/box.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/uv_plim.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/nurbs/knot_insert.h"
#include "kernel/nurbs/nurbs_cont.h"
#include "model/edb/edb.h"
#include "model/params/yrp_store.h"
#include "model/plugin/doc_context_switch.h"
#include "model/plugin/kv_geom_values.h"
#include "model/seams/geom_object_services.h"
#include "model/seams/object_model_neighbours.h"
#include "topology/seams/entity_cells.h"
#include "ui/seams/entity_handle_neighbours.h"
#include "model/undo/undo_record.h"

#include <algorithm>
#include <functional>
#include <cmath>

int mapUV01 = 1;

namespace {
constexpr int kUndoCurveKind = 9;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

double paramFromNorm(const ParamCv3d& c, double s)
{
    return c.t0() * (1.0 - s) + c.t1() * s;
}

double normParam(const ParamCv3d& c, double t)
{
    const double span = c.t1() - c.t0();
    return span != 0.0 ? (t - c.t0()) / span : 0.0;
}






// The highest derivative order that is not zero everywhere: a line 1, a
// NURBS curve its degree, a projected curve that of its base curve, any
// other curve unbounded; -1 for an object that is not a curve.
int highestOrder(const What* c)
{
    if (!c)
        return -1;
    if (c->isA(clLine3d) || c->isA(clLine2d))
        return 1;
    if (c->isA(clCPntCv3d))
        return static_cast<const CPntCv3d*>(c)->n();
    if (c->isA(clCPntCv2d))
        return static_cast<const CPntCv2d*>(c)->n();
    if (c->isA(clCvProjOnPln))
        return highestOrder(static_cast<const CvProjOnPln*>(c)->curv());
    if (c->isA(clParamCv3d) || c->isA(clParamCv2d))
        return 1000000;
    return -1;
}

// The parameter box of a curve on a surface's support (the unit box when
// it has none).
Box2d uvDomain(const ParamCvUV* c)
{
    const ParamSrf* s = c->srf();
    return s ? s->domain() : Box2d(0, 1, 0, 1);
}

Box2d uvDomain(const ParamCvUV& c)
{
    return uvDomain(&c);
}

// A parameter-plane point as it leaves the interface: normalised to the
// unit square of the domain when asked, z = 0.
Gpoint uvOut(const ParamCvUV& c, const Pt2d& p, bool normalise)
{
    if (!normalise)
        return Gpoint(p.x, p.y, 0, p.error());
    const Box2d d = uvDomain(c);
    return Gpoint((p.x - d.u0()) / (d.u1() - d.u0()), (p.y - d.v0()) / (d.v1() - d.v0()), 0, p.error());
}

} // namespace

// ---- type and access -------------------------------------------------------------------------
int KvCurve::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_CURVE || KvGeomEntity::isA(type, status);
}

objType KvCurve::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_CURVE;
}

ParamCv3d* KvCurve::curve3d(YrStatus* status) const
{
    What* w = geometry();
    if (w && w->isA(clParamCvUV)) {
        // Curves on surfaces reach these operations through their own
        // paths, which are not built here.
        yrStatusSet(status, YR_PLACEHOLDER);
        return nullptr;
    }
    if (!w || !w->isA(clParamCv3d)) {
        yrStatusSet(status, YR_FAILED);
        return nullptr;
    }
    return static_cast<ParamCv3d*>(w);
}

int KvCurve::curveType(YrStatus* status) const
{
    What* w = geometry();
    if (!w) {
        yrStatusSet(status, YR_FAILED);
        return 1;
    }
    if (w->isA(clParamCvUV)) {
        // A curve on a surface is typed by its 2D curve; a side of the
        // parameter rectangle counts as a line.
        const ParamCv2d* c2 = static_cast<const ParamCvUV*>(w)->cv2d();
        if (!c2)
            return 1;
        w = const_cast<ParamCv2d*>(c2);
    }
    switch (w->getDesc()) {
    case clLine3d:
    case clLine2d:
        return 1;
    case clArc3d:
    case clArc2d:
        return 2;
    case clEllipse3d:
    case clEllipse2d:
        return 3;
    case clCPntCv3d:
    case clCPntCv2d:
        return 4;
    case clOffsCv3d:
        return 5;
    case clCvOnSrf:
        return 6;
    case clUDCv:
        return 100;
    default:
        return 0;
    }
}

const CPntCv3d* KvCurve::nurbsCurve(int wrongType, YrStatus* status) const
{
    const int type = curveType(status);
    if (status && status->value())
        return nullptr;
    if (type != 4) {
        yrStatusSet(status, wrongType);
        return nullptr;
    }
    return static_cast<const CPntCv3d*>(curve3d(status));
}

const ParamCv3d* KvCurve::conicCurve(int id, YrStatus* status) const
{
    const int type = curveType(status);
    if (status && status->value())
        return nullptr;
    if (type != 2 && !(type == 3 && id != kPropCurveRadius)) {
        yrStatusSet(status, YR_NOT_APPLICABLE);
        return nullptr;
    }
    return curve3d(status);
}

int KvCurve::getCurveType(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 1;
    return curveType(status);
}

const ParamCvUV* KvCurve::curveUV() const
{
    What* w = geometry();
    return w && w->isA(clParamCvUV) ? static_cast<const ParamCvUV*>(w) : nullptr;
}

void KvCurve::storeUV(ParamCvUV* copy, YrStatus* status)
{
    if (!copy)
        return;
    const int h = handle();
    // No history item is touched for a curve on a surface.
    commitEdit(kUndoCurveKind, false, copy, status, [&](What* c) { return kvReplaceGeometry(c, h); });
}

bool KvCurve::store(ParamCv3d* copy, YrStatus* status)
{
    if (!copy)
        return false;
    const int flag = displayFlag();
    const int h = handle();
    return commitEdit(kUndoCurveKind, true, copy, status,
                      [&](What* c) { return entReplaceCv3d(static_cast<ParamCv3d*>(c), flag, h); });
}

// ---- queries ---------------------------------------------------------------------------------
void KvCurve::getEndPoints(Gpoint& start, Gpoint& end, YrStatus* status)
{
    yrStatusClear(status);
    start = Gpoint(0, 0, 0, Geom::tol());
    end = start;
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (const ParamCvUV* uv = curveUV()) {
        PtUV p0, p1;
        if (const int st = uv->eval(uv->t0(), p0); st != 0)
            return yrStatusSet(status, YR_LOWER_LAYER, st);
        if (const int st = uv->eval(uv->t1(), p1); st != 0)
            return yrStatusSet(status, YR_LOWER_LAYER, st);
        start = uvOut(*uv, p0.pt2d(), mapUV01 != 0);
        end = uvOut(*uv, p1.pt2d(), mapUV01 != 0);
        return;
    }
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    Pt3d p0, p1;
    if (const int st = c->eval(c->t0(), p0); st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    if (const int st = c->eval(c->t1(), p1); st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    start = kvOutPoint(p0);
    end = kvOutPoint(p1);
}

double KvCurve::getLength(YrStatus* status)
{
    return getLengthBetween(0.0, 1.0, status);
}

double KvCurve::getLengthBetween(double s1, double s2, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0.0;
    if (s1 > s2)
        std::swap(s1, s2);
    const bool whole = s1 == 0.0 && s2 == 1.0;
    if (const ParamCvUV* uv = curveUV()) {
        if (mapUV01) {
            // The length of the image in the unit parameter square: the
            // polyline through 101 evaluations.
            double sum = 0.0;
            Gpoint last;
            for (int i = 0; i <= 100; ++i) {
                Gpoint p;
                YrStatus st;
                evaluateUV(*uv, s1 + i * (s2 - s1) / 100, &p, nullptr, nullptr, &st);
                if (st.value()) {
                    if (i == 0) {
                        yrStatusSet(status, st.value(), st.yrError());
                        return 0.0;
                    }
                    break;
                }
                if (i > 0)
                    sum += p.distance(last);
                last = p;
            }
            return sum;
        }
        if (whole)
            return uv->length();
        auto* part = static_cast<ParamCvUV*>(uv->clone(1));
        const int st = part->trim(Interval(map01(*uv, s1), map01(*uv, s2)));
        const double length = st == 0 ? part->length() : 0.0;
        What::delIfUnusd(part);
        if (st != 0)
            yrStatusSet(status, YR_LOWER_LAYER, st);
        return length;
    }
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return 0.0;
    return whole ? c->length() : c->length(paramFromNorm(*c, s1), paramFromNorm(*c, s2));
}

void KvCurve::evaluate(double s, Gpoint* point, Gvector* first, Gvector* second, YrStatus* status)
{
    yrStatusClear(status);
    if (point)
        *point = Gpoint(0, 0, 0, Geom::tol());
    if (first)
        *first = kvNoVector();
    if (second)
        *second = kvNoVector();
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (const ParamCvUV* uv = curveUV())
        return evaluateUV(*uv, s, point, first, second, status);
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    Pt3d p;
    Vect3d d1, d2;
    if (const int st = c->evalCore(paramFromNorm(*c, s), &p, &d1, &d2); st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    const double k = c->t1() - c->t0();
    if (point)
        *point = kvOutPoint(p);
    if (first)
        *first = kvOutVector(d1 * k);
    if (second)
        *second = kvOutVector(d2 * (k * k));
}

void KvCurve::evaluateUV(const ParamCvUV& uv, double s, Gpoint* point, Gvector* first, Gvector* second,
                         YrStatus* status) const
{
    PtUV p;
    Vect2d d1, d2;
    if (const int st = uv.evalCore(map01(uv, s), &p, &d1, &d2); st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, mapUV01 ? -1 : st);
    double ku = 1.0, kv = 1.0, k = 1.0;
    if (mapUV01) {
        const Box2d d = uvDomain(uv);
        k = uv.t1() - uv.t0();
        ku = k / (d.u1() - d.u0());
        kv = k / (d.v1() - d.v0());
    }
    if (point)
        *point = uvOut(uv, p.pt2d(), mapUV01 != 0);
    if (first)
        *first = Gvector(d1.x * ku, d1.y * kv, 0, Geom::tol());
    // The second derivative of the normalised point: k squared from the
    // parameter, one division by the domain extent.
    if (second)
        *second = Gvector(d2.x * ku * k, d2.y * kv * k, 0, Geom::tol());
}

Gvector KvCurve::evaluateDerivative(double s, int order, YrStatus* status)
{
    yrStatusClear(status);
    if (order <= 0) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return kvNoVector();
    }
    if (order <= 2) {
        Gvector d1 = kvNoVector(), d2 = kvNoVector();
        evaluate(s, nullptr, &d1, &d2, status);
        return order == 1 ? d1 : d2;
    }
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return kvNoVector();
    if (const ParamCvUV* uv = curveUV())
        return derivativeUV(*uv, s, order, status);
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return kvNoVector();
    if (highestOrder(c) < order)
        return kvNoVector();
    const double t = paramFromNorm(*c, s);
    const double k = std::pow(c->t1() - c->t0(), order);
    Pt3d p;
    Vect3d d1, d2, d3, d4;
    // The kernel's exact derivatives where it has them, its differences
    // beyond.
    const Status st = order <= 4 ? c->evalPtDers(t, &p, &d1, &d2, &d3, order == 4 ? &d4 : nullptr)
                                 : gkEvalCvDer(*c, t, static_cast<short>(order), d4);
    if (st != 0) {
        yrStatusSet(status, YR_LOWER_LAYER, st);
        return kvNoVector();
    }
    return kvOutVector((order == 3 ? d3 : d4) * k);
}

Gvector KvCurve::derivativeUV(const ParamCvUV& uv, double s, int order, YrStatus* status) const
{
    ParamCv2d* c2 = getOrCreaCv2d(uv);
    if (!c2) {
        yrStatusSet(status, YR_FAILED);
        return kvNoVector();
    }
    What::initObj(c2);
    Gvector out = kvNoVector();
    if (highestOrder(c2) >= order) {
        const double span = c2->t1() - c2->t0();
        Vect2d d;
        if (const Status st = gkEvalCvDer(*c2, c2->t0() + s * span, static_cast<short>(order), d); st != 0) {
            yrStatusSet(status, YR_LOWER_LAYER, st);
        } else {
            double ku = 1.0, kv = 1.0;
            if (mapUV01) {
                const Box2d dom = uvDomain(uv);
                // Normalising the point is linear: the parameter brings
                // the n-th power of the span, the domain one division.
                ku = std::pow(span, order) / (dom.u1() - dom.u0());
                kv = std::pow(span, order) / (dom.v1() - dom.v0());
            }
            out = Gvector(d.x * ku, d.y * kv, 0, Geom::tol());
        }
    }
    What::deleteObj(c2);
    return out;
}

int KvCurve::isLinear(Gvector* direction, YrStatus* status)
{
    yrStatusClear(status);
    int line = 0;
    {
        DocContextSwitch sw(*this, 0);
        if (!sw.entered(status))
            return 0;
        if (const ParamCvUV* uv = curveUV()) {
            line = uv->isLine();
        } else {
            const ParamCv3d* c = curve3d(status);
            if (!c)
                return 0;
            line = c->isLine();
        }
    }
    if (line && direction)
        evaluate(0.5, nullptr, direction, nullptr, status);
    return line;
}

int KvCurve::isClosed(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    if (const ParamCvUV* uv = curveUV())
        return uv->isClosed();
    const ParamCv3d* c = curve3d(status);
    return c ? c->isClosed() : 0;
}

int KvCurve::isOnSurface(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    What* w = geometry();
    if (!w) {
        yrStatusSet(status, YR_FAILED);
        return 0;
    }
    return w->isA(clParamCvUV) ? 1 : 0;
}

void KvCurve::project(const Gpoint& point, Gpoint& foot, double& s, int mode, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (const ParamCvUV* uv = curveUV())
        return projectUV(*uv, point, nullptr, foot, s, mode, status);
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    double t = 0.0;
    Pt3d q;
    if (const int st = c->proj(Pt3d(point.x, point.y, point.z, point.error()), t, q, mode, 0); st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    s = normParam(*c, t);
    foot = kvOutPoint(q);
}

void KvCurve::projectUV(const ParamCvUV& uv, const Gpoint& point, const Vers2d* dir, Gpoint& foot, double& s,
                        int mode, YrStatus* status) const
{
    // The point comes in normalised whatever the switch says.
    const Box2d d = uvDomain(uv);
    const PtUV p(Pt2d(d.u0() + point.x * (d.u1() - d.u0()), d.v0() + point.y * (d.v1() - d.v0())), uv.srf());
    double t = 0.0;
    PtUV q;
    const int st = dir ? uv.projDir(p, *dir, q, t, mode) : uv.proj(p, t, q, mode);
    if (st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    s = mapUV01 ? mapTo01(uv, t) : t;
    foot = uvOut(uv, q.pt2d(), mapUV01 != 0);
}

// ---- properties --------------------------------------------------------------------------
What* KvCurve::geometryOfType(int type, YrStatus* status) const
{
    const int t = curveType(status);
    return geometryOfKind(t, type, status);
}

const UDCv* KvCurve::userCurve(int notUser, YrStatus* status) const
{
    const What* w = geometryOfType(100, status);
    if (!w)
        return nullptr;
    if (!w->isA(clUDCv)) {
        yrStatusSet(status, notUser);
        return nullptr;
    }
    return static_cast<const UDCv*>(w);
}

int KvCurve::getInt(int id, YrStatus* status)
{
    if (id != kPropCurveCont && id != kPropCurveReversed)
        return KvGeomEntity::getInt(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    if (id == kPropCurveReversed) {
        const UDCv* c = userCurve(YR_NOT_SUPPORTED, status);
        return c ? c->isReversed() : 0;
    }
    const CPntCv3d* c = nurbsCurve(YR_NOT_AVAILABLE, status);
    if (!c)
        return 0;
    int cont = 0;
    if (const int st = c->getCont(cont, 1); st != 0)
        yrStatusSet(status, YR_LOWER_LAYER, st);
    return cont;
}

void KvCurve::setInt(int id, int value, YrStatus* status)
{
    if (id != kPropCurveCont)
        return KvGeomEntity::setInt(id, value, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const CPntCv3d* c = nurbsCurve(YR_NOT_APPLICABLE, status);
    if (!c)
        return;
    int cont = 0;
    if (const int st = c->getCont(cont, 1); st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    if (cont < value)
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    if (cont == value)
        return;
    // Lowered on a copy, so that the change is one undoable store.
    if (CPntCv3d* copy = changedCopy(*c, status, [&](CPntCv3d& k) {
            for (int n = cont; n > value; --n)
                if (const int st = k.lowerCont())
                    return st;
            return 0;
        }))
        store(copy, status);
}

double KvCurve::getDouble(int id, YrStatus* status)
{
    if (id == kPropGeomError || mapUV01)
        if (const ParamCvUV* uv = curveUV()) {
            yrStatusClear(status);
            DocContextSwitch sw(*this, 0);
            if (!sw.entered(status))
                return 0.0;
            if (id == kPropGeomError)
                return uv->error();
            // Properties of the 2D curve are not given under the mapping.
            yrStatusSet(status, YR_NOT_AVAILABLE);
            return 0.0;
        }
    if (id == kPropCurveOffset || id == kPropCurveUserStart || id == kPropCurveUserEnd) {
        yrStatusClear(status);
        DocContextSwitch sw(*this, 0);
        if (!sw.entered(status))
            return 0.0;
        const bool offset = id == kPropCurveOffset;
        const What* w = geometryOfType(offset ? 5 : 100, status);
        if (!w)
            return 0.0;
        if (!w->isA(offset ? clOffsCv3d : clUDCv)) {
            yrStatusSet(status, YR_NOT_SUPPORTED);
            return 0.0;
        }
        if (offset)
            return static_cast<const OffsCv3d*>(w)->offsdist();
        const auto* c = static_cast<const UDCv*>(w);
        return id == kPropCurveUserStart ? c->t0() : c->t1();
    }
    if (id != kPropCurveRadius && id != kPropCurveStart && id != kPropCurveEnd)
        return KvGeomEntity::getDouble(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0.0;
    const ParamCv3d* c = conicCurve(id, status);
    if (!c)
        return 0.0;
    if (id == kPropCurveRadius) {
        if (!c->isA(clArc3d)) {
            yrStatusSet(status, YR_NOT_SUPPORTED);
            return 0.0;
        }
        return static_cast<const Arc3d*>(c)->radius();
    }
    return (id == kPropCurveStart ? c->t0() : c->t1()) * kDegPerRad;
}

void KvCurve::setDouble(int id, double value, YrStatus* status)
{
    if (curveUV()) {
        yrStatusClear(status);
        DocContextSwitch sw(*this, displayFlag());
        if (!sw.entered(status))
            return;
        if (id != kPropGeomError)
            return yrStatusSet(status, YR_READ_ONLY);
        // The error of a curve on a surface is set as given, as one step.
        return storeUV(changedCopy(*curveUV(), status, [&](ParamCvUV& k) { return k.error(value), 0; }), status);
    }
    if (id == kPropCurveOffset) {
        // The offset distance is given by the offset's construction.
        yrStatusClear(status);
        return yrStatusSet(status, YR_READ_ONLY);
    }
    if (id != kPropCurveRadius && id != kPropCurveStart && id != kPropCurveEnd)
        return KvGeomEntity::setDouble(id, value, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamCv3d* c = conicCurve(id, status);
    if (!c)
        return;
    if (!c->isA(clArc3d))
        return yrStatusSet(status, YR_NOT_SUPPORTED);
    Arc3d* copy = changedCopy(*static_cast<const Arc3d*>(c), status, [&](Arc3d& a) {
        if (id == kPropCurveRadius)
            a.radius(value);
        else if (id == kPropCurveStart)
            a.setArcSpan(value * kRadPerDeg, c->t1());
        else
            a.setArcSpan(c->t0(), value * kRadPerDeg);
        return 0;
    });
    store(copy, status);
}

const What* KvCurve::conicOf(YrStatus* status) const
{
    const int type = curveType(status);
    if (status && status->value())
        return nullptr;
    if (type != 2 && type != 3) {
        yrStatusSet(status, YR_NOT_APPLICABLE);
        return nullptr;
    }
    const What* w = geometry();
    if (w && w->isA(clParamCvUV))
        w = static_cast<const ParamCvUV*>(w)->cv2d();
    if (!w || !(w->isA(clConic3d) || w->isA(clConic2d))) {
        yrStatusSet(status, YR_NOT_SUPPORTED);
        return nullptr;
    }
    return w;
}

const What* KvCurve::writableConic(YrStatus* status) const
{
    if (curveUV()) {
        yrStatusSet(status, YR_READ_ONLY);
        return nullptr;
    }
    return conicOf(status);
}

Gpoint KvCurve::getPoint(int id, YrStatus* status)
{
    if (id != kPropCurveCentre)
        return KvGeomEntity::getPoint(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return Gpoint(0, 0, 0, Geom::tol());
    if (mapUV01 && curveUV()) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return Gpoint(0, 0, 0, Geom::tol());
    }
    const What* w = conicOf(status);
    if (!w)
        return Gpoint(0, 0, 0, Geom::tol());
    if (w->isA(clConic2d)) {
        const Pt2d c = static_cast<const Conic2d*>(w)->center(1);
        return Gpoint(c.x, c.y, 0, c.error());
    }
    return kvOutPoint(static_cast<const Conic3d*>(w)->center(1));
}

Gvector KvCurve::getVector(int id, YrStatus* status)
{
    if (id != kPropCurveAxisI && id != kPropCurveAxisJ)
        return KvGeomEntity::getVector(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return kvNoVector();
    if (mapUV01 && curveUV()) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return kvNoVector();
    }
    const What* w = conicOf(status);
    if (!w)
        return kvNoVector();
    const bool first = id == kPropCurveAxisI;
    if (w->isA(clConic2d)) {
        const auto* c = static_cast<const Conic2d*>(w);
        const Vers2d v = first ? c->versi(1) : c->versj(1);
        return Gvector(v.x, v.y, 0, Geom::tol());
    }
    const auto* c = static_cast<const Conic3d*>(w);
    return kvOutVector(first ? c->versi(1) : c->versj(1));
}

void KvCurve::setPoint(int id, const Gpoint& value, YrStatus* status)
{
    if (id != kPropCurveCentre)
        return KvGeomEntity::setPoint(id, value, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const What* w = writableConic(status);
    if (!w)
        return;
    const Pt3d centre(value.x, value.y, value.z, value.error());
    store(changedCopy(*static_cast<const Conic3d*>(w), status,
                      [&](Conic3d& k) { return k.center(centre, 1), 0; }),
          status);
}

void KvCurve::setVector(int id, const Gvector& value, YrStatus* status)
{
    if (id != kPropCurveAxisI && id != kPropCurveAxisJ)
        return KvGeomEntity::setVector(id, value, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const What* w = writableConic(status);
    if (!w)
        return;
    const Vers3d dir(value.x, value.y, value.z);
    const bool first = id == kPropCurveAxisI;
    if (w->isA(clArc3d)) {
        store(changedCopy(*static_cast<const Arc3d*>(w), status,
                          [&](Arc3d& a) {
                              Pt3d c;
                              double r, t0, t1;
                              Vers3d i, j;
                              a.get(c, r, i, j, t0, t1);
                              a.set(c, r, a.error(), first ? dir : i, first ? j : dir, t0, t1, 0);
                              return 0;
                          }),
              status);
        return;
    }
    if (w->isA(clEllipse3d)) {
        store(changedCopy(*static_cast<const Ellipse3d*>(w), status,
                          [&](Ellipse3d& e) {
                              Pt3d c;
                              double a, b, t0, t1;
                              Vers3d i, j;
                              e.get(c, a, b, i, j, t0, t1);
                              e.set(c, a, b, first ? dir : i, first ? j : dir, t0, t1, 0, e.error());
                              return 0;
                          }),
              status);
        return;
    }
    yrStatusSet(status, YR_NOT_SUPPORTED);
}

YrEntityP KvCurve::getEntity(int id, YrStatus* status)
{
    if (id != kPropCurveBase && id != kPropCurveSupport)
        return KvGeomEntity::getEntity(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return YrEntityP();
    const int type = curveType(status);
    if (status && status->value())
        return YrEntityP();
    const What* w = geometry();
    if (id == kPropCurveBase) {
        if (type != 5) {
            yrStatusSet(status, YR_NOT_APPLICABLE);
            return YrEntityP();
        }
        // The new entity holds its own copy of the base curve, so that
        // changes made through it leave the offset alone.
        return addAsEntity(w->isA(clOffsCv3d) ? static_cast<const OffsCv3d*>(w)->baseCurve() : nullptr, status);
    }
    const ParamSrf* support = nullptr;
    if (w->isA(clParamCvUV))
        support = static_cast<const ParamCvUV*>(w)->srf();
    else if (type == 6 && w->isA(clCvOnSrf))
        support = static_cast<const CvOnSrf*>(w)->surf();
    else {
        yrStatusSet(status, YR_NOT_APPLICABLE);
        return YrEntityP();
    }
    // The new entity shares the kernel surface with the curve.
    return addAsEntity(const_cast<ParamSrf*>(support), status);
}

void KvCurve::setEntity(int id, YrEntityP value, YrStatus* status)
{
    if (id != kPropCurveBase && id != kPropCurveSupport)
        return KvGeomEntity::setEntity(id, value, status);
    yrStatusClear(status);
    yrStatusSet(status, YR_READ_ONLY);
}

// ---- edits -------------------------------------------------------------------------------
void KvCurve::reverse(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    if (const ParamCvUV* uv = curveUV())
        return storeUV(changedCopy(*uv, status, [](ParamCvUV& k) { return k.reverse(), 0; }), status);
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    store(changedCopy(*c, status, [](ParamCv3d& k) { return k.reverse(), 0; }), status);
}

void KvCurve::changeInterval(double s1, double s2, YrStatus* status)
{
    if (s1 > s2)
        std::swap(s1, s2);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    if (const ParamCvUV* uv = curveUV()) {
        const Interval i(map01(*uv, s1), map01(*uv, s2));
        return storeUV(changedCopy(*uv, status, [&](ParamCvUV& k) { return static_cast<int>(k.trim(i)); }),
                       status);
    }
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    const double a = paramFromNorm(*c, s1);
    const double b = paramFromNorm(*c, s2);
    if (ParamCv3d* copy = changedCopy(*c, status, [&](ParamCv3d& k) {
            return static_cast<int>(k.isA(clCPntCv3d) ? static_cast<CPntCv3d&>(k).trimCPnts(a, b) : k.trim(a, b));
        }))
        store(copy, status);
}

void KvCurve::trim(double s1, double s2, YrStatus* status)
{
    yrStatusClear(status);
    if (!(s1 >= 0.0 && s1 <= 1.0 && s2 >= 0.0 && s2 <= 1.0))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    changeInterval(s1, s2, status);
}

void KvCurve::extend(double s1, double s2, YrStatus* status)
{
    yrStatusClear(status);
    const auto outside = [](double s) { return s <= 0.0 || s >= 1.0; };
    if (!outside(s1) || !outside(s2))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    changeInterval(s1, s2, status);
}

void KvCurve::setMove(const Gmatrix& move, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    if (isReferenced(status)) {
        yrStatusSet(status, YR_NOT_APPLICABLE);
        return;
    }
    if (status && status->value())
        return;
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    const Transf3d t = kvTransfOf(move);
    store(changedCopy(*c, status, [&](ParamCv3d& k) { return k.transf(t), 0; }), status);
}

void KvCurve::raiseDegree(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const CPntCv3d* c = nurbsCurve(YR_NOT_AVAILABLE, status);
    if (!c)
        return;
    store(changedCopy(*c, status, [](CPntCv3d& k) { return k.enhDeg(), 0; }), status);
}

void KvCurve::getBbox(double box[6], YrStatus* status)
{
    const ParamCvUV* uv = nullptr;
    {
        DocContextSwitch sw(*this, 0);
        uv = sw.failure() ? nullptr : curveUV();
    }
    if (!uv)
        return KvGeomEntity::getBbox(box, status);
    // The box of 100 evaluations in the parameter plane (z = 0).
    yrStatusClear(status);
    for (int k = 0; k < 6; ++k)
        box[k] = 0.0;
    for (int i = 0; i < 100; ++i) {
        Gpoint p;
        YrStatus st;
        evaluate(i / 99.0, &p, nullptr, nullptr, &st);
        if (st.value()) {
            yrStatusSet(status, st.value(), st.yrError());
            return;
        }
        if (i == 0) {
            box[0] = box[1] = p.x;
            box[2] = box[3] = p.y;
            continue;
        }
        box[0] = std::min(box[0], p.x);
        box[1] = std::max(box[1], p.x);
        box[2] = std::min(box[2], p.y);
        box[3] = std::max(box[3], p.y);
    }
}

void KvCurve::getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* status)
{
    out.resize(0);
    yrStatusSet(status, YR_PLACEHOLDER);
}

KvObj* KvCurve::clone(YrDocument* target, YrStatus* status)
{
    const int h = copyInto(target, clParamCv3d, kUndoCurveKind, status,
                           [](What* c, int flag, int& h) { return yrAddCv3d(static_cast<ParamCv3d*>(c), flag, h); });
    if (!h)
        return nullptr;
    auto* made = new KvCurve;
    made->init(target, h);
    return made;
}

// ---- NURBS data --------------------------------------------------------------------------
void KvCurve::setNurbsData(int degree, int count, const YrArray<double>& coordinates, int knotCount,
                           const YrArray<double>& knots, const YrArray<double>& weights, YrStatus* status)
{
    yrStatusClear(status);
    if (count < 2 || degree < 0 || knotCount < 2 || coordinates.size() < 3 * count || knots.size() < knotCount ||
        (weights.size() != 0 && weights.size() < count))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    for (int i = 0; i < weights.size() && i < count; ++i)
        if (!(weights[i] > 0.0))
            return yrStatusSet(status, YR_NOT_AVAILABLE);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const ParamCvUV* uv = curveUV();
    if (uv) {
        const int type = curveType(status);
        if (status && status->value())
            return;
        if (type != 4)
            return yrStatusSet(status, YR_NOT_APPLICABLE);
    } else if (!nurbsCurve(YR_NOT_APPLICABLE, status)) {
        return;
    }
    Array<double> k;
    if (!kvCompactKnots(degree + 1, count, knotCount, knots, k) || !knotsOK(degree, gkCPntCalcNArc(degree, k), k))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    Array<double> w;
    if (weights.size() != 0) {
        w.resize(count);
        for (int i = 0; i < count; ++i)
            w[i] = weights[i];
    }
    if (uv) {
        // Parameter-plane control points, from the unit square when the
        // mapping is on; the third value is ignored.
        const Box2d d = uvDomain(uv);
        Array<Pt2d> pts(count);
        for (int i = 0; i < count; ++i) {
            double a = coordinates[3 * i], b = coordinates[3 * i + 1];
            if (mapUV01) {
                a = d.u0() + a * (d.u1() - d.u0());
                b = d.v0() + b * (d.v1() - d.v0());
            }
            pts[i] = Pt2d(a, b, defError());
        }
        auto* c2 = new CPntCv2d(static_cast<short>(degree), pts, k, weights.size() != 0 ? &w : nullptr);
        return storeUV(new ParamCvUV(c2, uv->srf(), 0), status);
    }
    Array<Pt3d> pts(count);
    for (int i = 0; i < count; ++i)
        pts[i] = Pt3d(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
    auto* made = new CPntCv3d(static_cast<short>(degree), pts, k, weights.size() != 0 ? &w : nullptr);
    store(made, status);
}

void KvCurve::nurbsDataUV(const ParamCvUV& uv, int& degree, int& count, YrArray<double>& coordinates,
                          int& knotCount, YrArray<double>& knots, YrArray<double>& weights, YrStatus* status) const
{
    const int type = curveType(status);
    if (status && status->value())
        return;
    const What* w = uv.cv2d();
    if (type != 4 || !w || !w->isA(clCPntCv2d))
        return yrStatusSet(status, YR_NOT_APPLICABLE);
    const auto* c = static_cast<const CPntCv2d*>(w);
    if (c->isTrimmed()) // the kernel cannot cut the net of a 2D curve
        return yrStatusSet(status, YR_NOT_SUPPORTED);
    degree = c->n();
    count = c->np();
    Array<Pt2d> pts;
    c->getCtrlPts(pts);
    coordinates.resize(3 * count);
    for (int i = 0; i < count; ++i) {
        const Gpoint p = uvOut(uv, pts[i], mapUV01 != 0);
        coordinates[3 * i] = p.x;
        coordinates[3 * i + 1] = p.y;
        coordinates[3 * i + 2] = 0.0;
    }
    Array<double> k;
    c->getKnots(k);
    kvFullKnots(k, knots);
    knotCount = knots.size();
    const double k0 = knotCount ? knots[0] : 0.0, k1 = knotCount ? knots[knotCount - 1] : 0.0;
    if (mapUV01 && k1 != k0)
        for (int i = 0; i < knotCount; ++i)
            knots[i] = (knots[i] - k0) / (k1 - k0);
    Array<double> wt;
    weights.resize(0);
    if (c->isRational() && c->getWeights(wt)) {
        weights.resize(wt.length());
        for (int i = 0; i < wt.length(); ++i)
            weights[i] = wt[i];
    }
}

CPntCv3d* KvCurve::workingNurbs(YrStatus* status, int wrongType) const
{
    const CPntCv3d* c = nurbsCurve(wrongType, status);
    if (!c)
        return nullptr;
    // A query never changes the stored curve: the cut works on a copy.
    auto* work = static_cast<CPntCv3d*>(c->clone(0));
    if (work->isTrimmed())
        if (const int st = work->trimCPnts(work->t0(), work->t1()); st != 0) {
            What::delIfUnusd(work);
            yrStatusSet(status, YR_LOWER_LAYER, st);
            return nullptr;
        }
    return work;
}

void KvCurve::getNurbsData(int& degree, int& count, YrArray<double>& coordinates, int& knotCount,
                           YrArray<double>& knots, YrArray<double>& weights, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (const ParamCvUV* uv = curveUV())
        return nurbsDataUV(*uv, degree, count, coordinates, knotCount, knots, weights, status);
    CPntCv3d* work = workingNurbs(status);
    if (!work)
        return;
    degree = work->n();
    count = work->np();
    Array<Pt3d> pts;
    work->getCtrlPts(pts);
    coordinates.resize(3 * count);
    for (int i = 0; i < count; ++i) {
        coordinates[3 * i] = pts[i].x;
        coordinates[3 * i + 1] = pts[i].y;
        coordinates[3 * i + 2] = pts[i].z;
    }
    Array<double> k;
    work->getKnots(k);
    kvFullKnots(k, knots);
    knotCount = knots.size();
    Array<double> w;
    if (work->isRational() && work->getWeights(w)) {
        weights.resize(w.length());
        for (int i = 0; i < w.length(); ++i)
            weights[i] = w[i];
    } else {
        weights.resize(0);
    }
    What::delIfUnusd(work);
}

void KvCurve::getBezierSegments(int& segmentCount, int& pointCount, YrArray<double>& coordinates, int degree,
                                YrStatus* status)
{
    yrStatusClear(status);
    CPntCv3d* work = workingNurbs(status);
    if (!work)
        return;
    if (degree < work->n()) {
        Status st{};
        CPntCv3d* converted = work->convToNurbs(kvConversionTolerance(), st, 0, 1024, nullptr);
        if (converted && (static_cast<int>(st) == 0 || static_cast<int>(st) == 20044)) {
            What::delIfUnusd(work);
            work = converted;
        } else if (converted) {
            What::delIfUnusd(converted);
        }
    }
    while (work->n() < degree)
        work->enhDeg();
    CPCvToBez bez(*work);
    segmentCount = work->na();
    pointCount = 0;
    int written = 0;
    for (int i = 0; i < segmentCount; ++i) {
        Array<Pt3d> pts;
        if (const int st = bez.getBezCPnts(i, pts); st != 0) {
            yrStatusSet(status, YR_LOWER_LAYER, st);
            break;
        }
        const int p = pts.length();
        pointCount = p;
        if (coordinates.size() < segmentCount * p * 3)
            coordinates.resize(segmentCount * p * 3);
        for (int j = 0; j < p; ++j) {
            coordinates[(i * p + j) * 3] = pts[j].x;
            coordinates[(i * p + j) * 3 + 1] = pts[j].y;
            coordinates[(i * p + j) * 3 + 2] = pts[j].z;
            written += 3;
        }
    }
    (void)written;
    What::delIfUnusd(work);
}

// ---- further queries and conversions ---------------------------------------------------------
void KvCurve::projectAlong(const Gpoint& point, const Gvector& direction, Gpoint& foot, double& s, int mode,
                           YrStatus* status)
{
    yrStatusClear(status);
    if (direction.x == 0.0 && direction.y == 0.0 && direction.z == 0.0)
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (const ParamCvUV* uv = curveUV()) {
        // Along the direction's first two components, as given.
        if (direction.x == 0.0 && direction.y == 0.0)
            return yrStatusSet(status, YR_NOT_AVAILABLE);
        const Vers2d dir(direction.x, direction.y);
        return projectUV(*uv, point, &dir, foot, s, mode, status);
    }
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    double t = 0.0;
    Pt3d q;
    const Vers3d dir(direction.x, direction.y, direction.z);
    if (const int st = c->projDir(Pt3d(point.x, point.y, point.z, point.error()), dir, q, t, mode); st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    s = normParam(*c, t);
    foot = kvOutPoint(q);
}

int KvCurve::isPlanar(Gpoint* origin, Gvector* normal, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    // A curve on a surface is tested through its 3D image.
    ParamCv3d* image = nullptr;
    if (const ParamCvUV* uv = curveUV())
        if (!(image = gkCreaCv3dFromUV(*uv))) {
            yrStatusSet(status, YR_FAILED);
            return 0;
        }
    const ParamCv3d* c = image ? image : curve3d(status);
    if (!c)
        return 0;
    PlaneData plane;
    const int answer = c->isPlanarWithCoef(plane);
    if (image)
        What::delIfUnusd(image);
    if (answer == ptNotPlanar)
        return 0;
    if (answer != ptPlanar && answer != ptStraight) {
        yrStatusSet(status, YR_LOWER_LAYER, answer);
        return 0;
    }
    if (origin)
        *origin = kvOutPoint(plane.orig());
    if (normal)
        *normal = kvOutVector(plane.normal());
    return 1;
}

int KvCurve::isIsoparametric(int& inU, double& value, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    What* w = geometry();
    if (!w) {
        yrStatusSet(status, YR_FAILED);
        return 0;
    }
    const ParamCvUV* uv = curveUV();
    if (!uv) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return 0;
    }
    if (!uv->isLine())
        return 0;
    PtUV p0, p1;
    if (const int st = uv->eval(uv->t0(), p0); st != 0) {
        yrStatusSet(status, YR_LOWER_LAYER, st);
        return 0;
    }
    if (const int st = uv->eval(uv->t1(), p1); st != 0) {
        yrStatusSet(status, YR_LOWER_LAYER, st);
        return 0;
    }
    // Compared exactly; the value is normalised whatever the switch says.
    const Gpoint unit = uvOut(*uv, p0.pt2d(), true);
    if (p0.u() == p1.u()) {
        inU = 1;
        value = unit.x;
        return 1;
    }
    if (p0.v() == p1.v()) {
        inU = 0;
        value = unit.y;
        return 1;
    }
    return 0;
}

void KvCurve::convertToNurbs(int count, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    curveType(status);
    if (status && status->value())
        return;
    if (const ParamCvUV* uv = curveUV()) {
        const What* own = uv->cv2d();
        if (own && own->isA(clCPntCv2d) && (count == 0 || count == static_cast<const CPntCv2d*>(own)->np()))
            return;
        return storeUV(rebuiltUV(*uv, status,
                                 [&](const ParamCv2d& c2, Status& st) -> ParamCv2d* {
                                     return c2.convToNurbs(kvConversionTolerance(), st, 0, count, nullptr);
                                 }),
                       status);
    }
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    if (c->isA(clCPntCv3d) && (count == 0 || count == static_cast<const CPntCv3d*>(c)->np()))
        return;
    Status st{};
    CPntCv3d* made = c->convToNurbs(kvConversionTolerance(), st, 0, count, nullptr);
    if (!made || (static_cast<int>(st) != 0 && static_cast<int>(st) != 20044)) {
        if (made)
            What::delIfUnusd(made);
        return yrStatusSet(status, YR_LOWER_LAYER, made ? static_cast<int>(st) : (st ? static_cast<int>(st) : 1));
    }
    store(made, status);
}

void KvCurve::convertToNurbs(YrStatus* status)
{
    convertToNurbs(1024, status);
}

ParamCvUV* KvCurve::rebuiltUV(const ParamCvUV& uv, YrStatus* status,
                              const std::function<ParamCv2d*(const ParamCv2d&, Status&)>& make) const
{
    // The curve's own 2D curve, or a line along its side of the domain.
    ParamCv2d* c2 = getOrCreaCv2d(uv);
    if (!c2) {
        yrStatusSet(status, YR_FAILED);
        return nullptr;
    }
    What::initObj(c2);
    Status st{};
    ParamCv2d* made = make(*c2, st);
    What::deleteObj(c2);
    if (!made || static_cast<int>(st) != 0) {
        if (made)
            What::delIfUnusd(made);
        yrStatusSet(status, YR_LOWER_LAYER, static_cast<int>(st) ? static_cast<int>(st) : 1);
        return nullptr;
    }
    return new ParamCvUV(made, uv.srf(), 0);
}

void KvCurve::fitSpline(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    if (const ParamCvUV* uv = curveUV())
        return storeUV(rebuiltUV(*uv, status,
                                 [](const ParamCv2d& c2, Status& st) {
                                     return fitCvBySpline(c2, st, kvConversionTolerance(), 10000, 0, nullptr, 0, 0);
                                 }),
                       status);
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    Status st{};
    ParamCv3d* fitted = fitCvBySpline(*c, st, kvConversionTolerance(), 10000, 0, nullptr, 0, 0);
    if (!fitted || static_cast<int>(st) != 0) {
        if (fitted)
            What::delIfUnusd(fitted);
        return yrStatusSet(status, YR_LOWER_LAYER, static_cast<int>(st) ? static_cast<int>(st) : 1);
    }
    store(fitted, status);
}

void KvCurve::getBezierSegment(int index, int& pointCount, YrArray<double>& coordinates, int degree,
                               YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    CPntCv3d* work = workingNurbs(status);
    if (!work)
        return;
    if (degree > 0 && degree < work->n()) {
        Status st{};
        CPntCv3d* converted = work->convToNurbs(kvConversionTolerance(), st, 0, 1024, nullptr);
        if (converted && static_cast<int>(st) == 0) {
            What::delIfUnusd(work);
            work = converted;
        } else if (converted) {
            What::delIfUnusd(converted);
        }
    }
    while (work->n() < degree)
        work->enhDeg();
    if (index < 0 || index >= work->na()) {
        What::delIfUnusd(work);
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    }
    CPCvToBez bez(*work);
    Array<Pt3d> pts;
    if (const int st = bez.getBezCPnts(index, pts); st != 0) {
        What::delIfUnusd(work);
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    }
    pointCount = pts.length();
    coordinates.resize(3 * pointCount);
    for (int j = 0; j < pointCount; ++j) {
        coordinates[3 * j] = pts[j].x;
        coordinates[3 * j + 1] = pts[j].y;
        coordinates[3 * j + 2] = pts[j].z;
    }
    What::delIfUnusd(work);
}

void KvCurve::getSharpJoints(YrArray<int>& indices, YrArray<double>& parameters, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    CPntCv3d* work = workingNurbs(status, YR_NOT_AVAILABLE);
    if (!work)
        return;
    List<int> joints;
    List<double> params;
    if (const int st = work->sharpJnts(joints, params, shTangent); st != 0)
        yrStatusSet(status, YR_LOWER_LAYER, st);
    indices.resize(joints.length());
    parameters.resize(params.length());
    for (int i = 0; i < joints.length(); ++i)
        indices[i] = joints[i];
    for (int i = 0; i < params.length(); ++i)
        parameters[i] = normParam(*work, params[i]);
    What::delIfUnusd(work);
}

void KvCurve::insertKnots(const YrArray<double>& parameters, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const CPntCv3d* cv = nurbsCurve(YR_NOT_AVAILABLE, status);
    if (!cv)
        return;
    Array<double> knots;
    cv->getKnots(knots);
    Array<Pt3d> pts3;
    cv->getCtrlPts(pts3);
    Array<LtPt3d> pts(pts3.length());
    for (int i = 0; i < pts3.length(); ++i)
        pts[i] = LtPt3d(pts3[i].x, pts3[i].y, pts3[i].z);
    Array<double> w;
    const bool rational = cv->getWeights(w) && cv->isRational();
    List<double> values;
    for (int i = 0; i < parameters.size(); ++i)
        values.append(parameters[i]);
    rcinsert(knots, values, cv->n(), pts, rational ? &w : nullptr);
    Array<Pt3d> out(pts.length());
    for (int i = 0; i < pts.length(); ++i)
        out[i] = Pt3d(pts[i].x, pts[i].y, pts[i].z);
    // Stored as one undoable change like every other edit.
    store(new CPntCv3d(cv->n(), out, knots, rational ? &w : nullptr), status);
}

YrObjP KvCurve::getReferencingEntity(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return YrObjP();
    int n = 0;
    int* related = nullptr;
    char* types = nullptr;
    if (const int rc = edb_relationt_read(handle(), &n, &related, &types)) {
        if (rc != EDB_ERR_NO_RELATION)
            yrStatusSet(status, YR_LOWER_LAYER, rc);
        return YrObjP();
    }
    for (int i = n - 1; i >= 0; --i) {
        if (types[i] != 4)
            continue;
        int created = 0;
        if (const int rc = objectModelNeighbours().HistGetValue(related[i], 100, &created)) {
            yrStatusSet(status, YR_LOWER_LAYER, rc);
            return YrObjP();
        }
        YrObjP object = kvInterfaceOf<YrObjP>(kvObjectForEntity(getDocument(), created));
        if (!object)
            yrStatusSet(status, YR_FAILED);
        return object;
    }
    return YrObjP();
}

void KvCurve::getPolyline(double tolerance, YrArray<Gpoint>& points, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (tolerance <= 0.0)
        tolerance = yrDisplaySettings().tolerance;
    if (const ParamCvUV* uv = curveUV()) {
        ParamCv2d* c2 = getOrCreaCv2d(*uv);
        if (!c2)
            return yrStatusSet(status, YR_FAILED);
        What::initObj(c2);
        int n = 0;
        Array<Pt2d> pts;
        const int st = c2->fitByPolyl(1024, n, pts, nullptr, tolerance);
        What::deleteObj(c2);
        if (st != 0)
            return yrStatusSet(status, YR_LOWER_LAYER, st);
        points.resize(n);
        for (int i = 0; i < n; ++i)
            points[i] = uvOut(*uv, pts[i], mapUV01 != 0);
        return;
    }
    const ParamCv3d* c = curve3d(status);
    if (!c)
        return;
    int n = 0;
    Array<Pt3d> pts;
    if (const int st = c->fitByPolyl(1024, n, pts, nullptr, tolerance); st != 0)
        return yrStatusSet(status, YR_LOWER_LAYER, st);
    points.resize(n);
    for (int i = 0; i < n; ++i)
        points[i] = kvOutPoint(pts[i]);
}

void KvCurve::getVertexParameters(YrEntityP vertex, YrArray<double>& parameters, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    What* w = geometry();
    if (w && w->isA(clParamCvUV))
        return yrStatusSet(status, YR_NOT_AVAILABLE);
    if (!curve3d(status))
        return;
    const int edge = sget_rel_cell(handle());
    const int v = vertex ? sget_rel_cell(vertex->getId(nullptr)) : 0;
    parameters.resize(0);
    if (!edge || !v)
        return yrStatusSet(status, YR_FAILED);
    // Cells exist only with the topology store, whose branch lists are not
    // readable yet.
    yrStatusSet(status, YR_LOWER_LAYER, kGeomServiceAbsent);
}

void KvCurve::getLoopPosition(int& loop, int& index, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    What* w = geometry();
    if (!w)
        return yrStatusSet(status, YR_FAILED);
    const ParamCvUV* uv = curveUV();
    if (!uv)
        return yrStatusSet(status, YR_LOWER_LAYER, 0);
    const ParamSrf* srf = uv->srf();
    if (srf && srf->isPlim()) {
        const UVPlim& domain = *srf->plim();
        for (int i = 0; i < domain.length(); ++i) {
            const LoopUV* l = domain[i];
            for (int j = 0; l && j < l->length(); ++j)
                if ((*l)[j] == uv) {
                    loop = i;
                    index = j;
                    return;
                }
        }
        return yrStatusSet(status, YR_LOWER_LAYER, 1);
    }
    if (uv->cv2d())
        return yrStatusSet(status, YR_LOWER_LAYER, 0);
    loop = 0;
    index = uv->indSid();
}

// ---- user-defined curves -------------------------------------------------------------------
int KvCurve::getUserType(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    const UDCv* c = userCurve(YR_NOT_APPLICABLE, status);
    return c ? c->udType() : 0;
}

void* KvCurve::getUserData(Gmatrix& placement, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status) || !geometryOfType(100, status))
        return nullptr;
    return userData(clUDCv, placement, status);
}

void KvCurve::setUserData(void* data, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status) || !geometryOfType(100, status))
        return;
    changeUserData(clUDCv, data, status);
}
