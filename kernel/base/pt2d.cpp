#include "kernel/base/pt2d.h"

#include <cmath>
#include <new>
#include <ostream>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/record_io.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/visitor.h"

namespace {
const GkLoadRegistration regPt2d(clPt2d, &gkLoadNew<Pt2d>);
}  // namespace

// ---------------------------------------------------------------------------
// LtPt2d

LtPt2d::LtPt2d(const Pt2d& p) : x(p.x), y(p.y) {}

LtPt2d::LtPt2d(Loader* l, Status& st) : x(0.0), y(0.0) { st = (*this)(l); }

int LtPt2d::operator==(const LtPt2d& q) const
{
    double e = relEps2d(x, y, Zoda::eps());
    double dx = x - q.x, dy = y - q.y;
    return e * e > dx * dx + dy * dy;
}

void LtPt2d::setFromHom(const LtPt3d& h)
{
    x = h.x / h.z;
    y = h.y / h.z;
}

void LtPt2d::move(const Mot2d& m) { *this = m(*this); }

void LtPt2d::invMove(const Mot2d& m) { *this = inverse(m)(*this); }

void LtPt2d::mirror(const AppVers2d& axis)
{
    Pt2d A = axis.point();
    double vx = x - A.x, vy = y - A.y;
    double k = vx * axis.x + vy * axis.y;
    double px = k * axis.x, py = k * axis.y;
    x -= 2.0 * (vx - px);
    y -= 2.0 * (vy - py);
}

LtPt2d* LtPt2d::scale(const Vect2d& s) const { return new (std::nothrow) LtPt2d(s.x * x, s.y * y); }

void LtPt2d::print(std::ostream& os) const { Vect2d(x, y).print(os); }

Status LtPt2d::store(Saver* s, int) const
{
    gkstream* out = s->getstream();
    *out << x << y;
    return out->good() ? stOk : stWriteError;
}

Status LtPt2d::operator()(Loader* l)
{
    gkstream* in = LoaderP::from(l)->getstream();
    *in >> x >> y;
    return in->good() ? stOk : stReadError;
}

double sqdist(const LtPt2d& a, const LtPt2d& b)
{
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

std::ostream& operator<<(std::ostream& os, const LtPt2d& p)
{
    os << "c = " << Vect2d(p.x, p.y);
    return os;
}

// ---------------------------------------------------------------------------
// Pt2d

Pt2d::Pt2d(Loader* l, Status& st) : x(0.0), y(0.0), errorP(static_cast<float>(Zoda::epsP)) { st = (*this)(l); }

int Pt2d::invariant() const { return 0.0f <= errorP && errorP <= Geom::errLimP; }

void Pt2d::print(std::ostream& os) const
{
    Geom::print(os);
    coord().print(os);
    os << "errorP = " << errorP << "\n";
}

Status Pt2d::store(Saver* s, int header) const
{
    Status st = record_io::writeHeader(*this, s, header, clPt2d);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    st = What::store(s, 0);
    if (st != stOk) return st;
    *out << x << y << errorP;
    return out->good() ? stOk : stWriteError;
}

Status Pt2d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    double px = 0.0, py = 0.0;
    float e = 0.0f;
    *in >> px >> py >> e;
    if (!in->good()) return stReadError;
    if (!std::isfinite(px) || !std::isfinite(py) || std::isnan(e) || e < 0.0f) return stReadError;
    x = px;
    y = py;
    errorP = e;
    return stOk;
}

What* Pt2d::clone(int) const { return new (std::nothrow) Pt2d(*this); }

void Pt2d::move(const Mot2d& m)
{
    Pt2d r = m(*this);
    x = r.x;
    y = r.y;
    errorP = r.errorP;
}

void Pt2d::transl(const Vect2d& v)
{
    x += v.x;
    y += v.y;
    double e = relEps2d(x, y, Zoda::eps());
    if (errorP < e) errorP = static_cast<float>(e);
}

void Pt2d::mirror(const AppVers2d& axis)
{
    LtPt2d p(x, y);
    p.mirror(axis);
    x = p.x;
    y = p.y;
    double e = relEps2d(x, y, Zoda::eps());
    if (errorP < e) errorP = static_cast<float>(e);
}

Geom2d* Pt2d::scale(const Vect2d& f) const
{
    double nx = f.x * x, ny = f.y * y;
    return new (std::nothrow) Pt2d(nx, ny, max(static_cast<double>(errorP), relEps2d(nx, ny, Zoda::eps())));
}

Status Pt2d::scale(double s)
{
    x *= s;
    y *= s;
    // The error bound scales with the magnitude of the factor.
    errorP = static_cast<float>(errorP * std::fabs(s));
    return stOk;
}

int Pt2d::operator==(const Pt2d& q) const
{
    double e = max(static_cast<double>(errorP), static_cast<double>(q.errorP));
    return e * e > sqdist(*this, q);
}

Pt2d Pt2d::operator+(const Pt2d& q) const
{
    return Pt2d(x + q.x, y + q.y, max(static_cast<double>(errorP), static_cast<double>(q.errorP)));
}

Pt2d Pt2d::operator+(const Vect2d& v) const
{
    return Pt2d(x + v.x, y + v.y, max(static_cast<double>(errorP), relEps2d(v.x, v.y, Zoda::eps())));
}

Pt2d Pt2d::operator-(const Vect2d& v) const
{
    return Pt2d(x - v.x, y - v.y, max(static_cast<double>(errorP), relEps2d(v.x, v.y, Zoda::eps())));
}

Pt2d& Pt2d::operator+=(const Vect2d& v)
{
    x += v.x;
    y += v.y;
    errorP = static_cast<float>(max(static_cast<double>(errorP), relEps2d(v.x, v.y, Zoda::eps())));
    return *this;
}

Pt2d& Pt2d::operator-=(const Vect2d& v)
{
    x -= v.x;
    y -= v.y;
    errorP = static_cast<float>(max(static_cast<double>(errorP), relEps2d(v.x, v.y, Zoda::eps())));
    return *this;
}

std::ostream& operator<<(std::ostream& os, const Pt2d& p)
{
    os << "ptP = " << p.coord() << "errorP = " << p.error() << "\n";
    return os;
}

Pt2d midPt(const Pt2d& a, const Pt2d& b)
{
    return Pt2d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.error() + b.error()) * 0.5);
}

double sqdist(const Pt2d& a, const Pt2d& b)
{
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double maxErr(const Pt2d& a, const Pt2d& b) { return max(a.error(), b.error()); }

double maxErr(const Pt2d& a, const Pt2d& b, const Pt2d& c) { return max(a.error(), b.error(), c.error()); }

int comparX(const Pt2d* a, const Pt2d* b)
{
    if (a->x > b->x) return 1;
    if (a->x < b->x) return -1;
    return 0;
}

int comparY(const Pt2d* a, const Pt2d* b)
{
    if (a->y > b->y) return 1;
    if (a->y < b->y) return -1;
    return 0;
}

void gk_vpiuaw(const Pt2d& p, double t, const Vect2d& v, Pt2d& q)
{
    double nx = p.x + t * v.x, ny = p.y + t * v.y;
    q = Pt2d(nx, ny, max(p.error(), relEps2d(nx, ny, Zoda::eps())));
}

Pt2d ptInterp(const Pt2d& a, const Pt2d& b, double t)
{
    double s = 1.0 - t;
    double nx = s * a.x + t * b.x, ny = s * a.y + t * b.y;
    double e = max(a.error(), b.error());
    if (t < 0.0 || t > 1.0) e = max(e, relEps2d(nx, ny, Zoda::eps()));
    return Pt2d(nx, ny, e);
}

void Pt2d::accept(GkVisitor& v) const { v.visitPt2d(this); }
void Pt2d::accept(GkVisitor& v) { v.visitPt2d(this); }
