#include "kernel/solvers/cv_cv_guess.h"

#include <cfloat>
#include <vector>

#include "kernel/base/pt3d.h"
#include "kernel/geom/param_cv3d.h"

namespace {

struct Grid {
    double first, step;
    int count;
};

Grid gridOf(const ParamCv3d& c, int n)
{
    const double t0 = c.isIntervInfinite() ? -DBL_MAX : c.t0();
    const double t1 = c.isIntervInfinite() ? DBL_MAX : c.t1();
    const double L = t1 - t0;
    if (c.isClosed()) return {0.99 * t0 + 0.01 * t1, L / n, n};
    return {0.99 * t0 + 0.01 * t1, 0.98 * L / n, n + 1};
}

} // namespace

void cvCvGuess(double threshold, const ParamCv3d& c1, const ParamCv3d& c2, BiArray<double>& table, int n, int k,
               int& ok)
{
    ok = 0;
    // The counts come from the caller: keep to the table's room.
    if (table.cols() < 2) return;
    if (k > table.rows()) k = table.rows();
    if (n < 1 || k < 1) return;
    std::vector<double> best(static_cast<size_t>(k), 1.0e10);
    const Grid g1 = gridOf(c1, n), g2 = gridOf(c2, n);
    std::vector<Pt3d> q(static_cast<size_t>(g2.count));
    for (int j = 0; j < g2.count; ++j) c2.evalCore(g2.first + j * g2.step, &q[static_cast<size_t>(j)], nullptr, nullptr);
    for (int i = 0; i < g1.count; ++i) {
        const double u = g1.first + i * g1.step;
        Pt3d P;
        c1.evalCore(u, &P, nullptr, nullptr);
        double d = best[static_cast<size_t>(k - 1)];
        double bu = 0.0, bv = 0.0;
        bool found = false;
        for (int j = 0; j < g2.count; ++j) {
            const double dd = sqdist(P, q[static_cast<size_t>(j)]);
            if (dd < d) {
                d = dd;
                bu = u;
                bv = g2.first + j * g2.step;
                found = true;
            }
        }
        if (!found || !(d < best[static_cast<size_t>(k - 1)])) continue;
        int place = k - 1;
        while (place > 0 && best[static_cast<size_t>(place - 1)] > d) --place;
        for (int r = k - 1; r > place; --r) {
            best[static_cast<size_t>(r)] = best[static_cast<size_t>(r - 1)];
            table(r, 0) = table(r - 1, 0);
            table(r, 1) = table(r - 1, 1);
        }
        best[static_cast<size_t>(place)] = d;
        table(place, 0) = bu;
        table(place, 1) = bv;
    }
    ok = best[0] < threshold ? 1 : 0;
}
