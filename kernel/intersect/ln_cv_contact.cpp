#include "kernel/intersect/ln_cv_contact.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/vect2d.h"
#include "kernel/geom/param_cv2d.h"

namespace {

constexpr double kErB = 9.5367431640625e-07;
// Samples on each side of the contact, spaced quadratically so that the
// first ones lie close to it.
constexpr int kSideSamples = 48;

double larger(double a, double b) { return a > b ? a : b; }
int signOf(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

struct LineFrame {
    const Pt2d& L;
    const Vers2d& D;
    // Signed distance of q from the line (positive to the left of D).
    double across(const Pt2d& q) const { return D.x * (q.y - L.y) - D.y * (q.x - L.x); }
    double along(const Pt2d& q) const { return D.x * (q.x - L.x) + D.y * (q.y - L.y); }
    double across(const Vect2d& v) const { return D.x * v.y - D.y * v.x; }
};

// Bisection of the signed distance between ta (sign sa) and tb (the other
// sign) down to the parameter resolution; the root's point in q.
Status bisect(const ParamCv2d& cv, const LineFrame& ln, double ta, int sa, double tb, double& t, Pt2d& q)
{
    // Down to adjacent doubles: the pair's partner is a transversal crossing.
    for (int it = 0; it < 200; ++it) {
        const double tm = 0.5 * (ta + tb);
        if (tm == ta || tm == tb) break;
        if (cv.eval(tm, q) != stOk) return stNoConvergence;
        const double f = ln.across(q);
        if (f == 0.0) {
            t = tm;
            return stOk;
        }
        if (signOf(f) == sa) ta = tm;
        else tb = tm;
    }
    t = 0.5 * (ta + tb);
    return cv.eval(t, q) == stOk ? stOk : stNoConvergence;
}

} // namespace

Status intLnCvContact(const Pt2d& L, const Vers2d& D, const ParamCv2d& cv, const Pt2d& Q, const Vect2d& T,
                      const Vect2d& S, List<CC2Pt>& pts)
{
    if (pts.length() < 1) return stIntersFailed;
    const LineFrame ln{L, D};
    const double tr = pts[0].u[1];
    const bool bounded = !cv.isIntervInfinite();
    const double t0 = bounded ? cv.t0() : -DBL_MAX, t1 = bounded ? cv.t1() : DBL_MAX;
    const double w = bounded ? 0.1 * (t1 - t0) : 0.1 * (std::fabs(tr) + 1.0);
    const double tol = larger(larger(cv.error(), larger(Q.error(), L.error())),
                              (std::fabs(ln.across(Pt2d(0.0, 0.0))) + 1.0) * kErB);
    const double f0 = ln.across(Q), f1 = ln.across(T), f2 = ln.across(S);

    // Locally the distance from the line is f0 + f1 s + f2 s^2 / 2. A vertex
    // of that parabola on the far side of the line by more than the
    // tolerance means a second crossing close by: find it on the curve.
    if (f2 != 0.0) {
        const double sv = -f1 / f2;
        const double depth = f0 - 0.5 * f1 * f1 / f2;
        if (signOf(depth) == -signOf(f2) && std::fabs(depth) > tol && std::fabs(sv) <= w) {
            const double half = std::sqrt(-2.0 * depth / f2);
            const double sp = std::fabs(sv + half) >= std::fabs(sv - half) ? sv + half : sv - half;
            const double tv = tr + sv;
            Pt2d qv;
            if (tv > t0 && tv < t1) {
                if (cv.eval(tv, qv) != stOk) return stNoConvergence;
                const double fv = ln.across(qv);
                // The dip must be on the curve too, not only in its model.
                if (signOf(fv) == -signOf(f2) && std::fabs(fv) > tol) {
                    for (double k : {1.0, 1.5, 2.0, 3.0, 4.0}) {
                        double tb = tv + k * (sp - sv);
                        if (std::fabs(tb - tr) > w) break;
                        if (tb < t0) tb = t0;
                        if (tb > t1) tb = t1;
                        Pt2d qb;
                        if (cv.eval(tb, qb) != stOk) return stNoConvergence;
                        if (signOf(ln.across(qb)) == signOf(f2)) {
                            double tp;
                            Pt2d qp;
                            if (bisect(cv, ln, tv, signOf(fv), tb, tp, qp) != stOk) return stNoConvergence;
                            CC2Pt rec;
                            rec.pt = qp;
                            rec.u[0] = ln.along(qp);
                            rec.u[1] = tp;
                            rec.fl = ccCrossing;
                            pts.append(rec);
                            return stOk;
                        }
                        if (tb == t0 || tb == t1) break;
                    }
                }
            }
        }
    }

    // The side on which the curve lies just before and just after the
    // contact: the sign of the first sample that leaves the tolerance band.
    int side[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const double dir = k == 0 ? -1.0 : 1.0;
        for (int j = 1; j <= kSideSamples; ++j) {
            const double r = static_cast<double>(j) / kSideSamples;
            const double t = tr + dir * w * r * r;
            if (t < t0 || t > t1) break;
            Pt2d q;
            if (cv.eval(t, q) != stOk) return stNoConvergence;
            const double f = ln.across(q);
            if (std::fabs(f) > tol) {
                side[k] = signOf(f);
                break;
            }
        }
    }
    if (side[0] == 0 || side[1] == 0) return stIntersFailed;
    if (side[0] != side[1]) return stNoIntersection;
    // Both sides agree; a contact point clearly on the other side would be
    // a pair of crossings the model above did not resolve.
    if (std::fabs(f0) > tol && signOf(f0) != side[0]) return stIntersFailed;
    return stIntersOverlap;
}
