#include "kernel/geom/param_cv_uv.h"

#include <cfloat>
#include <cmath>
#include <iostream>

#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/pt_on_cv_uv.h"

namespace {

// UV curves are read back from the stream by their own loader.
GkLoadRegistration regParamCvUV(clParamCvUV, &gkLoadNew<ParamCvUV>);

float cappedError(double e) { return static_cast<float>(Geom::correctErr(e)); }

// The surface's mask bit of the edge along side s (0-3).
std::uint8_t sideDegenBit(int s)
{
    switch (s) {
    case 0: return ParamSrf::maskDegenV0;
    case 1: return ParamSrf::maskDegenU1;
    case 2: return ParamSrf::maskDegenV1;
    default: return ParamSrf::maskDegenU0;
    }
}

} // namespace

// ------------------------------------------------------------ construction

ParamCvUV::ParamCvUV(const ParamCvUV& o, int share)
    : GeomUV(), cv2dP(nullptr), srfP(o.srfP), errorP(o.errorP), indSidP(o.indSidP), maskP(o.maskP)
{
    if (srfP) srfP->addUse();
    if (o.cv2dP) {
        cv2dP = share ? o.cv2dP : ParamCv2d::cast(o.cv2dP->clone(0));
        if (cv2dP) cv2dP->addUse();
    }
}

ParamCvUV::ParamCvUV(const ParamCv2d* const c)
    : cv2dP(const_cast<ParamCv2d*>(c)), srfP(nullptr), errorP(static_cast<float>(Geom::tol())), indSidP(-1),
      maskP(0)
{
    if (cv2dP) {
        cv2dP->addUse();
        if (cv2dP->isLine())
            setLineT();
        else if (cv2dP->isClosed())
            setClosedT();
        if (cv2dP->isDegen()) setDegenT();
    }
}

ParamCvUV::ParamCvUV(int side, const ParamSrf* const s)
    : cv2dP(nullptr), srfP(const_cast<ParamSrf*>(s)), errorP(s ? static_cast<float>(s->error()) : 0.0f),
      indSidP(static_cast<std::int16_t>(side)), maskP(0)
{
    if (srfP) srfP->addUse();
    setCvMask();
}

ParamCvUV::ParamCvUV(const ParamCv2d* const c, const ParamSrf* const s, double err)
    : cv2dP(const_cast<ParamCv2d*>(c)), srfP(const_cast<ParamSrf*>(s)), indSidP(-1), maskP(0)
{
    if (cv2dP) cv2dP->addUse();
    if (srfP) srfP->addUse();
    errorP = err != 0.0 || !srfP ? cappedError(err) : static_cast<float>(srfP->error());
    setCvMask();
}

ParamCvUV::ParamCvUV(Loader* l, Status& st) : cv2dP(nullptr), srfP(nullptr), errorP(0.0f), indSidP(-1), maskP(0)
{
    st = (*this)(l);
}

ParamCvUV& ParamCvUV::operator=(const ParamCvUV& o)
{
    if (this == &o) return *this;
    Geom::operator=(o);
    maskP = o.maskP;
    if (srfP != o.srfP) {
        ParamSrf* old = srfP;
        srfP = o.srfP;
        if (srfP) srfP->addUse();
        What::deleteObj(old);
    }
    What::assignObj(cv2dP, o.cv2dP);
    indSidP = o.indSidP;
    errorP = o.errorP;
    return *this;
}

ParamCvUV::~ParamCvUV()
{
    What::deleteObj(cv2dP);
    What::deleteObj(srfP);
}

// ------------------------------------------------------------ What

int ParamCvUV::invariant() const
{
    if (srfP) {
        if (errorP < srfP->error() || errorP > Geom::errLimP || srfP->getUsedCount() <= 0) return 0;
        if (cv2dP) {
            Box2d b;
            cv2dP->getBBox(b);
            if (!boxOverlap(b, srfP->domain())) std::cout << "ParamCvUV FUORI DEL DOMINIO !\n";
        }
    }
    if (uCount < 0) return 0;
    if (isClosed() && isLine()) return 0;
    if (!cv2dP && (indSidP < 0 || indSidP > 3)) return 0;
    return 1;
}

void ParamCvUV::print(std::ostream& os) const
{
    os << "--ParamCvUV--\n";
    Geom::print(os);
    if (cv2dP) {
        os << "curve's data: \n";
        cv2dP->print(os);
    } else {
        os << "js " << indSidP << "\n";
    }
    os << "surface's ptr: " << static_cast<const void*>(srfP) << "\n";
    if (isDegen())
        os << "Curva degenere\n";
    else if (isLine())
        os << "Curva lineare\n";
    else if (isClosed())
        os << "Curva chiusa\n";
    os << "errorP = " << errorP << "\n";
}

Status ParamCvUV::store(Saver* s, int header) const
{
    gkstream& out = *s->getstream();
    if (header) {
        out << getStoreId(s) << static_cast<int>(clParamCvUV);
        if (!out.good()) return stWriteError;
    }
    Status st = What::store(s, 0);
    if (st != stOk) return st;
    out << errorP << static_cast<char>(maskP);
    out << static_cast<short>(cv2dP ? 1 : 0);
    if (!out.good()) return stWriteError;
    if (cv2dP)
        out << s->toSaveAdd(cv2dP);
    else
        out << static_cast<short>(indSidP);
    out << static_cast<short>(srfP ? 1 : 0);
    if (!out.good()) return stWriteError;
    if (srfP) out << s->toSaveAdd(srfP);
    return out.good() ? stOk : stWriteError;
}

Status ParamCvUV::operator()(Loader* l)
{
    cv2dP = nullptr;
    srfP = nullptr;
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream& in = *LoaderP::from(l)->getstream();
    float e = 0.0f;
    char m = 0;
    short hasCurve = 0;
    in >> e >> m >> hasCurve;
    // A damaged record may hold a negative or non-numeric error.
    if (!in.good() || !(e >= 0.0f)) return stReadError;
    errorP = cappedError(e);
    maskP = static_cast<std::uint8_t>(m);
    unsigned int curveRef = 0, srfRef = 0;
    if (hasCurve) {
        in >> curveRef;
        indSidP = -1;
    } else {
        short side = -1;
        in >> side;
        // A side curve names one of the four sides of the domain.
        if (side < 0 || side > 3) return stReadError;
        indSidP = side;
    }
    short hasSrf = 0;
    in >> hasSrf;
    if (!in.good()) return stReadError;
    if (hasSrf) {
        in >> srfRef;
        if (!in.good()) return stReadError;
    }
    LList<unsigned int> ids;
    ids.append(curveRef);
    ids.append(srfRef);
    LoaderP::from(l)->toChangeAdd(this, ids);
    return stOk;
}

Status ParamCvUV::update(Loader* l, LList<unsigned int>& ids)
{
    if (ids.len < 2) return stReadError;
    const unsigned int curveRef = ids.at(0);
    const unsigned int srfRef = ids.at(1);
    ids.removeFirst();
    ids.removeFirst();
    LoaderP* lp = LoaderP::from(l);
    if (curveRef) {
        ParamCv2d* c = nullptr;
        // The references must name a 2D curve and a surface.
        Status st = lp->getNewAddrAs<ParamCv2d>(curveRef, c);
        if (st != stOk) return st;
        cv2dP = c;
        cv2dP->addUse();
    }
    if (srfRef) {
        ParamSrf* s = nullptr;
        Status st = lp->getNewAddrAs<ParamSrf>(srfRef, s);
        if (st != stOk) return st;
        srfP = s;
        srfP->addUse();
        if (errorP < srfP->error()) errorP = static_cast<float>(srfP->error());
    }
    return stOk;
}

void ParamCvUV::clean()
{
    cv2dP = nullptr;
    srfP = nullptr;
}

What* ParamCvUV::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new ParamCvUV(*this, mode);
}

void ParamCvUV::getSharedObject(PList<What*>& shared) const
{
    if (cv2dP) shared.append(cv2dP);
    if (srfP) shared.append(srfP);
}

// ------------------------------------------------------------ GeomUV

void ParamCvUV::move(const Mot2d& m)
{
    if (!cv2dP) return;
    What::cloneIfUsedTwice(cv2dP, 1);
    cv2dP->move(m);
}

void ParamCvUV::transl(const Vect2d& v)
{
    if (!cv2dP) return;
    What::cloneIfUsedTwice(cv2dP, 1);
    cv2dP->transl(v);
}

void ParamCvUV::mirror(const AppVers2d& axis)
{
    if (!cv2dP) return;
    What::cloneIfUsedTwice(cv2dP, 1);
    cv2dP->mirror(axis);
}

Box2d ParamCvUV::bBox() const
{
    if (cv2dP) {
        Box2d b;
        cv2dP->getBBox(b);
        return b;
    }
    if (!srfP) return Box2d();
    Box2d d = srfP->domain();
    switch (indSidP) {
    case 0: return Box2d(d.u0(), d.u1(), d.v0(), d.v0());
    case 1: return Box2d(d.u1(), d.u1(), d.v0(), d.v1());
    case 2: return Box2d(d.u0(), d.u1(), d.v1(), d.v1());
    case 3: return Box2d(d.u0(), d.u0(), d.v0(), d.v1());
    default: return Box2d();
    }
}

void ParamCvUV::srf(const ParamSrf* s, int recompute)
{
    if (s == srfP) return;
    ParamSrf* old = srfP;
    srfP = const_cast<ParamSrf*>(s);
    if (srfP) srfP->addUse();
    What::deleteObj(old);
    if (srfP && srfP->error() > errorP) errorP = static_cast<float>(srfP->error());
    if (recompute) setCvMask();
}

// ------------------------------------------------------------ accessors

void ParamCvUV::indSid(short s)
{
    indSidP = s;
    setCvMask();
}

void ParamCvUV::error(double x)
{
    errorP = cappedError(x);
    setCvMask();
}

Mot2d ParamCvUV::motion() const { return cv2dP ? cv2dP->motion() : Mot2d(); }

int ParamCvUV::isMoved() const { return cv2dP && cv2dP->isMoved(); }

double ParamCvUV::len() const
{
    if (!srfP) return 0.0;
    Box2d d = srfP->domain();
    return (indSidP % 2 == 0) ? d.du() : d.dv();
}

Interval ParamCvUV::interv() const { return cv2dP ? cv2dP->interv() : Interval(0.0, len()); }

double ParamCvUV::t0() const { return cv2dP ? cv2dP->t0() : 0.0; }

double ParamCvUV::t1() const { return cv2dP ? cv2dP->t1() : len(); }

int ParamCvUV::isIntervInfinite() const { return cv2dP && cv2dP->isIntervInfinite(); }

// ------------------------------------------------------------ evaluation

Status ParamCvUV::evalCore(double t, PtUV* p, Vect2d* d1, Vect2d* d2) const
{
    if (cv2dP) {
        Pt2d q;
        Status st = cv2dP->evalCore(t, p ? &q : nullptr, d1, d2);
        if (p) *p = PtUV(q, srfP, errorP);
        return st;
    }
    // A side is laid on the surface's domain: without the surface it has no
    // place.
    if (!srfP || indSidP < 0 || indSidP > 3) return stNotEvaluable;
    Box2d d = srfP->domain();
    double u = 0.0, v = 0.0;
    Vect2d tg;
    switch (indSidP) {
    case 0: u = d.u0() + t; v = d.v0(); tg = Vect2d(1.0, 0.0); break;
    case 1: u = d.u1(); v = d.v0() + t; tg = Vect2d(0.0, 1.0); break;
    case 2: u = d.u1() - t; v = d.v1(); tg = Vect2d(-1.0, 0.0); break;
    default: u = d.u0(); v = d.v1() - t; tg = Vect2d(0.0, -1.0); break;
    }
    if (p) *p = PtUV(Pt2d(u, v), srfP, errorP);
    if (d1) *d1 = tg;
    if (d2) *d2 = Vect2d(0.0, 0.0);
    return stOk;
}

bool ParamCvUV::makeSideExplicit()
{
    if (cv2dP) return true;
    if (!srfP) return false;
    ParamCv2d* line = creaUVCurvNonPlim(srfP, indSidP);
    if (!line) return false;
    cv2dP = line;
    cv2dP->addUse();
    indSidP = -1;
    return true;
}

void ParamCvUV::reverse()
{
    // A side that cannot be made an explicit curve cannot be reversed.
    if (!makeSideExplicit()) return;
    What::cloneIfUsedTwice(cv2dP, 1);
    cv2dP->reverse();
}

Status ParamCvUV::trim(const Interval& i)
{
    if (!makeSideExplicit()) return stTrimFailed;
    What::cloneIfUsedTwice(cv2dP, 1);
    Status st = cv2dP->trim(i);
    setCvMask();
    return st;
}

double ParamCvUV::length() const { return cv2dP ? cv2dP->length() : len(); }

int ParamCvUV::nPtTab(ParCvNPtTabFlag flag) const
{
    if (cv2dP) return cv2dP->nPtTab(flag);
    if (flag == pcnProj) return 3;
    if (flag == pcnCoarse) return 2;
    return 20;
}

void ParamCvUV::setCvMask()
{
    maskP = 0;
    if (!cv2dP) {
        setLineT();
        if (srfP && (srfP->mask() & sideDegenBit(indSidP))) setDegenT();
        return;
    }
    if (cv2dP->isDegen()) setDegenT();
    if (cv2dP->isLine()) setLineT();
    if (isDegen() || isLine()) return;
    PtUV a, b;
    if (getEnds(*this, a, b) != stOk) return;
    if (!(cv2dP->isClosed() || a == b)) return;
    setClosedT();
    PtUV m;
    if (evalCore(map01(*this, 0.45), &m, nullptr, nullptr) != stOk) return;
    if (a == m && m == b && a == b) setDegenT();
}

// ------------------------------------------------------------ queries

int ParamCvUV::isPtOn(const PtUV& P, double& t, PtUV& Q, const double* guess) const
{
    PtUV Pe(P);
    if (Pe.error() < errorP) Pe.error(errorP);
    if (!isPtInBox(bBox(), Pe)) return 0;
    Status st = guess ? projGue(P, *guess, Q, t) : proj(P, t, Q, 1);
    if (st != stOk) return 0;
    return gkIsPtOnCvUV(P, *this, 1, Q, t);
}

int ParamCvUV::isPtOnExt(const PtUV& P, double& t) const
{
    PtUV Q;
    Status st = proj(P, t, Q, 0);
    return (st == stOk || st == stProjOutside) && isCoinc(P, Q);
}

double ParamCvUV::tanLen0() const
{
    if (!srfP) return 0.0;
    PtUV p;
    Vect2d d;
    if (evalCore(t0(), &p, &d, nullptr) != stOk) return 0.0;
    Vect3d su, sv;
    if (srfP->evalCore(p.pt2d(), nullptr, nullptr, &su, &sv, nullptr, nullptr, nullptr) != stOk) return 0.0;
    return dercomp(d, su, sv).norm();
}

double ParamCvUV::tanLen1() const
{
    if (!srfP) return 0.0;
    PtUV p;
    Vect2d d;
    if (evalCore(t1(), &p, &d, nullptr) != stOk) return 0.0;
    Vect3d su, sv;
    if (srfP->evalCore(p.pt2d(), nullptr, nullptr, &su, &sv, nullptr, nullptr, nullptr) != stOk) return 0.0;
    return dercomp(d, su, sv).norm();
}

double ParamCvUV::minDist(const PtUV& P, PtUV* Q, double* t, int k) const
{
    PtUV q;
    double tt = 0.0;
    PtUV& foot = Q ? *Q : q;
    double& par = t ? *t : tt;
    Status st = proj(P, par, foot, 1);
    if (st == stProjOutside && k == 0) {
        PtUV a, b;
        if (getEnds(*this, a, b) != stOk) return DBL_MAX;
        double da = std::sqrt(sqdist(P, a)), db = std::sqrt(sqdist(P, b));
        if (da <= db) {
            foot = a;
            par = t0();
            return da;
        }
        foot = b;
        par = t1();
        return db;
    }
    if (st != stOk) return DBL_MAX;
    return std::sqrt(sqdist(P, foot));
}

Status ParamCvUV::ptPar(const PtUV& P, double& t, int check) const
{
    if (check && !isPtInBox(bBox(), P)) return stPointNotOnCurve;
    double tt = 0.0;
    PtUV Q;
    if (proj(P, tt, Q, 1) != stOk) return stPointNotOnCurve;
    if (check && !(P == Q)) return stPointNotOnCurve;
    t = tt;
    return stOk;
}

int ParamCvUV::isOnDomSide(int& side, int& alongU, int& atMax, double& value) const
{
    if (cv2dP) {
        if (!srfP) return 0;
        return ::isOnDomSide(*cv2dP, srfP->domain(), side, alongU, atMax, value);
    }
    if (!srfP) return 0;
    Box2d d = srfP->domain();
    side = indSidP;
    switch (indSidP) {
    case 0: alongU = 1; atMax = 0; value = d.v0(); break;
    case 1: alongU = 0; atMax = 1; value = d.u1(); break;
    case 2: alongU = 1; atMax = 1; value = d.v1(); break;
    default: alongU = 0; atMax = 0; value = d.u0(); break;
    }
    return 1;
}

TestTIntv ParamCvUV::isTIn(double t, const PtUV& P) const
{
    if (isIntervInfinite()) return ttInside;
    const double a = t0(), c = t1();
    if (t < (a + c) / 2.0) {
        if (isCoinc(t, a)) return ttAtStart;
        PtUV s;
        // A start that cannot be evaluated is not taken as met.
        if (evalCore(a, &s, nullptr, nullptr) == stOk && P == s) return ttAtStart;
        return t > a ? ttInside : ttBefore;
    }
    if (isCoinc(t, c)) return ttAtEnd;
    PtUV e;
    if (evalCore(c, &e, nullptr, nullptr) == stOk && P == e) return ttAtEnd;
    return t < c ? ttInside : ttAfter;
}

int ParamCvUV::bBoxOverlap(const ParamCvUV& a, const ParamCvUV& b)
{
    const double tol = a.errorP > b.errorP ? a.errorP : b.errorP;
    const Box2d ba = a.bBox(), bb = b.bBox();
    double tu = 0.0, tv = 0.0;
    if (a.srfP) {
        double e = a.srfP->minUTanLen();
        if (std::fabs(e) >= Zoda::epsP) tu = tol / e;
        e = a.srfP->minVTanLen();
        if (std::fabs(e) >= Zoda::epsP) tv = tol / e;
    }
    if (!(ba.u0() - tu <= bb.u1() && bb.u0() <= ba.u1() + tu)) return 0;
    if (!(ba.v0() - tv <= bb.v1() && bb.v0() <= ba.v1() + tv)) return 0;
    return 1;
}

// ------------------------------------------------------------ free functions

Status evalCvOnSrf(const ParamCv2d& c, const ParamSrf& s, double t, Pt3d& P, PtUV* uv)
{
    Pt2d q;
    Status st = c.evalCore(t, &q, nullptr, nullptr);
    if (st != stOk) return st;
    if (uv) *uv = PtUV(q, &s);
    return s.evalCore(q, &P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

Status evalCvOnSrf(const ParamCv2d& c, const ParamSrf& s, double t, Pt3d& P, Vect3d& D, Vers3d& N, PtUV* uv,
                   Vect2d* d)
{
    Pt2d q;
    Vect2d tg;
    Status st = c.evalCore(t, &q, &tg, nullptr);
    if (st != stOk) return st;
    if (uv) *uv = PtUV(q, &s);
    if (d) *d = tg;
    Vect3d su, sv;
    st = s.evalCore(q, &P, &N, &su, &sv, nullptr, nullptr, nullptr);
    if (st != stOk) return st;
    D = dercomp(tg, su, sv);
    return stOk;
}

Status evalCvOnSrf(const ParamCvUV& c, double t, Pt3d& P, Vect3d& D, Vers3d& N, PtUV* uv, Vect2d* d)
{
    const ParamSrf* s = c.srf();
    if (!s) return stNotEvaluable;
    PtUV p;
    Vect2d tg;
    Status st = c.evalCore(t, &p, &tg, nullptr);
    if (st != stOk) return st;
    if (uv) *uv = p;
    if (d) *d = tg;
    Vect3d su, sv;
    st = s->evalCore(p.pt2d(), &P, &N, &su, &sv, nullptr, nullptr, nullptr);
    if (st != stOk) return st;
    D = dercomp(tg, su, sv);
    if (s->error() < c.error()) P.error(c.error());
    return stOk;
}

ParamCv3d* gkCreaCv3dFromUV(const ParamCvUV& c)
{
    const ParamSrf* s = c.srf();
    if (!s) return nullptr;
    ParamCv3d* r = c.cv2d() ? s->creaCv3d(*c.cv2d()) : s->creaOrigEdge(c.indSid());
    if (r && (s->error() < c.error() || r->error() < c.error())) r->setError(c.error());
    return r;
}

double map01(const ParamCvUV& c, double s) { return (1.0 - s) * c.t0() + s * c.t1(); }

double mapTo01(const ParamCvUV& c, double t) { return (t - c.t0()) / (c.t1() - c.t0()); }

ParamCvUV* trimmedCopy(const ParamCvUV& c, const Interval& i, int share)
{
    ParamCvUV* copy = ParamCvUV::cast(c.clone(share));
    if (copy) copy->trim(i);
    return copy;
}
