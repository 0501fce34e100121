#include "kernel/base/vect2d.h"

#include <cmath>
#include <new>
#include <ostream>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/visitor.h"

Vect2d::Vect2d(Loader* l, Status& st) : x(0.0), y(0.0) { st = (*this)(l); }

Vect2d& Vect2d::operator=(const Pt2d& p)
{
    x = p.x;
    y = p.y;
    return *this;
}

void Vect2d::print(std::ostream& os) const
{
    Zoda::print(os);
    os << "v = (" << x << "," << y << ")\n";
}

std::ostream& operator<<(std::ostream& os, const Vect2d& v)
{
    os << "v = (" << v.x << "," << v.y << ")\n";
    return os;
}

Status Vect2d::store(Saver* s, int) const
{
    gkstream* out = s->getstream();
    *out << x << y;
    return out->good() ? stOk : stWriteError;
}

Status Vect2d::operator()(Loader* l)
{
    gkstream* in = LoaderP::from(l)->getstream();
    *in >> x >> y;
    return in->good() ? stOk : stReadError;
}

void Vect2d::move(const Mot2d& m) { *this = m(*this); }

void Vect2d::invMove(const Mot2d& m) { move(inverse(m)); }

void Vect2d::mirror(const AppVers2d& axis)
{
    double k = 2.0 * (x * axis.x + y * axis.y);
    double nx = k * axis.x - x, ny = k * axis.y - y;
    x = nx;
    y = ny;
}

Vect2d* Vect2d::scale(const Vect2d& f) const { return new (std::nothrow) Vect2d(x * f.x, y * f.y); }

void Vect2d::scale(double s)
{
    x *= s;
    y *= s;
}

int Vect2d::isHoriz(double tol) const
{
    if (std::fabs(x) < Zoda::eps()) return 0;
    return std::fabs(y / x) < tol;
}

int Vect2d::isVert(double tol) const
{
    if (std::fabs(y) < Zoda::eps()) return 0;
    return std::fabs(x / y) < tol;
}

int Vect2d::isVers2d() const { return std::fabs(std::sqrt(x * x + y * y) - 1.0) < Zoda::eps(); }

double Vect2d::norm() const { return std::sqrt(x * x + y * y); }

Vect2d Vect2d::proj(const Vect2d& v) const { return (dot(*this, v) / sqnorm()) * (*this); }

// ---------------------------------------------------------------------------
// Vers2d

Vers2d::Vers2d(Loader* l, Status& st) : Vect2d(0.0, 0.0) { st = Vect2d::operator()(l); }

void Vers2d::init(double a, double b)
{
    double r = 1.0 / std::sqrt(a * a + b * b);
    x = a * r;
    y = b * r;
}

Vers2d Vers2d::stored(double a, double b)
{
    Vers2d v(a, b);
    if (std::fabs(std::sqrt(a * a + b * b) - 1.0) < Zoda::eps()) {
        v.x = a;
        v.y = b;
    }
    return v;
}

int Vers2d::invariant() const { return std::fabs(std::sqrt(x * x + y * y) - 1.0) < Zoda::eps(); }

void Vers2d::print(std::ostream& os) const { Vect2d::print(os); }

void Vers2d::move(const Mot2d& m)
{
    Vect2d r = m(static_cast<const Vect2d&>(*this));
    init(r.x, r.y);
}

void Vers2d::invMove(const Mot2d& m)
{
    move(inverse(m));
    normalize();
}

Vect2d* Vers2d::scale(const Vect2d& f) const { return new (std::nothrow) Vers2d(x * f.x, y * f.y); }

Vect2d Vers2d::proj(const Vect2d& v) const { return dot(v, *this) * static_cast<const Vect2d&>(*this); }

double theta(const Vect2d& a, const Vect2d& b, int sense)
{
    double la = a.norm();
    double x = dot(a, b) / la;
    Vect2d p = b - (x / la) * a;
    double ang = std::atan2(p.Vect2d::norm(), x);
    if (a.x * b.y - b.x * a.y < 0.0) ang = -ang;
    return sense > 0 ? ang : -ang;
}

void Vect2d::accept(GkVisitor& v) const { v.visitVect2d(this); }
void Vect2d::accept(GkVisitor& v) { v.visitVect2d(this); }
void Vers2d::accept(GkVisitor& v) const { v.visitVers2d(this); }
void Vers2d::accept(GkVisitor& v) { v.visitVers2d(this); }
