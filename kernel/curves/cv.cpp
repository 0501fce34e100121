#include "kernel/curves/cv.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/solvers/box_eps.h"

namespace {

float cappedError(double e) { return static_cast<float>(Geom::correctErr(e)); }

// An extent with an infinite side is skipped; a finite one must not fall
// short of twice the error by more than the coarse relative tolerance.
bool extentHoldsError(double lo, double hi, double err)
{
    if (lo == -DBL_MAX || hi == DBL_MAX) return true;
    return !lowerThan(hi - lo, 2.0 * err);
}

bool errorInRange(float e) { return e > 0.0f && e <= Geom::errLimP; }

} // namespace

// ------------------------------------------------------------------ Cv3d

Cv3d::Cv3d() : errorP(static_cast<float>(Zoda::epsP)) {}

Cv3d::Cv3d(double err) : errorP(cappedError(err)) {}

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
    if (!errorInRange(errorP)) return 0;
    Box3d b;
    getBBox(b);
    if (b.isEmpty()) return 1;
    return extentHoldsError(b.x0(), b.x1(), errorP) && extentHoldsError(b.y0(), b.y1(), errorP) &&
           extentHoldsError(b.z0(), b.z1(), errorP);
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
    gkstream& out = *s->getstream();
    out << errorP;
    return out.good() ? stOk : stWriteError;
}

Status Cv3d::operator()(Loader* l, LList<unsigned int>& ids)
{
    Status st = Poxable3d::operator()(l, ids);
    if (st != stOk) return st;
    gkstream& in = *LoaderP::from(l)->getstream();
    float e = 0.0f;
    in >> e;
    // A damaged record may hold a negative or non-numeric error.
    if (!in.good() || !(e >= 0.0f)) return stReadError;
    errorP = cappedError(e);
    return stOk;
}

void Cv3d::setError(double e)
{
    e = Geom::correctErr(e);
    double d = static_cast<double>(static_cast<float>(e)) - errorP;
    if (std::fabs(d) >= Zoda::epsP) augmentBBox(d);
    errorP = static_cast<float>(e);
}

void Cv3d::error(double e) { errorP = cappedError(e); }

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
    errorP = cappedError(f * errorP);
}

// ------------------------------------------------------------------ Cv2d

Cv2d::Cv2d() : errorP(static_cast<float>(Zoda::epsP)) {}

Cv2d::Cv2d(double err) : errorP(cappedError(err)) {}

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
    if (!errorInRange(errorP)) return 0;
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
    gkstream& out = *s->getstream();
    out << errorP;
    return out.good() ? stOk : stWriteError;
}

Status Cv2d::operator()(Loader* l, LList<unsigned int>& ids)
{
    Status st = Poxable2d::operator()(l, ids);
    if (st != stOk) return st;
    gkstream& in = *LoaderP::from(l)->getstream();
    float e = 0.0f;
    in >> e;
    // A damaged record may hold a negative or non-numeric error.
    if (!in.good() || !(e >= 0.0f)) return stReadError;
    errorP = cappedError(e);
    return stOk;
}

void Cv2d::setError(double e)
{
    e = Geom::correctErr(e);
    double d = static_cast<double>(static_cast<float>(e)) - errorP;
    if (std::fabs(d) >= Zoda::epsP) augmentBBox(d);
    errorP = static_cast<float>(e);
}

void Cv2d::error(double e) { errorP = cappedError(e); }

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
