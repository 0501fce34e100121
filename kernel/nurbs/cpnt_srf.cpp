// The NURBS surface: construction, copying, persistence, transformations,
// net changes, box and mask, and the boundary and isoparametric curves.
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"

#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/knots.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/nurbs_span.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

GkLoadRegistration regSrf(clCPntSrf, &gkLoadNew<CPntSrf>);

inline bool coincPts(const LtPt3d& a, const LtPt3d& b, double tol)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < tol * tol;
}

}  // namespace

// ---------------------------------------------------------------- construction

CPntSrf::CPntSrf() = default;

CPntSrf::CPntSrf(const BiArray<Pt3d>& net, double err)
{
    holdRecord(new CPntSrfDat(net));
    init(net, err);
}

CPntSrf::CPntSrf(short du, short dv, const BiArray<Pt3d>& net, const Array<double>& ku, const Array<double>& kv,
                 const BiArray<double>* w, double err)
{
    holdRecord(new CPntSrfDat(du, dv, net, ku, kv, w));
    init(net, err);
}

void CPntSrf::init(const BiArray<Pt3d>& net, double err)
{
    protSetError(err);
    if (dataP->knots_u.length() > 0 && dataP->knots_v.length() > 0)
        domain(knotsBox());
    calcAndSetError(net);
    setMaskBBox(smbMaskAndBox);
}

CPntSrf::CPntSrf(const CPntSrf& o, int mode) : Holder(o, mode) {}

CPntSrf::CPntSrf(Loader* l, Status& st) { st = loadHolder(l); }

CPntSrf::~CPntSrf()
{
    gkUnsetEvSpan(gkEvSpansU(), this);
    gkUnsetEvSpan(gkEvSpansV(), this);
    dropEvalData();
}

CPntSrf& CPntSrf::operator=(const CPntSrf& o)
{
    if (this == &o)
        return *this;
    dropEvalData();
    Holder::operator=(o);
    return *this;
}

void CPntSrf::dropEvalData() const
{
    AuxStorage_removeAll(this);
    if (dataP)
        nurbsSpanForget(dataP);
}

void CPntSrf::calcAndSetError(const BiArray<Pt3d>& net)
{
    double m = 0.0;
    for (int i = 0; i < net.nrows; ++i)
        for (int j = 0; j < net.ncols; ++j)
            m = std::fmax(m, net(i, j).error());
    if (m > error())
        protSetError(m);
}

// ---------------------------------------------------------------- What

int CPntSrf::invariant() const
{
    if (!Holder::invariant() || isDomainInfinite())
        return 0;
    if (!isTrimmed()) {
        const double tol = error();
        const BiArray<LtPt3d>& P = dataP->pol;
        bool cu = P.ncols > 0, cv = P.nrows > 0;
        for (int i = 0; cu && i < P.nrows; ++i)
            cu = coincPts(P(i, 0), P(i, P.ncols - 1), tol);
        for (int j = 0; cv && j < P.ncols; ++j)
            cv = coincPts(P(0, j), P(P.nrows - 1, j), tol);
        if (cu != (isClosedU() != 0) || cv != (isClosedV() != 0))
            return 0;
    }
    return 1;
}

void CPntSrf::print(std::ostream& os) const
{
    ParamSrf::print(os);
    os << "Dati superficie:\n";
    if (dataP)
        dataP->print(os);
}

void CPntSrf::accept(GkVisitor& v) const { v.visitCPntSrf(this); }

void CPntSrf::accept(GkVisitor& v)
{
    dropEvalData();
    v.visitCPntSrf(this);
}

// ---------------------------------------------------------------- transformations

void CPntSrf::move(const Mot3d& m)
{
    dropEvalData();
    dataP->move(m);
    calcAndSetBBox();
}

void CPntSrf::transf(const Transf3d& t)
{
    dropEvalData();
    dataP->transf(t);
    calcAndSetBBox();
}

void CPntSrf::transl(const Vect3d& v)
{
    dropEvalData();
    for (int i = 0; i < dataP->pol.nrows; ++i)
        for (int j = 0; j < dataP->pol.ncols; ++j)
            dataP->pol(i, j) += v;
    translBBoxAdjErr(v);
}

Status CPntSrf::scale(double f)
{
    if (!insInTransfSet())
        return stRefused;
    dropEvalData();
    dataP->scale(f);  // a record already scaled through another surface refuses
    scaleBBoxErr(f);
    return stOk;
}

Geom3d* CPntSrf::scale(const Vect3d& f, Status* st) const
{
    if (st)
        *st = stOk;
    CPntSrfDat* r = static_cast<CPntSrfDat*>(dataP->scale(f, nullptr));
    CPntSrf* c = static_cast<CPntSrf*>(gkCloneSurfNoPlim(const_cast<CPntSrf*>(this)));
    c->holdRecord(r);
    if (isPlim() && st)
        *st = stFailure;  // the trimmed domain is not carried to a scaled copy
    c->setMaskBBox(smbBox);
    return c;
}

// ---------------------------------------------------------------- accessors

BiArray<double>* CPntSrf::weights() const { return dataP->w ? new BiArray<double>(*dataP->w) : nullptr; }

BiArray<Pt3d>* CPntSrf::ctrlPts() const
{
    const BiArray<LtPt3d>& P = dataP->pol;
    BiArray<Pt3d>* a = new BiArray<Pt3d>(P.nrows, P.ncols);
    for (int i = 0; i < P.nrows; ++i)
        for (int j = 0; j < P.ncols; ++j)
            (*a)(i, j) = Pt3d(P(i, j), errorP);
    return a;
}

BiArray<LtPt4d>* CPntSrf::r4CtrlPts() const
{
    if (!dataP->w)
        return nullptr;
    const BiArray<LtPt3d>& P = dataP->pol;
    BiArray<LtPt4d>* a = new BiArray<LtPt4d>(P.nrows, P.ncols);
    for (int i = 0; i < P.nrows; ++i)
        for (int j = 0; j < P.ncols; ++j) {
            const double w = (*dataP->w)(i, j);
            (*a)(i, j) = LtPt4d(P(i, j).x * w, P(i, j).y * w, P(i, j).z * w, w);
        }
    return a;
}

Box2d CPntSrf::knotsBox() const
{
    const Array<double>& u = dataP->knots_u;
    const Array<double>& v = dataP->knots_v;
    return Box2d(u[0], u[u.length() - 1], v[0], v[v.length() - 1]);
}

int CPntSrf::isTrimmed() const
{
    if (isDomainInfinite())
        return 0;
    const Box2d kb = knotsBox();
    const double eps = relEps(kb, 9.5367431640625e-7);
    return boxCompare(domain(), kb, eps, eps) != gcEqual;
}

// ---------------------------------------------------------------- net changes

Status CPntSrf::ctrlPts(const BiArray<Pt3d>& net, const BiArray<double>* w)
{
    BiArray<LtPt3d>& P = dataP->pol;
    if (net.nrows != P.nrows || net.ncols != P.ncols || (w && (w->nrows != P.nrows || w->ncols != P.ncols)))
        return stOutOfRange;
    dropEvalData();
    for (int i = 0; i < P.nrows; ++i)
        for (int j = 0; j < P.ncols; ++j)
            P(i, j) = net(i, j).coord();
    if (w) {
        if (dataP->w)
            *dataP->w = *w;
        else
            dataP->w = new BiArray<double>(*w);
    } else {
        delete dataP->w;
        dataP->w = nullptr;
    }
    setNoMot();
    calcAndSetError(net);
    setMaskBBox(smbMaskAndBox);
    return stOk;
}

void CPntSrf::enhDegU()
{
    dropEvalData();
    dataP->enhDegU();
}

void CPntSrf::enhDegV()
{
    dropEvalData();
    dataP->enhDegV();
}

Status gkCPntModDeg(CPntSrf& s, int degU, int degV)
{
    if (degU < s.nU() || degV < s.nV())
        return stOutOfRange;
    while (s.nU() < degU)
        s.enhDegU();
    while (s.nV() < degV)
        s.enhDegV();
    return stOk;
}

Status CPntSrf::trimCPnts(const Box2d& box, int flag)
{
    dropEvalData();
    const Status st = dataP->trimCPnts(box);
    if (st != stOk)
        return st;
    if (isPlim()) {
        const Status s2 = trimOrExtPlim(knotsBox(), flag, nullptr);
        if (s2 != stOk)
            domain(knotsBox());
    } else {
        domain(knotsBox());
    }
    dropEvalData();
    setMaskBBox(smbMaskAndBox);
    return stOk;
}

void CPntSrf::reparam(const Box2d& box)
{
    dropEvalData();
    Array<double>& ku = dataP->knots_u;
    Array<double>& kv = dataP->knots_v;
    const double lu = ku[ku.length() - 1] - ku[0], lv = kv[kv.length() - 1] - kv[0];
    dataP->minUTanLen = static_cast<float>(dataP->minUTanLen * lu / (box.u1() - box.u0()));
    dataP->minVTanLen = static_cast<float>(dataP->minVTanLen * lv / (box.v1() - box.v0()));
    const Box2d d = isDomainInfinite() ? knotsBox() : domain();
    double u0 = d.u0(), u1 = d.u1(), v0 = d.v0(), v1 = d.v1();
    gkCPntReparKnots(dataP->deg_u, box.u0(), box.u1(), ku, u0, u1);
    gkCPntReparKnots(dataP->deg_v, box.v0(), box.v1(), kv, v0, v1);
    domain(Box2d(u0, u1, v0, v1));
}

Status CPntSrf::exchangeUV()
{
    const Box2d old = isDomainInfinite() ? knotsBox() : domain();
    UVPlim* pl = nullptr;
    if (isPlim()) {
        pl = static_cast<UVPlim*>(plim()->clone(0));
        pl->addUse();
        plim(nullptr);
        pl->exchangeUV(old);
    }
    dataP->exchangeUV();
    const std::uint8_t m = maskP;
    initSrfMask();
    if (m & maskClosedU)
        setClosedVT();
    if (m & maskClosedV)
        setClosedUT();
    if (m & maskDegenU0)
        setDegenV0T();
    if (m & maskDegenV0)
        setDegenU0T();
    if (m & maskDegenU1)
        setDegenV1T();
    if (m & maskDegenV1)
        setDegenU1T();
    dropEvalData();
    domain(Box2d(old.v0(), old.v1(), old.u0(), old.u1()));
    if (pl) {
        plim(pl);
        pl->removeUse();
    }
    return stOk;
}

Status CPntSrf::reverseUOrV(int inV)
{
    const Box2d old = isDomainInfinite() ? knotsBox() : domain();
    UVPlim* pl = nullptr;
    if (isPlim()) {
        pl = static_cast<UVPlim*>(plim()->clone(0));
        pl->addUse();
        plim(nullptr);
    }
    Box2d nd = old;
    if (inV) {
        if (dataP->narc_v != 1)
            gkCPntRevKnots(dataP->deg_v, dataP->knots_v);
        dataP->reverseV();
        const Array<double>& k = dataP->knots_v;
        const double c = k[0] + k[k.length() - 1];
        nd = Box2d(old.u0(), old.u1(), c - old.v1(), c - old.v0());
    } else {
        if (dataP->narc_u != 1)
            gkCPntRevKnots(dataP->deg_u, dataP->knots_u);
        dataP->reverseU();
        const Array<double>& k = dataP->knots_u;
        const double c = k[0] + k[k.length() - 1];
        nd = Box2d(c - old.u1(), c - old.u0(), old.v0(), old.v1());
    }
    domain(nd);
    if (pl) {
        pl->reverseUOrV(nd, old, inV);
        plim(pl);
        pl->removeUse();
    }
    dropEvalData();
    setMaskBBox(smbMask);
    return stOk;
}

void CPntSrf::discont(List<double>& us, List<double>& vs, SharpType type) const
{
    List<int> joints;
    if (type == shAllJoints) {
        gkCPntJoints(dataP->deg_u, dataP->knots_u, us, 0, nullptr);
        gkCPntJoints(dataP->deg_v, dataP->knots_v, vs, 0, nullptr);
        return;
    }
    gkCPntGetSpigPar(dataP->deg_u, dataP->knots_u, joints, us, nullptr, nullptr);
    joints.clear();
    gkCPntGetSpigPar(dataP->deg_v, dataP->knots_v, joints, vs, nullptr, nullptr);
}

int CPntSrf::isParallelogram() const
{
    const BiArray<LtPt3d>& P = dataP->pol;
    if (P.nrows != 2 || P.ncols != 2)
        return 0;
    if (dataP->w) {
        const BiArray<double>& w = *dataP->w;
        for (double q : {w(1, 0) / w(0, 0), w(0, 1) / w(0, 0), w(1, 1) / w(0, 0)})
            if (q < 0.999 || q > 1.001)
                return 0;
    }
    const Vect3d a = (P(0, 1).vec() - P(0, 0).vec()) - (P(1, 1).vec() - P(1, 0).vec());
    const Vect3d b = (P(1, 0).vec() - P(0, 0).vec()) - (P(1, 1).vec() - P(0, 1).vec());
    const double e2 = static_cast<double>(errorP) * errorP;
    return a.sqnorm() < e2 && b.sqnorm() < e2;
}

void CPntSrf::getCPSide(int side, int k, Array<Pt3d>& pts, Array<double>& w) const
{
    const BiArray<LtPt3d>& P = dataP->pol;
    const bool row = side == 0 || side == 2;
    const int n = row ? P.ncols : P.nrows;
    pts.resize(n);
    if (dataP->w)
        w.resize(n);
    if (side < 0 || side > 3)
        return;
    const int line = side == 0 ? k : side == 1 ? P.ncols - 1 - k : side == 2 ? P.nrows - 1 - k : k;
    for (int i = 0; i < n; ++i) {
        const int r = row ? line : i, c = row ? i : line;
        pts[i] = Pt3d(P(r, c), errorP);
        if (dataP->w)
            w[i] = (*dataP->w)(r, c);
    }
}

// ---------------------------------------------------------------- edges and iso-curves

ParamCv3d* CPntSrf::creaOrigEdge(int side) const
{
    if (side < 0 || side > 3)
        return nullptr;
    if (isTrimmed()) {
        const Box2d d = domain();
        ParamCv3d* c = side == 0   ? creaIsopCv(1, d.v0())
                       : side == 2 ? creaIsopCv(1, d.v1())
                       : side == 1 ? creaIsopCv(0, d.u1())
                                   : creaIsopCv(0, d.u0());
        if (c && (side == 2 || side == 3))
            c->reverse();
        return c;
    }
    Array<Pt3d> pts;
    Array<double> w;
    getCPSide(side, 0, pts, w);
    const bool row = side == 0 || side == 2;
    const short deg = row ? dataP->deg_u : dataP->deg_v;
    const Array<double>& k = row ? dataP->knots_u : dataP->knots_v;
    ParamCv3d* c = nullptr;
    if (pts.length() == 2 && (!dataP->w || isCoinc(w[0], w[1]))) {
        const double m = std::fmax(std::fmax(std::fabs(pts[0].x), std::fabs(pts[0].y)), std::fabs(pts[0].z));
        const double tol = (m + 1.0) * 2.220446049250313e-12;
        const Vect3d d = pts[1].vec() - pts[0].vec();
        if (d.sqnorm() >= tol * tol)
            c = new Line3d(pts[0], pts[1], 2.220446049250313e-12, 0.0);
    }
    if (!c)
        c = new CPntCv3d(deg, pts, k, dataP->w ? &w : nullptr);
    if (side == 2 || side == 3)
        c->reverse();
    return c;
}

ParamCv3d* CPntSrf::creaIsopCvP(int alongU, double t) const
{
    const CPntSrfDat* r = dataP;
    const bool u = alongU != 0;
    const short pd = u ? r->deg_v : r->deg_u;  // degree across the curve
    const Array<double>& kAcross = u ? r->knots_v : r->knots_u;
    const int np = u ? r->pol.ncols : r->pol.nrows;
    int s;
    double lo, hi;
    gkCPntFindSpan(t, kAcross, u ? r->pol.nrows : r->pol.ncols, pd, s, lo, hi);
    Array<Pt3d> pts(np);
    Array<double> w(np);
    for (int i = 0; i < np; ++i) {
        LtPt3d q;
        double wt;
        if (u)
            evalColCv(t, pd, s, r->pol, r->w, i, kAcross, q, wt);
        else
            evalRowCv(t, pd, s, r->pol, r->w, i, kAcross, q, wt);
        pts[i] = Pt3d(q, errorP);
        w[i] = wt;
    }
    const short deg = u ? r->deg_u : r->deg_v;
    const Array<double>& k = u ? r->knots_u : r->knots_v;
    const bool rat = r->w && !gkCPntConstWeights(w);
    ParamCv3d* c = nullptr;
    if (!rat && np == 2 && !(pts[0] == pts[1])) {
        c = new Line3d(pts[0], pts[1], 2.220446049250313e-12, 0.0);
    } else {
        c = new CPntCv3d(deg, pts, k, rat ? &w : nullptr);
    }
    if (!isDomainInfinite()) {
        const Box2d d = domain();
        const double a = u ? d.u0() : d.v0(), b = u ? d.u1() : d.v1();
        const double k0 = k[0], k1 = k[k.length() - 1];
        if (!mayBeCoinc(a, k0) || !mayBeCoinc(b, k1)) {
            if (CPntCv3d::cast(c)) {
                c->trim(a, b);
            } else {
                const double l0 = c->t0(), l1 = c->t1();
                const double f = (l1 - l0) / (k1 - k0);
                c->trim(l0 + (a - k0) * f, l0 + (b - k0) * f);
            }
        }
    }
    return c;
}

// ---------------------------------------------------------------- box and mask

void CPntSrf::setMaskBBox(SMBMode mode)
{
    if (!dataP || !dataP->evaluable() || isDomainInfinite()) {
        ParamSrf::setMaskBBox(mode);
        return;
    }
    const Box2d uv = getUVBox(1);
    const Box2d kb = knotsBox();
    const double eps = relEps(kb, 9.5367431640625e-7);
    CPntSrfDat* rec = dataP;
    CPntSrfDat* copy = nullptr;
    if (boxCompare(uv, kb, eps, eps) != gcEqual) {
        copy = static_cast<CPntSrfDat*>(dataP->clone(0));
        if (copy->trimCPnts(uv) != stOk) {
            delete copy;
            ParamSrf::setMaskBBox(mode);
            return;
        }
        rec = copy;
    }
    if (mode == smbMaskAndBox || mode == smbBox) {
        BiArray<LtPt3d> net(rec->pol);
        Array<double> ku(rec->knots_u), kv(rec->knots_v);
        rec->toBezNet(net, ku, kv);
        // After the cut the whole (split) copy lies over the box.
        Box3d b;
        b.empty();
        for (int i = 0; i < net.nrows; ++i)
            for (int j = 0; j < net.ncols; ++j)
                b.sum(net(i, j));
        if (isMoved()) {
            Box3d mb;
            mb.empty();
            for (int i = 0; i < net.nrows; ++i)
                for (int j = 0; j < net.ncols; ++j) {
                    LtPt3d p = net(i, j);
                    p.move(motion());
                    mb.sum(p);
                }
            b = mb;
        }
        double m = std::fmax(std::fmax(std::fabs(b.x0()), std::fabs(b.x1())),
                             std::fmax(std::fmax(std::fabs(b.y0()), std::fabs(b.y1())),
                                       std::fmax(std::fabs(b.z0()), std::fabs(b.z1()))));
        const double e = 2.220446049250313e-12 * (m + 1.0);
        if (e > error())
            protSetError(e);
        const double err = error();
        setBBox(b.x0() - err, b.x1() + err, b.y0() - err, b.y1() + err, b.z0() - err, b.z1() + err);
    }
    if (mode == smbMaskAndBox || mode == smbMask) {
        const double tol = error();
        const BiArray<LtPt3d>& P = rec->pol;
        initSrfMask();
        auto rowDegen = [&](int i) {
            if (P.ncols < 2)
                return true;
            for (int j = 1; j < P.ncols; ++j)
                if (!coincPts(P(i, j), P(i, 0), tol))
                    return false;
            return true;
        };
        auto colDegen = [&](int j) {
            if (P.nrows < 2)
                return true;
            for (int i = 1; i < P.nrows; ++i)
                if (!coincPts(P(i, j), P(0, j), tol))
                    return false;
            return true;
        };
        if (rowDegen(0))
            setDegenV0T();
        if (rowDegen(P.nrows - 1))
            setDegenV1T();
        if (colDegen(0))
            setDegenU0T();
        if (colDegen(P.ncols - 1))
            setDegenU1T();
        bool cu = true, cv = true;
        for (int i = 0; cu && i < P.nrows; ++i)
            cu = coincPts(P(i, 0), P(i, P.ncols - 1), tol);
        for (int j = 0; cv && j < P.ncols; ++j)
            cv = coincPts(P(0, j), P(P.nrows - 1, j), tol);
        if (cu)
            setClosedUT();
        if (cv)
            setClosedVT();
        float lu = 0.0f, lv = 0.0f;
        minTanLens(*this, lu, lv);
        dataP->minUTanLen = lu;
        dataP->minVTanLen = lv;
    }
    delete copy;
}
