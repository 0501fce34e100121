#include "kernel/base/pt3d.h"

#include <cmath>
#include <new>
#include <ostream>

#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/record_io.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"

namespace {
const GkLoadRegistration regPt3d(clPt3d, &gkLoadNew<Pt3d>);
}  // namespace

// ---------------------------------------------------------------------------
// LtPt3d

LtPt3d::LtPt3d(const LtPt2d& p) : x(p.x), y(p.y), z(0.0) {}

LtPt3d::LtPt3d(Loader* l, Status& st) : x(0.0), y(0.0), z(0.0) { st = (*this)(l); }

void LtPt3d::setHomFromEuc(const LtPt2d& p, double w)
{
    x = w * p.x;
    y = w * p.y;
    z = w;
}

void LtPt3d::setFromHom(const LtPt4d& h)
{
    x = h.x / h.w;
    y = h.y / h.w;
    z = h.z / h.w;
}

void LtPt3d::move(const Mot3d& m) { *this = m(*this); }

void LtPt3d::transf(const Transf3d& t) { *this = t(*this); }

void LtPt3d::invMove(const Mot3d& m) { *this = inverse(m)(*this); }

LtPt3d* LtPt3d::scale(const Vect3d& s, Status* st) const
{
    if (st) *st = stOk;
    return new (std::nothrow) LtPt3d(s.x * x, s.y * y, s.z * z);
}

void LtPt3d::print(std::ostream& os) const { Vect3d(x, y, z).print(os); }

Status LtPt3d::store(Saver* s, int) const
{
    gkstream* out = s->getstream();
    *out << x << y << z;
    return out->good() ? stOk : stWriteError;
}

Status LtPt3d::operator()(Loader* l)
{
    gkstream* in = LoaderP::from(l)->getstream();
    *in >> x >> y >> z;
    return in->good() ? stOk : stReadError;
}

int isCoinc(const LtPt3d& a, const LtPt3d& b, double tol) { return tol * tol > sqdist(a, b); }

double sqdist(const LtPt3d& a, const LtPt3d& b)
{
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

std::ostream& operator<<(std::ostream& os, const LtPt3d& p)
{
    os << "c = " << Vect3d(p.x, p.y, p.z);
    return os;
}

std::ostream& operator<<(std::ostream& os, const LtPt4d& p)
{
    os << "vect4d: " << Vect4d(p.x, p.y, p.z, p.w) << "\n";
    return os;
}

int isCoinc(const LtPt4d& a, const LtPt4d& b, double tol)
{
    return isCoinc(Vect4d(a.x, a.y, a.z, a.w), Vect4d(b.x, b.y, b.z, b.w), tol);
}

double dist(const LtPt4d& a, const LtPt4d& b)
{
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
}

// ---------------------------------------------------------------------------
// Pt3d

Pt3d::Pt3d(Loader* l, Status& st) : x(0.0), y(0.0), z(0.0), errorP(static_cast<float>(Zoda::epsP))
{
    st = (*this)(l);
}

int Pt3d::invariant() const
{
    if (!(errorP >= 0.0f)) return 0;
    return errorP < Geom::errLimP || errorP < relEps(x, y, z, 2.0 * Zoda::eps());
}

void Pt3d::print(std::ostream& os) const
{
    Geom::print(os);
    coord().print(os);
    os << "errorP = " << errorP << "\n";
}

Status Pt3d::store(Saver* s, int header) const
{
    Status st = record_io::writeHeader(*this, s, header, clPt3d);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    st = What::store(s, 0);
    if (st != stOk) return st;
    *out << x << y << z << errorP;
    return out->good() ? stOk : stWriteError;
}

Status Pt3d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    double px = 0.0, py = 0.0, pz = 0.0;
    float e = 0.0f;
    *in >> px >> py >> pz >> e;
    if (!in->good()) return stReadError;
    // Finite coordinates and a non-negative error bound, or the record is
    // damaged.
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz) || std::isnan(e) || e < 0.0f)
        return stReadError;
    x = px;
    y = py;
    z = pz;
    errorP = e > Geom::hugeErrP ? Geom::hugeErrP : e;
    return stOk;
}

What* Pt3d::clone(int) const { return new (std::nothrow) Pt3d(*this); }

void Pt3d::move(const Mot3d& m) { transf(m); }

void Pt3d::transf(const Transf3d& t)
{
    Pt3d r = t(*this);
    x = r.x;
    y = r.y;
    z = r.z;
    errorP = r.errorP;
}

void Pt3d::transl(const Vect3d& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    double e = relEps(x, y, z, Zoda::eps());
    if (errorP < e) errorP = static_cast<float>(e);
}

Geom3d* Pt3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    double nx = x * f.x, ny = y * f.y, nz = z * f.z;
    double e = max(static_cast<double>(errorP), relEps(nx, ny, nz, Zoda::eps()));
    return new (std::nothrow) Pt3d(nx, ny, nz, e);
}

Status Pt3d::scale(double s)
{
    x *= s;
    y *= s;
    z *= s;
    // The error bound scales with the magnitude of the factor: a mirror-like
    // negative factor must not make it negative.
    errorP = static_cast<float>(errorP * std::fabs(s));
    return stOk;
}

int Pt3d::operator==(const Pt3d& q) const
{
    double e = max(static_cast<double>(errorP), static_cast<double>(q.errorP));
    return e * e > sqdist(*this, q);
}

Pt3d Pt3d::operator+(const Pt3d& q) const
{
    return Pt3d(x + q.x, y + q.y, z + q.z, max(static_cast<double>(errorP), static_cast<double>(q.errorP)));
}

Pt3d Pt3d::operator+(const Vect3d& v) const
{
    return Pt3d(x + v.x, y + v.y, z + v.z, max(static_cast<double>(errorP), relEps(v, Zoda::eps())));
}

Pt3d Pt3d::operator-(const Vect3d& v) const
{
    return Pt3d(x - v.x, y - v.y, z - v.z, max(static_cast<double>(errorP), relEps(v, Zoda::eps())));
}

Pt3d& Pt3d::operator+=(const Vect3d& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    errorP = static_cast<float>(max(static_cast<double>(errorP), relEps(v, Zoda::eps())));
    return *this;
}

Pt3d& Pt3d::operator-=(const Vect3d& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    errorP = static_cast<float>(max(static_cast<double>(errorP), relEps(v, Zoda::eps())));
    return *this;
}

Status Pt3d::yr40get(float& fx, float& fy, float& fz) const
{
    fx = static_cast<float>(x);
    fy = static_cast<float>(y);
    fz = static_cast<float>(z);
    return stOk;
}

Status Pt3d::yr40mod(float fx, float fy, float fz)
{
    x = fx;
    y = fy;
    z = fz;
    return stOk;
}

void copyPt3dOnFl(const Pt3d& p, float* const a)
{
    a[0] = static_cast<float>(p.x);
    a[1] = static_cast<float>(p.y);
    a[2] = static_cast<float>(p.z);
}

void copyFlOnPt3d(const float* const a, Pt3d& p)
{
    p.x = a[0];
    p.y = a[1];
    p.z = a[2];
}

std::ostream& operator<<(std::ostream& os, const Pt3d& p)
{
    os << "ptP = " << p.coord() << "errorP = " << p.error() << "\n";
    return os;
}

Pt3d midPt(const Pt3d& a, const Pt3d& b)
{
    return Pt3d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5, (a.error() + b.error()) * 0.5);
}

double sqdist(const Pt3d& a, const Pt3d& b)
{
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

double sqdist2d(const Pt3d& a, const Pt3d& b)
{
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double maxErr(const Pt3d& a, const Pt3d& b) { return max(a.error(), b.error()); }

double maxErr(const Pt3d& a, const Pt3d& b, const Pt3d& c) { return max(a.error(), b.error(), c.error()); }

void gk_vpiuaw(const Pt3d& p, double t, const Vect3d& v, Pt3d& q)
{
    double nx = p.x + t * v.x, ny = p.y + t * v.y, nz = p.z + t * v.z;
    double e = max(p.error(), relEps(nx, ny, nz, Zoda::eps()));
    q = Pt3d(nx, ny, nz, e);
}

Pt3d ptInterp(const Pt3d& a, const Pt3d& b, double t)
{
    double s = 1.0 - t;
    double nx = s * a.x + t * b.x, ny = s * a.y + t * b.y, nz = s * a.z + t * b.z;
    double e = max(a.error(), b.error());
    if (t < 0.0 || t > 1.0) e = max(e, relEps(nx, ny, nz, Zoda::eps()));
    return Pt3d(nx, ny, nz, e);
}

void Pt3d::accept(GkVisitor& v) const { v.visitPt3d(this); }
void Pt3d::accept(GkVisitor& v) { v.visitPt3d(this); }
