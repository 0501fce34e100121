// The 2D curve of a 3D curve: evaluation with z dropped, mask and box,
// transformations and persistence.
#include "kernel/derived/cv2d_from3d.h"

#include <cfloat>
#include <ostream>
#include <utility>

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
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/visitor.h"
#include "kernel/derived/wrapped_curve.h"

ParamCv2d* (*gkCv2dFrom3dFun)(const ParamCv3d* cv) = nullptr;

namespace {

GkLoadRegistration regCv2dFrom3d(clCv2dFrom3d, &gkLoadNew<Cv2dFrom3d>);

Vect2d xy(const Vect3d& v, double sign) { return Vect2d(v.x * sign, v.y * sign); }

// The affine map of [a, b] onto [c, d] at x.
double mapInterval(double x, double a, double b, double c, double d)
{
    return b == a ? c : c + (x - a) * (d - c) / (b - a);
}

} // namespace

Cv2dFrom3d::Cv2dFrom3d(const ParamCv3d* cv)
{
    errorP = static_cast<float>(cv->error());
    What::assignObj(curvP, const_cast<ParamCv3d*>(cv));
    if (!cv->isIntervInfinite()) interv(cv->interv());
    setMaskBBox(smbMaskAndBox);
}

Cv2dFrom3d::Cv2dFrom3d(const Cv2dFrom3d& o, int mode) : ParamCv2d(o, mode), reversed(o.reversed)
{
    if (!o.curvP) return;
    What::assignObj(curvP, mode == 1 ? o.curvP : static_cast<ParamCv3d*>(o.curvP->clone(mode)));
}

Cv2dFrom3d::Cv2dFrom3d(Loader* l, Status& st) { st = (*this)(l); }

Cv2dFrom3d::~Cv2dFrom3d()
{
    What::deleteObj(curvP);
    curvP = nullptr;
}

Cv2dFrom3d& Cv2dFrom3d::operator=(const Cv2dFrom3d& o)
{
    if (this == &o) return *this;
    ParamCv2d::operator=(o);
    What::assignObj(curvP, o.curvP);
    reversed = o.reversed;
    return *this;
}

What* Cv2dFrom3d::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new Cv2dFrom3d(*this, mode);
}

double Cv2dFrom3d::baseT(double t) const { return wrapped_curve::base(*curvP, t, reversed); }

int Cv2dFrom3d::ownInvariant() const
{
    if (!curvP || !Cv2d::invariant() || (reversed != 0 && reversed != 1)) return 0;
    if (intervP && !intervP->invariant()) return 0;
    return curvP->getUsedCount() > 0 && curvP->getDesc() != clCPntCv3d;
}

int Cv2dFrom3d::invariant() const { return ownInvariant() && ParamCv2d::invariant() && curvP->invariant(); }

void Cv2dFrom3d::print(std::ostream& os) const
{
    ParamCv2d::print(os);
    os << "curve's data: \n";
    if (curvP) curvP->print(os);
    os << "coefficients: \n";
}

void Cv2dFrom3d::accept(GkVisitor& v) const { v.visitCv2dFrom3d(this); }

void Cv2dFrom3d::accept(GkVisitor& v) { v.visitCv2dFrom3d(this); }

void Cv2dFrom3d::getSharedObject(PList<What*>& shared) const
{
    ParamCv2d::getSharedObject(shared);
    shared.append(curvP);
}

// ---------------------------------------------------------------- evaluation

Status Cv2dFrom3d::evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const
{
    Pt3d P;
    Vect3d D1, D2;
    Status st = curvP->evalCore(baseT(t), p ? &P : nullptr, d1 ? &D1 : nullptr, d2 ? &D2 : nullptr);
    if (st != stOk) return st;
    if (p) *p = Pt2d(P.x, P.y, P.error());
    if (d1) *d1 = xy(D1, reversed ? -1.0 : 1.0);
    if (d2) *d2 = xy(D2, 1.0);
    return stOk;
}

Status Cv2dFrom3d::evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const
{
    Pt3d P;
    Vect3d D[4];
    Status st = curvP->evalPtDers(baseT(t), p ? &P : nullptr, d1 ? &D[0] : nullptr, d2 ? &D[1] : nullptr,
                                  d3 ? &D[2] : nullptr, d4 ? &D[3] : nullptr);
    const double odd = reversed ? -1.0 : 1.0;
    if (p) *p = Pt2d(P.x, P.y, errorP);
    if (d1) *d1 = xy(D[0], odd);
    if (d2) *d2 = xy(D[1], 1.0);
    if (d3) *d3 = xy(D[2], odd);
    if (d4) *d4 = xy(D[3], 1.0);
    return st;
}

Status Cv2dFrom3d::setEvSpan(double t) const { return curvP->setEvSpan(baseT(t)); }

void Cv2dFrom3d::unsetEvSpan() const { curvP->unsetEvSpan(); }

void Cv2dFrom3d::reverse() { reversed = reversed ? 0 : 1; }

int Cv2dFrom3d::nPtTab(ParCvNPtTabFlag flag) const { return curvP->nPtTab(flag); }

void Cv2dFrom3d::sharpPts(List<double>& pars, SharpType type) const
{
    curvP->sharpPts(pars, type);
    if (reversed) wrapped_curve::mirror(pars, curvP->t0(), curvP->t1());
}

// The bits come from the 3D curve: a helix making whole turns is not closed
// even though its shadow is.
void Cv2dFrom3d::setMaskBBox(SMBMode mode)
{
    if (!curvP) return;
    if (mode != smbBox) {
        maskP = 0;
        if (curvP->isClosed()) maskP |= maskClosed;
        if (curvP->isDegen()) maskP |= maskDegen;
    }
    if (mode != smbMask) {
        Box3d b;
        curvP->getBBox(b);
        if (b.isEmpty())
            bBox(Box2d());
        else
            bBox(Box2d(b.x0(), b.x1(), b.y0(), b.y1()));
    }
}

// ---------------------------------------------------------------- transformations

void Cv2dFrom3d::move(const Mot2d& m)
{
    curvP->move(Mot3d(m));
    setMaskBBox(smbBox);
}

Status Cv2dFrom3d::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    const double a = curvP->t0(), b = curvP->t1();
    (void)curvP->scale(s);
    const double na = curvP->t0(), nb = curvP->t1();
    if (intervP) {
        // A reversed sub-range keeps the points it shows: its bounds are
        // mapped as 3D parameters and taken back.
        double lo = t0(), hi = t1();
        if (reversed) {
            const double x0 = mapInterval(a + b - hi, a, b, na, nb), x1 = mapInterval(a + b - lo, a, b, na, nb);
            lo = na + nb - x1;
            hi = na + nb - x0;
        } else {
            lo = mapInterval(lo, a, b, na, nb);
            hi = mapInterval(hi, a, b, na, nb);
        }
        interv(Interval(lo, hi));
    }
    scaleBBoxErr(s);
    return stOk;
}

Geom2d* Cv2dFrom3d::scale(const Vect2d& f) const
{
    if (isCoinc(f.x, f.y)) {
        auto* copy = static_cast<Cv2dFrom3d*>(clone(0));
        (void)copy->scale(f.x);
        return copy;
    }
    const Vect3d f3(f.x, f.y, 1.0);
    Geom3d* g = curvP->scale(f3, nullptr);
    ParamCv3d* sc = g ? ParamCv3d::cast(g) : nullptr;
    if (!sc) {
        if (g) What::delIfUnusd(g);
        return nullptr;
    }
    const double a = curvP->t0(), b = curvP->t1(), na = sc->t0(), nb = sc->t1();
    double bounds[2] = {t0(), t1()};
    for (double& x : bounds) {
        const double s = baseT(x);
        Pt3d P, Q;
        double t = mapInterval(s, a, b, na, nb);
        if (curvP->evalCore(s, &P, nullptr, nullptr) == stOk) {
            P = Pt3d(P.x * f3.x, P.y * f3.y, P.z * f3.z, P.error());
            double found = t;
            if (sc->projGue(P, t, Q, found) == stOk) t = found;
        }
        x = t;
    }
    if (reversed) std::swap(bounds[0], bounds[1]);
    if (!intervP) {
        bounds[0] = na;
        bounds[1] = nb;
    }
    if (!sc->isIntervInfinite()) (void)sc->trim(bounds[0], bounds[1]);
    if (reversed) sc->reverse();
    ParamCv2d* res = gkCv2dFrom3dFun ? gkCv2dFrom3dFun(sc) : nullptr;
    // A wrapper holds its own use of the scaled curve; a native 2D image
    // needs it no more.
    What::delIfUnusd(sc);
    return res;
}

// ---------------------------------------------------------------- persistence

Status Cv2dFrom3d::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clCv2dFrom3d) != stOk) return stWriteError;
    Status st = ParamCv2d::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << static_cast<std::int32_t>(reversed);
    if (!out->good()) return stWriteError;
    *out << s->toSaveAdd(curvP);
    return out->good() ? stOk : stWriteError;
}

Status Cv2dFrom3d::operator()(Loader* l)
{
    curvP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamCv2d::operator()(l, ids, 0);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    std::int32_t rev = 0;
    *in >> rev;
    if (!in->good() || (rev != 0 && rev != 1)) return stReadError;
    reversed = rev;
    unsigned int id = 0;
    *in >> id;
    if (!in->good()) return stReadError;
    ids.append(id);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status Cv2dFrom3d::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamCv2d::update(l, ids);
    if (st == stOk) st = wrapped_curve::resolve(l, ids, curvP);
    if (st != stOk) return st;
    return ownInvariant() ? stOk : stReadError;
}
