#include "model/plugin/yr_geometry.h"

#include "kernel/base/geom.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

namespace {

constexpr double EPS = 2.220446049250313e-12;
constexpr double PI = 3.141592653589793;

Eigen::Affine3d toEigen(const Gmatrix& m)
{
    Eigen::Affine3d a = Eigen::Affine3d::Identity();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            a.matrix()(i, j) = m[3 * j + i];
    return a;
}

double maxDiff(const Gmatrix& m, const Eigen::Affine3d& a)
{
    double d = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            d = std::max(d, std::fabs(m[3 * j + i] - a.matrix()(i, j)));
    return d;
}

struct Random {
    std::mt19937_64 gen{20261218};
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
    Gvector vector(double r) { return Gvector(uniform(-r, r), uniform(-r, r), uniform(-r, r), defError()); }
    Gmatrix matrix()
    {
        double v[12];
        for (double& x : v)
            x = uniform(-3, 3);
        return Gmatrix(v, defError());
    }
};

// The rotation about an axis through a centre against Eigen's AngleAxis and
// OpenCASCADE's gp_Trsf on the same inputs; axialRot is the case without a
// centre, applied to the identity.
TEST(Gmatrix, RotationsAgreeWithEigenAndOpenCascade)
{
    Random r;
    for (int k = 0; k < 10000; ++k) {
        Gvector axis = r.vector(1.0);
        if (axis.length() < 1e-3)
            continue;
        const double angle = r.uniform(-2 * PI, 2 * PI);
        const Gpoint centre(Gpoint() + r.vector(k % 2 ? 100.0 : 1.0));
        const double tol = 1e-14 * (1.0 + Gvector(centre).length());

        const Eigen::Vector3d c(centre.x, centre.y, centre.z);
        const Eigen::Affine3d e = Eigen::Translation3d(c) *
                                  Eigen::AngleAxisd(angle, Eigen::Vector3d(axis.x, axis.y, axis.z).normalized()) *
                                  Eigen::Translation3d(-c);
        const Gmatrix about(angle, axis, &centre, defError());
        ASSERT_LE(maxDiff(about, e), tol) << k;

        gp_Trsf t;
        t.SetRotation(gp_Ax1(gp_Pnt(centre.x, centre.y, centre.z), gp_Dir(axis.x, axis.y, axis.z)), angle);
        const gp_Pnt q = gp_Pnt(1.5, -2.0, 0.25).Transformed(t);
        const Gpoint mine = about.apply(Gpoint(1.5, -2.0, 0.25, 0.0));
        ASSERT_LE(std::fabs(q.X() - mine.x) + std::fabs(q.Y() - mine.y) + std::fabs(q.Z() - mine.z),
                  tol)
            << k;

        Gmatrix m;
        m.axialRot(axis, angle);
        ASSERT_LE(maxDiff(m, Eigen::Affine3d(Eigen::AngleAxisd(angle, Eigen::Vector3d(axis.x, axis.y, axis.z).normalized()))),
                  1e-14)
            << k;
    }
}

TEST(Gmatrix, ProductsInverseAndDeterminantAgreeWithEigen)
{
    Random r;
    for (int k = 0; k < 2000; ++k) {
        const Gmatrix A = r.matrix(), B = r.matrix();
        const Eigen::Affine3d a = toEigen(A), b = toEigen(B);
        // A * B applies B first; A *= B applies B after A.
        EXPECT_LE(maxDiff(A * B, a * b), 1e-12);
        Gmatrix C = A;
        C *= B;
        EXPECT_LE(maxDiff(C, b * a), 1e-12);

        const double det = a.linear().determinant();
        EXPECT_LE(std::fabs(A.determinant() - det), 1e-12 * std::max(1.0, std::fabs(det)));
        if (std::fabs(det) > 1e-3) {
            const Eigen::Affine3d inv = a.inverse();
            const double scale = std::max(1.0, inv.matrix().cwiseAbs().maxCoeff());
            EXPECT_LE(maxDiff(A.genInverse(), inv), 1e-12 * scale) << k;
            EXPECT_EQ(A.inverse(), A.genInverse());
            EXPECT_DOUBLE_EQ(A.genInverse().error(), defError());
        }
    }
    // A matrix with a zero column, and one of rank 2, are singular.
    const Gmatrix zeroColumn(1, 2, 3, 0, 0, 0, 4, 5, 6, 7, 8, 9, 1e-6);
    EXPECT_EQ(zeroColumn.genInverse(), Gmatrix::I);
    const Gmatrix rank2(1, 2, 3, 2, 4, 6, 0, 1, 1, 1, 1, 1, 1e-6);
    EXPECT_EQ(rank2.genInverse(), Gmatrix::I);
}

// rotate(ax, ay, az) turns about Z, then Y, then X, after the matrix, each
// counter-clockwise seen from the positive axis; scale and move act after it.
TEST(Gmatrix, RotateScaleAndMoveAgreeWithEigen)
{
    Random r;
    for (int k = 0; k < 500; ++k) {
        const Gmatrix m0 = r.matrix();
        const double ax = r.uniform(-4, 4), ay = r.uniform(-4, 4), az = r.uniform(-4, 4);
        Gmatrix m = m0;
        m.rotate(ax, ay, az);
        const Eigen::Affine3d e = Eigen::AngleAxisd(ax, Eigen::Vector3d::UnitX()) *
                                  Eigen::AngleAxisd(ay, Eigen::Vector3d::UnitY()) *
                                  Eigen::AngleAxisd(az, Eigen::Vector3d::UnitZ()) * toEigen(m0);
        EXPECT_LE(maxDiff(m, e), 1e-13) << k;
        m.scale(2, -1, 0.5);
        m.move(1, 2, 3);
        const Eigen::Affine3d f = Eigen::Translation3d(1, 2, 3) * Eigen::Scaling(2.0, -1.0, 0.5) * e;
        EXPECT_LE(maxDiff(m, f), 1e-13) << k;
    }
}

TEST(Gmatrix, NormalizeGivesOrthogonalColumnsOfEqualLength)
{
    Random r;
    for (int k = 0; k < 1000; ++k) {
        Gmatrix m = r.matrix();
        if (std::fabs(m.determinant()) < 0.1)
            continue;
        const double t9 = m[9], err = m.error();
        m.normalize();
        EXPECT_TRUE(m.normalized()) << k;
        EXPECT_EQ(m[9], t9);
        EXPECT_EQ(m.error(), err);
    }
    EXPECT_FALSE(Gmatrix(2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0).normalized());
    EXPECT_TRUE(Gmatrix(0, 2, 0, -2, 0, 0, 0, 0, 2, 5, 5, 5, 0).normalized());
}

TEST(Gmatrix, TranslationThenRotationOrder)
{
    const Gmatrix A(Gvector(1, 0, 0, 0), defError());
    Gmatrix B;
    B.rotate(0, 0, PI / 2);
    const Gpoint o(0, 0, 0, 0);
    // A * B rotates first: the origin stays, then moves to (1, 0, 0).
    EXPECT_EQ((A * B).apply(o), Gpoint(1, 0, 0, 0));
    // After A *= B the translation is rotated as well: (0, 1, 0).
    Gmatrix C = A;
    C *= B;
    EXPECT_EQ(C.apply(o), Gpoint(0, 1, 0, 0));
}

TEST(Gmatrix, FrameConstructor)
{
    const Gpoint o(1, 2, 3, 0);
    const Gvector zero(0, 0, 0, 0);
    // X = 0: Y leads, Z follows, X completes a right-handed frame.
    const Gmatrix f(o, zero, Gvector(0, 2, 0, 0), Gvector(0, 0, 3, 0), 1e-7);
    EXPECT_EQ(f, Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3, 0));
    EXPECT_EQ(f.error(), 1e-7);
    // All zero: identity at the origin.
    EXPECT_EQ(Gmatrix(o, zero, zero, zero, 0), Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3, 0));
    // X and Z only: Y = Z x X.
    EXPECT_EQ(Gmatrix(o, Gvector(0, 5, 0, 0), zero, Gvector(1, 0, 0, 0), 0),
              Gmatrix(0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2, 3, 0));
    // Only X: the other two from axes(), right-handed.
    const Gmatrix onlyX(o, Gvector(3, 0, 0, 0), zero, zero, 0);
    EXPECT_TRUE(onlyX.normalized());
    EXPECT_NEAR(onlyX.determinant(), 1.0, 1e-15);
    // Only Y, only Z: still right-handed, the given axis kept.
    const Gmatrix onlyY(o, zero, Gvector(0, 0, 0.5, 0), zero, 0);
    EXPECT_NEAR(onlyY.determinant(), 1.0, 1e-15);
    EXPECT_EQ(Gvector(onlyY[3], onlyY[4], onlyY[5], 0), Gvector(0, 0, 1, 0));
    const Gmatrix onlyZ(o, zero, zero, Gvector(0, -1, 0, 0), 0);
    EXPECT_NEAR(onlyZ.determinant(), 1.0, 1e-15);
    EXPECT_EQ(Gvector(onlyZ[6], onlyZ[7], onlyZ[8], 0), Gvector(0, -1, 0, 0));

    // A second axis at an obtuse angle to the first (or opposite to it) is
    // not kept: the frame stays orthonormal and right-handed.
    for (const Gvector& y : {Gvector(-1, 0, 0, 0), Gvector(-0.5, 1, 0, 0)}) {
        const Gmatrix m(o, Gvector(2, 0, 0, 0), y, Gvector(0, 0, 1, 0), 0);
        EXPECT_TRUE(m.normalized()) << y;
        EXPECT_NEAR(m.determinant(), 1.0, 1e-15) << y;
        EXPECT_EQ(Gvector(m[0], m[1], m[2], 0), Gvector(1, 0, 0, 0));
    }
    const Gmatrix skewZ(o, Gvector(1, 0, 0, 0), Gvector(0, 1, 0, 0), Gvector(-1, 0, 1, 0), 0);
    EXPECT_EQ(skewZ, Gmatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3, 0));
}

// The documented edge cases, one row each.
TEST(GeometricValues, EdgeCases)
{
    const double tol = Geom::tol();
    struct Row {
        const char* what;
        bool holds;
    };
    const Gvector v(1, 2, 3, 1e-9);
    Gvector small = v;
    small /= 1e-13;
    Gvector atEps = v;
    atEps /= EPS;
    const Gvector divided = v / EPS;
    Gmatrix rotated;
    rotated.rotate(0, 0, 1e-13);
    const Row rows[] = {
        {"points 1e-12 apart are equal", Gpoint(0, 1e-12, 0, 0) == Gpoint(0, 0, 0, 0)},
        {"points 3e-12 apart differ", Gpoint(0, 0, 3e-12, 0) != Gpoint(0, 0, 0, 0)},
        {"/= by 1e-13 changes nothing", small.x == 1 && small.y == 2 && small.z == 3 && small.error() == 1e-9},
        {"/= by eps changes nothing", atEps.x == 1 && atEps.error() == 1e-9},
        {"/ by eps divides", std::fabs(divided.x * EPS - 1) < 1e-15 && std::fabs(divided.error() * EPS / 1e-9 - 1) < 1e-15},
        {"angle(v, v) = 0", v.angle(v) == 0.0},
        {"angle(v, -v) = pi", v.angle(-v) == PI},
        {"angle with a zero vector is pi/2", v.angle(Gvector(0, 0, 0, 0)) == PI / 2},
        {"(1,2,3) < (1,2,4)", Gvector(1, 2, 3, 0) < Gvector(1, 2, 4, 0)},
        {"(1,3,0) > (1,2,9)", Gvector(1, 3, 0, 0) > Gvector(1, 2, 9, 0)},
        {"order is exact", Gvector(0, 0, 0, 0) < Gvector(1e-15, 0, 0, 0)},
        {"rotate(0, 0, 1e-13) changes nothing", std::memcmp(&rotated, &Gmatrix::I, sizeof rotated) == 0},
        {"Gmatrix() == I", Gmatrix() == Gmatrix::I},
        {"Z != I", Gmatrix::Z != Gmatrix::I},
        {"I carries the tolerance", Gmatrix::I.error() == tol && Gmatrix::Z.error() == tol},
        {"normalize leaves the zero vector", Gvector(0, 0, 0, 0).normalize() == Gvector(0, 0, 0, 0)},
        {"* 0 gives the tolerance as error", (v * 0.0).error() == tol},
        {"*= 0 keeps the error", (Gvector(v) *= 0.0).error() == 1e-9},
        {"*= -2 doubles the error", (Gvector(v) *= -2.0).error() == 2e-9},
        {"default point carries the tolerance", Gpoint().error() == tol && Gvector().error() == tol},
        {"axis / 0 is the default axis", (Gaxis(Gpoint(1, 1, 1, 0), v) / 0.0).direction.x == 0},
        {"axis * 2 scales the direction", (Gaxis(Gpoint(1, 1, 1, 0), v) * 2.0).direction.z == 6},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(r.holds) << r.what;
}

TEST(GeometricValues, VectorsPointsAndCopies)
{
    Gvector a1, a2;
    for (const Gvector& v : {Gvector(3, 1, 1, 0), Gvector(1, 3, 3, 0), Gvector(1, 1, 3, 0), Gvector(2, 2, 2, 0)}) {
        v.axes(a1, a2);
        EXPECT_NEAR(a1.length(), 1, 1e-15);
        EXPECT_NEAR(a2.length(), 1, 1e-15);
        EXPECT_NEAR(dot(v, a1), 0, 1e-14);
        EXPECT_NEAR(dot(v, a2), 0, 1e-14);
        EXPECT_NEAR(dot(a1, a2), 0, 1e-14);
    }
    // Ties go to Y over X: (2, 2, 2) gives (0, -z, y).
    EXPECT_EQ(a1, Gvector(0, -1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0));

    Gpoint p(1, 2, 3, 1e-8);
    p += Gvector(1, 1, 1, 1e-6);
    EXPECT_EQ(p, Gpoint(2, 3, 4, 0));
    EXPECT_EQ(p.error(), 1e-6);
    EXPECT_DOUBLE_EQ(p.distance(Gpoint(2, 3, 0, 0)), 4.0);
    EXPECT_EQ(Gvector(Gvector(1, 0, 0, 0), Gvector(0, 1, 0, 0)), Gvector(0, 0, 1, 0));

    Gmatrix m;
    m.rotate(0, 0, PI / 2);
    m.move(1, 0, 0);
    p = Gpoint(1, 0, 0, 0);
    p.transform(m);
    EXPECT_EQ(p, Gpoint(1, 1, 0, 0));
    m.scale(2, 3, 4);
    EXPECT_EQ(m.apply(Gvector(1, 0, 0, 0)), Gvector(0, 3, 0, 0));

    std::ostringstream os;
    os << Gvector(1, 2.5, -3, 0.5);
    EXPECT_EQ(os.str(), "(1, 2.5, -3, e: 0.5)");

    double d[3];
    float f[3] = {1.5f, 2.5f, 3.5f};
    Gpoint q(0, 0, 0, 7);
    copyFltOnGpoint(f, q);
    EXPECT_EQ(q.error(), Geom::tol());
    copyGpointOnDbl(q, d);
    EXPECT_EQ(d[2], 3.5);
    const double tw[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};
    const float tf[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};
    EXPECT_EQ(Gmatrix(tw, 0), Gmatrix(tf, 0));
    EXPECT_EQ(Gmatrix(tw, 0).transpose(), Gmatrix(0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0));
}

} // namespace
