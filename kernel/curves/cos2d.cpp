// Cosine curves of a parameter plane: evaluation, box, transformations and
// persistence. The non-uniform scale, which fits a spline, is built with
// the conversions (construct/to_nurbs.cpp).
#include "kernel/curves/cos2d.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "kernel/base/app_vect2d.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/visitor.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double PI = 3.141592653589793;

GkLoadRegistration regCos2d(clCos2d, &gkLoadNew<Cos2d>);

int isFiniteVal(double x) { return std::isfinite(x); }

} // namespace

Cos2d::Cos2d() : ParamCv2d(Interval(0.0, TWO_PI)) { setMaskBBox(smbMaskAndBox); }

Cos2d::Cos2d(double v0_, double a_, double u0_, double err, double uMinArg)
    : ParamCv2d(Interval(0.0, TWO_PI)), v0(v0_), a(a_), u0(u0_), uMinP(uMinArg)
{
    setMaskBBox(smbMaskAndBox);
    if (error() < err) {
        Cv2d::error(Geom::correctErr(err));
        augmentBBox(err);
    }
}

Cos2d::Cos2d(const Cos2d& o, int mode)
    : ParamCv2d(o, mode), v0(o.v0), a(o.a), u0(o.u0), uMinP(o.uMinP), reversed(o.reversed)
{
}

Cos2d::Cos2d(Loader* l, Status& st) { st = (*this)(l); }

Cos2d& Cos2d::operator=(const Cos2d& o)
{
    if (this == &o) return *this;
    ParamCv2d::operator=(o);
    v0 = o.v0;
    a = o.a;
    u0 = o.u0;
    uMinP = o.uMinP;
    reversed = o.reversed;
    return *this;
}

int Cos2d::invariant() const
{
    const int finite = isFiniteVal(v0) && isFiniteVal(a) && isFiniteVal(u0) && isFiniteVal(uMinP);
    return ParamCv2d::invariant() && finite && a != 0.0 && (reversed == 0 || reversed == 1);
}

void Cos2d::print(std::ostream& os) const
{
    ParamCv2d::print(os);
    os << "v0: " << v0 << "\n";
    os << "a: " << a << "\n";
    os << "u0: " << u0 << "\n";
    os << "umin: " << uMinP << "\n";
}

void Cos2d::accept(GkVisitor& v) const { v.visitCos2d(this); }

void Cos2d::accept(GkVisitor& v) { v.visitCos2d(this); }

What* Cos2d::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyCloned(mode)) return done;
    return new Cos2d(*this, mode);
}

double Cos2d::windowShift() const
{
    const double mid = u0 + sense() * 0.5 * (t0() + t1());
    return TWO_PI * std::ceil((uMinP - mid) / TWO_PI);
}

Status Cos2d::evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const
{
    return evalPtDers(t, p, d1, d2, nullptr, nullptr);
}

Status Cos2d::evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const
{
    const double c = a * std::cos(t), s = a * std::sin(t);
    if (p) *p = Pt2d(u0 + sense() * t + windowShift(), v0 + c, error());
    if (d1) *d1 = Vect2d(sense(), -s);
    if (d2) *d2 = Vect2d(0.0, -c);
    if (d3) *d3 = Vect2d(0.0, s);
    if (d4) *d4 = Vect2d(0.0, c);
    return stOk;
}

double Cos2d::tanLen(double t) const
{
    const double s = a * std::sin(t);
    return std::sqrt(1.0 + s * s);
}

void Cos2d::reverse()
{
    reversed = !reversed;
    if (isIntervInfinite()) return;
    const double lo = t0(), hi = t1();
    interv(Interval(-hi, -lo));
}

void Cos2d::transl(const Vect2d& v)
{
    u0 += v.x;
    uMinP += v.x;
    v0 += v.y;
    setMaskBBox(smbBox);
}

void Cos2d::move(const Mot2d& m)
{
    const Pt2d o(0.0, 0.0, 0.0);
    transl(m(o) - o);
}

void Cos2d::mirror(const AppVers2d& axis)
{
    const Pt2d q = axis.point();
    if (axis.isHoriz(Zoda::eps())) {
        v0 = 2.0 * q.y - v0;
        a = -a;
        Box2d b;
        getBBox(b);
        b.mirror(axis);
        bBox(b);
    } else if (axis.isVert(Zoda::eps())) {
        u0 = 2.0 * q.x - u0;
        uMinP = 2.0 * q.x - uMinP - TWO_PI;
        reversed = !reversed;
        setMaskBBox(smbBox);
    }
}

// The box of the points at the interval's ends and at the extremes of the
// cosine inside it (every multiple of pi, so that the box holds a trimmed
// curve too); across the edge of the u window it spans the whole window.
void Cos2d::setMaskBBox(SMBMode mode)
{
    if (mode != smbBox) setGeneric();
    if (mode == smbMask) return;
    const double lo = t0(), hi = t1();
    Pt2d pLo, pHi, p;
    evalCore(lo, &pLo, nullptr, nullptr);
    evalCore(hi, &pHi, nullptr, nullptr);
    Box2d b;
    b.sum(pLo);
    b.sum(pHi);
    if (hi - lo >= TWO_PI) {
        b.sum(Pt2d(pLo.x, v0 + a));
        b.sum(Pt2d(pLo.x, v0 - a));
    } else {
        for (double k = std::ceil(lo / PI); k * PI <= hi; k += 1.0) {
            evalCore(k * PI, &p, nullptr, nullptr);
            b.sum(p);
        }
    }
    const double e0 = error();
    if (!isCoinc(sense() * (pHi.x - pLo.x), hi - lo)) b = Box2d(uMinP - e0, uMinP + TWO_PI + e0, b.v0(), b.v1());
    const double e = Geom::correctErr(relEps(b, Zoda::eps()));
    // A larger error given to the curve stays, and the box holds it.
    if (e0 > e) {
        b += e0;
    } else {
        Cv2d::error(e);
    }
    bBox(b);
}

// ---------------------------------------------------------------- persistence

Status Cos2d::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clCos2d) != stOk) return stWriteError;
    Status st = ParamCv2d::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    for (double x : {v0, a, u0, uMinP}) {
        *out << x;
        if (!out->good()) return stWriteError;
    }
    *out << static_cast<int>(reversed);
    return out->good() ? stOk : stWriteError;
}

Status Cos2d::operator()(Loader* l)
{
    LList<unsigned int> ids;
    Status st = ParamCv2d::operator()(l, ids, 0);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    double f[4] = {0.0, 0.0, 0.0, 0.0};
    const int n = What::loadVers() >= 0.1f ? 4 : 3;
    for (int k = 0; k < n; ++k) {
        *in >> f[k];
        if (!in->good() || !isFiniteVal(f[k])) return stReadError;
    }
    int rev = 0;
    *in >> rev;
    if (!in->good() || (rev != 0 && rev != 1) || f[1] == 0.0) return stReadError;
    v0 = f[0];
    a = f[1];
    u0 = f[2];
    uMinP = f[3];
    reversed = rev;
    if (ids.len > 0) LoaderP::from(l)->toChangeAdd(this, ids);
    if (reversed && t1() < 0.0) setMaskBBox(smbBox);
    return stOk;
}
