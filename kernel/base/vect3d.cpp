#include "kernel/base/vect3d.h"

#include <cmath>
#include <ostream>

#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/visitor.h"

Vect3d::Vect3d(const Vect2d& v) : x(v.x), y(v.y), z(0.0) {}

Vect3d::Vect3d(const Pt3d& p) : x(p.x), y(p.y), z(p.z) {}

Vect3d::Vect3d(Loader* l, Status& st) : x(0.0), y(0.0), z(0.0) { st = (*this)(l); }

Vect3d& Vect3d::operator=(const Pt3d& p)
{
    x = p.x;
    y = p.y;
    z = p.z;
    return *this;
}

void Vect3d::print(std::ostream& os) const
{
    Zoda::print(os);
    os << "v = (" << x << "," << y << "," << z << ")\n";
}

std::ostream& operator<<(std::ostream& os, const Vect3d& v)
{
    os << "v = (" << v.x << "," << v.y << "," << v.z << ")\n";
    return os;
}

Status Vect3d::store(Saver* s, int) const
{
    gkstream* out = s->getstream();
    *out << x << y << z;
    return out->good() ? stOk : stWriteError;
}

Status Vect3d::operator()(Loader* l)
{
    gkstream* in = LoaderP::from(l)->getstream();
    *in >> x >> y >> z;
    return in->good() ? stOk : stReadError;
}

void Vect3d::move(const Mot3d& m) { *this = m(*this); }

void Vect3d::invMove(const Mot3d& m) { move(inverse(m)); }

void Vect3d::transf(const Transf3d& t) { *this = t(*this); }

Vect3d* Vect3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    return new (std::nothrow) Vect3d(x * f.x, y * f.y, z * f.z);
}

void Vect3d::scale(double s)
{
    x *= s;
    y *= s;
    z *= s;
}

int Vect3d::isVers3d() const { return std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0) < Zoda::eps(); }

double Vect3d::norm() const { return std::sqrt(x * x + y * y + z * z); }

Vect3d Vect3d::proj(const Vect3d& v) const { return (dot(*this, v) / sqnorm()) * (*this); }

// ---------------------------------------------------------------------------
// Vers3d

Vers3d::Vers3d(Loader* l, Status& st) : Vect3d(0.0, 0.0, 0.0) { st = Vect3d::operator()(l); }

void Vers3d::init(double a, double b, double c)
{
    double n = std::sqrt(a * a + b * b + c * c);
    x = a / n;
    y = b / n;
    z = c / n;
}

Vers3d Vers3d::stored(double a, double b, double c)
{
    Vers3d v(a, b, c);
    if (std::fabs(std::sqrt(a * a + b * b + c * c) - 1.0) < Zoda::eps()) {
        v.x = a;
        v.y = b;
        v.z = c;
    }
    return v;
}

int Vers3d::invariant() const { return std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0) < Zoda::eps(); }

void Vers3d::print(std::ostream& os) const { Vect3d::print(os); }

void Vers3d::move(const Mot3d& m)
{
    Vect3d r = m(static_cast<const Vect3d&>(*this));
    init(r.x, r.y, r.z);
}

void Vers3d::invMove(const Mot3d& m)
{
    move(inverse(m));
    normalize();
}

void Vers3d::transf(const Transf3d& t)
{
    Vect3d r = t(static_cast<const Vect3d&>(*this));
    init(r.x, r.y, r.z);
}

Vect3d* Vers3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    return new (std::nothrow) Vers3d(x * f.x, y * f.y, z * f.z);
}

Vect3d Vers3d::proj(const Vect3d& v) const { return dot(v, *this) * static_cast<const Vect3d&>(*this); }

// ---------------------------------------------------------------------------
// Vect4d

Status Vect4d::store(Saver* s, int) const
{
    gkstream* out = s->getstream();
    *out << x << y << z << w;
    return out->good() ? stOk : stWriteError;
}

Status Vect4d::operator()(Loader* l)
{
    gkstream* in = LoaderP::from(l)->getstream();
    *in >> x >> y >> z >> w;
    return in->good() ? stOk : stReadError;
}

std::ostream& operator<<(std::ostream& os, const Vect4d& v)
{
    os << "v = (" << v.x << "," << v.y << "," << v.z << "," << v.w << ")\n";
    return os;
}

int isCoinc(const Vect4d& a, const Vect4d& b, double tol)
{
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return tol * tol > dx * dx + dy * dy + dz * dz + dw * dw;
}

// ---------------------------------------------------------------------------
// Free functions

void uCrossOK(const Vect3d& a, const Vect3d& b, Vers3d& out) { out = Vers3d(cross(a, b)); }

Status ucross(const Vect3d& a, const Vect3d& b, Vers3d& out)
{
    Vect3d c = cross(a, b);
    double m = max(maxabs(a.x, a.y, a.z), maxabs(b.x, b.y, b.z));
    double len = c.norm();
    if (len < (m + 1.0) * Zoda::erB()) return stParallel;
    out = Vers3d(c);
    return stOk;
}

Status unit(const Vect3d& v, Vect3d& out)
{
    double n = v.norm();
    if (n < Zoda::erB()) return stZeroVector;
    out = Vect3d(v.x / n, v.y / n, v.z / n);
    return stOk;
}

double mixprod(const Vect3d& a, const Vect3d& b, const Vect3d& c) { return dot(a, cross(b, c)); }

double costheta(const Vect3d& a, const Vect3d& b) { return dot(a, b) / std::sqrt(a.sqnorm() * b.sqnorm()); }

double theta(const Vect3d& a, const Vect3d& b)
{
    double c = costheta(a, b);
    if (c >= 1.0) return 0.0;
    if (c <= -1.0) return gkPi;
    return std::acos(c);
}

double theta(const Vect3d& a, const Vect3d& b, const Vect3d& ref)
{
    double la = a.norm();
    double x = dot(a, b) / la;
    Vect3d p = b - (x / la) * a;
    double ang = std::atan2(p.norm(), x);
    if (mixprod(ref, a, b) < 0.0) ang = -ang;
    return ang;
}

double theta(const Vers3d& a, const Vers3d& b, const Vect3d& ref)
{
    double x = dot(a, b);
    Vect3d p = static_cast<const Vect3d&>(b) - x * static_cast<const Vect3d&>(a);
    double ang = std::atan2(p.Vect3d::norm(), x);
    if (mixprod(a, b, ref) < 0.0) ang = -ang;
    return ang;
}

int isParal(const Vect3d& a, const Vect3d& b, double tol)
{
    Vect3d c = cross(a, b);
    return tol * tol > c.sqnorm() / (a.sqnorm() * b.sqnorm());
}

int isReallyParal(const Vect3d& a, const Vect3d& b, double tol) { return isParal(a, b, tol) && dot(a, b) > 0.0; }

void gk_vpiuaw(const Vect3d& p, double s, const Vect3d& v, Vect3d& out)
{
    out = Vect3d(p.x + s * v.x, p.y + s * v.y, p.z + s * v.z);
}

Vect3d dercomp(const Vect2d& d, const Vect3d& a, const Vect3d& b) { return d.x * a + d.y * b; }

Vect3d der2comp(const Vect2d& d1, const Vect2d& d2, const Vect3d& a, const Vect3d& b, const Vect3d& aa,
                const Vect3d& bb, const Vect3d& ab)
{
    Vect3d r = (d1.x * d1.x) * aa;
    r += (d1.y * d1.y) * bb;
    r += (2.0 * d1.x * d1.y) * ab;
    r += d2.x * a;
    r += d2.y * b;
    return r;
}

void copyFlOnVect3d(const float* const a, Vect3d& v)
{
    v.x = a[0];
    v.y = a[1];
    v.z = a[2];
}

void copyVect3dOnFl(const Vect3d& v, float* const a)
{
    a[0] = static_cast<float>(v.x);
    a[1] = static_cast<float>(v.y);
    a[2] = static_cast<float>(v.z);
}

void Vect3d::accept(GkVisitor& v) const { v.visitVect3d(this); }
void Vect3d::accept(GkVisitor& v) { v.visitVect3d(this); }
void Vers3d::accept(GkVisitor& v) const { v.visitVers3d(this); }
void Vers3d::accept(GkVisitor& v) { v.visitVers3d(this); }
