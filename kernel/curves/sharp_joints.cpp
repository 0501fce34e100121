// The joints of a control-point curve at which it may have a corner: the
// interior knots of full multiplicity (where the curve is only position
// continuous), tested by the kind asked for.
#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/knots.h"

namespace {

// Two directions whose angle is larger than about 8.1 degrees; opposite
// directions (a cusp) count as smooth.
bool directionsDiffer(const Vect3d& a, const Vect3d& b)
{
    const double la = a.norm(), lb = b.norm();
    if (la == 0.0 || lb == 0.0) return false;
    return std::fabs(dot(a, b)) / (la * lb) <= 0.99;
}

// The two first derivatives differ by more than the fine relative
// tolerance of the left one.
bool vectorsDiffer(const Vect3d& a, const Vect3d& b)
{
    double m = std::fabs(a.x);
    if (std::fabs(a.y) > m) m = std::fabs(a.y);
    if (std::fabs(a.z) > m) m = std::fabs(a.z);
    const double tol = Zoda::epsP * (m + 1.0);
    return (a - b).sqnorm() >= tol * tol;
}

} // namespace

Status CPntCv3d::sharpJnts(List<int>& joints, List<double>& params, SharpType type) const
{
    if (isDegen()) return stNoSolution;
    if (type < shCorners || type > shC0Joints) return stOk;

    const int deg = n();
    Array<double> knots;
    getKnots(knots);
    const Interval range = interv();

    if (type == shAllJoints) {
        gkCPntJoints(deg, knots, params, 0, &range);
        return stOk;
    }

    List<int> candJoints, firstIdx;
    List<double> candPars;
    gkCPntGetSpigPar(deg, knots, candJoints, candPars, &range, &firstIdx);

    const bool derivTest = type == shCorners && isRational() && deg == 2;
    if (type == shC0Joints || (type == shCorners && !derivTest)) {
        for (int i = 0; i < candJoints.length(); ++i) {
            joints.append(candJoints[i]);
            params.append(candPars[i]);
        }
        return stOk;
    }

    if (type == shTangent) {
        int cont = 0;
        getCont(cont, 1);
        if (cont == 0) {
            // A chain of Bezier pieces: the legs of the control polygon at
            // each junction tell the corners.
            Array<Pt3d> pts;
            getCtrlPts(pts);
            const int narc = na();
            for (int k = 1; k < narc; ++k) {
                const int j = k * deg;
                if (j >= knots.length() || j + 1 >= pts.length()) break;
                const double x = knots[j];
                if (!greaterThan(x, range.t0())) continue;
                if (!lowerThan(x, range.t1())) break;
                if (directionsDiffer(pts[j] - pts[j - 1], pts[j + 1] - pts[j])) {
                    joints.append(k);
                    params.append(x);
                }
            }
            return stOk;
        }
    }

    // Left and right first derivatives at each candidate: the evaluation
    // piece is pinned to the span left of the joint, then to the span right
    // of it (which stays pinned as the left span of the next candidate).
    if (candJoints.length() == 0) return stOk;
    const int nk = knots.length();
    auto judge = [&](int i, const Vect3d& left, const Vect3d& right) {
        if (derivTest ? vectorsDiffer(left, right) : directionsDiffer(left, right)) {
            joints.append(candJoints[i]);
            params.append(candPars[i]);
        }
    };
    auto spanMiddle = [&](int idx, double u) { return (knots[idx < 0 ? 0 : (idx >= nk ? nk - 1 : idx)] + u) / 2.0; };
    if (setEvSpan(spanMiddle(firstIdx[0] - 1, candPars[0])) != stOk) {
        // The caller holds a pinned piece of its own, which must stay: the
        // two pieces at each joint are evaluated without pinning.
        for (int i = 0; i < candJoints.length(); ++i) {
            Vect3d left, right, left2, right2;
            Status st = leftRightDers(candPars[i], left, right, left2, right2, nullptr);
            if (st != stOk) return st;
            judge(i, left, right);
        }
        return stOk;
    }
    for (int i = 0; i < candJoints.length(); ++i) {
        const double u = candPars[i];
        Vect3d left, right;
        // A joint whose derivatives cannot be evaluated cannot be judged:
        // the failure is answered rather than a verdict on unset vectors.
        Status st = evalCore(u, nullptr, &left, nullptr);
        unsetEvSpan();
        if (st != stOk) return st;
        setEvSpan(spanMiddle(deg + firstIdx[i], u));
        st = evalCore(u, nullptr, &right, nullptr);
        if (st != stOk) {
            unsetEvSpan();
            return st;
        }
        judge(i, left, right);
    }
    unsetEvSpan();
    return stOk;
}
