// The geometric value classes of the plug-in interface: Gpoint, Gvector,
// Gaxis and Gmatrix. They carry an explicit error bound with every value,
// have no virtual operations and copy byte for byte, so that plug-ins can
// hold them by value across the library boundary. Error propagation: an
// operation that combines two values keeps the larger error; multiplying by
// a number d scales the error by |d|, dividing by d divides it by |d|.
#pragma once

#include <iosfwd>
#include <type_traits>

class Pt3d;
class PtUV;
class Vect2d;
class Vect3d;
class Vers3d;
class Gmatrix;
class Gvector;

// Tolerance of every comparison of the value classes (ten thousand times
// the double-precision machine epsilon).
inline constexpr double YR_GEOM_EPS = 2.220446049250313e-12;

// The error bound to pass when a caller has none: the kernel's geometric
// tolerance.
double defError();

class Gpoint {
public:
    Gpoint();
    Gpoint(double x_, double y_, double z_, double err) : x(x_), y(y_), z(z_), errorP(err) {}

    double error() const { return errorP; }
    void error(double e) { errorP = e; }

    Gpoint& operator+=(const Gvector& v);
    Gpoint& operator-=(const Gvector& v);
    Gpoint operator+(const Gvector& v) const;
    Gpoint operator-(const Gvector& v) const;
    double distance(const Gpoint& p) const;
    // Each coordinate within YR_GEOM_EPS (strictly); errors not compared.
    bool operator==(const Gpoint& p) const;
    bool operator!=(const Gpoint& p) const { return !(*this == p); }
    // The point replaced by the matrix applied to it.
    void transform(const Gmatrix& m);

    double x, y, z;

private:
    double errorP;
};

class Gvector {
public:
    Gvector();
    Gvector(double x_, double y_, double z_, double err) : x(x_), y(y_), z(z_), errorP(err) {}
    explicit Gvector(const Gpoint& p) : x(p.x), y(p.y), z(p.z), errorP(p.error()) {}
    // b - a.
    Gvector(const Gpoint& a, const Gpoint& b);
    // The cross product a x b.
    Gvector(const Gvector& a, const Gvector& b);
    operator Gpoint() const { return Gpoint(x, y, z, errorP); }

    double error() const { return errorP; }
    void error(double e) { errorP = e; }

    Gvector& operator+=(const Gvector& v);
    Gvector& operator-=(const Gvector& v);
    Gvector operator+(const Gvector& v) const;
    Gvector operator-(const Gvector& v) const;
    Gvector operator+() const { return *this; }
    Gvector operator-() const { return Gvector(-x, -y, -z, errorP); }
    Gvector& operator*=(double d);
    // As *= on a copy; with d = 0 the error is the geometric tolerance.
    Gvector operator*(double d) const;
    // Divides only when |d| > YR_GEOM_EPS, else leaves the vector as it is.
    Gvector& operator/=(double d);
    // Divides when |d| >= YR_GEOM_EPS, else a plain copy.
    Gvector operator/(double d) const;

    double length() const;
    // Divides by the length through /=: shorter than YR_GEOM_EPS stays.
    Gvector& normalize();
    // (a . b) / (|a| |b|); 0 when either vector has length 0, so that the
    // angle with a zero vector is pi/2 rather than a NaN.
    double cosine(const Gvector& v) const;
    // The angle in radians, the cosine clamped to [-1, 1].
    double angle(const Gvector& v) const;
    double distance(const Gvector& v) const;
    // Two unit vectors perpendicular to this one; a2 = this x a1.
    void axes(Gvector& a1, Gvector& a2) const;

    bool operator==(const Gvector& v) const;
    bool operator!=(const Gvector& v) const { return !(*this == v); }
    // Lexicographic on (x, y, z), exact.
    bool operator<(const Gvector& v) const;
    bool operator<=(const Gvector& v) const { return !(v < *this); }
    bool operator>(const Gvector& v) const { return v < *this; }
    bool operator>=(const Gvector& v) const { return !(*this < v); }

    double x, y, z;

private:
    double errorP;
};

// Writes "(x, y, z, e: error)".
std::ostream& operator<<(std::ostream& os, const Gvector& v);
double dot(const Gvector& a, const Gvector& b);

class Gaxis {
public:
    Gaxis() = default;
    Gaxis(const Gpoint& p, const Gvector& d) : point(p), direction(d) {}
    // Point p, direction q - p.
    Gaxis(const Gpoint& p, const Gpoint& q) : point(p), direction(p, q) {}

    Gaxis& operator*=(double d);
    // Divides the direction when d != 0, else nothing.
    Gaxis& operator/=(double d);
    Gaxis operator*(double d) const;
    // d = 0 gives the default axis.
    Gaxis operator/(double d) const;

    Gpoint point;
    Gvector direction;
};

// An affine transformation stored as the images of the X, Y and Z unit
// vectors (three columns) and the translation, then the error bound.
// Applying it to a point p gives R p + t, to a vector v gives R v.
class Gmatrix {
public:
    Gmatrix();
    Gmatrix(double xx, double xy, double xz, double yx, double yy, double yz, double zx, double zy,
            double zz, double tx, double ty, double tz, double err);
    Gmatrix(const double values[12], double err);
    Gmatrix(const float values[12], double err);
    // Identity rotation translated by v; error max(err, v's error).
    Gmatrix(const Gvector& v, double err);
    // The orthonormal frame of the three axes (the first valid axis leads)
    // at origin.
    Gmatrix(const Gpoint& origin, const Gvector& X, const Gvector& Y, const Gvector& Z, double err);
    // The rotation by angle about axis through centre (the origin when null).
    Gmatrix(double angle, const Gvector& axis, const Gpoint* centre, double err);

    double error() const { return errorP; }
    void error(double e) { errorP = e; }

    double& operator[](int k) { return m[k]; }
    double operator[](int k) const { return m[k]; }

    Gmatrix operator+(const Gmatrix& b) const;
    Gmatrix operator-(const Gmatrix& b) const;
    Gmatrix& operator+=(const Gmatrix& b);
    Gmatrix& operator-=(const Gmatrix& b);
    Gmatrix operator-() const;
    Gmatrix operator+() const { return *this; }
    // A * B applies B first, then A.
    Gmatrix operator*(const Gmatrix& b) const;
    // A *= B gives B * A: B is applied after A.
    Gmatrix& operator*=(const Gmatrix& b);
    bool operator==(const Gmatrix& b) const;
    bool operator!=(const Gmatrix& b) const { return !(*this == b); }

    Gvector apply(const Gvector& v) const;
    Gpoint apply(const Gpoint& p) const;
    void move(double dx, double dy, double dz);
    void move(const Gvector& v);
    // Scales about the origin after the matrix.
    void scale(double a, double b, double c);
    // Z, then Y, then X rotation, each only when its angle is at least
    // YR_GEOM_EPS, applied after the matrix.
    void rotate(double ax, double ay, double az);
    // The right-handed rotation by angle about axis (through the origin),
    // applied after the matrix.
    void axialRot(const Gvector& axis, double angle);
    Gmatrix transpose() const;
    double determinant() const;
    // The inverse transformation; the identity when the rotation part is
    // singular.
    Gmatrix genInverse() const;
    Gmatrix inverse() const { return genInverse(); }
    bool normalized() const;
    void normalize();

    static const Gmatrix I;
    static const Gmatrix Z;

private:
    Gvector column(int j) const;
    void setColumn(int j, const Gvector& c);
    void planeRotate(int i, int j, double angle);
    void Xrotate(double angle) { planeRotate(1, 2, angle); }
    void Yrotate(double angle) { planeRotate(2, 0, angle); }
    void Zrotate(double angle) { planeRotate(0, 1, angle); }

    double m[12];
    double errorP;
};

static_assert(std::is_trivially_copyable_v<Gpoint> && sizeof(Gpoint) == 32);
static_assert(std::is_trivially_copyable_v<Gvector> && sizeof(Gvector) == 32);
static_assert(std::is_trivially_copyable_v<Gaxis> && sizeof(Gaxis) == 64);
static_assert(std::is_trivially_copyable_v<Gmatrix> && sizeof(Gmatrix) == 104);

// Copies between the value classes and plain arrays of three numbers; the
// copies into a value set its error to the geometric tolerance, the copies
// out of one do not write the error.
void copyDblOnGpoint(const double* a, Gpoint& p);
void copyDblOnGvector(const double* a, Gvector& v);
void copyFltOnGpoint(const float* a, Gpoint& p);
void copyFltOnGvector(const float* a, Gvector& v);
void copyGpointOnDbl(Gpoint p, double* a);
void copyGvectorOnDbl(Gvector v, double* a);
void copyGpointOnFlt(Gpoint p, float* a);
void copyGvectorOnFlt(Gvector v, float* a);

// Conversions to and from the kernel's value types.
Pt3d toPt3d(const Gpoint& p);
void copyGpointOnPt3d(const Gpoint& p, Pt3d& q);
Vect3d toVect3d(const Gvector& v);
Gpoint toGpoint(const Pt3d& p);
void copyPt3dOnGpoint(const Pt3d& p, Gpoint& q);
void copyPtUVOnGpoint(const PtUV& p, Gpoint& q);
Gvector toGvector(const Vers3d& v);
void copyVers3dOnGvector(const Vers3d& v, Gvector& q);
Gvector toGvector(const Vect2d& v);
void copyVect2dOnGvector(const Vect2d& v, Gvector& q);
