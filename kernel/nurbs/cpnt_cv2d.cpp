// The 2D NURBS curve: construction, copying, accessors, transformations,
// persistence, evaluation, joints, box and mask.
#include "kernel/nurbs/cpnt_cv2d.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/app_vect2d.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/sharp_joints.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_cv_twins.h"
#include "kernel/nurbs/cpnt_new.h"
#include "kernel/nurbs/degree_elev.h"
#include "kernel/nurbs/knot_insert.h"
#include "kernel/nurbs/nurbs_eval.h"
#include "kernel/nurbs/nurbs_polyl.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

using cpnt_cv_twins::evaluable;

GkLoadRegistration regCv2d(clCPntCv2d, &gkLoadNew<CPntCv2d>);

inline const EvSpan* ownEntry(const What* cv)
{
    const List<EvSpan>& reg = gkEvSpans2d();
    return reg.length() ? findEvSpanEntry(reg, cv) : nullptr;
}

inline int directSpan(const CPntCvDat2d* r, double x)
{
    const int np = r->pol.length();
    if (np == r->deg + 1)
        return 0;
    int s;
    double lo, hi;
    gkCPntFindSpan(x, r->knots, np, r->deg, s, lo, hi);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- construction

CPntCv2d::CPntCv2d() = default;

CPntCv2d::CPntCv2d(const Array<Pt2d>& pts)
{
    holdRecord(new CPntCvDat2d(pts));
    init(pts);
}

CPntCv2d::CPntCv2d(short deg, const Array<Pt2d>& pts, const Array<double>& k, const Array<double>* w)
{
    holdRecord(new CPntCvDat2d(deg, pts, k, w));
    init(pts);
}

void CPntCv2d::init(const Array<Pt2d>& pts)
{
    if (dataP->knots.length() > 0)
        interv(knotsInterval());
    calcAndSetError(pts);
    setMaskBBox(smbMaskAndBox);
}

CPntCv2d::CPntCv2d(const CPntCv2d& o, int mode) : Holder(o, mode) {}

CPntCv2d::CPntCv2d(Loader* l, Status& st) { st = loadHolder(l); }

CPntCv2d::~CPntCv2d()
{
    dropEvalData();
    gkUnsetEvSpan(gkEvSpans2d(), this);
}

CPntCv2d& CPntCv2d::operator=(const CPntCv2d& o)
{
    if (this == &o)
        return *this;
    dropEvalData();
    Holder::operator=(o);
    return *this;
}

void CPntCv2d::calcAndSetError(const Array<Pt2d>& pts)
{
    const double m = cpnt_cv_twins::maxPtError(pts);
    if (m > errorP)
        error(m < Geom::hugeErrP ? m : static_cast<double>(Geom::hugeErrP));
}

void CPntCv2d::dropEvalData() const
{
    AuxStorage_removeAll(this);
    if (dataP)
        nurbsSpanForget(dataP);
}

CPntCv2d* gkNewCPntCv2d(short degree, const Array<Pt2d>& pts, const Array<double>& knots, const Array<double>* w,
                        double err, Status& st)
{
    st = stOk;
    CPntCv2d* cv = new CPntCv2d(degree, pts, knots, w);
    if (err > cv->error())
        cv->setError(err);
    return cv;
}

CPntCv2d* gkNewCPntCv2d(const Array<Pt2d>& pts, Status& st)
{
    st = stOk;
    return new CPntCv2d(pts);
}

// ---------------------------------------------------------------- What

void CPntCv2d::accept(GkVisitor& v) const { v.visitCPntCv2d(this); }

void CPntCv2d::accept(GkVisitor& v)
{
    dropEvalData();
    v.visitCPntCv2d(this);
}

// ---------------------------------------------------------------- transformations

void CPntCv2d::move(const Mot2d& m)
{
    dropEvalData();
    dataP->move(m);
    calcAndSetBBox();
}

void CPntCv2d::mirror(const AppVers2d& a)
{
    dropEvalData();
    dataP->mirror(a);
    calcAndSetBBox();
}

void CPntCv2d::transl(const Vect2d& v)
{
    dropEvalData();
    for (int i = 0; i < dataP->pol.length(); ++i) {
        dataP->pol[i].x += v.x;
        dataP->pol[i].y += v.y;
    }
    translBBoxAdjErr(v);
}

Status CPntCv2d::scale(double f)
{
    if (!insInTransfSet())
        return stRefused;
    dropEvalData();
    dataP->scale(f);  // a record already scaled through another curve refuses
    const float e0 = errorP;
    scaleBBoxErr(f);
    // The bound is not capped, but an overflow to infinity would poison
    // every later tolerance test: the largest finite bound is kept then.
    if (!std::isfinite(errorP) && std::isfinite(e0))
        errorP = std::numeric_limits<float>::max();
    return stOk;
}

Geom2d* CPntCv2d::scale(const Vect2d& f) const
{
    CPntCv2d* c = new CPntCv2d(*this, 1);
    CPntCvDat2d* r = static_cast<CPntCvDat2d*>(dataP->scale(f));
    c->holdRecord(r);
    c->maskP = maskP;
    c->calcAndSetBBox();
    return c;
}

void CPntCv2d::reverse()
{
    dropEvalData();
    cpnt_cv_twins::reverse(*dataP, intervP);
}

void CPntCv2d::reparam(const Interval& i)
{
    dropEvalData();
    double a = t0(), b = t1();
    gkCPntReparKnots(dataP->deg, i.t0(), i.t1(), dataP->knots, a, b);
    interv(Interval(a, b));
}

void CPntCv2d::enhDeg()
{
    dropEvalData();
    gkCPntEnhDeg(*dataP);
}

Status CPntCv2d::ctrlPts(const Array<Pt2d>& pts, const Array<double>* w)
{
    const int n = dataP->pol.length();
    if (pts.length() != n || (w && w->length() != n))
        return stOutOfRange;
    dropEvalData();
    for (int i = 0; i < n; ++i)
        dataP->pol[i] = LtPt2d(pts[i].x, pts[i].y);
    cpnt_cv_twins::replaceWeights(*dataP, w);
    setNoMot();
    calcAndSetError(pts);
    setMaskBBox(smbMaskAndBox);
    return stOk;
}

// ---------------------------------------------------------------- accessors

bool CPntCv2d::getWeights(Array<double>& w) const { return cpnt_cv_twins::getWeights(*dataP, w); }

Array<Pt2d>* CPntCv2d::ctrlPts() const
{
    Array<Pt2d>* a = new Array<Pt2d>();
    getCtrlPts(*a);
    return a;
}

void CPntCv2d::getCtrlPts(Array<Pt2d>& pts) const
{
    const int n = dataP->pol.length();
    pts.resize(n);
    for (int i = 0; i < n; ++i)
        pts[i] = Pt2d(dataP->pol[i].x, dataP->pol[i].y, errorP);
}

Array<LtPt3d>* CPntCv2d::homCtrlPts() const
{
    const int n = dataP->pol.length();
    Array<LtPt3d>* h = new Array<LtPt3d>(n);
    for (int i = 0; i < n; ++i) {
        const double w = dataP->w ? (*dataP->w)[i] : 1.0;
        (*h)[i] = LtPt3d(dataP->pol[i].x * w, dataP->pol[i].y * w, w);
    }
    return h;
}

Interval CPntCv2d::knotsInterval() const { return cpnt_cv_twins::knotsInterval(*dataP); }

int CPntCv2d::isTrimmed() const { return cpnt_cv_twins::isTrimmed(intervP, *dataP); }

bool CPntCv2d::knotIterator(int& index, double& value) const
{
    const Array<double>& k = dataP->knots;
    ++index;
    while (index != 0 && index < k.length() && k[index] == value)
        ++index;
    if (index >= k.length()) {
        index = k.length();
        return false;
    }
    value = k[index];
    return true;
}

int CPntCv2d::constTanLen() const { return cpnt_cv_twins::constTanLen(*dataP); }

int CPntCv2d::nPtTab(ParCvNPtTabFlag kind) const
{
    const int r = cpnt_cv_twins::knotShareSamples(*this, *dataP);
    if (kind == pcnProj)
        return r > 3 ? r : 3;
    if (kind == pcnShapeTest)
        return r > 20 ? r : 20;
    return 20;
}

void CPntCv2d::sharpPts(List<double>& pars, SharpType type) const
{
    List<int> joints;
    sharpJnts(joints, pars, type);
}

Status CPntCv2d::sharpJnts(List<int>& joints, List<double>& params, SharpType type) const
{
    return gkSharpJoints<CPntCv2d, Pt2d, Vect2d>(*this, joints, params, type);
}

// ---------------------------------------------------------------- evaluation

Status CPntCv2d::setEvSpan(double t) const { return gkSetEvSpan(gkEvSpans2d(), t, this); }

void CPntCv2d::unsetEvSpan() const { gkUnsetEvSpan(gkEvSpans2d(), this); }

Status CPntCv2d::evalCore(double u, Pt2d* pt, Vect2d* d1, Vect2d* d2) const
{
    const CPntCvDat2d* r = dataP;
    if (!r || !evaluable(r))
        return stFailure;
    const int order = d2 ? 2 : (d1 ? 1 : 0);
    double p[2], a[2], b[2];
    int st;
    if (r->deg <= nurbsTaylorMaxDeg) {
        double t0;
        int s;
        const double* blk = spanTaylor(r, r->pol.length(), r->knots, u, ownEntry(this), t0, s);
        st = evalSpanTaylor(r, blk, u - t0, p, a, b, order);
    } else {
        const EvSpan* e = ownEntry(this);
        const int s = directSpan(r, e ? e->t : u);
        st = evalSpanDirect(u, r->deg, r->pol.data() + s, r->w ? r->w->data() + s : nullptr, r->knots.data() + s, p,
                            a, b, order);
    }
    if (st != 0)
        return stBadWeights;
    if (pt)
        *pt = Pt2d(p[0], p[1], errorP);
    if (d1)
        *d1 = Vect2d(a[0], a[1]);
    if (d2)
        *d2 = Vect2d(b[0], b[1]);
    return stOk;
}

Status CPntCv2d::evalPtDers(double u, Pt2d* pt, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const
{
    const CPntCvDat2d* r = dataP;
    if (!r || !evaluable(r))
        return stFailure;
    const int n = d4 ? 4 : 3;
    const int p = r->deg;
    const bool rat = r->w != nullptr;
    const int dim = rat ? 3 : 2;
    double hom[5 * 3];
    double C[5 * 2];
    if (p <= nurbsTaylorMaxDeg) {
        double t0;
        int s;
        const double* blk = spanTaylor(r, r->pol.length(), r->knots, u, ownEntry(this), t0, s);
        taylorDers(dim, p, blk, n, u - t0, rat ? hom : C);
    } else {
        const EvSpan* e = ownEntry(this);
        const int s = directSpan(r, e ? e->t : u);
        Array<double> pts((p + 1) * dim);
        for (int j = 0; j <= p; ++j) {
            const double w = rat ? (*r->w)[s + j] : 1.0;
            pts[j * dim] = r->pol[s + j].x * w;
            pts[j * dim + 1] = r->pol[s + j].y * w;
            if (rat)
                pts[j * dim + 2] = w;
        }
        segmentDers(dim, u, p, pts.data(), n, r->knots.data() + s, rat ? hom : C);
    }
    if (rat && ratCurveDers(2, n, hom, C) != 0)
        return stBadWeights;
    if (pt)
        *pt = Pt2d(C[0], C[1], errorP);
    Vect2d* outs[4] = {d1, d2, d3, d4};
    for (int k = 1; k <= 4; ++k)
        if (outs[k - 1])
            *outs[k - 1] = k <= n ? Vect2d(C[2 * k], C[2 * k + 1]) : Vect2d(0.0, 0.0);
    return stOk;
}

// ---------------------------------------------------------------- joints

Status CPntCv2d::insJoint(double t, int c, int& idx)
{
    const int deg = dataP->deg;
    Array<LtPt3d>* H = homCtrlPts();
    Array<double> kw(dataP->knots);
    int r = deg - c;
    int s;
    double lo, hi;
    gkCPntFindSpan(t, kw, H->length(), static_cast<short>(deg), s, lo, hi);
    idx = s + deg;
    const bool snapped = cpnt_cv_twins::snapJointToKnot(kw, deg, t, lo, hi, r, idx);
    if (r > 0) {
        List<double> X;
        for (int k = 0; k < r; ++k)
            X.append(t);
        rcinsert(kw, X, deg, *H, nullptr);
    }
    if (snapped && c == 0 && idx < H->length()) {
        Pt2d P;
        if (evalCore(t, &P, nullptr, nullptr) == stOk) {
            const double w = (*H)[idx].z;
            (*H)[idx] = LtPt3d(P.x * w, P.y * w, w);
        }
    }
    const int n = H->length();
    dataP->pol.resize(n);
    if (dataP->w)
        dataP->w->resize(n);
    for (int i = 0; i < n; ++i) {
        const LtPt3d& h = (*H)[i];
        dataP->pol[i] = LtPt2d(h.x / h.z, h.y / h.z);
        if (dataP->w)
            (*dataP->w)[i] = h.z;
    }
    dataP->knots = kw;
    if (!snapped)
        dataP->narc += 1;
    nurbsSpanForget(dataP);
    delete H;
    return stOk;
}

// ---------------------------------------------------------------- box and mask

void CPntCv2d::setMaskBBox(SMBMode mode)
{
    if (!dataP || !evaluable(dataP)) {
        ParamCv2d::setMaskBBox(mode);
        return;
    }
    const Array<LtPt2d>& P = dataP->pol;
    if (mode == smbMaskAndBox || mode == smbMask) {
        setGeneric();
        const double tol = errorP;
        bool allSame = true;
        for (int i = 1; allSame && i < P.length(); ++i)
            allSame = std::hypot(P[i].x - P[0].x, P[i].y - P[0].y) < tol;
        if (allSame) {
            setDegenT();
        } else {
            // Straight when every point lies within the error of the chord
            // and the points run along it in order.
            const LtPt2d& a = P[0];
            const LtPt2d& b = P[P.length() - 1];
            const double dx = b.x - a.x, dy = b.y - a.y, L = std::hypot(dx, dy);
            bool line = L >= tol;
            double prev = -HUGE_VAL;
            for (int i = 0; line && i < P.length(); ++i) {
                const double px = P[i].x - a.x, py = P[i].y - a.y;
                const double along = (px * dx + py * dy) / L;
                line = std::fabs(px * dy - py * dx) / L <= tol && along >= prev - tol;
                prev = along;
            }
            if (line) {
                setLineT();
            } else if (!isIntervInfinite()) {
                Pt2d e0, e1;
                if (evalCore(t0(), &e0, nullptr, nullptr) == stOk && evalCore(t1(), &e1, nullptr, nullptr) == stOk &&
                    std::hypot(e1.x - e0.x, e1.y - e0.y) < std::fmax(e0.error(), e1.error()))
                    setClosedT();
            }
        }
    }
    if (mode == smbMaskAndBox || mode == smbBox) {
        if (isTrimmed()) {
            // The box of the trimmed part comes from its polyline.
            ParamCv2d::setMaskBBox(smbBox);
            return;
        }
        Array<LtPt2d> bez;
        Array<double> bk;
        Array<double>* w = dataP->w ? new Array<double>(*dataP->w) : nullptr;
        gkCPntBezierize(dataP->deg, dataP->narc, dataP->knots, P, bez, w, bk);
        delete w;
        Box2d b;
        for (int i = 0; i < bez.length(); ++i) {
            LtPt2d q = bez[i];
            if (isMoved())
                q.move(motion());
            b.sum(Pt2d(q.x, q.y, 0.0));
        }
        const double m = std::fmax(std::fmax(std::fabs(b.u0()), std::fabs(b.u1())),
                                   std::fmax(std::fabs(b.v0()), std::fabs(b.v1())));
        const double e = 2.220446049250313e-12 * (1.0 + m);
        if (e > errorP)
            error(e < Geom::hugeErrP ? e : static_cast<double>(Geom::hugeErrP));
        b += static_cast<double>(errorP);
        bBox(b);
    }
}

// ---------------------------------------------------------------- polyline and conversion

Status CPntCv2d::fitByPolyl(int maxPts, int& nPts, Array<Pt2d>& pts, Array<double>* params, double tol) const
{
    const bool inf = isIntervInfinite();
    return gkCPntPolylFit(
        dataP->deg, dataP->knots, dataP->pol, errorP, inf, inf ? 0.0 : t0(), inf ? 0.0 : t1(), maxPts, nPts, pts,
        params, [this](double t, Pt2d& p) { eval(t, p); },
        [this](double t, Pt2d& p) { evalCore(t, &p, nullptr, nullptr); },
        [&]() { return ParamCv2d::fitByPolyl(maxPts, nPts, pts, params, tol); });
}

CPntCv2d* CPntCv2d::convToNurbs(double tol, Status& st, int a, int maxPts, double* err) const
{
    CPntCv2d* c = new CPntCv2d(*this, 0);
    if (isTrimmed()) {
        // The cut runs on the plane's 3D lift of the data (z = 0).
        const int np = dataP->pol.length();
        Array<Pt3d> p3(np);
        for (int i = 0; i < np; ++i)
            p3[i] = Pt3d(dataP->pol[i].x, dataP->pol[i].y, 0.0, errorP);
        CPntCv3d* lift = new CPntCv3d(dataP->deg, p3, dataP->knots, dataP->w);
        What::initObj(lift);
        const Status ts = lift->trimCPnts(t0(), t1());
        if (ts != stOk) {
            st = stFailure;
            What::delIfUnusd(c);
            What::deleteObj(lift);
            return nullptr;
        }
        const CPntCvDat3d* r = lift->data();
        c->dropEvalData();
        CPntCvDat2d* d = c->dataP;
        d->pol.resize(r->pol.length());
        for (int i = 0; i < r->pol.length(); ++i)
            d->pol[i] = LtPt2d(r->pol[i].x, r->pol[i].y);
        d->knots = r->knots;
        if (d->w)
            *d->w = *r->w;
        d->narc = r->narc;
        c->interv(c->knotsInterval());
        c->setMaskBBox(smbMaskAndBox);
        What::deleteObj(lift);
    }
    if (c->np() > maxPts) {
        What::delIfUnusd(c);
        return ParamCv2d::convToNurbs(tol, st, a, maxPts, err);
    }
    st = stOk;
    return c;
}
