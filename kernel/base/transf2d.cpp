#include "kernel/base/transf2d.h"

#include <cmath>
#include <new>
#include <ostream>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/record_io.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"

namespace {
const GkLoadRegistration regTransf2d(clTransf2d, &gkLoadNew<Transf2d>);
const GkLoadRegistration regMot2d(clMot2d, &gkLoadNew<Mot2d>);
}  // namespace

Transf2d::Transf2d() : m{1, 0, 0, 1, 0, 0} {}

Transf2d::Transf2d(const Transf2d& o) : What(o)
{
    for (int i = 0; i < 6; ++i) m[i] = o.m[i];
}

Transf2d::Transf2d(const Vect2d& a, const Vect2d& b, const Pt2d& o) : m{a.x, a.y, b.x, b.y, o.x, o.y} {}

Transf2d::Transf2d(double m0, double m1, double m2, double m3, double m4, double m5) : m{m0, m1, m2, m3, m4, m5} {}

Transf2d::Transf2d(Loader* l, Status& st) : Transf2d() { st = (*this)(l); }

Transf2d Transf2d::fromEntries(const double* v) { return Transf2d(v[0], v[1], v[2], v[3], v[4], v[5]); }

Transf2d& Transf2d::operator=(const Transf2d& o)
{
    if (this != &o)
        for (int i = 0; i < 6; ++i) m[i] = o.m[i];
    return *this;
}

void Transf2d::print(std::ostream& os) const
{
    What::print(os);
    os << "m = (" << m[0] << "," << m[1] << "\n";
    os << "     " << m[2] << "," << m[3] << "\n";
    os << "     " << m[4] << "," << m[5] << ")\n";
}

Status Transf2d::store(Saver* s, int header) const
{
    return record_io::storeNumbers(*this, s, header, clTransf2d, m);
}

Status Transf2d::operator()(Loader* l)
{
    Status st = record_io::loadNumbers(*this, l, m);
    if (st != stOk) return st;
    return invariant() ? stOk : stReadError;
}

What* Transf2d::clone(int) const { return new (std::nothrow) Transf2d(*this); }

void Transf2d::move(const Transf2d& t) { *this = t(*this); }

Transf2d Transf2d::operator()(const Transf2d& s) const
{
    const double* b = s.m;
    return Transf2d(m[0] * b[0] + m[2] * b[1], m[1] * b[0] + m[3] * b[1], m[0] * b[2] + m[2] * b[3],
                    m[1] * b[2] + m[3] * b[3], m[0] * b[4] + m[2] * b[5] + m[4], m[1] * b[4] + m[3] * b[5] + m[5]);
}

Vect2d Transf2d::operator()(const Vect2d& v) const
{
    return Vect2d(m[0] * v.x + m[2] * v.y, m[1] * v.x + m[3] * v.y);
}

LtPt2d Transf2d::operator()(const LtPt2d& p) const
{
    return LtPt2d(m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]);
}

Pt2d Transf2d::operator()(const Pt2d& p) const
{
    // The planar rule takes the error from the coordinates before the mapping.
    double e = max(p.error(), relEps2d(p.x, p.y, Zoda::eps()));
    return Pt2d(m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5], e);
}

AppVect2d Transf2d::operator()(const AppVect2d& a) const
{
    return AppVect2d((*this)(static_cast<const Vect2d&>(a)), (*this)(a.point()));
}

Transf2d Transf2d::operator*(const Transf2d& s) const { return (*this)(s); }
Pt2d Transf2d::operator*(const Pt2d& p) const { return (*this)(p); }
Vect2d Transf2d::operator*(const Vect2d& v) const { return (*this)(v); }
AppVect2d Transf2d::operator*(const AppVect2d& a) const { return (*this)(a); }

Status Transf2d::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    for (double& v : m) v *= s;
    return stOk;
}

// ---------------------------------------------------------------------------
// Mot2d

Mot2d::Mot2d(const Vers2d& ux, const Vers2d& uy, const Pt2d& o) : Transf2d(ux.x, ux.y, uy.x, uy.y, o.x, o.y) {}

Mot2d::Mot2d(Loader* l, Status& st) : Transf2d() { st = (*this)(l); }

Mot2d Mot2d::fromEntries(const double* v) { return Mot2d(v[0], v[1], v[2], v[3], v[4], v[5]); }

int Mot2d::invariant() const { return std::fabs(det2x2() - 1.0) < Zoda::eps(); }

int Mot2d::isOrthonormal() const
{
    const double e = Zoda::eps();
    double lx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    double ly = std::sqrt(m[2] * m[2] + m[3] * m[3]);
    return invariant() && std::fabs(lx - 1.0) < e && std::fabs(ly - 1.0) < e &&
           std::fabs(m[0] * m[2] + m[1] * m[3]) < e;
}

Status Mot2d::store(Saver* s, int header) const
{
    Status st = record_io::writeHeader(*this, s, header, clMot2d);
    if (st != stOk) return st;
    return Transf2d::store(s, 0);
}

Status Mot2d::operator()(Loader* l)
{
    Status st = Transf2d::operator()(l);
    if (st != stOk) return st;
    // A stored rigid motion must have unit, perpendicular axes.
    return isOrthonormal() ? stOk : stReadError;
}

What* Mot2d::clone(int) const { return new (std::nothrow) Mot2d(*this); }

Mot2d Mot2d::operator()(const Mot2d& s) const { return Mot2d(Transf2d::operator()(static_cast<const Transf2d&>(s))); }

Vers2d Mot2d::ux() const { return Vers2d(m[0], m[1]); }
Vers2d Mot2d::uy() const { return Vers2d(m[2], m[3]); }
Pt2d Mot2d::orig() const { return Pt2d(m[4], m[5]); }

Mot2d inverse(const Mot2d& mo)
{
    const double* m = mo.entries();
    double tx = m[4], ty = m[5];
    const double v[6] = {m[0], m[2], m[1], m[3], -(tx * m[0] + ty * m[1]), -(tx * m[2] + ty * m[3])};
    return Mot2d::fromEntries(v);
}

Mot2d translation(const Vect2d& v) { return translation(v.x, v.y); }

Mot2d translation(double x, double y)
{
    const double v[6] = {1, 0, 0, 1, x, y};
    return Mot2d::fromEntries(v);
}

Mot2d rotation(double a)
{
    double c = std::cos(a), s = std::sin(a);
    const double v[6] = {c, s, -s, c, 0, 0};
    return Mot2d::fromEntries(v);
}

int gkIsTransf2dIdentic(const Transf2d& t)
{
    static const double id[6] = {1, 0, 0, 1, 0, 0};
    const double* a = t.entries();
    for (int i = 0; i < 6; ++i)
        if (!mayBeCoinc(a[i], id[i])) return 0;
    return 1;
}
