#include "kernel/base/transf3d.h"

#include <cmath>
#include <new>
#include <ostream>

#include "kernel/base/app_vect3d.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/record_io.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect_utils.h"

namespace {
const GkLoadRegistration regTransf3d(clTransf3d, &gkLoadNew<Transf3d>);
const GkLoadRegistration regMot3d(clMot3d, &gkLoadNew<Mot3d>);
}  // namespace

// ---------------------------------------------------------------------------
// Transf3d

Transf3d::Transf3d() : m{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0} {}

Transf3d::Transf3d(const Transf3d& o) : What(o)
{
    for (int i = 0; i < 12; ++i) m[i] = o.m[i];
}

Transf3d::Transf3d(const Vect3d& a, const Vect3d& b, const Vect3d& c, const Pt3d& o)
    : m{a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, o.x, o.y, o.z}
{
}

Transf3d::Transf3d(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
                   double m8, double m9, double m10, double m11)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11}
{
}

Transf3d::Transf3d(Loader* l, Status& st) : Transf3d() { st = (*this)(l); }

Transf3d Transf3d::fromEntries(const double* v)
{
    return Transf3d(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
}

Transf3d& Transf3d::operator=(const Transf3d& o)
{
    if (this != &o)
        for (int i = 0; i < 12; ++i) m[i] = o.m[i];
    return *this;
}

void Transf3d::print(std::ostream& os) const
{
    What::print(os);
    os << "m = (" << m[0] << "," << m[1] << "," << m[2] << "\n";
    os << "     " << m[3] << "," << m[4] << "," << m[5] << "\n";
    os << "     " << m[6] << "," << m[7] << "," << m[8] << "\n";
    os << "     " << m[9] << "," << m[10] << "," << m[11] << ")\n";
}

Status Transf3d::store(Saver* s, int header) const
{
    return record_io::storeNumbers(*this, s, header, clTransf3d, m);
}

Status Transf3d::operator()(Loader* l)
{
    Status st = record_io::loadNumbers(*this, l, m);
    if (st != stOk) return st;
    return invariant() ? stOk : stReadError;
}

What* Transf3d::clone(int) const { return new (std::nothrow) Transf3d(*this); }

void Transf3d::move(const Transf3d& t) { *this = t(*this); }

Transf3d Transf3d::operator()(const Transf3d& s) const
{
    Transf3d r;
    for (int k = 0; k < 4; ++k) {
        const double* c = s.m + 3 * k;
        for (int i = 0; i < 3; ++i) r.m[3 * k + i] = m[i] * c[0] + m[3 + i] * c[1] + m[6 + i] * c[2];
    }
    for (int i = 0; i < 3; ++i) r.m[9 + i] += m[9 + i];
    return r;
}

Vect3d Transf3d::operator()(const Vect3d& v) const
{
    return Vect3d(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                  m[2] * v.x + m[5] * v.y + m[8] * v.z);
}

LtPt3d Transf3d::operator()(const LtPt3d& p) const
{
    return LtPt3d(m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9], m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10],
                  m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11]);
}

Pt3d Transf3d::operator()(const Pt3d& p) const
{
    LtPt3d q = (*this)(p.coord());
    double e = max(p.error(), relEps(q, Zoda::eps()));
    return Pt3d(q.x, q.y, q.z, e);
}

AppVect3d Transf3d::operator()(const AppVect3d& a) const
{
    return AppVect3d((*this)(static_cast<const Vect3d&>(a)), (*this)(a.point()));
}

AppVers3d Transf3d::operator()(const AppVers3d& a) const
{
    Vect3d d = (*this)(static_cast<const Vect3d&>(a));
    return AppVers3d(Vers3d(d), (*this)(a.point()));
}

Transf3d Transf3d::operator*(const Transf3d& s) const { return (*this)(s); }
Pt3d Transf3d::operator*(const Pt3d& p) const { return (*this)(p); }
LtPt3d Transf3d::operator*(const LtPt3d& p) const { return (*this)(p); }
Vect3d Transf3d::operator*(const Vect3d& v) const { return (*this)(v); }
AppVect3d Transf3d::operator*(const AppVect3d& a) const { return (*this)(a); }

Status Transf3d::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    for (double& v : m) v *= s;
    return stOk;
}

double Transf3d::det3x3() const
{
    return (m[4] * m[8] - m[7] * m[5]) * m[0] - (m[8] * m[3] - m[5] * m[6]) * m[1] +
           (m[7] * m[3] - m[4] * m[6]) * m[2];
}

// ---------------------------------------------------------------------------
// Mot3d

Mot3d::Mot3d(const Vers3d& ux, const Vers3d& uy, const Pt3d& o)
{
    Vers3d y(static_cast<const Vect3d&>(uy) - ux.proj(uy));
    Vers3d z(cross(ux, y));
    const double v[12] = {ux.x, ux.y, ux.z, y.x, y.y, y.z, z.x, z.y, z.z, o.x, o.y, o.z};
    for (int i = 0; i < 12; ++i) m[i] = v[i];
}

Mot3d::Mot3d(const Vers3d& ux, const Vers3d& uy, const Vers3d& uz, const Pt3d& o)
    : Transf3d(ux.x, ux.y, ux.z, uy.x, uy.y, uy.z, uz.x, uz.y, uz.z, o.x, o.y, o.z)
{
    normalize(*this);
}

Mot3d::Mot3d(const Mot2d& m2)
{
    const double* e = m2.entries();
    Vers2d ax(e[0], e[1]);
    Vers2d ay(e[2], e[3]);
    const double v[12] = {ax.x, ax.y, 0.0, ay.x, ay.y, 0.0, 0.0, 0.0, 1.0, e[4], e[5], 0.0};
    for (int i = 0; i < 12; ++i) m[i] = v[i];
}

Mot3d::Mot3d(Loader* l, Status& st) : Transf3d() { st = (*this)(l); }

Mot3d Mot3d::fromEntries(const double* v)
{
    return Mot3d(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
}

int Mot3d::invariant() const
{
    Vect3d ax(m[0], m[1], m[2]), ay(m[3], m[4], m[5]), az(m[6], m[7], m[8]);
    Vect3d d = cross(ax, ay) - az;
    return d.norm() < Zoda::eps() && std::fabs(det3x3() - 1.0) < Zoda::eps();
}

int Mot3d::isOrthonormal() const
{
    if (!invariant()) return 0;
    Vect3d ax(m[0], m[1], m[2]), ay(m[3], m[4], m[5]), az(m[6], m[7], m[8]);
    const double e = Zoda::eps();
    return std::fabs(ax.norm() - 1.0) < e && std::fabs(ay.norm() - 1.0) < e && std::fabs(az.norm() - 1.0) < e &&
           std::fabs(dot(ax, ay)) < e && std::fabs(dot(ax, az)) < e && std::fabs(dot(ay, az)) < e;
}

Status Mot3d::store(Saver* s, int header) const
{
    Status st = record_io::writeHeader(*this, s, header, clMot3d);
    if (st != stOk) return st;
    return Transf3d::store(s, 0);
}

Status Mot3d::operator()(Loader* l)
{
    Status st = Transf3d::operator()(l);
    if (st != stOk) return st;
    // A stored rigid motion must be orthonormal and right-handed.
    return isOrthonormal() ? stOk : stReadError;
}

What* Mot3d::clone(int) const { return new (std::nothrow) Mot3d(*this); }

Mot3d Mot3d::operator()(const Mot3d& s) const
{
    Mot3d r(Transf3d::operator()(static_cast<const Transf3d&>(s)));
    normalize(r);
    return r;
}

Vers3d Mot3d::ux() const { return Vers3d(m[0], m[1], m[2]); }
Vers3d Mot3d::uy() const { return Vers3d(m[3], m[4], m[5]); }
Vers3d Mot3d::uz() const { return Vers3d(m[6], m[7], m[8]); }
Pt3d Mot3d::orig() const { return Pt3d(m[9], m[10], m[11]); }

// ---------------------------------------------------------------------------
// Free functions

Mot3d inverse(const Mot3d& mo)
{
    const double* m = mo.entries();
    Vect3d t(m[9], m[10], m[11]);
    Vect3d ux(m[0], m[1], m[2]), uy(m[3], m[4], m[5]), uz(m[6], m[7], m[8]);
    const double v[12] = {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8],
                          -dot(t, ux), -dot(t, uy), -dot(t, uz)};
    return Mot3d::fromEntries(v);
}

Mot3d translation(const Vect3d& v) { return translation(v.x, v.y, v.z); }

Mot3d translation(double x, double y, double z)
{
    const double v[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z};
    return Mot3d::fromEntries(v);
}

Mot3d rotz(double a)
{
    double c = std::cos(a), s = std::sin(a);
    const double v[12] = {c, s, 0, -s, c, 0, 0, 0, 1, 0, 0, 0};
    return Mot3d::fromEntries(v);
}

Mot3d rotation(const Vect3d& k, double a)
{
    double x = k.x, y = k.y, z = k.z;
    if (!k.isVers3d()) {
        double n = k.norm();
        x /= n;
        y /= n;
        z /= n;
    }
    double c = std::cos(a), s = std::sin(a), C = 1.0 - c;
    const double v[12] = {c + x * x * C,     x * y * C + z * s, x * z * C - y * s,
                          x * y * C - z * s, c + y * y * C,     y * z * C + x * s,
                          x * z * C + y * s, y * z * C - x * s, c + z * z * C,
                          0,                 0,                 0};
    return Mot3d::fromEntries(v);
}

Mot3d rotation(const AppVect3d& k, double a)
{
    Pt3d p = k.point();
    Vect3d pv(p.x, p.y, p.z);
    return translation(pv)(rotation(static_cast<const Vect3d&>(k), a)(translation(-pv)));
}

void normalize(Mot3d& mo)
{
    double* m = mo.m;
    Vers3d x(m[0], m[1], m[2]);
    Vers3d y(m[3], m[4], m[5]);
    Vers3d z(m[6], m[7], m[8]);
    y = Vers3d(static_cast<const Vect3d&>(y) - x.proj(y));
    Vect3d zz = static_cast<const Vect3d&>(z) - x.proj(z);
    z = Vers3d(zz - y.proj(zz));
    const double v[9] = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
    for (int i = 0; i < 9; ++i) m[i] = v[i];
}

Status gkMot3Pt(const Pt3d& p0, const Pt3d& p1, const Pt3d& p2, Mot3d& m)
{
    double tol = max(p0.error(), p1.error(), p2.error());
    Vect3d a = p1 - p0;
    if (a.sqnorm() < tol * tol) return stCoincidentPoints;
    Vers3d ux(a);
    Vect3d b = p2 - p0;
    Vect3d w = b - ux.proj(b);
    if (w.sqnorm() < tol * tol) return stCollinear;
    Vers3d uy(w);
    Vers3d uz(cross(ux, uy));
    m = Mot3d(ux, uy, uz, p0);
    return stOk;
}

Status gkMot3PtTo3Pt(const Pt3d& a0, const Pt3d& a1, const Pt3d& a2, const Pt3d& b0, const Pt3d& b1,
                     const Pt3d& b2, Mot3d& m)
{
    Mot3d ma, mb;
    Status st = gkMot3Pt(a0, a1, a2, ma);
    if (st != stOk) return st;
    st = gkMot3Pt(b0, b1, b2, mb);
    if (st != stOk) return st;
    m = mb(inverse(ma));
    return stOk;
}

Mot3d gkMatFromPlaneFrame(const Vers3d& u, const Vers3d& v, const Pt3d& o)
{
    Vers3d n(cross(u, v));
    Vers3d w(cross(n, u));
    return inverse(Mot3d(u, w, n, o));
}

Mot3d gkMatFromCoef(const PlaneData& pd)
{
    Vers3d n = pd.normal();
    Vers3d u, v;
    gk_ref_on_pl(n, u, v);
    Pt3d o;
    o = -pd.d * static_cast<const Vect3d&>(n);
    return inverse(Mot3d(u, v, n, o));
}

// M^-1 o D o M, D negating the z coordinate.
Transf3d gkMirrorFromWorldToPlane(const Mot3d& M)
{
    double v[12];
    const double* e = M.entries();
    for (int i = 0; i < 12; ++i) v[i] = e[i];
    v[2] = -v[2];
    v[5] = -v[5];
    v[8] = -v[8];
    v[11] = -v[11];
    Transf3d DM = Transf3d::fromEntries(v);
    return inverse(M)(DM);
}

Transf3d gkMirrorMatFromCoef(const PlaneData& pd) { return gkMirrorFromWorldToPlane(gkMatFromCoef(pd)); }

Transf3d gkScaleMat(double s)
{
    const double v[12] = {s, 0, 0, 0, s, 0, 0, 0, s, 0, 0, 0};
    return Transf3d::fromEntries(v);
}

Transf3d gkScaleMat(double s, Pt3d c)
{
    // p -> s (p - c) + c = s p + (1 - s) c
    double k = 1.0 - s;
    const double v[12] = {s, 0, 0, 0, s, 0, 0, 0, s, k * c.x, k * c.y, k * c.z};
    return Transf3d::fromEntries(v);
}

int gkIsTransfIdentic(const Transf3d& t)
{
    const double* a = t.entries();
    const double* b = Mot3d::UnitP.entries();
    for (int i = 0; i < 12; ++i)
        if (!mayBeCoinc(a[i], b[i])) return 0;
    return 1;
}
