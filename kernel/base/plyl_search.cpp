// Closest approach of two polylines: segment pairs, box clipping, runs and
// the candidate search.
#include "kernel/base/plyl_search.h"

#include <cmath>
#include <vector>

namespace {

constexpr double ZEPS = 2.220446049250313e-12;
constexpr double BIG = 1.7976931348623157e308;

template <int DIM>
double dotn(const double* x, const double* y)
{
    double r = 0.0;
    for (int k = 0; k < DIM; ++k)
        r += x[k] * y[k];
    return r;
}

// Coordinates of the three point types.
inline void coords(const Pt2d& p, double* c)
{
    c[0] = p.x;
    c[1] = p.y;
}
inline void coords(const PtUV& p, double* c)
{
    c[0] = p.u();
    c[1] = p.v();
}
inline void coords(const Pt3d& p, double* c)
{
    c[0] = p.x;
    c[1] = p.y;
    c[2] = p.z;
}

template <class P> struct Dim;
template <> struct Dim<Pt2d> { static constexpr int value = 2; using Box = Box2d; };
template <> struct Dim<PtUV> { static constexpr int value = 2; using Box = Box2d; };
template <> struct Dim<Pt3d> { static constexpr int value = 3; using Box = Box3d; };

// Parametric slab clipping of S0 + r*(S1 - S0), r in [0, 1], against the
// box whose bounds b hold (lower, upper) per axis.
template <int DIM>
bool clipSlabs(const double* s0, const double* s1, const double* b, double& lo, double& hi)
{
    double tl = 0.0, th = 1.0;
    for (int k = 0; k < DIM; ++k) {
        const double D = s1[k] - s0[k];
        const double low = b[2 * k] - s0[k];      // the low bound seen from S0
        const double high = b[2 * k + 1] - s0[k]; // the high bound seen from S0
        if (D == 0.0) {
            // Parallel to the slab: outside misses, inside is unconstrained.
            if (low > 0.0 || high < 0.0)
                return false;
            continue;
        }
        if (low > 0.0) {
            // Starts below the slab: must reach its low bound going up.
            if (D < low)
                return false;
            const double enter = low / D;
            if (enter > tl)
                tl = enter;
        } else if (high < 0.0) {
            // Starts above the slab: must reach its high bound going down.
            if (D > high)
                return false;
            const double enter = high / D;
            if (enter > tl)
                tl = enter;
        }
        if (D > 0.0 && D > high) {
            const double exit = high / D;
            if (exit < th)
                th = exit;
        } else if (D < 0.0 && D < low) {
            const double exit = low / D;
            if (exit < th)
                th = exit;
        }
        if (tl > th)
            return false;
    }
    lo = tl;
    hi = th;
    return true;
}

template <class P, class B>
bool segBoxClipT(const P& S0, const P& S1, const B& box, double& lo, double& hi)
{
    constexpr int DIM = Dim<P>::value;
    double a[DIM], b[DIM], bounds[2 * DIM];
    coords(S0, a);
    coords(S1, b);
    box.get(bounds);
    return clipSlabs<DIM>(a, b, bounds, lo, hi);
}

template <class P, class B>
void findNearRunsT(const P* points, const B& box, int n, List<int>& runs, int keepEnds)
{
    constexpr int DIM = Dim<P>::value;
    bool inRun = false;
    int first = 1;
    if (!keepEnds) {
        runs.append(1); // segment 1 always starts a run
        inRun = true;
        first = 2;
    }
    double m = 0.0;
    for (int k = first; k <= n - 1; ++k) {
        double a[DIM], b[DIM];
        coords(points[k - 1], a);
        coords(points[k], b);
        double d[DIM];
        for (int q = 0; q < DIM; ++q)
            d[q] = b[q] - a[q];
        const double half = 0.5 * std::sqrt(dotn<DIM>(d, d));
        if (half > m)
            m = half;
        B grown(box);
        grown += m;
        double lo, hi;
        const bool hit = segBoxClipT(points[k - 1], points[k], grown, lo, hi);
        if (hit && !inRun) {
            runs.append(k);
            inRun = true;
        } else if (!hit && inRun) {
            runs.append(k); // the run ends before segment k
            inRun = false;
        }
    }
    if (inRun) {
        runs.append(n);
    } else if (!keepEnds) {
        runs.append(n - 1); // the last segment forms a run
        runs.append(n);
    }
}

} // namespace

// ---------------------------------------------------------------- SegPairDist

template <int DIM>
SegPairDist<DIM>::SegPairDist(const double* A0, const double* A1, const double* B0, const double* B1)
    : d2(BIG), s(0.0), t(0.0)
{
    for (int k = 0; k < DIM; ++k) {
        u[k] = A1[k] - A0[k];
        v[k] = B1[k] - B0[k];
        w[k] = B0[k] - A0[k];
    }
    c = dotn<DIM>(v, v);
    a = dotn<DIM>(u, u);
    b = dotn<DIM>(u, v);
    det = a * c - b * b;
    const double d = dotn<DIM>(u, w);
    const double e = dotn<DIM>(v, w);

    if (std::fabs(det) < ZEPS) {
        // Parallel or degenerate: the ends of the shorter segment against
        // the longer one.
        d2 = BIG;
        if (c > a) {
            if (std::fabs(c) < ZEPS) {
                set(0.0, 0.0);
            } else {
                const double t0 = -e / c;
                if (t0 >= 0.0 && t0 <= 1.0) {
                    set(0.0, t0);
                } else {
                    update(0.0, clamp01(t0));
                    update(1.0, clamp01(t0 + b / c));
                }
            }
        } else {
            if (std::fabs(a) < ZEPS) {
                set(0.0, 0.0);
            } else {
                const double s0 = d / a;
                if (s0 >= 0.0 && s0 <= 1.0) {
                    set(s0, 0.0);
                } else {
                    update(clamp01(s0), 0.0);
                    update(clamp01(s0 + b / a), 1.0);
                }
            }
        }
        return;
    }

    const double r = 1.0 / det;
    const double ss = (d * c - e * b) * r;
    const double ts = (d * b - e * a) * r;
    const bool sIn = ss >= 0.0 && ss <= 1.0;
    const bool tIn = ts >= 0.0 && ts <= 1.0;
    if (sIn && tIn) {
        set(ss, ts);
        return;
    }
    if (!sIn) {
        const double s0 = ss < 0.0 ? 0.0 : 1.0;
        const double t0 = (s0 * b - e) / c;
        if (t0 >= 0.0 && t0 <= 1.0) {
            set(s0, t0);
            return;
        }
        if (t0 < 0.0 && ts >= 0.0) {
            set(s0, 0.0);
            return;
        }
        if (t0 > 1.0 && ts <= 1.0) {
            set(s0, 1.0);
            return;
        }
    }
    // The best point of A against the nearer end of B.
    const double t1 = ts < 0.0 ? 0.0 : 1.0;
    set(clamp01((d + t1 * b) / a), t1);
}

template <int DIM>
double SegPairDist<DIM>::sqDist(double s_, double t_) const
{
    double r[DIM];
    for (int k = 0; k < DIM; ++k)
        r[k] = t_ * v[k] + w[k] - s_ * u[k];
    return dotn<DIM>(r, r);
}

template <int DIM>
void SegPairDist<DIM>::set(double s_, double t_)
{
    d2 = sqDist(s_, t_);
    s = s_;
    t = t_;
}

template <int DIM>
void SegPairDist<DIM>::update(double s_, double t_)
{
    const double n = sqDist(s_, t_);
    if (n < d2) {
        d2 = n;
        s = s_;
        t = t_;
    }
}

template struct SegPairDist<2>;
template struct SegPairDist<3>;

// ---------------------------------------------------------------- clipping and runs

bool segBoxClip(const Pt2d& S0, const Pt2d& S1, const Box2d& box, double& lo, double& hi)
{
    return segBoxClipT(S0, S1, box, lo, hi);
}

bool segBoxClip(const PtUV& S0, const PtUV& S1, const Box2d& box, double& lo, double& hi)
{
    return segBoxClipT(S0, S1, box, lo, hi);
}

bool segBoxClip(const Pt3d& S0, const Pt3d& S1, const Box3d& box, double& lo, double& hi)
{
    return segBoxClipT(S0, S1, box, lo, hi);
}

void findNearRuns(const Pt2d* points, const Box2d& box, int n, List<int>& runs, int keepEnds)
{
    findNearRunsT(points, box, n, runs, keepEnds);
}

void findNearRuns(const PtUV* points, const Box2d& box, int n, List<int>& runs, int keepEnds)
{
    findNearRunsT(points, box, n, runs, keepEnds);
}

void findNearRuns(const Pt3d* points, const Box3d& box, int n, List<int>& runs, int keepEnds)
{
    findNearRunsT(points, box, n, runs, keepEnds);
}

// ---------------------------------------------------------------- PlylPairSearch

template <class P>
void PlylPairSearch<P>::append(const PlylCand& c)
{
    if (count == capacity) {
        capacity *= 2;
        std::unique_ptr<PlylCand[]> grown(new PlylCand[capacity - 8]);
        for (int k = 8; k < count; ++k)
            grown[k - 8] = heap_[k - 8];
        heap_ = std::move(grown);
    }
    if (count < 8)
        inline_[count] = c;
    else
        heap_[count - 8] = c;
    ++count;
}

template <class P>
void PlylPairSearch<P>::candParams(int k, double out[2]) const
{
    const PlylCand& c = cand(k);
    out[0] = c.i + c.s - 1.0;
    out[1] = c.j + c.t - 1.0;
}

template <class P>
int PlylPairSearch<P>::search()
{
    constexpr int DIM = Dim<P>::value;
    if (runsA.len == 0 || runsB.len == 0)
        return 0;
    // Runs come in (start, end) pairs; a damaged list with an odd length or
    // bounds outside the polylines yields nothing rather than a bad read.
    if (runsA.len % 2 != 0 || runsB.len % 2 != 0)
        return count;
    int lastEndB = 0;
    for (int r = 0; r + 1 < runsB.len; r += 2) {
        if (runsB[r] < 1 || runsB[r + 1] > nB || runsB[r] > runsB[r + 1])
            return count;
        if (runsB[r + 1] > lastEndB)
            lastEndB = runsB[r + 1];
    }
    for (int r = 0; r + 1 < runsA.len; r += 2)
        if (runsA[r] < 1 || runsA[r + 1] > nA || runsA[r] > runsA[r + 1])
            return count;

    std::vector<PlylCand> T(lastEndB + 1);
    const double errA = pointA[0].error();
    const double errB = pointB[0].error();
    const double half = 0.5 * (errA > errB ? errA : errB);
    const double thr = half * half;

    int stateA = 1, stateB = 1;
    PlylCand pendA, pendB;
    for (int ra = 0; ra + 1 < runsA.len; ra += 2) {
        const int a0 = runsA[ra], a1 = runsA[ra + 1];
        for (int rb = 0; rb + 1 < runsB.len; rb += 2) {
            const int b0 = runsB[rb], b1 = runsB[rb + 1];
            for (int j = b0; j < b1; ++j)
                T[j].d2 = BIG;

            // Along A: the best pair of each A segment, appended where the
            // distance has a local minimum or is below the threshold.
            double prev = BIG;
            for (int i = a0; i < a1; ++i) {
                double best = BIG;
                PlylCand R;
                double A0[DIM], A1[DIM];
                coords(pointA[i - 1], A0);
                coords(pointA[i], A1);
                for (int j = b0; j < b1; ++j) {
                    double B0[DIM], B1[DIM];
                    coords(pointB[j - 1], B0);
                    coords(pointB[j], B1);
                    const SegPairDist<DIM> sp(A0, A1, B0, B1);
                    PlylCand rec;
                    rec.s = sp.s;
                    rec.t = sp.t;
                    rec.d2 = sp.d2;
                    rec.g = sp.det - sp.a * sp.c / 4.0;
                    rec.i = static_cast<std::int16_t>(i);
                    rec.j = static_cast<std::int16_t>(j);
                    if (rec.d2 < best) {
                        best = rec.d2;
                        R = rec;
                    }
                    if (rec.d2 < T[j].d2)
                        T[j] = rec;
                }
                if (best < thr) {
                    if (stateA >= 2 && R.g < 0.0) {
                        pendA = R;
                        stateA = 3;
                    } else {
                        append(R);
                        T[R.j].d2 = -1.0;
                        stateA = 2;
                    }
                } else if (best < prev) {
                    pendA = R; // still falling
                    stateA = 0;
                } else {
                    if (stateA == 0 || stateA == 3) {
                        append(pendA);
                        T[pendA.j].d2 = -1.0;
                    }
                    stateA = 1;
                }
                prev = best;
            }
            if (stateA == 0 || stateA == 3) {
                append(pendA);
                T[pendA.j].d2 = -1.0;
                stateA = 1;
            }

            // Along B over the table; entries taken on the A pass are marked
            // with a negative distance and not appended again.
            double L = BIG;
            for (int j = b0; j < b1; ++j) {
                const double O = T[j].d2;
                if (O < thr) {
                    if (stateB >= 2 && T[j].g < 0.0) {
                        pendB = T[j];
                        stateB = 3;
                    } else {
                        if (O >= 0.0)
                            append(T[j]);
                        stateB = 2;
                    }
                } else if (L > O) {
                    pendB = T[j];
                    stateB = 0;
                } else {
                    if ((stateB == 0 || stateB == 3) && pendB.d2 >= 0.0)
                        append(pendB);
                    stateB = 1;
                }
                L = O;
            }
            if (stateB == 0 || stateB == 3) {
                if (pendB.d2 >= 0.0)
                    append(pendB);
                stateA = 1; // stateB keeps its value
            }
        }
    }
    return count;
}

template class PlylPairSearch<Pt2d>;
template class PlylPairSearch<PtUV>;
template class PlylPairSearch<Pt3d>;
