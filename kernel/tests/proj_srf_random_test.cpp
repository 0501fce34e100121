// Surface projection without a start on random NURBS nets beside
// OpenCASCADE's GeomAPI_ProjectPointOnSurf: polynomial and rational (uneven
// weights), degrees 2 and 3, uneven knots, nets far from the origin. Where
// OpenCASCADE finds a foot inside the domain, ours is found too (status 0),
// and where that foot is a minimum of the distance ours is never farther
// (OpenCASCADE's lowest extremum may be a saddle, a foot nearer than the
// minima ours keeps, while the nearest point lies on an edge).
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/what.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/solvers/surface_projection.h"

namespace {

struct NetKind {
    const char* name;
    int deg;
    bool rational;
    double far;     // distance of the net's corner from the origin
    double wavy;    // height of the poles above their ground grid
};

// One random net built twice: ours and OpenCASCADE's.
struct TwinNet {
    CPntSrf* ours = nullptr;
    Handle(Geom_BSplineSurface) occ;
    double u1 = 0.0, v1 = 0.0;   // the domain is [0, u1] x [0, v1]
};

// Clamped knots with interior spans of uneven widths: ours without the
// outermost knot at each end, OpenCASCADE's as values and multiplicities.
void unevenKnots(std::mt19937& rng, int n, int deg, Array<double>& ours, TColStd_Array1OfReal*& K,
                 TColStd_Array1OfInteger*& M)
{
    std::uniform_real_distribution<double> W(0.3, 2.0);
    const int spans = n - deg;
    std::vector<double> b(spans + 1, 0.0);
    for (int i = 1; i <= spans; ++i)
        b[i] = b[i - 1] + W(rng);
    ours = Array<double>(n + deg - 1);
    int at = 0;
    for (int i = 0; i < deg; ++i)
        ours[at++] = b[0];
    for (int i = 1; i < spans; ++i)
        ours[at++] = b[i];
    for (int i = 0; i < deg; ++i)
        ours[at++] = b[spans];
    K = new TColStd_Array1OfReal(1, spans + 1);
    M = new TColStd_Array1OfInteger(1, spans + 1);
    for (int i = 0; i <= spans; ++i) {
        K->SetValue(i + 1, b[i]);
        M->SetValue(i + 1, (i == 0 || i == spans) ? deg + 1 : 1);
    }
}

TwinNet makeNet(std::mt19937& rng, const NetKind& kind)
{
    std::uniform_int_distribution<int> N(kind.deg + 1, kind.deg + 4);
    std::uniform_real_distribution<double> Z(-kind.wavy, kind.wavy), J(-0.4, 0.4), Wt(0.3, 3.0);
    const int nu = N(rng), nv = N(rng);
    const Pt3d o(kind.far * 0.6, -kind.far * 0.64, kind.far * 0.48);
    BiArray<Pt3d> net(nv, nu);
    BiArray<double> w(nv, nu);
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const Pt3d p(o.x + 2.0 * i + J(rng), o.y + 2.0 * j + J(rng), o.z + Z(rng));
            net(j, i) = p;
            w(j, i) = kind.rational ? Wt(rng) : 1.0;
            poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
            weights.SetValue(i + 1, j + 1, w(j, i));
        }
    Array<double> ku, kv;
    TColStd_Array1OfReal *KU, *KV;
    TColStd_Array1OfInteger *MU, *MV;
    unevenKnots(rng, nu, kind.deg, ku, KU, MU);
    unevenKnots(rng, nv, kind.deg, kv, KV, MV);
    TwinNet t;
    t.ours = new CPntSrf(kind.deg, kind.deg, net, ku, kv, kind.rational ? &w : nullptr, 1e-9);
    What::initObj(t.ours);
    t.occ = kind.rational ? new Geom_BSplineSurface(poles, weights, *KU, *KV, *MU, *MV, kind.deg, kind.deg)
                          : new Geom_BSplineSurface(poles, *KU, *KV, *MU, *MV, kind.deg, kind.deg);
    t.u1 = KU->Value(KU->Upper());
    t.v1 = KV->Value(KV->Upper());
    delete KU;
    delete KV;
    delete MU;
    delete MV;
    // Both evaluate the same surface.
    for (int k = 0; k <= 4; ++k) {
        const double u = t.u1 * k / 4.0, v = t.v1 * (4 - k) / 4.0 * 0.9;
        Pt3d S;
        t.ours->evalCore(Pt2d(u, v), &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const gp_Pnt q = t.occ->Value(u, v);
        EXPECT_LT((S - Pt3d(q.X(), q.Y(), q.Z())).norm(), 1e-9 * (1.0 + kind.far)) << kind.name;
    }
    return t;
}

// The distance from P has a minimum at (u, v), not a saddle: the Hessian
// of the squared distance is positive definite there.
bool isMinimum(const Handle(Geom_BSplineSurface)& s, double u, double v, const Pt3d& P)
{
    gp_Pnt q;
    gp_Vec su, sv, suu, svv, suv;
    s->D2(u, v, q, su, sv, suu, svv, suv);
    const gp_Vec d(q, gp_Pnt(P.x, P.y, P.z));
    const double a11 = su.Dot(su) - d.Dot(suu), a22 = sv.Dot(sv) - d.Dot(svv), a12 = su.Dot(sv) - d.Dot(suv);
    return a11 > 0.0 && a11 * a22 - a12 * a12 > 0.0;
}

TEST(ProjSrfRandom, EveryInteriorFootIsFoundAndNeverFarther)
{
    const NetKind kinds[] = {
        {"biquadratic", 2, false, 0.0, 1.5},
        {"bicubic", 3, false, 0.0, 2.0},
        {"rational biquadratic", 2, true, 0.0, 1.5},
        {"rational bicubic", 3, true, 0.0, 2.0},
        {"rational bicubic far away", 3, true, 1.0e4, 2.0},
        {"bicubic far away, steep", 3, false, 1.0e5, 4.0},
    };
    std::mt19937 rng(1616);
    int compared = 0, notFeet = 0;
    for (const NetKind& kind : kinds) {
        int missed = 0, farther = 0;
        for (int n = 0; n < 30; ++n) {
            TwinNet t = makeNet(rng, kind);
            const Pt3d c0 = [&] {
                gp_Pnt p = t.occ->Value(0.0, 0.0);
                return Pt3d(p.X(), p.Y(), p.Z());
            }();
            std::uniform_real_distribution<double> X(-1.0, 2.0 * 7.0), Y(-1.0, 2.0 * 7.0), H(-3.0, 3.0);
            std::uniform_real_distribution<double> U(0.0, t.u1), W(0.0, t.v1);
            for (int k = 0; k < 25; ++k) {
                // Every other point lies off a surface point along its
                // normal, the others anywhere over the net.
                Pt3d P(c0.x + X(rng), c0.y + Y(rng), c0.z + H(rng), 1e-12);
                if (k % 2) {
                    gp_Pnt q;
                    gp_Vec su, sv;
                    t.occ->D1(U(rng), W(rng), q, su, sv);
                    const gp_Vec nv = su.Crossed(sv).Normalized() * H(rng);
                    P = Pt3d(q.X() + nv.X(), q.Y() + nv.Y(), q.Z() + nv.Z(), 1e-12);
                }
                GeomAPI_ProjectPointOnSurf op(gp_Pnt(P.x, P.y, P.z), t.occ);
                if (op.NbPoints() == 0)
                    continue;
                // The minimum over the domain is never above OpenCASCADE's
                // lowest extremum (ours also looks at the edges).
                EXPECT_LE(t.ours->minDist(P, nullptr, nullptr, 0), op.LowerDistance() + 1e-7)
                    << kind.name << " net " << n << " point " << k;
                double ou, ov;
                op.LowerDistanceParameters(ou, ov);
                const double m = 1e-6;
                if (!(ou > m && ou < t.u1 - m && ov > m && ov < t.v1 - m))
                    continue;
                // OpenCASCADE sometimes answers a point that is no foot
                // (the distance still falls along the surface): only a
                // true orthogonal foot is compared.
                {
                    gp_Pnt q;
                    gp_Vec qu, qv;
                    t.occ->D1(ou, ov, q, qu, qv);
                    const gp_Vec d(q, gp_Pnt(P.x, P.y, P.z));
                    const double dn = d.Magnitude();
                    if (dn > 1e-9 && (std::fabs(d.Dot(qu)) > 1e-6 * dn * qu.Magnitude() ||
                                      std::fabs(d.Dot(qv)) > 1e-6 * dn * qv.Magnitude())) {
                        ++notFeet;
                        continue;
                    }
                }
                ++compared;
                PSPt f(t.ours);
                const Status st = t.ours->proj(P, f, nullptr, psmDomain, 0.0);
                if (st != stOk) {
                    ++missed;
                    ADD_FAILURE() << kind.name << " net " << n << " point " << k << ": status " << st
                                  << ", OpenCASCADE " << op.LowerDistance() << " at " << ou << ", " << ov;
                } else if ((P - f.pt).norm() > op.LowerDistance() + 1e-7 && isMinimum(t.occ, ou, ov, P)) {
                    ++farther;
                    ADD_FAILURE() << kind.name << " net " << n << " point " << k << ": " << (P - f.pt).norm()
                                  << " at " << f.uv.u() << ", " << f.uv.v() << ", OpenCASCADE "
                                  << op.LowerDistance() << " at " << ou << ", " << ov;
                }
            }
            What::deleteObj(t.ours);
        }
        EXPECT_EQ(missed, 0) << kind.name;
        EXPECT_EQ(farther, 0) << kind.name;
    }
    EXPECT_GT(compared, 2000) << notFeet;
}

}  // namespace
