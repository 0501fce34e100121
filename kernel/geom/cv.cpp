#include "kernel/geom/cv.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "kernel/base/box_eps.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"

namespace {

// An extent with an infinite side is skipped; a finite one must not fall
// short of twice the error by more than the coarse relative tolerance.
bool extentHoldsError(double lo, double hi, double err)
{
    if (lo == -DBL_MAX || hi == DBL_MAX) return true;
    return !lowerThan(hi - lo, 2.0 * err);
}

} // namespace

// ------------------------------------------------------------------ error bound

namespace error_bound {

float capped(double e) { return static_cast<float>(Geom::correctErr(e)); }

bool inRange(float e) { return e > 0.0f && e <= Geom::errLimP; }

bool boxHolds(const Box3d& b, float e)
{
    if (b.isEmpty()) return true;
    return extentHoldsError(b.x0(), b.x1(), e) && extentHoldsError(b.y0(), b.y1(), e) &&
           extentHoldsError(b.z0(), b.z1(), e);
}

Status store(Saver* s, float e)
{
    gkstream& out = *s->getstream();
    out << e;
    return out.good() ? stOk : stWriteError;
}

Status load(Loader* l, float& e)
{
    gkstream& in = *LoaderP::from(l)->getstream();
    float v = 0.0f;
    in >> v;
    if (!in.good() || !(v >= 0.0f)) return stReadError;
    e = capped(v);
    return stOk;
}

} // namespace error_bound

using error_bound::capped;

// ------------------------------------------------------------------ Cv3d

Cv3d::Cv3d() : errorP(static_cast<float>(Zoda::epsP)) {}

Cv3d::Cv3d(double err) : errorP(capped(err)) {}

Cv3d::Cv3d(const Cv3d& o, int mode) : Poxable3d(o, mode), errorP(o.errorP) {}

Cv3d& Cv3d::operator=(const Cv3d& o)
{
    if (this != &o) {
        Poxable3d::operator=(o);
        errorP = o.errorP;
    }
    return *this;
}

int Cv3d::invariant() const
{
    if (!Poxable3d::invariant()) return 0;
    if (!error_bound::inRange(errorP)) return 0;
    Box3d b;
    getBBox(b);
    return error_bound::boxHolds(b, errorP);
}

void Cv3d::print(std::ostream& os) const
{
    Poxable3d::print(os);
    os << "errorP = " << errorP << "\n";
}

Status Cv3d::store(Saver* s, int) const
{
    Status st = Poxable3d::store(s, 0);
    if (st != stOk) return st;
    return error_bound::store(s, errorP);
}

Status Cv3d::operator()(Loader* l, LList<unsigned int>& ids)
{
    Status st = Poxable3d::operator()(l, ids);
    if (st != stOk) return st;
    return error_bound::load(l, errorP);
}

void Cv3d::setError(double e)
{
    e = Geom::correctErr(e);
    double d = static_cast<double>(static_cast<float>(e)) - errorP;
    if (std::fabs(d) >= Zoda::epsP) augmentBBox(d);
    errorP = static_cast<float>(e);
}

void Cv3d::error(double e) { errorP = capped(e); }

void Cv3d::translBBoxAdjErr(const Vect3d& v)
{
    translBBox(v);
    Box3d b;
    getBBox(b);
    if (b.isEmpty() || b.isInf()) return;
    double e = boxRelEps(b, Zoda::epsP);
    if (e > errorP) setError(e);
}

void Cv3d::scaleBBoxErr(double f)
{
    scaleBBox(f);
    errorP = capped(f * errorP);
}

// ------------------------------------------------------------------ Cv2d

Cv2d::Cv2d() : errorP(static_cast<float>(Zoda::epsP)) {}

Cv2d::Cv2d(double err) : errorP(capped(err)) {}

Cv2d::Cv2d(const Cv2d& o, int mode) : Poxable2d(o, mode), errorP(o.errorP) {}

Cv2d& Cv2d::operator=(const Cv2d& o)
{
    if (this != &o) {
        Poxable2d::operator=(o);
        errorP = o.errorP;
    }
    return *this;
}

int Cv2d::invariant() const
{
    if (!Poxable2d::invariant()) return 0;
    if (!error_bound::inRange(errorP)) return 0;
    if (box.isEmpty()) return 1;
    return extentHoldsError(box.u0(), box.u1(), errorP) && extentHoldsError(box.v0(), box.v1(), errorP);
}

void Cv2d::print(std::ostream& os) const
{
    Poxable2d::print(os);
    os << "errorP = " << errorP << "\n";
}

Status Cv2d::store(Saver* s, int) const
{
    Status st = Poxable2d::store(s, 0);
    if (st != stOk) return st;
    return error_bound::store(s, errorP);
}

Status Cv2d::operator()(Loader* l, LList<unsigned int>& ids)
{
    Status st = Poxable2d::operator()(l, ids);
    if (st != stOk) return st;
    return error_bound::load(l, errorP);
}

void Cv2d::setError(double e)
{
    e = Geom::correctErr(e);
    double d = static_cast<double>(static_cast<float>(e)) - errorP;
    if (std::fabs(d) >= Zoda::epsP) augmentBBox(d);
    errorP = static_cast<float>(e);
}

void Cv2d::error(double e) { errorP = capped(e); }

void Cv2d::translBBoxAdjErr(const Vect2d& v)
{
    translBBox(v);
    if (box.isEmpty() || box.isInf()) return;
    double e = relEps(box, Zoda::epsP);
    if (e > errorP) setError(e);
}

void Cv2d::scaleBBoxErr(double f)
{
    scaleBBox(f);
    errorP = static_cast<float>(f * errorP);
}
