// The curve on a surface: construction, evaluation by the chain rule, mask
// and box, transformations and persistence.
#include "kernel/derived/cv_on_srf.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line2d.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/plim_transfer.h"

namespace {

GkLoadRegistration regCvOnSrf(clCvOnSrf, &gkLoadNew<CvOnSrf>);

} // namespace

CvOnSrf::CvOnSrf(const ParamCv2d* cv, const ParamSrf* srf)
{
    errorP = srf->error();
    if (srf->isA(clPlaneSrf) && cv->error() > errorP) errorP = static_cast<float>(Geom::correctErr(cv->error()));
    What::assignObj(curvP, static_cast<ParamCv2d*>(cv->clone(0)));
    What::assignObj(surfP, const_cast<ParamSrf*>(srf));
    if (!cv->isIntervInfinite()) interv(cv->interv());
    setMaskBBox(smbMaskAndBox);
}

CvOnSrf::CvOnSrf(const CvOnSrf& o, int mode) : BoxData<ParamCv3d>(o, mode)
{
    if (!o.curvP || !o.surfP) return;
    if (mode == 1) {
        What::assignObj(curvP, o.curvP);
        What::assignObj(surfP, o.surfP);
        return;
    }
    What::assignObj(surfP, o.surfP->cloneNoPlim(mode));
    What::assignObj(curvP, static_cast<ParamCv2d*>(o.curvP->clone(mode)));
    evSpanSet = o.evSpanSet;
}

CvOnSrf::CvOnSrf(Loader* l, Status& st) { st = (*this)(l); }

CvOnSrf::~CvOnSrf()
{
    What::deleteObj(curvP);
    What::deleteObj(surfP);
    curvP = nullptr;
    surfP = nullptr;
}

CvOnSrf& CvOnSrf::operator=(const CvOnSrf& o)
{
    if (this == &o) return *this;
    BoxData<ParamCv3d>::operator=(o);
    What::assignObj(surfP, o.surfP);
    What::assignObj(curvP, o.curvP);
    return *this;
}

What* CvOnSrf::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new CvOnSrf(*this, mode);
}

// What can be checked without evaluating: the components need not be
// complete yet while an archive is being resolved.
int CvOnSrf::ownInvariant() const
{
    if (!curvP || !surfP || !Cv3d::invariant()) return 0;
    Box3d b;
    getBBox(b);
    if (!b.invariant() || (intervP && !intervP->invariant())) return 0;
    return curvP->getUsedCount() > 0 && surfP->getUsedCount() > 0 && errorP >= surfP->error();
}

int CvOnSrf::invariant() const
{
    return ownInvariant() && ParamCv3d::invariant() && curvP->invariant() && surfP->invariant();
}

void CvOnSrf::print(std::ostream& os) const
{
    ParamCv3d::print(os);
    os << "curve's data: \n";
    if (curvP) curvP->print(os);
    os << "surface's data: \n";
    if (surfP) surfP->print(os);
}

void CvOnSrf::accept(GkVisitor& v) const { v.visitCvOnSrf(this); }

void CvOnSrf::accept(GkVisitor& v) { v.visitCvOnSrf(this); }

void CvOnSrf::clean()
{
    ParamCv3d::clean();
    curvP = nullptr;
    surfP = nullptr;
}

void CvOnSrf::getSharedObject(PList<What*>& shared) const
{
    ParamCv3d::getSharedObject(shared);
    shared.append(curvP);
    shared.append(surfP);
}

void CvOnSrf::surf(ParamSrf* s)
{
    What::assignObj(surfP, s);
    setMaskBBox(smbMaskAndBox);
}

void CvOnSrf::curv(const ParamCv2d* c)
{
    if (errorP == curvP->error())
        errorP = static_cast<float>(Geom::correctErr(std::max(c->error(), static_cast<double>(surfP->error()))));
    What::assignObj(curvP, static_cast<ParamCv2d*>(c->clone(0)));
    evSpanSet = 0;
    if (!c->isIntervInfinite()) interv(c->interv());
    setMaskBBox(smbMaskAndBox);
}

Status CvOnSrf::trimCv2dToo(double a, double b)
{
    // The two intervals stay in step: a refused parameter-plane trim leaves
    // both as they were.
    if (const Status st = curvP->trim(a, b); st != stOk) return st;
    return ParamCv3d::trim(a, b);
}

Status CvOnSrf::planeData(PlaneData& pl) const
{
    if (surfP->isPlanarWithCoef(pl) == ptPlanar) return stOk;
    return ParamCv3d::planeData(pl);
}

// ---------------------------------------------------------------- evaluation

Status CvOnSrf::evalUV(double t, Pt3d& p, Pt2d& uv, Vers3d& n) const
{
    Status st = curvP->evalCore(t, &uv, nullptr, nullptr);
    if (st != stOk) return st;
    Vect3d su, sv;
    return surfP->evalCore(uv, &p, &n, &su, &sv, nullptr, nullptr, nullptr);
}

Status CvOnSrf::evalUV(double t, Pt3d& p, Pt2d& uv) const
{
    Vers3d n;
    return evalUV(t, p, uv, n);
}

Status CvOnSrf::evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const
{
    if ((d1 || d2) && !evSpanSet) {
        int approx[11] = {};
        surfP->hasApproxDers(approx);
        if (d2 && (approx[2] || approx[3] || approx[4])) {
            Status st = gkEvalCvDer(*this, t, 2, *d2);
            if (st != stOk) return st;
            if (!p && !d1) return stOk;
            d2 = nullptr;
        }
        if (d1 && (approx[0] || approx[1])) {
            Status st = gkEvalCvDer(*this, t, 1, *d1);
            if (st != stOk) return st;
            if (!p && !d2) return stOk;
            d1 = nullptr;
        }
    }
    const bool firsts = d1 || d2;
    Pt2d uv;
    Vect2d c1, c2;
    Status st = curvP->evalCore(t, &uv, firsts ? &c1 : nullptr, d2 ? &c2 : nullptr);
    if (st != stOk) return st;
    Pt3d q;
    Vect3d su, sv, suu, svv, suv;
    st = surfP->evalCore(uv, &q, nullptr, firsts ? &su : nullptr, firsts ? &sv : nullptr, d2 ? &suu : nullptr,
                         d2 ? &svv : nullptr, d2 ? &suv : nullptr);
    if (st != stOk) return st;
    if (p) *p = Pt3d(q.x, q.y, q.z, std::max(static_cast<double>(errorP), static_cast<double>(surfP->error())));
    if (d1) *d1 = su * c1.x + sv * c1.y;
    if (d2)
        *d2 = suu * (c1.x * c1.x) + suv * (2.0 * c1.x * c1.y) + svv * (c1.y * c1.y) + su * c2.x + sv * c2.y;
    return stOk;
}

Status CvOnSrf::evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    Pt2d uv;
    Vect2d c[4];
    curvP->evalPtDers(t, &uv, &c[0], &c[1], &c[2], d4 ? &c[3] : nullptr);
    Pt3d q;
    Vect3d s1[2], s2[3], s3[4], s4[5];
    surfP->evalPtDers(uv, q, s1, s2, s3, d4 ? s4 : nullptr);
    if (p) *p = q;
    const double u1 = c[0].x, v1 = c[0].y, u2 = c[1].x, v2 = c[1].y, u3 = c[2].x, v3 = c[2].y;
    if (d1) *d1 = s1[0] * u1 + s1[1] * v1;
    if (d2) *d2 = s2[0] * (u1 * u1) + s2[1] * (2.0 * u1 * v1) + s2[2] * (v1 * v1) + s1[0] * u2 + s1[1] * v2;
    if (d3)
        *d3 = s3[0] * (u1 * u1 * u1) + s3[1] * (3.0 * u1 * u1 * v1) + s3[2] * (3.0 * u1 * v1 * v1) +
              s3[3] * (v1 * v1 * v1) +
              (s2[0] * (u1 * u2) + s2[1] * (u2 * v1 + u1 * v2) + s2[2] * (v1 * v2)) * 3.0 + s1[0] * u3 +
              s1[1] * v3;
    if (d4) {
        const double u4 = c[3].x, v4 = c[3].y;
        *d4 = s4[0] * (u1 * u1 * u1 * u1) + s4[1] * (4.0 * u1 * u1 * u1 * v1) + s4[2] * (6.0 * u1 * u1 * v1 * v1) +
              s4[3] * (4.0 * u1 * v1 * v1 * v1) + s4[4] * (v1 * v1 * v1 * v1) +
              (s3[0] * (u1 * u1 * u2) + s3[1] * (2.0 * u1 * u2 * v1 + u1 * u1 * v2) +
               s3[2] * (u2 * v1 * v1 + 2.0 * u1 * v1 * v2) + s3[3] * (v1 * v1 * v2)) *
                  6.0 +
              s2[0] * (3.0 * u2 * u2 + 4.0 * u1 * u3) + s2[1] * (4.0 * u3 * v1 + 6.0 * u2 * v2 + 4.0 * u1 * v3) +
              s2[2] * (3.0 * v2 * v2 + 4.0 * v1 * v3) + s1[0] * u4 + s1[1] * v4;
    }
    return stOk;
}

void CvOnSrf::hasApproxDers(int* const flags) const
{
    int s[11] = {};
    surfP->hasApproxDers(s);
    flags[0] = (s[0] || s[1]) ? 1 : 0;
    flags[1] = (s[2] || s[3] || s[4]) ? 1 : 0;
    flags[2] = 1;
}

Status CvOnSrf::setEvSpan(double t) const
{
    if (curvP->setEvSpan(t) != stOk) return stSingular;
    Pt2d uv;
    (void)curvP->evalCore(t, &uv, nullptr, nullptr);
    (void)surfP->setUEvSpan(uv.x);
    (void)surfP->setVEvSpan(uv.y);
    evSpanSet = 1;
    return stOk;
}

void CvOnSrf::unsetEvSpan() const
{
    surfP->unsetVEvSpan();
    surfP->unsetUEvSpan();
    curvP->unsetEvSpan();
    evSpanSet = 0;
}

void CvOnSrf::reverse()
{
    What::cloneIfUsedTwice(curvP, 0);
    if (isIntervInfinite()) {
        curvP->reverse();
        return;
    }
    const Interval ci = curvP->interv();
    const Interval own = interv();
    const bool sub = ci != own;
    const double a = ci.t0(), b = ci.t1();
    const double r0 = sub ? (own.t0() - a) / (b - a) : 0.0;
    const double r1 = sub ? (own.t1() - a) / (b - a) : 1.0;
    curvP->reverse();
    const Interval ni = curvP->interv();
    if (sub)
        interv(Interval(r1 * ni.t0() + (1.0 - r1) * ni.t1(), r0 * ni.t0() + (1.0 - r0) * ni.t1()));
    else
        interv(ni);
}

// ---------------------------------------------------------------- mask and box

void CvOnSrf::setMaskBBox(SMBMode mode)
{
    if (!curvP || !surfP) return;
    if (mode != smbBox) maskP = 0;
    if (!surfP->isA(clPlaneSrf)) {
        if (isIntervInfinite()) {
            if (mode != smbMask) bBox(surfP->bBox());
            return;
        }
        if (mode != smbBox) {
            if (const std::uint8_t m = quickMask()) {
                maskP = m;
                if (mode != smbMask) ParamCv3d::setMaskBBox(smbBox);
                return;
            }
        }
        ParamCv3d::setMaskBBox(mode);
        return;
    }
    if (isIntervInfinite()) {
        if (mode != smbMask) bBox(surfP->bBox());
        if (mode != smbBox) maskP = static_cast<std::uint8_t>(maskPlanar | (curvP->isLine() ? maskLine : 0));
        return;
    }
    // On a plane the box of the parameter-plane curve maps to a box of the
    // curve: two end points for a straight piece, else the four corners.
    ParamCv2d* c = curvP;
    const bool own = !curvP->isIntervInfinite() && curvP->interv() == interv();
    if (!own) {
        c = static_cast<ParamCv2d*>(curvP->clone(1));
        (void)c->trim(interv());
    }
    if (mode != smbMask) {
        Pt2d samples[4];
        int n = 0;
        if (c->isLine()) {
            (void)c->evalCore(t0(), &samples[0], nullptr, nullptr);
            (void)c->evalCore(t1(), &samples[1], nullptr, nullptr);
            n = 2;
        } else {
            Box2d b2;
            c->getBBox(b2);
            samples[0] = Pt2d(b2.u0(), b2.v0());
            samples[1] = Pt2d(b2.u1(), b2.v0());
            samples[2] = Pt2d(b2.u0(), b2.v1());
            samples[3] = Pt2d(b2.u1(), b2.v1());
            n = 4;
        }
        Box3d b3;
        for (int i = 0; i < n; ++i) {
            Pt3d q;
            if (surfP->evalCore(samples[i], &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk)
                b3.sum(q);
        }
        const double grow = errorP - surfP->error();
        if (!(grow < (std::fabs(errorP) + 1.0) * Zoda::epsP)) b3 += grow;
        bBox(b3);
    }
    if (mode != smbBox) {
        maskP = maskPlanar;
        if (c->isLine())
            maskP |= maskLine;
        else if (c->isClosed())
            maskP |= maskClosed;
        if (c->isDegen()) maskP |= maskDegen;
    }
    if (!own) What::delIfUnusd(c);
}

std::uint8_t CvOnSrf::quickMask() const
{
    if (!curvP->isLine() || curvP->isDegen()) return 0;
    const int ruledU = surfP->isRuledU(0, nullptr) != 0, ruledV = surfP->isRuledV(0, nullptr) != 0;
    if (!(ruledU || ruledV) || surfP->isPlanar() != ptPlanar) return 0;
    const Line2d* own = Line2d::cast(curvP);
    Line2d* tmp = nullptr;
    if (!own || own->isIntervInfinite() || own->interv() != interv()) {
        Pt2d a, b;
        if (curvP->evalCore(t0(), &a, nullptr, nullptr) != stOk || curvP->evalCore(t1(), &b, nullptr, nullptr) != stOk)
            return 0;
        tmp = new Line2d(a, b, Zoda::epsP, 0.0);
        What::initObj(tmp);
        own = tmp;
    }
    // A parameter line along a collapsed border is a point; any other is
    // straight unless its ends meet in space.
    double c = 0.0;
    std::uint8_t res = 0;
    bool endTest = false;
    const Box2d d = surfP->domain();
    if (own->isHoriz(c) && ruledU) {
        if (surfP->isDegenV0()) res = isCoinc(c, d.v0()) ? maskDegen : 0;
        else if (surfP->isDegenV1()) res = isCoinc(c, d.v1()) ? maskDegen : 0;
        else endTest = true;
    } else if (own->isVert(c) && ruledV) {
        if (surfP->isDegenU0()) res = isCoinc(c, d.u0()) ? maskDegen : 0;
        else if (surfP->isDegenU1()) res = isCoinc(c, d.u1()) ? maskDegen : 0;
        else endTest = true;
    }
    if (endTest) {
        res = maskLine;
        Pt3d A, B;
        if (evalCvOnSrf(*curvP, *surfP, curvP->t0(), A, nullptr) == stOk &&
            evalCvOnSrf(*curvP, *surfP, curvP->t1(), B, nullptr) == stOk && std::sqrt((A - B).sqnorm()) < errorP)
            res = maskDegen;
    }
    if (tmp) What::deleteObj(tmp);
    return res;
}

// ---------------------------------------------------------------- sharp points

void CvOnSrf::sharpPts(List<double>& pars, SharpType type) const
{
    if (type != shAllJoints) return;
    curvP->sharpPts(pars, shAllJoints);
    List<double> us, vs;
    surfP->discont(us, vs, shAllJoints);
    if (us.length() == 0 && vs.length() == 0) return;
    const Box2d d = surfP->domain();
    auto keep = [&](double t) {
        int lo = 0, hi = pars.length();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (pars[mid] < t) lo = mid + 1;
            else hi = mid;
        }
        if (lo < pars.length() && (pars[lo] == t || isCoinc(pars[lo], t))) return;
        if (lo > 0 && isCoinc(pars[lo - 1], t)) return;
        pars.insert(lo, t);
    };
    auto cross = [&](const Pt2d& a, const Pt2d& b) {
        Line2d* seg = new Line2d(a, b, Zoda::epsP, 0.0);
        What::initObj(seg);
        List<CC2Pt> pts;
        if (ccInters(*seg, *curvP, 1, pts) == stOk)
            for (int i = 0; i < pts.length(); ++i)
                if (pts[i].fl == 0 && curvP->isTIn(pts[i].u[1], pts[i].pt) == ttInside) keep(pts[i].u[1]);
        What::deleteObj(seg);
    };
    for (int i = 0; i < us.length(); ++i) cross(Pt2d(us[i], d.v0()), Pt2d(us[i], d.v1()));
    for (int i = 0; i < vs.length(); ++i) cross(Pt2d(d.u0(), vs[i]), Pt2d(d.u1(), vs[i]));
}

// ---------------------------------------------------------------- transformations

void CvOnSrf::move(const Mot3d& m)
{
    surfP->move(m);
    setMaskBBox(smbBox);
}

void CvOnSrf::transl(const Vect3d& v)
{
    surfP->transl(v);
    translBBoxAdjErr(v);
}

void CvOnSrf::transf(const Transf3d& t)
{
    surfP->transf(t);
    setMaskBBox(smbBox);
}

Status CvOnSrf::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    const bool shared = GKTransfSharedObjs::isenabled();
    if (!shared && surfP->plim()) {
        if (surfP->getUsedCount() <= 1) surfP->unPlim();
        else What::assignObj(surfP, surfP->cloneNoPlim(1));
    }
    // Inside a shared transformation the trimming loops follow the domain.
    const bool carry = shared && surfP->plim();
    PList<PList<ParamCvUV*>*> loops;
    if (carry) plimToLoopLists(*surfP, loops);
    Box2d d0 = surfP->domain();
    if (surfP->scale(s) == stRefused) {
        // Scaled already through another owner: the domain before is that
        // of a copy scaled back.
        ParamSrf* back = surfP->cloneNoPlim(0);
        (void)back->scale(1.0 / s);
        d0 = back->domain();
        What::delIfUnusd(back);
        if (carry) plimFromLoopLists(*surfP, surfP->domain(), loops, nullptr);
    } else if (carry) {
        const double f = std::fabs(s);
        plimFromLoopLists(*surfP, d0, loops, &f);
    }
    const Box2d d1 = surfP->domain();
    if (boxCompare(d0, d1) != gcEqual) {
        ParamCv2d* mapped = UVScaleTransl(d0, d1).apply(*curvP);
        if (mapped) {
            if (intervP && !curvP->isIntervInfinite() && !mapped->isIntervInfinite()) {
                const double a = curvP->t0(), b = curvP->t1(), na = mapped->t0(), nb = mapped->t1();
                auto f = [&](double x) { return b == a ? na : na + (x - a) * (nb - na) / (b - a); };
                interv(Interval(f(t0()), f(t1())));
            }
            What::assignObj(curvP, mapped);
        }
    }
    scaleBBoxErr(s);
    return stOk;
}

Geom3d* CvOnSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) {
        auto* copy = static_cast<CvOnSrf*>(clone(0));
        (void)copy->scale(f.x);
        return copy;
    }
    Status cst = stOk;
    CPntCv3d* nurbs = convToNurbs(Geom::tolP, cst, 0, 1024, nullptr);
    if (cst != stOk && st) *st = cst;
    if (!nurbs) return nullptr;
    Status sst = stOk;
    Geom3d* res = nurbs->scale(f, &sst);
    if (sst != stOk && st) *st = sst;
    What::delIfUnusd(nurbs);
    return res;
}

// ---------------------------------------------------------------- persistence

Status CvOnSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clCvOnSrf) != stOk) return stWriteError;
    Status st = ParamCv3d::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << s->toSaveAdd(curvP);
    if (!out->good()) return stWriteError;
    *out << s->toSaveAdd(surfP);
    return out->good() ? stOk : stWriteError;
}

Status CvOnSrf::operator()(Loader* l)
{
    curvP = nullptr;
    surfP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamCv3d::operator()(l, ids, 0);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    unsigned int cv = 0, sf = 0;
    *in >> cv;
    if (!in->good()) return stReadError;
    *in >> sf;
    if (!in->good()) return stReadError;
    ids.append(cv);
    ids.append(sf);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status CvOnSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamCv3d::update(l, ids);
    if (st != stOk) return st;
    if (ids.len < 2) return stReadError;
    ParamCv2d* cv = nullptr;
    st = LoaderP::from(l)->getNewAddrAs<ParamCv2d>(ids.head->elem, cv);
    ids.removeFirst();
    if (st != stOk) return st;
    What::assignObj(curvP, cv);
    ParamSrf* sf = nullptr;
    st = LoaderP::from(l)->getNewAddrAs<ParamSrf>(ids.head->elem, sf);
    ids.removeFirst();
    if (st != stOk) return st;
    What::assignObj(surfP, sf);
    // The components check themselves in their own update, which may run
    // after this one.
    return ownInvariant() ? stOk : stReadError;
}

// Older archives could mark a curve on a surface degenerate and closed or
// straight at once; the degenerate flag goes.
void gkRepairCvOnSrfFlags(What* w)
{
    CvOnSrf* c = CvOnSrf::cast(w);
    if (c && c->isDegen() && (c->isClosed() || c->isLine())) c->setDegenF();
}
