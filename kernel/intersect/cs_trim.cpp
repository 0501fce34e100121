// The pieces of a curve lying on a surface that are inside the surface's
// trimmed domain: the curve is sampled, each sample's foot classified
// against the domain, and every change between inside and outside located
// by bisection.
#include <cmath>
#include <vector>

#include "kernel/base/ps_pt.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cs_inters.h"
#include "kernel/surfaces/point_in_loop.h"

namespace {

struct Trimmer {
    const ParamCv3d& cv;
    const ParamSrf& s;
    int bndMode;

    // The foot of the curve point at t and whether it counts as inside. A
    // failed evaluation, projection or domain test counts as outside.
    bool at(double t, const PtUV* guess, CSIPt& p) const
    {
        p = CSIPt(&s);
        p.t = t;
        Pt3d P;
        if (cv.evalCore(t, &P, nullptr, nullptr) != stOk) return false;
        PSPt f(&s);
        SrfUVN fr;
        const Status st = s.proj(P, f, fr, guess, psmExtended);
        if (st != stOk && st != 9002) return false;
        p.copyPSPt(f);
        UVInData d;
        if (s.testIn(p.uv, d) != stOk) return false;
        return d.pos == uvInside || (bndMode == 0 && d.pos == uvOnBorder);
    }

    // The change between a (inside = ina) and b, by bisection; the point on
    // the inside side.
    CSIPt change(double a, double b, bool ina, const CSIPt& pa, const CSIPt& pb) const
    {
        CSIPt in = ina ? pa : pb;
        for (int k = 0; k < 50 && std::fabs(b - a) > 1e-14 * (1.0 + std::fabs(a)); ++k) {
            const double m = 0.5 * (a + b);
            CSIPt pm;
            const bool im = at(m, &in.uv, pm);
            if (im == ina) {
                a = m;
                if (im) in = pm;
            } else {
                b = m;
                if (im) in = pm;
            }
        }
        return in;
    }
};

} // namespace

Status gkCSITrim(const ParamCv3d& cv, const ParamSrf& srf, int bndMode, List<CSIPt>& out, int append)
{
    if (!append) out.clear();
    if (cv.isIntervInfinite()) return stIntersFailed;
    const Trimmer tr{cv, srf, bndMode};
    const int n = 64;
    const double t0 = cv.t0(), t1 = cv.t1();
    std::vector<CSIPt> pts(n + 1);
    std::vector<char> in(n + 1);
    for (int k = 0; k <= n; ++k)
        in[static_cast<size_t>(k)] = tr.at(k == n ? t1 : t0 + (t1 - t0) * k / n,
                                           k ? &pts[static_cast<size_t>(k - 1)].uv : nullptr,
                                           pts[static_cast<size_t>(k)]);
    const int before = out.length();
    int k = 0;
    while (k <= n) {
        if (!in[static_cast<size_t>(k)]) {
            ++k;
            continue;
        }
        CSIPt start = pts[static_cast<size_t>(k)];
        if (k > 0)
            start = tr.change(pts[static_cast<size_t>(k)].t, pts[static_cast<size_t>(k - 1)].t, true,
                              pts[static_cast<size_t>(k)], pts[static_cast<size_t>(k - 1)]);
        int j = k;
        while (j < n && in[static_cast<size_t>(j + 1)]) ++j;
        CSIPt end = pts[static_cast<size_t>(j)];
        if (j < n)
            end = tr.change(pts[static_cast<size_t>(j)].t, pts[static_cast<size_t>(j + 1)].t, true,
                            pts[static_cast<size_t>(j)], pts[static_cast<size_t>(j + 1)]);
        start.fl = 2;
        end.fl = 3;
        out.append(start);
        out.append(end);
        k = j + 1;
    }
    return out.length() > before ? stOk : stIntersFailed;
}
