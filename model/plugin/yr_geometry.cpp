#include "model/plugin/yr_geometry.h"

#include "kernel/base/geom.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/pt_uv.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

namespace {
constexpr double EPS = YR_GEOM_EPS;
constexpr double PI = 3.141592653589793;
}  // namespace

double defError()
{
    return Geom::tol();
}

// ---- Gpoint -----------------------------------------------------------------------------

Gpoint::Gpoint() : x(0.0), y(0.0), z(0.0), errorP(defError()) {}

Gpoint& Gpoint::operator+=(const Gvector& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    errorP = std::max(errorP, v.error());
    return *this;
}

Gpoint& Gpoint::operator-=(const Gvector& v)
{
    return *this += -v;
}

Gpoint Gpoint::operator+(const Gvector& v) const
{
    Gpoint p(*this);
    return p += v;
}

Gpoint Gpoint::operator-(const Gvector& v) const
{
    Gpoint p(*this);
    return p -= v;
}

double Gpoint::distance(const Gpoint& p) const
{
    return Gvector(*this, p).length();
}

bool Gpoint::operator==(const Gpoint& p) const
{
    return std::fabs(x - p.x) < EPS && std::fabs(y - p.y) < EPS && std::fabs(z - p.z) < EPS;
}

void Gpoint::transform(const Gmatrix& m)
{
    *this = m.apply(*this);
}

// ---- Gvector ----------------------------------------------------------------------------

Gvector::Gvector() : x(0.0), y(0.0), z(0.0), errorP(defError()) {}

Gvector::Gvector(const Gpoint& a, const Gpoint& b)
    : x(b.x - a.x), y(b.y - a.y), z(b.z - a.z), errorP(std::max(a.error(), b.error()))
{
}

Gvector::Gvector(const Gvector& a, const Gvector& b)
    : x(a.y * b.z - a.z * b.y),
      y(a.z * b.x - a.x * b.z),
      z(a.x * b.y - a.y * b.x),
      errorP(std::max(a.error(), b.error()))
{
}

Gvector& Gvector::operator+=(const Gvector& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    errorP = std::max(errorP, v.errorP);
    return *this;
}

Gvector& Gvector::operator-=(const Gvector& v)
{
    return *this += -v;
}

Gvector Gvector::operator+(const Gvector& v) const
{
    Gvector r(*this);
    return r += v;
}

Gvector Gvector::operator-(const Gvector& v) const
{
    Gvector r(*this);
    return r -= v;
}

Gvector& Gvector::operator*=(double d)
{
    x *= d;
    y *= d;
    z *= d;
    if (d != 0.0)
        errorP *= std::fabs(d);
    return *this;
}

Gvector Gvector::operator*(double d) const
{
    Gvector r(*this);
    r *= d;
    if (d == 0.0)
        r.errorP = defError();
    return r;
}

Gvector& Gvector::operator/=(double d)
{
    if (std::fabs(d) > EPS) {
        const double r = 1.0 / d;
        x *= r;
        y *= r;
        z *= r;
        errorP *= 1.0 / std::fabs(d);
    }
    return *this;
}

// Not written as a call of /=: the two differ at |d| = EPS on purpose.
Gvector Gvector::operator/(double d) const
{
    Gvector r(*this);
    if (std::fabs(d) >= EPS) {
        const double inv = 1.0 / d;
        r.x *= inv;
        r.y *= inv;
        r.z *= inv;
        r.errorP *= 1.0 / std::fabs(d);
    }
    return r;
}

double Gvector::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

Gvector& Gvector::normalize()
{
    return *this /= length();
}

double Gvector::cosine(const Gvector& v) const
{
    const double lengths = length() * v.length();
    if (lengths == 0.0)
        return 0.0;
    return dot(*this, v) / lengths;
}

double Gvector::angle(const Gvector& v) const
{
    const double c = cosine(v);
    if (c >= 1.0)
        return 0.0;
    if (c <= -1.0)
        return PI;
    return std::acos(c);
}

double Gvector::distance(const Gvector& v) const
{
    return (*this - v).length();
}

void Gvector::axes(Gvector& a1, Gvector& a2) const
{
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax > ay && ax >= az) {
        a1.x = -y;
        a1.y = x;
        a1.z = 0.0;
    } else if (ay >= az) {
        a1.x = 0.0;
        a1.y = -z;
        a1.z = y;
    } else {
        a1.x = z;
        a1.y = 0.0;
        a1.z = -x;
    }
    a1 /= a1.length();
    a2 = Gvector(*this, a1);
    a2 /= a2.length();
}

bool Gvector::operator==(const Gvector& v) const
{
    return std::fabs(x - v.x) < EPS && std::fabs(y - v.y) < EPS && std::fabs(z - v.z) < EPS;
}

bool Gvector::operator<(const Gvector& v) const
{
    if (x != v.x)
        return x < v.x;
    if (y != v.y)
        return y < v.y;
    return z < v.z;
}

std::ostream& operator<<(std::ostream& os, const Gvector& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ", e: " << v.error() << ")";
}

double dot(const Gvector& a, const Gvector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// ---- Gaxis ------------------------------------------------------------------------------

Gaxis& Gaxis::operator*=(double d)
{
    direction *= d;
    return *this;
}

Gaxis& Gaxis::operator/=(double d)
{
    if (d != 0.0)
        direction /= d;
    return *this;
}

Gaxis Gaxis::operator*(double d) const
{
    Gaxis a(*this);
    return a *= d;
}

Gaxis Gaxis::operator/(double d) const
{
    if (d == 0.0)
        return Gaxis();
    Gaxis a(*this);
    return a /= d;
}

// ---- Gmatrix ----------------------------------------------------------------------------

const Gmatrix Gmatrix::I;
const Gmatrix Gmatrix::Z(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, defError());

Gmatrix::Gmatrix() : Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, defError()) {}

Gmatrix::Gmatrix(double xx, double xy, double xz, double yx, double yy, double yz, double zx,
                 double zy, double zz, double tx, double ty, double tz, double err)
    : m{xx, xy, xz, yx, yy, yz, zx, zy, zz, tx, ty, tz}, errorP(err)
{
}

Gmatrix::Gmatrix(const double values[12], double err) : errorP(err)
{
    std::copy(values, values + 12, m);
}

Gmatrix::Gmatrix(const float values[12], double err) : errorP(err)
{
    std::copy(values, values + 12, m);
}

Gmatrix::Gmatrix(const Gvector& v, double err)
    : Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, v.x, v.y, v.z, std::max(err, v.error()))
{
}

Gmatrix::Gmatrix(const Gpoint& origin, const Gvector& X, const Gvector& Y, const Gvector& Z,
                 double err)
    : Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, origin.x, origin.y, origin.z, err)
{
    Gvector V[3] = {X, Y, Z};
    bool valid[3];
    for (int i = 0; i < 3; ++i)
        valid[i] = V[i].length() >= EPS;
    // The order (a, b, c): a the first valid axis, b the next valid one
    // after it, else the first other axis; c the remaining one.
    int a = 0;
    while (a < 3 && !valid[a])
        ++a;
    if (a == 3)
        return;
    int b = -1;
    for (int i = a + 1; i < 3 && b < 0; ++i)
        if (valid[i])
            b = i;
    if (b < 0)
        b = a == 0 ? 1 : 0;
    const int c = 3 - a - b;
    const auto handedness = [&V] { return dot(Gvector(V[0], V[1]), V[2]); };

    // An axis is kept as the second one only when it is perpendicular to the
    // first within EPS, whichever its sign: a second axis at an obtuse angle
    // would otherwise stay skew, or make the third axis vanish.
    V[a].normalize();
    if (valid[b] && std::fabs(dot(V[a], V[b])) <= EPS) {
        V[b].normalize();
        if (!valid[c] || std::fabs(dot(V[a], V[c])) > EPS) {
            V[c] = Gvector(V[a], V[b]);
            if (handedness() < 0)
                V[c] = -V[c];
        }
        V[c].normalize();
    } else {
        V[a].axes(V[b], V[c]);
        if (handedness() < 0)
            std::swap(V[b], V[c]);
    }
    for (int j = 0; j < 3; ++j)
        setColumn(j, V[j]);
}

Gmatrix::Gmatrix(double angle, const Gvector& axis, const Gpoint* centre, double err) : Gmatrix()
{
    if (centre)
        move(-centre->x, -centre->y, -centre->z);
    axialRot(axis, angle);
    if (centre)
        move(centre->x, centre->y, centre->z);
    errorP = std::max({err, axis.error(), centre ? centre->error() : err});
}

Gvector Gmatrix::column(int j) const
{
    return Gvector(m[3 * j], m[3 * j + 1], m[3 * j + 2], errorP);
}

void Gmatrix::setColumn(int j, const Gvector& c)
{
    m[3 * j] = c.x;
    m[3 * j + 1] = c.y;
    m[3 * j + 2] = c.z;
}

Gmatrix Gmatrix::operator+(const Gmatrix& b) const
{
    Gmatrix r(*this);
    return r += b;
}

Gmatrix Gmatrix::operator-(const Gmatrix& b) const
{
    Gmatrix r(*this);
    return r -= b;
}

Gmatrix& Gmatrix::operator+=(const Gmatrix& b)
{
    for (int k = 0; k < 12; ++k)
        m[k] += b.m[k];
    errorP = std::max(errorP, b.errorP);
    return *this;
}

Gmatrix& Gmatrix::operator-=(const Gmatrix& b)
{
    return *this += -b;
}

Gmatrix Gmatrix::operator-() const
{
    Gmatrix r(*this);
    for (double& v : r.m)
        v = -v;
    return r;
}

Gmatrix Gmatrix::operator*(const Gmatrix& b) const
{
    Gmatrix r(*this);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) {
            double s = j == 3 ? m[9 + i] : 0.0;
            for (int k = 0; k < 3; ++k)
                s += m[3 * k + i] * b.m[3 * j + k];
            r.m[3 * j + i] = s;
        }
    r.errorP = std::max(errorP, b.errorP);
    return r;
}

Gmatrix& Gmatrix::operator*=(const Gmatrix& b)
{
    return *this = b * *this;
}

bool Gmatrix::operator==(const Gmatrix& b) const
{
    for (int k = 0; k < 12; ++k)
        if (!(std::fabs(m[k] - b.m[k]) < EPS))
            return false;
    return true;
}

Gvector Gmatrix::apply(const Gvector& v) const
{
    return Gvector(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                   m[2] * v.x + m[5] * v.y + m[8] * v.z, std::max(errorP, v.error()));
}

Gpoint Gmatrix::apply(const Gpoint& p) const
{
    const Gvector r = apply(Gvector(p));
    return Gpoint(r.x + m[9], r.y + m[10], r.z + m[11], r.error());
}

void Gmatrix::move(double dx, double dy, double dz)
{
    m[9] += dx;
    m[10] += dy;
    m[11] += dz;
}

void Gmatrix::move(const Gvector& v)
{
    move(v.x, v.y, v.z);
    errorP = std::max(errorP, v.error());
}

void Gmatrix::scale(double a, double b, double c)
{
    for (int j = 0; j < 4; ++j) {
        m[3 * j] *= a;
        m[3 * j + 1] *= b;
        m[3 * j + 2] *= c;
    }
}

// Rotates every column and the translation in the plane of components i and
// j, counter-clockwise seen from the positive third axis.
void Gmatrix::planeRotate(int i, int j, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int col = 0; col < 4; ++col) {
        const double u = m[3 * col + i], v = m[3 * col + j];
        m[3 * col + i] = c * u - s * v;
        m[3 * col + j] = s * u + c * v;
    }
}

void Gmatrix::rotate(double ax, double ay, double az)
{
    if (std::fabs(az) >= EPS)
        Zrotate(az);
    if (std::fabs(ay) >= EPS)
        Yrotate(ay);
    if (std::fabs(ax) >= EPS)
        Xrotate(ax);
}

void Gmatrix::axialRot(const Gvector& axis, double angle)
{
    Gvector u(axis);
    u /= u.length();
    const double s = std::sin(angle / 2.0);
    const double w = std::cos(angle / 2.0);
    const double x = u.x * s, y = u.y * s, z = u.z * s;
    const Gmatrix R(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w),
                    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                    2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, 0, 0,
                    defError());
    *this = R * *this;
    errorP = std::max(errorP, axis.error());
}

Gmatrix Gmatrix::transpose() const
{
    return Gmatrix(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8], 0, 0, 0, errorP);
}

double Gmatrix::determinant() const
{
    return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
           m[6] * (m[1] * m[5] - m[4] * m[2]);
}

Gmatrix Gmatrix::genInverse() const
{
    const double det = determinant();
    if (std::fabs(det) < Zoda::epsP)
        return Gmatrix();
    // Element (row r, column c) of the rotation part is m[3 c + r]; the
    // inverse is the adjugate over the determinant.
    const auto a = [this](int r, int c) { return m[3 * c + r]; };
    Gmatrix r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Cofactor of (col, row), giving the transposed cofactor matrix.
            const int r0 = (col + 1) % 3, r1 = (col + 2) % 3;
            const int c0 = (row + 1) % 3, c1 = (row + 2) % 3;
            r.m[3 * col + row] = (a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0)) / det;
        }
    const Gvector t = r.apply(Gvector(m[9], m[10], m[11], 0.0));
    r.m[9] = -t.x;
    r.m[10] = -t.y;
    r.m[11] = -t.z;
    r.errorP = defError();
    return r;
}

bool Gmatrix::normalized() const
{
    const Gvector c[3] = {column(0), column(1), column(2)};
    for (int i = 0; i < 3; ++i) {
        const Gvector& p = c[i];
        const Gvector& q = c[(i + 1) % 3];
        if (std::fabs(dot(p, q)) > EPS || std::fabs(p.length() - q.length()) > EPS)
            return false;
    }
    return true;
}

void Gmatrix::normalize()
{
    Gvector c0 = column(0);
    const Gvector c1 = column(1);
    const double s = (c0.length() + c1.length() + column(2).length()) * 0.3333333333333333;
    Gvector c2n(c0, c1);
    Gvector c1n(c2n, c0);
    c0.normalize();
    c1n.normalize();
    c2n.normalize();
    setColumn(0, c0 * s);
    setColumn(1, c1n * s);
    setColumn(2, c2n * s);
}

// ---- copies and conversions -------------------------------------------------------------

namespace {
template <class V, class N>
void copyIn(const N* a, V& v)
{
    v.x = a[0];
    v.y = a[1];
    v.z = a[2];
    v.error(defError());
}
template <class V, class N>
void copyOut(const V& v, N* a)
{
    a[0] = static_cast<N>(v.x);
    a[1] = static_cast<N>(v.y);
    a[2] = static_cast<N>(v.z);
}
}  // namespace

void copyDblOnGpoint(const double* a, Gpoint& p) { copyIn(a, p); }
void copyDblOnGvector(const double* a, Gvector& v) { copyIn(a, v); }
void copyFltOnGpoint(const float* a, Gpoint& p) { copyIn(a, p); }
void copyFltOnGvector(const float* a, Gvector& v) { copyIn(a, v); }
void copyGpointOnDbl(Gpoint p, double* a) { copyOut(p, a); }
void copyGvectorOnDbl(Gvector v, double* a) { copyOut(v, a); }
void copyGpointOnFlt(Gpoint p, float* a) { copyOut(p, a); }
void copyGvectorOnFlt(Gvector v, float* a) { copyOut(v, a); }

Pt3d toPt3d(const Gpoint& p)
{
    return Pt3d(p.x, p.y, p.z, p.error());
}

void copyGpointOnPt3d(const Gpoint& p, Pt3d& q)
{
    q.x = p.x;
    q.y = p.y;
    q.z = p.z;
    q.error(p.error());
}

Vect3d toVect3d(const Gvector& v)
{
    return Vect3d(v.x, v.y, v.z);
}

Gpoint toGpoint(const Pt3d& p)
{
    return Gpoint(p.x, p.y, p.z, p.error());
}

void copyPt3dOnGpoint(const Pt3d& p, Gpoint& q)
{
    q = toGpoint(p);
}

void copyPtUVOnGpoint(const PtUV& p, Gpoint& q)
{
    q = Gpoint(p.u(), p.v(), 0.0, p.error());
}

Gvector toGvector(const Vers3d& v)
{
    return Gvector(v.x, v.y, v.z, defError());
}

void copyVers3dOnGvector(const Vers3d& v, Gvector& q)
{
    q = toGvector(v);
}

Gvector toGvector(const Vect2d& v)
{
    return Gvector(v.x, v.y, 0.0, defError());
}

void copyVect2dOnGvector(const Vect2d& v, Gvector& q)
{
    q = toGvector(v);
}
