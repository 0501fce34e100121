// The 3D NURBS curve: construction, copying, accessors, transformations,
// persistence and evaluation.
#include "kernel/nurbs/cpnt_cv3d.h"

#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/knots.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/nurbs/cpnt_cv_twins.h"
#include "kernel/nurbs/cpnt_new.h"
#include "kernel/nurbs/nurbs_cache.h"
#include "kernel/nurbs/nurbs_eval.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

using cpnt_cv_twins::evaluable;

GkLoadRegistration regCv3d(clCPntCv3d, &gkLoadNew<CPntCv3d>);

// The registry of pinned pieces, looked up once: every evaluation asks it.
const List<EvSpan>& evSpans3d = gkEvSpans3d();

inline const EvSpan* ownEntry(const What* cv)
{
    return evSpans3d.length() ? findEvSpanEntry(evSpans3d, cv) : nullptr;
}

// Span of u (or of the pinned parameter) for the direct kernels.
inline int directSpan(const CPntCvDat3d* r, double w)
{
    const int np = r->pol.length();
    if (np == r->deg + 1)
        return 0;
    int s;
    double lo, hi;
    gkCPntFindSpan(w, r->knots, np, r->deg, s, lo, hi);
    return s;
}


inline void setVect(Vect3d* v, const double* c)
{
    v->x = c[0];
    v->y = c[1];
    v->z = c[2];
}

// Gathers the p + 1 points of span s (homogeneous when rational) into buf.
void gatherSpan(const CPntCvDat3d* r, int s, double* buf)
{
    const int p = r->deg;
    const LtPt3d* P = r->pol.data() + s;
    if (r->w) {
        const double* w = r->w->data() + s;
        for (int j = 0; j <= p; ++j) {
            buf[4 * j] = P[j].x * w[j];
            buf[4 * j + 1] = P[j].y * w[j];
            buf[4 * j + 2] = P[j].z * w[j];
            buf[4 * j + 3] = w[j];
        }
    } else {
        for (int j = 0; j <= p; ++j) {
            buf[3 * j] = P[j].x;
            buf[3 * j + 1] = P[j].y;
            buf[3 * j + 2] = P[j].z;
        }
    }
}

}  // namespace

// ------------------------------------------------------------ construction

CPntCv3d::CPntCv3d() = default;

CPntCv3d::CPntCv3d(const Array<Pt3d>& pts)
{
    holdRecord(new CPntCvDat3d(pts));
    init(pts);
}

CPntCv3d::CPntCv3d(short deg, const Array<Pt3d>& pts, const Array<double>& k, const Array<double>* w)
{
    holdRecord(new CPntCvDat3d(deg, pts, k, w));
    init(pts);
}

void CPntCv3d::init(const Array<Pt3d>& pts)
{
    // Arrays that disagree (fewer weights or knots than the points and the
    // degree need) make an unusable curve: no interval, box or mask is
    // derived from them, evaluation answers a failure and the invariant
    // refuses the curve.
    if (!evaluable(dataP)) {
        calcAndSetError(pts);
        return;
    }
    if (dataP->knots.length() > 0)
        interv(knotsInterval());
    calcAndSetError(pts);
    setMaskBBox(smbMaskAndBox);
}

CPntCv3d::CPntCv3d(const CPntCv3d& o, int mode) : Holder(o, mode) {}

CPntCv3d::CPntCv3d(Loader* l, Status& st) { st = loadHolder(l); }

CPntCv3d::~CPntCv3d()
{
    dropEvalData();
    gkUnsetEvSpan(gkEvSpans3d(), this);
}

CPntCv3d& CPntCv3d::operator=(const CPntCv3d& o)
{
    if (this == &o)
        return *this;
    dropEvalData();
    Holder::operator=(o);
    return *this;
}

void CPntCv3d::calcAndSetError(const Array<Pt3d>& pts)
{
    const double m = cpnt_cv_twins::maxPtError(pts);
    if (m > errorP)
        error(m < Geom::hugeErrP ? m : static_cast<double>(Geom::hugeErrP));
}

void CPntCv3d::dropEvalData() const
{
    AuxStorage_removeAll(this);
    if (dataP)
        nurbsSpanForget(dataP);
}

// ------------------------------------------------------------ What

int CPntCv3d::invariant() const
{
    if (!Holder::invariant())
        return 0;
    if (isPlnr()) {
        if (!dataP->plane)
            return 0;
        Pt3d mid;
        if (evalCore(0.5 * (t0() + t1()), &mid, nullptr, nullptr) != stOk)
            return 0;
        PlaneData pl;
        planeData(pl);
        if (!isPtOnPln(mid, pl))
            return 0;
    }
    return 1;
}

void CPntCv3d::accept(GkVisitor& v) const { v.visitCPntCv3d(this); }

void CPntCv3d::accept(GkVisitor& v)
{
    dropEvalData();
    v.visitCPntCv3d(this);
}

std::ostream& operator<<(std::ostream& os, const CPntCv3d& c)
{
    os << "dataP = " << static_cast<const void*>(c.data()) << "\n";
    return os;
}

// ------------------------------------------------------------ transformations

void CPntCv3d::move(const Mot3d& m)
{
    dropEvalData();
    dataP->move(m);
    if (evaluable(dataP))
        setMaskBBox(smbBox);
}

void CPntCv3d::transf(const Transf3d& t)
{
    dropEvalData();
    dataP->transf(t);
    if (evaluable(dataP))
        setMaskBBox(smbBox);
}

void CPntCv3d::transl(const Vect3d& v)
{
    dropEvalData();
    nurbsSpanForget(dataP);
    for (int i = 0; i < dataP->pol.length(); ++i)
        dataP->pol[i] += v;
    if (dataP->plane)
        dataP->plane->transl(v);
    translBBoxAdjErr(v);
}

Status CPntCv3d::scale(double f)
{
    if (!insInTransfSet())
        return stRefused;
    dropEvalData();
    dataP->scale(f);  // a record already scaled through another curve refuses
    scaleBBoxErr(f);
    return stOk;
}

Geom3d* CPntCv3d::scale(const Vect3d& f, Status* st) const
{
    CPntCv3d* c = new CPntCv3d(*this, 1);
    CPntCvDat3d* r = static_cast<CPntCvDat3d*>(dataP->scale(f, st));
    c->holdRecord(r);
    if (evaluable(r))
        c->setMaskBBox(smbMaskAndBox);
    return c;
}

void CPntCv3d::reverse()
{
    dropEvalData();
    cpnt_cv_twins::reverse(*dataP, intervP);
}

void CPntCv3d::reparam(const Interval& i)
{
    dropEvalData();
    double a = t0(), b = t1();
    gkCPntReparKnots(dataP->deg, i.t0(), i.t1(), dataP->knots, a, b);
    interv(Interval(a, b));
}

void CPntCv3d::makeRational()
{
    dropEvalData();
    dataP->makeRational();
}

Status CPntCv3d::ctrlPts(const Array<Pt3d>& pts, const Array<double>* w)
{
    const int n = dataP->pol.length();
    if (pts.length() != n || (w && w->length() != n))
        return stOutOfRange;
    dropEvalData();
    for (int i = 0; i < n; ++i)
        dataP->pol[i] = pts[i].coord();
    cpnt_cv_twins::replaceWeights(*dataP, w);
    setNoMot();
    calcAndSetError(pts);
    setMaskBBox(smbMaskAndBox);
    return stOk;
}

// ------------------------------------------------------------ accessors

Array<double>* CPntCv3d::knots() const { return new Array<double>(dataP->knots); }

void CPntCv3d::getKnots(Array<double>& k) const { k = dataP->knots; }

Array<double>* CPntCv3d::weights() const { return dataP->w ? new Array<double>(*dataP->w) : nullptr; }

bool CPntCv3d::getWeights(Array<double>& w) const { return cpnt_cv_twins::getWeights(*dataP, w); }

Array<Pt3d>* CPntCv3d::ctrlPts() const
{
    Array<Pt3d>* a = new Array<Pt3d>();
    getCtrlPts(*a);
    return a;
}

void CPntCv3d::getCtrlPts(Array<Pt3d>& pts) const
{
    const int n = dataP->pol.length();
    pts.resize(n);
    for (int i = 0; i < n; ++i)
        pts[i] = Pt3d(dataP->pol[i], errorP);
}

Array<LtPt4d>* CPntCv3d::homCtrlPts() const { return dataP->homCtrlPts(); }

Interval CPntCv3d::knotsInterval() const { return cpnt_cv_twins::knotsInterval(*dataP); }

int CPntCv3d::isTrimmed() const { return cpnt_cv_twins::isTrimmed(intervP, *dataP); }

int CPntCv3d::constTanLen() const { return cpnt_cv_twins::constTanLen(*dataP); }

int CPntCv3d::nPtTab(ParCvNPtTabFlag kind) const
{
    if (isLine() && kind == pcnDefault)
        return 2;
    const int r = cpnt_cv_twins::knotShareSamples(*this, *dataP);
    switch (kind) {
    case pcnDefault:
    case pcnTab:
    case pcnShapeTest: return r > 20 ? r : 20;
    case pcnProj: return r > 3 ? r : 3;
    case pcnFine: return r > 25 ? r : 25;
    case pcnCoarse: return r > 2 ? r : 2;
    }
    return 20;
}

void CPntCv3d::sharpPts(List<double>& pars, SharpType type) const
{
    List<int> joints;
    sharpJnts(joints, pars, type);
}

Status CPntCv3d::planeData(PlaneData& pl) const
{
    if (!dataP->plane)
        return ParamCv3d::planeData(pl);
    pl = *dataP->plane;
    if (isMoved())
        pl.move(motion());
    return stOk;
}

// ------------------------------------------------------------ evaluation

Status CPntCv3d::setEvSpan(double t) const { return gkSetEvSpan(gkEvSpans3d(), t, this); }

void CPntCv3d::unsetEvSpan() const { gkUnsetEvSpan(gkEvSpans3d(), this); }

namespace {

// Everything but a memo hit: the span fetch, the direct route above the
// Taylor degrees, an unusable record (-2).
[[gnu::noinline]] int evalCold(const CPntCvDat3d* r, const EvSpan* e, double u, double* p, double* a, double* b,
                               int order)
{
    if (!r || !evaluable(r))
        return -2;
    if (r->deg <= nurbsTaylorMaxDeg) {
        double t0;
        int s;
        const double* blk = spanTaylor(r, r->pol.length(), r->knots, u, e, t0, s);
        return r->w ? evalSpanTaylorT<3, true>(blk, r->deg, u - t0, p, a, b, order)
                    : evalSpanTaylorT<3, false>(blk, r->deg, u - t0, p, a, b, order);
    }
    const int s = directSpan(r, e ? e->t : u);
    return evalSpanDirect(u, r->deg, r->pol.data() + s, r->w ? r->w->data() + s : nullptr, r->knots.data() + s, p, a,
                          b, order);
}

}  // namespace

Status CPntCv3d::evalCore(double u, Pt3d* pt, Vect3d* d1, Vect3d* d2) const
{
    const CPntCvDat3d* r = dataP;
    const int order = d2 ? 2 : (d1 ? 1 : 0);
    double p[3], a[3], b[3];
    int st;
    // The hot path: the record's span is in the memo (a record is only
    // memoised once found usable, and forgotten when it changes).
    const NurbsSpanMemo* m = r && !evSpans3d.length() ? nurbsSpanMemoFind(r, u) : nullptr;
    if (m)
        st = m->kernel(m->cur, u - m->lo, p, a, b, order);
    else
        st = evalCold(r, ownEntry(this), u, p, a, b, order);
    if (st != 0)
        return st == -2 ? stFailure : stBadWeights;
    if (pt) {
        pt->x = p[0];
        pt->y = p[1];
        pt->z = p[2];
        pt->error(errorP);
    }
    if (d1)
        setVect(d1, a);
    if (d2)
        setVect(d2, b);
    return stOk;
}

Status CPntCv3d::evalPtDers(double u, Pt3d* pt, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    const CPntCvDat3d* r = dataP;
    if (!r || !evaluable(r))
        return stFailure;
    const int n = d4 ? 4 : 3;
    const int p = r->deg;
    const bool rat = r->w != nullptr;
    const int dim = rat ? 4 : 3;
    double hom[5 * 4];
    double C[5 * 3];
    if (p <= nurbsTaylorMaxDeg) {
        double t0;
        int s;
        const double* blk = spanTaylor(r, r->pol.length(), r->knots, u, ownEntry(this), t0, s);
        taylorDers(dim, p, blk, n, u - t0, rat ? hom : C);
    } else {
        const EvSpan* e = ownEntry(this);
        const int s = directSpan(r, e ? e->t : u);
        Array<double> pts((p + 1) * dim);
        gatherSpan(r, s, pts.data());
        segmentDers(dim, u, p, pts.data(), n, r->knots.data() + s, rat ? hom : C);
    }
    if (rat && ratCurveDers(3, n, hom, C) != 0)
        return stBadWeights;
    if (pt) {
        pt->x = C[0];
        pt->y = C[1];
        pt->z = C[2];
        pt->error(errorP);
    }
    Vect3d* outs[4] = {d1, d2, d3, d4};
    for (int k = 1; k <= 4; ++k)
        if (outs[k - 1]) {
            if (k <= n)
                setVect(outs[k - 1], C + 3 * k);
            else
                outs[k - 1]->zero();
        }
    return stOk;
}

Status CPntCv3d::evalPtWt(double u, Pt3d& pt, double& w, Vect3d* d1, Vect3d* d2) const
{
    const CPntCvDat3d* r = dataP;
    if (!r || !evaluable(r))
        return stFailure;
    if (!r->w)
        return stBadWeights;
    const int order = d2 ? 2 : (d1 ? 1 : 0);
    const EvSpan* e = ownEntry(this);
    const int s = directSpan(r, e ? e->t : u);
    double H[4], a[3], b[3];
    const int st = evalRatSpanDirect(u, r->deg, r->pol.data() + s, r->w->data() + s, r->knots.data() + s, H, a, b,
                                     order);
    w = H[3];
    if (st != 0 || H[3] == 0.0)
        return stBadWeights;
    pt.x = H[0] / H[3];
    pt.y = H[1] / H[3];
    pt.z = H[2] / H[3];
    pt.error(errorP);
    if (d1)
        setVect(d1, a);
    if (d2)
        setVect(d2, b);
    return stOk;
}

Status CPntCv3d::leftRightDers(double u, Vect3d& leftD1, Vect3d& rightD1, Vect3d& leftD2, Vect3d& rightD2,
                               Pt3d* pt) const
{
    const CPntCvDat3d* r = dataP;
    if (!r || !evaluable(r))
        return stFailure;
    const Array<double>& k = r->knots;
    const int nk = k.length();
    const int np = r->pol.length();
    const int deg = r->deg;
    double p[3], a[3], b[3];
    int bad = 0;
    if (deg <= nurbsTaylorMaxDeg) {
        double t0;
        int s;
        spanTaylor(r, np, k, u, nullptr, t0, s);
        const int c = s + deg;
        double wl, wr;  // locating parameters of the left and the right piece
        if (k[c] - u <= u - k[c - 1]) {
            wl = 0.5 * (k[c - 1] + k[c]);
            if (c >= nk - deg) {
                wr = wl;
            } else {
                int e = c;
                while (e < nk && k[e] == k[c])
                    ++e;
                wr = 0.5 * (k[c] + k[e]);
            }
        } else {
            wr = 0.5 * (k[c - 1] + k[c]);
            if (c - 1 < deg) {
                wl = wr;
            } else {
                int f = c - 1;
                while (f > 0 && k[f - 1] == k[c - 1])
                    --f;
                wl = 0.5 * (k[f - 1] + k[c - 1]);
            }
        }
        // Each block is used before the next fetch.
        EvSpan el;
        el.t = wl;
        const double* blk = spanTaylor(r, np, k, u, &el, t0, s);
        bad |= evalSpanTaylor(r, blk, u - t0, p, a, b, 2);
        setVect(&leftD1, a);
        setVect(&leftD2, b);
        EvSpan er;
        er.t = wr;
        blk = spanTaylor(r, np, k, u, &er, t0, s);
        bad |= evalSpanTaylor(r, blk, u - t0, p, a, b, 2);
        setVect(&rightD1, a);
        setVect(&rightD2, b);
    } else {
        int ls, rs;
        gkCPntNearJointSpans(deg, k, u, ls, rs);
        const double* w = r->w ? r->w->data() : nullptr;
        bad |= evalSpanDirect(u, deg, r->pol.data() + ls, w ? w + ls : nullptr, k.data() + ls, p, a, b, 2);
        setVect(&leftD1, a);
        setVect(&leftD2, b);
        bad |= evalSpanDirect(u, deg, r->pol.data() + rs, w ? w + rs : nullptr, k.data() + rs, p, a, b, 2);
        setVect(&rightD1, a);
        setVect(&rightD2, b);
    }
    if (pt) {
        pt->x = p[0];
        pt->y = p[1];
        pt->z = p[2];
        pt->error(errorP);
    }
    return bad ? stBadWeights : stOk;
}

CPntCv3d* gkNewCPntCv3d(short degree, const Array<Pt3d>& pts, const Array<double>& knots, const Array<double>* w,
                        double err, Status& st)
{
    st = stOk;
    CPntCv3d* cv = new CPntCv3d(degree, pts, knots, w);
    if (err > cv->error()) cv->setError(err);
    return cv;
}
