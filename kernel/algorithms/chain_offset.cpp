#include "kernel/algorithms/chain_offset.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/base/cc_pt.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double endInSense(const ParamCv3d* c, int sense) { return !c ? -1.0 : (sense == 1 ? c->t1() : c->t0()); }
double startInSense(const ParamCv3d* c, int sense) { return !c ? -1.0 : (sense == 1 ? c->t0() : c->t1()); }

} // namespace

Status gkOffsFil(short closed, double d, PList<ParamCv3d*>& cvs, PList<ParamCv3d*>& offs, const Vers3d& N,
                 const Array<Pt3d>& vertices, const Array<int>& senses, const Array<double>& angles,
                 List<double>& ends, List<double>& starts)
{
    const int nc = cvs.length();
    const int nv = closed ? nc : nc - 1;
    if (offs.length() != nc || vertices.length() < nv || senses.length() < nc || angles.length() < nv)
        return stFailure;
    const double s = d > 0.0 ? 1.0 : -1.0;
    int r = 0;
    for (int i = 0; i < nv; ++i) {
        const int k = i + r;
        const int kn = k + 1 < offs.length() ? k + 1 : 0;
        const int sense = senses[i], nextSense = senses[(i + 1) % nc];
        ParamCv3d* ok = offs[k];
        ParamCv3d* on = offs[kn];
        const double tol = std::max(cvs[k] ? static_cast<double>(cvs[k]->error()) : 0.0,
                                    cvs[kn] ? static_cast<double>(cvs[kn]->error()) : 9.5367431640625e-07);
        const double angTol = tol / std::fabs(d);
        if (!ok || !on) {
            ends.append(endInSense(ok, sense));
            starts.append(startInSense(on, nextSense));
            continue;
        }
        const double A = s * angles[i];
        if (std::fabs(A) < angTol)
            continue;
        if (A < 0.0) {
            List<CC3Pt> pts;
            if (ccInters(*ok, *on, 1, pts) != stOk || pts.length() == 0)
                return stFailure;
            std::vector<CC3Pt> v;
            for (int q = 0; q < pts.length(); ++q)
                v.push_back(pts[q]);
            std::sort(v.begin(), v.end(), [](const CC3Pt& a, const CC3Pt& b) { return a.u[0] > b.u[0]; });
            ends.append(sense == 1 ? v.back().u[0] : v.front().u[0]);
            starts.append(nextSense == 1 ? v.back().u[1] : v.front().u[1]);
            continue;
        }
        const double endK = endInSense(ok, sense);
        ends.append(endK);
        starts.append(on->t0());
        Pt3d E;
        if (ok->eval(endK, E) != stOk)
            return stFailure;
        const Pt3d& V = vertices[i];
        Vers3d X, Y;
        Vect3d x;
        if (unit(E - V, x) != stOk)
            return stFailure;
        X = Vers3d(x);
        Y = Vers3d(cross(N, X));
        const double a = angles[i];
        double lo, hi;
        if (a > 0.0) {
            lo = 0.0;
            hi = a;
            if (a > 2.0 * kPi) {
                lo = -2.0 * kPi;
                hi = a - 2.0 * kPi;
            }
        } else {
            lo = a + 2.0 * kPi;
            hi = 2.0 * kPi;
            if (a + 2.0 * kPi < -2.0 * kPi) {
                lo = a + 4.0 * kPi;
                hi = 4.0 * kPi;
            }
        }
        if (hi - lo < angTol || hi - lo < Zoda::epsP)
            continue;
        ParamCv3d* arc = new Arc3d(V, std::fabs(d), X, Y, lo, hi, tol);
        offs.insert(k + 1, arc);
        cvs.insert(k + 1, nullptr);
        ends.append(1.0);
        starts.append(sense == 1 ? on->t0() : on->t1());
        ++r;
    }
    return stOk;
}

namespace {

double lo3(const ParamCv3d& c) { return c.isIntervInfinite() ? -DBL_MAX : c.t0(); }
double hi3(const ParamCv3d& c) { return c.isIntervInfinite() ? DBL_MAX : c.t1(); }

double linMap(double x, double a0, double a1, double b0, double b1) { return (b1 * (x - a0) + b0 * (a1 - x)) / (a1 - a0); }

} // namespace

double gkMapOrProj(double t, const Pt2d& p, const ParamCv2d& c2, const ParamCv3d& c3, int project, int* st)
{
    const double guess = linMap(t, c2.t0(), c2.t1(), lo3(c3), hi3(c3));
    if (!project)
        return guess;
    const Pt3d P(p.x, p.y, 0.0, p.error());
    Pt3d Q;
    double res = guess;
    if (!c3.isDerivedFrom(clArc3d)) {
        if (c3.projDirGue(P, Vers3d::WorldZ(), guess, Q, res) != stOk)
            res = guess;
        return res;
    }
    if (c3.projDir(P, Vers3d::WorldZ(), Q, res, 1) == stOk)
        return res;
    if (!st)
        return t;
    const Arc3d& arc = static_cast<const Arc3d&>(c3);
    const PlaneData pl(arc.center(1), arc.versk(1), arc.error());
    Pt3d R;
    if (pl.projDir(P, Vers3d::WorldZ(), R) != stOk) {
        *st = -1;
        return 0.0;
    }
    arc.proj(R, res, Q, 1, 0);
    *st = 0;
    return res;
}

double gkMapOrProj(double t, const Pt3d& p, const ParamCv3d& c3, const ParamCv2d& c2, int project)
{
    const double guess = linMap(t, lo3(c3), hi3(c3), c2.t0(), c2.t1());
    if (!project)
        return guess;
    const Pt2d P(p.x, p.y, p.error());
    Pt2d Q;
    double res = guess;
    if (!c3.isDerivedFrom(clArc3d)) {
        if (c2.projGue(P, guess, Q, res) != stOk)
            res = guess;
        return res;
    }
    if (c2.proj(P, res, Q, 1, 0) != stOk)
        return t;
    return res;
}
