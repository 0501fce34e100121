// The curve projected on a plane: evaluation, mask and box, transformations
// and persistence.
#include "kernel/derived/cv_proj_on_pln.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/point_set_tests.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/derived/wrapped_curve.h"

namespace {

GkLoadRegistration regCvProjOnPln(clCvProjOnPln, &gkLoadNew<CvProjOnPln>);

// v without its component along the unit normal n.
Vect3d inPlane(const Vect3d& v, const Vers3d& n) { return v - n * dot(v, n); }

} // namespace

CvProjOnPln::CvProjOnPln(const ParamCv3d* cv, const PlaneData& pl, int share) : plane(pl)
{
    errorP = static_cast<float>(cv->error());
    What::assignObj(curvP, share ? const_cast<ParamCv3d*>(cv) : static_cast<ParamCv3d*>(cv->clone(0)));
    if (!cv->isIntervInfinite()) interv(cv->interv());
    setMaskBBox(smbMaskAndBox);
}

CvProjOnPln::CvProjOnPln(const CvProjOnPln& o, int mode)
    : BoxData<ParamCv3d>(o, mode), plane(o.plane), reversed(o.reversed)
{
    if (!o.curvP) return;
    What::assignObj(curvP, mode == 1 ? o.curvP : static_cast<ParamCv3d*>(o.curvP->clone(mode)));
}

CvProjOnPln::CvProjOnPln(Loader* l, Status& st) { st = (*this)(l); }

CvProjOnPln::~CvProjOnPln()
{
    What::deleteObj(curvP);
    curvP = nullptr;
}

CvProjOnPln& CvProjOnPln::operator=(const CvProjOnPln& o)
{
    if (this == &o) return *this;
    BoxData<ParamCv3d>::operator=(o);
    What::assignObj(curvP, o.curvP);
    plane = o.plane;
    reversed = o.reversed;
    return *this;
}

What* CvProjOnPln::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new CvProjOnPln(*this, mode);
}

double CvProjOnPln::baseT(double t) const { return wrapped_curve::base(*curvP, t, reversed); }

// What needs no evaluation: the base curve may still be unresolved while an
// archive is being read.
int CvProjOnPln::ownInvariant() const
{
    if (!curvP || !Cv3d::invariant() || !plane.invariant()) return 0;
    if (reversed != 0 && reversed != 1) return 0;
    if (curvP->getUsedCount() <= 0 || errorP < curvP->error()) return 0;
    if (isIntervInfinite() != curvP->isIntervInfinite()) return 0;
    return isIntervInfinite() || interv() == curvP->interv();
}

int CvProjOnPln::invariant() const { return ownInvariant() && ParamCv3d::invariant() && curvP->invariant(); }

void CvProjOnPln::print(std::ostream& os) const
{
    ParamCv3d::print(os);
    os << "curve's data: \n";
    if (curvP) curvP->print(os);
    os << "coefficients: \n";
    plane.print(os);
}

void CvProjOnPln::clean()
{
    ParamCv3d::clean();
    curvP = nullptr;
}

void CvProjOnPln::getSharedObject(PList<What*>& shared) const
{
    ParamCv3d::getSharedObject(shared);
    shared.append(curvP);
}

Status CvProjOnPln::planeData(PlaneData& pl) const
{
    pl = plane;
    return stOk;
}

// ---------------------------------------------------------------- evaluation

Status CvProjOnPln::evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const
{
    Status st = curvP->evalCore(baseT(t), p, d1, d2);
    if (st != stOk) return st;
    const Vers3d n = plane.normal();
    if (p) {
        *p = plane.proj(*p);
        p->error(curvP->error());
    }
    if (d1) *d1 = reversed ? -inPlane(*d1, n) : inPlane(*d1, n);
    if (d2) *d2 = inPlane(*d2, n);
    return stOk;
}

Status CvProjOnPln::evalPtDers(double t, Pt3d* p, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    Status st = curvP->evalPtDers(baseT(t), p, d1, d2, d3, d4);
    const Vers3d n = plane.normal();
    if (p) {
        *p = plane.proj(*p);
        p->error(curvP->error());
    }
    const double odd = reversed ? -1.0 : 1.0;
    if (d1) *d1 = inPlane(*d1, n) * odd;
    if (d2) *d2 = inPlane(*d2, n);
    if (d3) *d3 = inPlane(*d3, n) * odd;
    if (d4) *d4 = inPlane(*d4, n);
    return st;
}

void CvProjOnPln::hasApproxDers(int* const flags) const { curvP->hasApproxDers(flags); }

Status CvProjOnPln::setEvSpan(double t) const { return curvP->setEvSpan(baseT(t)); }

void CvProjOnPln::unsetEvSpan() const { curvP->unsetEvSpan(); }

void CvProjOnPln::reverse() { reversed = reversed ? 0 : 1; }

Status CvProjOnPln::trim(double a, double b)
{
    (void)curvP->trim(a, b);
    return ParamCv3d::trim(a, b);
}

void CvProjOnPln::sharpPts(List<double>& pars, SharpType type) const
{
    curvP->sharpPts(pars, type);
    if (reversed) wrapped_curve::mirror(pars, curvP->t0(), curvP->t1());
}

// ---------------------------------------------------------------- mask and box

void CvProjOnPln::setMaskBBox(SMBMode mode)
{
    if (!curvP) return;
    if (mode != smbMask) ParamCv3d::setMaskBBox(smbBox);
    if (mode == smbBox) return;
    maskP = 0;
    if (!isIntervInfinite()) {
        const int n = mode == smbMask ? nPtTab(pcnShapeTest) : 5;
        Array<Pt3d> pts(n);
        Vers3d dir;
        if (evalCvPts(*this, n, pts, nullptr, 0) == stOk) {
            const LineTest lt = checkPtsOnLine(n, pts, dir);
            if (lt == ltOnLine) maskP |= maskLine;
            else if (lt == ltDegen) maskP |= maskDegen;
        }
    }
    if (curvP->isClosed()) maskP |= maskClosed;
    maskP |= maskPlanar;
}

// ---------------------------------------------------------------- transformations

// A moved or scaled base curve may raise its error to the relative
// epsilon of its new place: the curve's error never drops below it.
void CvProjOnPln::followBaseError()
{
    if (errorP < curvP->error()) setError(curvP->error());
}

void CvProjOnPln::move(const Mot3d& m)
{
    curvP->move(m);
    plane.move(m);
    followBaseError();
    setMaskBBox(smbBox);
}

void CvProjOnPln::transf(const Transf3d& t)
{
    curvP->transf(t);
    plane.transf(t);
    followBaseError();
    setMaskBBox(smbBox);
}

Status CvProjOnPln::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    // A shared base curve scaled earlier in this pass refuses: it is scaled.
    (void)curvP->scale(s);
    if (!curvP->isIntervInfinite()) interv(curvP->interv());
    plane.scale(s);
    scaleBBoxErr(s);
    followBaseError();
    return stOk;
}

Geom3d* CvProjOnPln::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    Status bst = stOk;
    Geom3d* g = curvP->scale(f, &bst);
    ParamCv3d* base = g ? ParamCv3d::cast(g) : nullptr;
    if (!base) {
        if (g) What::delIfUnusd(g);
        if (st) *st = bst != stOk ? bst : stFailure;
        return nullptr;
    }
    if (bst != stOk && st) *st = bst;
    auto* copy = new CvProjOnPln(*this, 0);
    What::assignObj(copy->curvP, base);
    Status pst = stOk;
    copy->plane.scale(f, &pst);
    if (pst != stOk && st) *st = pst;
    // The scaled base curve may run over another interval: the copy follows
    // it, as its invariant asks.
    copy->errorP = std::max(copy->errorP, static_cast<float>(base->error()));
    if (!base->isIntervInfinite()) copy->interv(base->interv());
    copy->setMaskBBox(smbMaskAndBox);
    return copy;
}

// ---------------------------------------------------------------- persistence

Status CvProjOnPln::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clCvProjOnPln) != stOk) return stWriteError;
    Status st = ParamCv3d::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << s->toSaveAdd(curvP);
    if (!out->good()) return stWriteError;
    (void)plane.store(s, 0);
    *out << static_cast<std::int32_t>(reversed);
    return out->good() ? stOk : stWriteError;
}

Status CvProjOnPln::operator()(Loader* l)
{
    curvP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamCv3d::operator()(l, ids, 0);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    unsigned int id = 0;
    *in >> id;
    if (!in->good()) return stReadError;
    ids.append(id);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    st = plane(l);
    if (st != stOk) return st;
    std::int32_t rev = 0;
    *in >> rev;
    // A plane with a broken normal or distance is refused.
    if (!in->good() || (rev != 0 && rev != 1) || !plane.invariant() || !std::isfinite(plane.signdist(Pt3d(0, 0, 0))))
        return stReadError;
    reversed = rev;
    return stOk;
}

Status CvProjOnPln::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamCv3d::update(l, ids);
    if (st == stOk) st = wrapped_curve::resolve(l, ids, curvP);
    if (st != stOk) return st;
    return ownInvariant() ? stOk : stReadError;
}
