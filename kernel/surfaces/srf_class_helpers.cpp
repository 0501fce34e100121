// Routines the surface classes share in their evaluation and construction:
// the normal where a first derivative vanishes, its sense beyond a
// degenerate side and the lower bounds of the tangent lengths.
#include "kernel/surfaces/srf_class_helpers.h"

#include <cmath>

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_srf.h"


void flipNormalBeyondDegenSide(const ParamSrf& s, const Pt2d& uv, Vers3d& n)
{
    if (s.isDomainInfinite())
        return;
    const Box2d d = s.domain();
    if ((uv.x < d.u0() && s.isDegenU0()) || (uv.x > d.u1() && s.isDegenU1()) || (uv.y < d.v0() && s.isDegenV0()) ||
        (uv.y > d.v1() && s.isDegenV1()))
        n = Vers3d(-n.x, -n.y, -n.z);
}

namespace {

// Su or Sv (bit 0, bit 1) vanishing. Each partial is measured as the
// length it sweeps over the parameter extent (du, dv) and is null when that
// is a tiny part of the other's, or lies below the rounding floor of
// coordinates of size scale (0: no floor). No absolute threshold: a small
// surface, or one with a short parameter range, keeps its partials.
int derNull(const Vect3d& a, const Vect3d& b, double du, double dv, double scale)
{
    // Compared squared: no roots on the path of every normal.
    const double la = (a.x * a.x + a.y * a.y + a.z * a.z) * (du * du);
    const double lb = (b.x * b.x + b.y * b.y + b.z * b.z) * (dv * dv);
    const double m = std::fmax(la, lb);
    if (!(m > 0.0))
        return 3;
    // (2^-30)^2 of the larger, (2^-40)^2 of the coordinates' size squared.
    const double tol = std::fmax(m * 8.673617379884035e-19, scale * scale * 8.271806125530277e-25);
    return (la <= tol ? 1 : 0) | (lb <= tol ? 2 : 0);
}

// The unit normal a x b, unless the two are parallel relative to their
// own lengths.
bool unitCross(const Vect3d& a, const Vect3d& b, Vers3d& n)
{
    const double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
    const double c2 = cx * cx + cy * cy + cz * cz;
    const double a2 = a.x * a.x + a.y * a.y + a.z * a.z, b2 = b.x * b.x + b.y * b.y + b.z * b.z;
    if (!(c2 > 8.673617379884035e-19 * a2 * b2) || !std::isfinite(c2))
        return false;
    const double len = std::sqrt(c2);
    n = Vers3d(cx / len, cy / len, cz / len);
    return true;
}

// The parameter extents of a surface for derNull.
void paramExtents(const ParamSrf& s, double& du, double& dv)
{
    du = dv = 1.0;
    if (s.isDomainInfinite())
        return;
    const Box2d d = s.domain();
    if (d.u1() > d.u0())
        du = d.u1() - d.u0();
    if (d.v1() > d.v0())
        dv = d.v1() - d.v0();
}


// Surfaces whose degenerate normal is being computed: a re-entry for the
// same surface gives up.
List<const ParamSrf*>& degenInProgress()
{
    static List<const ParamSrf*> l(4);
    return l;
}

}  // namespace

Status srfUnitNormal(const ParamSrf& s, const Pt2d& uv, const Vect3d& suIn, const Vect3d& svIn, Vers3d& n)
{
    List<const ParamSrf*>& busy = degenInProgress();
    for (int i = 0; i < busy.length(); ++i)
        if (busy[i] == &s)
            return stZeroCurvature;
    busy.append(&s);
    Status res = stZeroCurvature;
    Vect3d a = suIn, b = svIn;
    double du, dv;
    paramExtents(s, du, dv);
    const int d = derNull(a, b, du, dv, 0.0);
    const Box2d dom = s.isDomainInfinite() ? Box2d(-1.0, 1.0, -1.0, 1.0) : s.domain();
    const double um = 0.5 * (dom.u0() + dom.u1()), vm = 0.5 * (dom.v0() + dom.v1());
    if (d) {
        Vect3d tw;
        if (s.evalCore(uv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &tw) == stOk) {
            if (d & 2)
                b = uv.x > um ? Vect3d(-tw.x, -tw.y, -tw.z) : tw;
            if (d & 1) {
                a.zero();
                if (!(d & 2))
                    a = uv.y > vm ? Vect3d(-tw.x, -tw.y, -tw.z) : tw;
            }
        }
    }
    Vers3d c;
    if (unitCross(a, b, c)) {
        n = c;
        res = stOk;
    } else {
        const double ext[2] = {dom.u1() - dom.u0(), dom.v1() - dom.v0()};
        for (double x : {0.001, 0.005, 0.025, 0.125}) {
            const double du = x * ext[0] * (uv.x <= um ? 1.0 : -1.0);
            const double dv = x * ext[1] * (uv.y <= vm ? 1.0 : -1.0);
            Vers3d n1, n2;
            if (s.evalCore(Pt2d(uv.x + du, uv.y + dv), nullptr, &n1, nullptr, nullptr, nullptr, nullptr, nullptr) !=
                    stOk ||
                s.evalCore(Pt2d(uv.x - du, uv.y - dv), nullptr, &n2, nullptr, nullptr, nullptr, nullptr, nullptr) !=
                    stOk)
                continue;
            double sg = n1.x * n2.x + n1.y * n2.y + n1.z * n2.z < 0.0 ? -1.0 : 1.0;
            Vect3d m(n1.x + sg * n2.x, n1.y + sg * n2.y, n1.z + sg * n2.z);
            const double len = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
            if (len > 0.0) {
                n = Vers3d(m.x / len, m.y / len, m.z / len);
                res = stOk;
                break;
            }
        }
    }
    for (int i = busy.length() - 1; i >= 0; --i)
        if (busy[i] == &s) {
            busy.removeAt(i);
            break;
        }
    return res;
}

void minTanLens(const ParamSrf& s, float& lu, float& lv)
{
    lu = lv = 0.0f;
    if (s.isDomainInfinite())
        return;
    const Box2d d = s.domain();
    const bool skipU = (s.mask() & 0x28) != 0;
    const bool skipV = (s.mask() & 0x14) != 0;
    double mU = HUGE_VAL, MU = 0.0, mV = HUGE_VAL, MV = 0.0;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            const Pt2d uv(d.u0() + i * (d.u1() - d.u0()) / 6.0, d.v0() + j * (d.v1() - d.v0()) / 6.0);
            Vect3d su, sv;
            if (s.evalCore(uv, nullptr, nullptr, skipU ? nullptr : &su, skipV ? nullptr : &sv, nullptr, nullptr,
                           nullptr) != stOk)
                return;
            if (!skipU) {
                const double l = su.norm();
                mU = std::fmin(mU, l);
                MU = std::fmax(MU, l);
            }
            if (!skipV) {
                const double l = sv.norm();
                mV = std::fmin(mV, l);
                MV = std::fmax(MV, l);
            }
        }
    auto bound = [](double m, double M) {
        if (M == 0.0)
            return 0.0;
        const double b = std::fmin(m * m / M, m - 9.5367431640625e-7);
        return b > 0.0 ? b : 0.0;
    };
    if (!skipU)
        lu = static_cast<float>(bound(mU, MU));
    if (!skipV)
        lv = static_cast<float>(bound(mV, MV));
}
