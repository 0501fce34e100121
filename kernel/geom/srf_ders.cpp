// Derivatives of a parametric surface up to order four: the exact ones of
// evalCore, the others by central differences on a stencil of points whose
// step is a power of two near a thousandth of the domain.
#include <cmath>
#include <map>
#include <utility>

#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_srf.h"

namespace {

// Sources of the differences: the point and the derivatives evalCore gives.
enum Src { sP = 0, sU, sV, sUU, sVV, sUV, sCount };
// Difference operators.
enum Op { dU, dV, dUU, dVV, dUV, dUUU, dVVV, dUUV, dUVV, dUUUU, dVVVV, dUUUV, dUVVV, dUUVV };

struct Sample {
    Vect3d v[sCount];
};

} // namespace

Status ParamSrf::evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    int flags[11];
    hasApproxDers(flags);
    const Box2d dom = domain();
    auto stepOf = [](double extent) {
        int e = 0;
        std::frexp(0.001 * extent, &e);
        return std::ldexp(1.0, e);
    };
    const double hu = stepOf(dom.du()), hv = stepOf(dom.dv());
    bool exact[sCount] = {true, flags[0] == 0, flags[1] == 0, flags[2] == 0, flags[3] == 0, flags[4] == 0};

    std::map<std::pair<int, int>, Sample> cache;
    Status failed = stOk;
    auto F = [&](int src, int i, int j) -> Vect3d {
        auto key = std::make_pair(i, j);
        auto it = cache.find(key);
        if (it == cache.end()) {
            Sample s;
            Pt3d q;
            const Status st = evalCore(Pt2d(uv.x + i * hu, uv.y + j * hv), &q, nullptr, exact[sU] ? &s.v[sU] : nullptr,
                                       exact[sV] ? &s.v[sV] : nullptr, exact[sUU] ? &s.v[sUU] : nullptr,
                                       exact[sVV] ? &s.v[sVV] : nullptr, exact[sUV] ? &s.v[sUV] : nullptr);
            if (st != stOk && failed == stOk) failed = st;
            s.v[sP] = Vect3d(q.x, q.y, q.z);
            it = cache.emplace(key, s).first;
        }
        return it->second.v[src];
    };
    auto comb = [&](int src, std::initializer_list<std::pair<std::pair<int, int>, double>> terms, double den) {
        Vect3d r(0, 0, 0);
        for (const auto& t : terms) {
            const Vect3d f = F(src, t.first.first, t.first.second);
            r = Vect3d(r.x + t.second * f.x, r.y + t.second * f.y, r.z + t.second * f.z);
        }
        return Vect3d(r.x / den, r.y / den, r.z / den);
    };
    auto apply = [&](Op op, int src) -> Vect3d {
        switch (op) {
        case dU: return comb(src, {{{1, 0}, 1}, {{-1, 0}, -1}}, 2 * hu);
        case dV: return comb(src, {{{0, 1}, 1}, {{0, -1}, -1}}, 2 * hv);
        case dUU: return comb(src, {{{1, 0}, 1}, {{0, 0}, -2}, {{-1, 0}, 1}}, hu * hu);
        case dVV: return comb(src, {{{0, 1}, 1}, {{0, 0}, -2}, {{0, -1}, 1}}, hv * hv);
        case dUV: return comb(src, {{{1, 1}, 1}, {{-1, 1}, -1}, {{1, -1}, -1}, {{-1, -1}, 1}}, 4 * hu * hv);
        case dUUU: return comb(src, {{{2, 0}, 1}, {{1, 0}, -2}, {{-1, 0}, 2}, {{-2, 0}, -1}}, 2 * hu * hu * hu);
        case dVVV: return comb(src, {{{0, 2}, 1}, {{0, 1}, -2}, {{0, -1}, 2}, {{0, -2}, -1}}, 2 * hv * hv * hv);
        case dUUV:
            return comb(src, {{{1, 1}, 1}, {{0, 1}, -2}, {{-1, 1}, 1}, {{1, -1}, -1}, {{0, -1}, 2}, {{-1, -1}, -1}},
                        2 * hu * hu * hv);
        case dUVV:
            return comb(src, {{{1, 1}, 1}, {{1, 0}, -2}, {{1, -1}, 1}, {{-1, 1}, -1}, {{-1, 0}, 2}, {{-1, -1}, -1}},
                        2 * hu * hv * hv);
        case dUUUU:
            return comb(src,
                        {{{3, 0}, 1}, {{2, 0}, -2}, {{1, 0}, -1}, {{0, 0}, 4}, {{-1, 0}, -1}, {{-2, 0}, -2}, {{-3, 0}, 1}},
                        4 * std::pow(hu, 4));
        case dVVVV:
            return comb(src,
                        {{{0, 3}, 1}, {{0, 2}, -2}, {{0, 1}, -1}, {{0, 0}, 4}, {{0, -1}, -1}, {{0, -2}, -2}, {{0, -3}, 1}},
                        4 * std::pow(hv, 4));
        case dUUUV:
            return comb(src,
                        {{{2, 1}, 1}, {{1, 1}, -2}, {{-1, 1}, 2}, {{-2, 1}, -1}, {{2, -1}, -1}, {{1, -1}, 2}, {{-1, -1}, -2},
                         {{-2, -1}, 1}},
                        4 * hu * hu * hu * hv);
        case dUVVV:
            return comb(src,
                        {{{1, 2}, 1}, {{1, 1}, -2}, {{1, -1}, 2}, {{1, -2}, -1}, {{-1, 2}, -1}, {{-1, 1}, 2}, {{-1, -1}, -2},
                         {{-1, -2}, 1}},
                        4 * hu * hv * hv * hv);
        case dUUVV:
            return comb(src,
                        {{{2, 1}, 1}, {{2, 0}, -2}, {{2, -1}, 1}, {{0, 1}, -2}, {{0, 0}, 4}, {{0, -1}, -2}, {{-2, 1}, 1},
                         {{-2, 0}, -2}, {{-2, -1}, 1}},
                        4 * hu * hu * hv * hv);
        }
        return Vect3d(0, 0, 0);
    };
    // The first source of a row that evalCore gives exactly.
    auto pick = [&](std::initializer_list<std::pair<Op, int>> row) {
        for (const auto& c : row)
            if (exact[c.second]) return apply(c.first, c.second);
        return Vect3d(0, 0, 0);
    };

    // The centre: the point and every exact derivative up to order two.
    Vect3d su, sv, suu, svv, suv;
    Status st = evalCore(uv, &P, nullptr, exact[sU] ? &su : nullptr, exact[sV] ? &sv : nullptr,
                         exact[sUU] ? &suu : nullptr, exact[sVV] ? &svv : nullptr, exact[sUV] ? &suv : nullptr);
    if (st != stOk) return st;
    Sample c;
    c.v[sP] = Vect3d(P.x, P.y, P.z);
    c.v[sU] = su;
    c.v[sV] = sv;
    c.v[sUU] = suu;
    c.v[sVV] = svv;
    c.v[sUV] = suv;
    cache.emplace(std::make_pair(0, 0), c);

    if (d1 || d2 || d3 || d4) {
        if (!exact[sU]) su = pick({{dU, sP}});
        if (!exact[sV]) sv = pick({{dV, sP}});
        if (d1) {
            d1[0] = su;
            d1[1] = sv;
        }
    }
    if (d2) {
        d2[0] = exact[sUU] ? suu : pick({{dU, sU}, {dUU, sP}});
        d2[1] = exact[sUV] ? suv : pick({{dV, sU}, {dU, sV}, {dUV, sP}});
        d2[2] = exact[sVV] ? svv : pick({{dV, sV}, {dVV, sP}});
    }
    if (d3) {
        d3[0] = pick({{dU, sUU}, {dUU, sU}, {dUUU, sP}});
        d3[1] = pick({{dV, sUU}, {dU, sUV}, {dUV, sU}, {dUU, sV}, {dUUV, sP}});
        d3[2] = pick({{dU, sVV}, {dV, sUV}, {dUV, sV}, {dVV, sU}, {dUVV, sP}});
        d3[3] = pick({{dV, sVV}, {dVV, sV}, {dVVV, sP}});
    }
    if (d4) {
        d4[0] = pick({{dUU, sUU}, {dUUU, sU}, {dUUUU, sP}});
        d4[1] = pick({{dUV, sUU}, {dUU, sUV}, {dUUV, sU}, {dUUU, sV}, {dUUUV, sP}});
        d4[2] = pick({{dVV, sUU}, {dUU, sVV}, {dUV, sUV}, {dUVV, sU}, {dUUV, sV}, {dUUVV, sP}});
        d4[3] = pick({{dUV, sVV}, {dVV, sUV}, {dUVV, sV}, {dVVV, sU}, {dUVVV, sP}});
        d4[4] = pick({{dVV, sVV}, {dVVV, sV}, {dVVVV, sP}});
    }
    return failed;
}
