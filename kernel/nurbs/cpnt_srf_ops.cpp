// Queries and constructions of NURBS surfaces: planarity, ruled and
// parallelogram tests, conversion, side rows of the net, the ruled surface
// between two curves and the polynomial coefficients of a patch.
#include <cmath>

#include "kernel/base/aux_storage.h"
#include "kernel/base/knots.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/knot_unify.h"
#include "kernel/nurbs/degree_elev.h"
#include "kernel/nurbs/knot_insert.h"
#include "kernel/nurbs/nurbs_span.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

// 1 when the points lie on one straight line within tol (all coincident
// counts); dir receives the direction of the line.
template <class GET>
int onLine(int n, GET get, double tol, Vect3d* dir)
{
    if (n < 2)
        return 1;
    const LtPt3d a = get(0);
    int far = -1;
    double best = 0.0;
    for (int i = 1; i < n; ++i) {
        const LtPt3d b = get(i);
        const double d = (b.vec() - a.vec()).sqnorm();
        if (d > best) {
            best = d;
            far = i;
        }
    }
    if (best < tol * tol)
        return 1;
    const Vect3d u = (get(far).vec() - a.vec()) * (1.0 / std::sqrt(best));
    for (int i = 1; i < n; ++i) {
        const Vect3d p = get(i).vec() - a.vec();
        const Vect3d c = p - u * (p.x * u.x + p.y * u.y + p.z * u.z);
        if (c.sqnorm() > tol * tol)
            return 0;
    }
    if (dir)
        *dir = u;
    return 1;
}

}  // namespace

PlaneTest CPntSrf::isPlanarWithCoef(PlaneData& pl) const
{
    const double tol = error();
    pl.error(tol);
    const BiArray<LtPt3d>& P = dataP->pol;
    const int npu = P.ncols, npv = P.nrows;
    const int r = isDegenV0() && npv > 1 ? 1 : 0;
    const int cu = isClosedU() ? npu / 2 : npu - 1;
    const int c = isDegenU0() && npu > 1 ? 1 : 0;
    const int rv = isClosedV() ? npv / 2 : npv - 1;
    const Vect3d A = P(r, cu).vec() - P(r, 0).vec();
    const Vect3d B = P(rv, c).vec() - P(0, c).vec();
    bool fixed = false;
    Vers3d n;
    double d = 0.0;
    if (A.norm() >= tol && B.norm() >= tol && !isParal(A, B, Geom::angTol()) && ucross(A, B, n) == stOk) {
        const LtPt3d& m = P(npv / 2, npu / 2);
        d = -(n.x * m.x + n.y * m.y + n.z * m.z);
        fixed = true;
    } else {
        // General test: the first point not coinciding with the origin gives
        // a direction, the first one off that direction the plane.
        const LtPt3d O = P(0, 0);
        bool haveDir = false;
        Vect3d first;
        for (int i = 0; i < npv && !fixed; ++i)
            for (int j = 0; j < npu && !fixed; ++j) {
                const Vect3d q = P(i, j).vec() - O.vec();
                if (q.norm() < tol)
                    continue;
                if (!haveDir) {
                    first = q;
                    haveDir = true;
                } else if (ucross(first, q, n) == stOk) {
                    const Vect3d c2(first.y * q.z - first.z * q.y, first.z * q.x - first.x * q.z,
                                    first.x * q.y - first.y * q.x);
                    if (c2.norm() > tol * std::fmax(first.norm(), q.norm())) {
                        d = -(n.x * O.x + n.y * O.y + n.z * O.z);
                        fixed = true;
                    }
                }
            }
        if (!fixed)
            return ptNotPlanar;
    }
    for (int i = 0; i < npv; ++i)
        for (int j = 0; j < npu; ++j) {
            const LtPt3d& q = P(i, j);
            if (std::fabs(n.x * q.x + n.y * q.y + n.z * q.z + d) > tol)
                return ptNotPlanar;
        }
    pl = PlaneData(n, d, tol);
    if (isMoved())
        pl.move(motion());
    Vers3d sn;
    if (evalCore(gkSrfMidUV(*this), nullptr, &sn, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk &&
        sn.x * pl.x + sn.y * pl.y + sn.z * pl.z <= 0.0)
        pl.reverse();
    return ptPlanar;
}

int CPntSrf::isRuledU(int full, Vers3d* dir) const
{
    const BiArray<LtPt3d>& P = dataP->pol;
    if (P.ncols == 2 && !dir)
        return 1;
    if (!full)
        return 0;
    Vect3d d0;
    for (int i = 0; i < P.nrows; ++i) {
        Vect3d d;
        if (!onLine(P.ncols, [&](int j) { return P(i, j); }, error(), &d))
            return 0;
        if (i == 0)
            d0 = d;
    }
    if (dir)
        *dir = Vers3d(d0);
    return 1;
}

int CPntSrf::isRuledV(int full, Vers3d* dir) const
{
    const BiArray<LtPt3d>& P = dataP->pol;
    if (P.nrows == 2 && !dir)
        return 1;
    if (!full)
        return 0;
    Vect3d d0;
    for (int j = 0; j < P.ncols; ++j) {
        Vect3d d;
        if (!onLine(P.nrows, [&](int i) { return P(i, j); }, error(), &d))
            return 0;
        if (j == 0)
            d0 = d;
    }
    if (dir)
        *dir = Vers3d(d0);
    return 1;
}

ParamCv3d* CPntSrf::creaCv3d(const ParamCv2d& c) const
{
    if (!isParallelogram())
        return ParamSrf::creaCv3d(c);
    auto image = [&](double u, double v, Pt3d& p) {
        return evalCore(Pt2d(u, v), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    const double e = std::fmax(static_cast<double>(error()), c.error());
    if (c.isLine() && c.constTanLen() && !c.isIntervInfinite()) {
        Pt2d a, b;
        Pt3d A, B;
        if (c.eval(c.t0(), a) == stOk && c.eval(c.t1(), b) == stOk && image(a.x, a.y, A) == stOk &&
            image(b.x, b.y, B) == stOk)
            return new Line3d(A, B, e, 0.0);
    }
    if (const CPntCv2d* cp = CPntCv2d::cast(&c)) {
        Array<Pt2d> pts;
        Array<double> kn, w;
        cp->getCtrlPts(pts);
        cp->getKnots(kn);
        const bool rat = cp->getWeights(w);
        Array<Pt3d> p3(pts.length());
        for (int k = 0; k < pts.length(); ++k) {
            if (image(pts[k].x, pts[k].y, p3[k]) != stOk)
                return ParamSrf::creaCv3d(c);
            p3[k].error(e);
        }
        CPntCv3d* r = new CPntCv3d(cp->n(), p3, kn, rat ? &w : nullptr);
        if (cp->isTrimmed())
            r->trim(cp->t0(), cp->t1());
        return r;
    }
    return ParamSrf::creaCv3d(c);
}

int CPntSrf::constTanLen() const { return isParallelogram() ? 3 : 0; }

CPntSrf* CPntSrf::convToNurbs(double tol, Status& st, double& err, int maxU, int maxV, int polyOnly) const
{
    const int mu = maxU ? maxU : 100, mv = maxV ? maxV : 100;
    if (npU() > mu || npV() > mv || (polyOnly && isRational()))
        return ParamSrf::convToNurbs(tol, st, err, maxU, maxV, polyOnly);
    st = stConvConstraint;
    return static_cast<CPntSrf*>(gkCloneSurfNoPlim(const_cast<CPntSrf*>(this)));
}

void CPntSrf::setCPSide(int side, int k, const Array<Pt3d>& pts, const Array<double>& wIn)
{
    if (side < 0 || side > 3)
        return;
    dropEvalData();
    BiArray<Pt3d>* net = ctrlPts();
    BiArray<double>* w = dataP->w ? new BiArray<double>(*dataP->w)
                                  : (wIn.length() ? new BiArray<double>(npV(), npU(), 1.0) : nullptr);
    const bool row = side == 0 || side == 2;
    const int kmax = row ? npV() - 1 : npU() - 1;
    const int line = side == 0 ? k : side == 1 ? npU() - 1 - k : side == 2 ? npV() - 1 - k : k;
    const int n = row ? npU() : npV();
    auto at = [&](int i) -> Pt3d& { return row ? (*net)(line, i) : (*net)(i, line); };
    auto wAt = [&](int i) -> double& { return row ? (*w)(line, i) : (*w)(i, line); };
    const bool d0 = row ? isDegenU0() : isDegenV0();
    const bool d1 = row ? isDegenU1() : isDegenV1();
    const bool inner = k != 0 && k != kmax;
    // The points of the degenerate sides an inner line crosses stay.
    const Pt3d first = at(0), last = at(n - 1);
    const double wf = w ? wAt(0) : 1.0, wl = w ? wAt(n - 1) : 1.0;
    for (int i = 0; i < n && i < pts.length(); ++i) {
        at(i) = pts[i];
        if (w && i < wIn.length())
            wAt(i) = wIn[i];
    }
    if (inner) {
        if (d0) {
            at(0) = first;
            if (w)
                wAt(0) = wf;
        }
        if (d1) {
            at(n - 1) = last;
            if (w)
                wAt(n - 1) = wl;
        }
    } else {
        // A degenerate side crossing a boundary line follows its end.
        const int m = row ? npV() : npU();
        for (int j = 0; j < m; ++j) {
            if (d0) {
                Pt3d& q = row ? (*net)(j, 0) : (*net)(0, j);
                q = at(0);
                if (w)
                    (row ? (*w)(j, 0) : (*w)(0, j)) = wAt(0);
            }
            if (d1) {
                Pt3d& q = row ? (*net)(j, n - 1) : (*net)(n - 1, j);
                q = at(n - 1);
                if (w)
                    (row ? (*w)(j, n - 1) : (*w)(n - 1, j)) = wAt(n - 1);
            }
        }
    }
    ctrlPts(*net, w);
    delete net;
    delete w;
}

CPntSrf* gkRulCPntSrf(CPntCv3d* const cvs[2])
{
    const int n = cvs[0]->np();
    BiArray<Pt3d> net(2, n);
    const bool rat = cvs[0]->isRational() || cvs[1]->isRational();
    BiArray<double> w(2, n, 1.0);
    for (int r = 0; r < 2; ++r) {
        Array<Pt3d> p;
        cvs[r]->getCtrlPts(p);
        Array<double> cw;
        const bool hasW = cvs[r]->getWeights(cw);
        for (int j = 0; j < n && j < p.length(); ++j) {
            net(r, j) = p[j];
            if (hasW)
                w(r, j) = cw[j];
        }
    }
    Array<double> kv(2);
    kv[0] = 0.0;
    kv[1] = 1.0;
    Array<double> ku;
    cvs[0]->getKnots(ku);
    return new CPntSrf(cvs[0]->n(), 1, net, ku, kv, rat ? &w : nullptr, 2.220446049250313e-12);
}

int goodPolinRepr(const CPntSrf& s) { return s.nU() <= nurbsTaylorMaxDeg && s.nV() <= nurbsTaylorMaxDeg; }

Status rspolino(const CPntSrf& s, int iu, int iv, double* coefs)
{
    if (!goodPolinRepr(s))
        return stYr40DegreeTooHigh;
    s.data()->fillPatchTaylor(iu, iv, coefs);
    return stOk;
}

void unifSrfEdgeWithCv(CPntSrf& s, CPntCv3d& cv)
{
    if (cv.isTrimmed())
        cv.trimCPnts(cv.t0(), cv.t1());
    while (s.nV() < cv.n())
        s.enhDegV();
    while (cv.n() < s.nV())
        gkCPntEnhDeg(cv);
    CPntSrfDat* r = const_cast<CPntSrfDat*>(s.data());
    CPntCvDat3d* c = const_cast<CPntCvDat3d*>(cv.data());
    // The curve is mapped onto the surface's v range; each side gets the
    // knots it lacks.
    List<double> toSrf, toCv;
    unifKnots(c->knots, r->deg_v, r->knots_v, toSrf, toCv);
    s.dropEvalData();
    AuxStorage_removeAll(&cv);
    nurbsSpanForget(c);
    if (toSrf.length())
        rcinsertV(r->knots_v, toSrf, r->deg_v, r->pol, r->w);
    if (toCv.length())
        rcinsert(c->knots, toCv, c->deg, c->pol, c->w);
    r->narc_v = gkCPntCalcNArc(r->deg_v, r->knots_v);
    c->narc = gkCPntCalcNArc(c->deg, c->knots);
    cv.trim(c->knots[0], c->knots[c->knots.length() - 1]);
}

Status gkSetCPSrfEdgeFromCv(int atUMin, CPntCv3d& cv, CPntSrf& s)
{
    unifSrfEdgeWithCv(s, cv);
    BiArray<Pt3d>* net = s.ctrlPts();
    BiArray<double>* w = s.weights();
    Array<Pt3d> p;
    cv.getCtrlPts(p);
    Array<double> cw;
    const bool crat = cv.getWeights(cw);
    const int col = atUMin ? 0 : net->ncols - 1;
    for (int i = 0; i < net->nrows && i < p.length(); ++i)
        (*net)(i, col) = p[i];
    if (w && crat)
        for (int i = 0; i < w->nrows && i < cw.length(); ++i)
            for (int j = 0; j < w->ncols; ++j)
                (*w)(i, j) *= cw[i];
    s.ctrlPts(*net, w);
    delete net;
    delete w;
    return stOk;
}
