// The joints of a control-point curve at which it may have a corner: the
// interior knots of full multiplicity (where the curve is only position
// continuous), tested by the kind asked for. One body serves the planar and
// the space curves (CPntCv2d, CPntCv3d): their sharpJnts call it.
#pragma once

#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/interval.h"
#include "kernel/base/knots.h"
#include "kernel/geom/cv.h"

namespace sharp_joints_detail {

template <class V>
double maxAbs(const V& v)
{
    double m = 0.0;
    for (double x : {v.x, v.y})
        if (std::fabs(x) > m) m = std::fabs(x);
    if constexpr (requires { v.z; })
        if (std::fabs(v.z) > m) m = std::fabs(v.z);
    return m;
}

// Two directions whose angle is larger than about 8.1 degrees; opposite
// directions (a cusp) count as smooth.
template <class V>
bool directionsDiffer(const V& a, const V& b)
{
    const double la = a.norm(), lb = b.norm();
    if (la == 0.0 || lb == 0.0) return false;
    return std::fabs(dot(a, b)) / (la * lb) <= 0.99;
}

// The two first derivatives differ by more than the fine relative
// tolerance of the left one.
template <class V>
bool vectorsDiffer(const V& a, const V& b)
{
    const double tol = Zoda::epsP * (maxAbs(a) + 1.0);
    return (a - b).sqnorm() >= tol * tol;
}

} // namespace sharp_joints_detail

// Appends the joint numbers and parameters of the sharp joints of c, in
// increasing parameter order (kind 2: every interior joint value, parameters
// only). 20005 for a degenerate curve, 0 otherwise (nothing for a kind
// outside 0..3); a failing derivative evaluation is answered.
//
// C is CPntCv2d or CPntCv3d, P its point and V its vector type.
template <class C, class P, class V>
Status gkSharpJoints(const C& c, List<int>& joints, List<double>& params, SharpType type)
{
    using namespace sharp_joints_detail;
    if (c.isDegen()) return stNoSolution;
    if (type < shCorners || type > shC0Joints) return stOk;

    const int deg = c.n();
    Array<double> knots;
    c.getKnots(knots);
    const Interval range = c.interv();

    if (type == shAllJoints) {
        gkCPntJoints(deg, knots, params, 0, &range);
        return stOk;
    }

    List<int> candJoints, firstIdx;
    List<double> candPars;
    gkCPntGetSpigPar(deg, knots, candJoints, candPars, &range, &firstIdx);

    const bool derivTest = type == shCorners && c.isRational() && deg == 2;
    if (type == shC0Joints || (type == shCorners && !derivTest)) {
        for (int i = 0; i < candJoints.length(); ++i) {
            joints.append(candJoints[i]);
            params.append(candPars[i]);
        }
        return stOk;
    }

    Array<P> pts;
    c.getCtrlPts(pts);
    if (type == shTangent) {
        int cont = 0;
        c.getCont(cont, 1);
        if (cont == 0) {
            // A chain of Bezier pieces: the legs of the control polygon at
            // each junction tell the corners.
            const int narc = c.na();
            for (int k = 1; k < narc; ++k) {
                const int j = k * deg;
                if (j >= knots.length() || j + 1 >= pts.length()) break;
                const double x = knots[j];
                if (!greaterThan(x, range.t0())) continue;
                if (!lowerThan(x, range.t1())) break;
                if (directionsDiffer(V(pts[j] - pts[j - 1]), V(pts[j + 1] - pts[j]))) {
                    joints.append(k);
                    params.append(x);
                }
            }
            return stOk;
        }
    }

    if (candJoints.length() == 0) return stOk;
    const int nk = knots.length();
    auto knotAt = [&](int idx) { return knots[idx < 0 ? 0 : (idx >= nk ? nk - 1 : idx)]; };
    auto judge = [&](int i, const V& left, const V& right) {
        if (derivTest ? vectorsDiffer(left, right) : directionsDiffer(left, right)) {
            joints.append(candJoints[i]);
            params.append(candPars[i]);
        }
    };

    // Left and right first derivatives at each candidate: the evaluation
    // piece is pinned to the span left of the joint, then to the span right
    // of it (which stays pinned as the left span of the next candidate).
    if (c.setEvSpan((knotAt(firstIdx[0] - 1) + candPars[0]) / 2.0) != stOk) {
        // The caller holds a pinned piece of its own, which must stay: the
        // end derivatives of the two pieces come from their control legs
        // (the curve passes through the joint's control point).
        const Array<double>* w = c.data()->w;
        for (int i = 0; i < candJoints.length(); ++i) {
            const int f = firstIdx[i];
            const double u = candPars[i];
            if (f < 1 || f + 1 >= pts.length()) continue;
            const double wl = w ? (*w)[f - 1] / (*w)[f] : 1.0, wr = w ? (*w)[f + 1] / (*w)[f] : 1.0;
            const V left = V(pts[f] - pts[f - 1]) * (deg * wl / (u - knotAt(f - 1)));
            const V right = V(pts[f + 1] - pts[f]) * (deg * wr / (knotAt(f + deg) - u));
            judge(i, left, right);
        }
        return stOk;
    }
    for (int i = 0; i < candJoints.length(); ++i) {
        const double u = candPars[i];
        V left, right;
        // A joint whose derivatives cannot be evaluated cannot be judged:
        // the failure is answered rather than a verdict on unset vectors.
        Status st = c.evalCore(u, nullptr, &left, nullptr);
        c.unsetEvSpan();
        if (st != stOk) return st;
        c.setEvSpan((knotAt(deg + firstIdx[i]) + u) / 2.0);
        st = c.evalCore(u, nullptr, &right, nullptr);
        if (st != stOk) {
            c.unsetEvSpan();
            return st;
        }
        judge(i, left, right);
    }
    c.unsetEvSpan();
    return stOk;
}
