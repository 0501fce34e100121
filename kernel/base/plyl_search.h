// Coarse search for the places where two sampled polylines come close, the
// first step of intersecting two general curves (in the plane, in space or
// in a surface's parameter plane):
//  1. SegPairDist: the closest pair of points of two segments, parameters
//     clamped to [0, 1];
//  2. segBoxClip / findNearRuns: which segments of one polyline can come
//     near the other polyline's box, as runs of consecutive segments;
//  3. PlylPairSearch: for every pair of runs, the segment pairs whose
//     distance has a local minimum, as candidate records (PlylCand) that the
//     intersection code refines on the true curves.
// Segment k of a polyline joins its points k - 1 and k (k counts from 1).
#pragma once

#include <cstdint>
#include <memory>

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"

// Closest pair between segment A (A0 + s*u) and segment B (B0 + t*v) in DIM
// dimensions, with u = A1 - A0, v = B1 - B0, w = B0 - A0.
template <int DIM>
struct SegPairDist {
    SegPairDist(const double* A0, const double* A1, const double* B0, const double* B1);

    // d2 = |w + t*v - s*u|^2 with s and t.
    void set(double s_, double t_);
    // The same, only when the new distance is strictly smaller.
    void update(double s_, double t_);
    static double clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

    double d2, s, t;
    double u[DIM], v[DIM], w[DIM];
    double c, a, b, det; // v.v, u.u, u.v, a*c - b*b

private:
    double sqDist(double s_, double t_) const;
};

using SegPairDist2d = SegPairDist<2>;
using SegPairDist3d = SegPairDist<3>;

// A candidate pair of segments: the parameters of the closest pair, its
// squared distance, the angle measure g = det - a*c/4 (g >= 0 exactly when
// the segments cross at 30 to 150 degrees) and the two segment numbers.
struct PlylCand {
    double s = 0.0;
    double t = 0.0;
    double d2 = 0.0;
    double g = 0.0;
    std::int16_t i = 0;
    std::int16_t j = 0;
};

// Whether the segment S0-S1 meets the box; [lo, hi] receives the clipped
// parameter range on a hit. Touching counts as a hit.
bool segBoxClip(const Pt2d& S0, const Pt2d& S1, const Box2d& box, double& lo, double& hi);
bool segBoxClip(const PtUV& S0, const PtUV& S1, const Box2d& box, double& lo, double& hi);
bool segBoxClip(const Pt3d& S0, const Pt3d& S1, const Box3d& box, double& lo, double& hi);

// Appends to runs the (start, end) segment numbers, end exclusive, of the
// runs of segments of the n points that come near box (each segment tested
// against the box grown by half the longest segment so far). Unless keepEnds
// is set, the first and the last segment always form runs.
void findNearRuns(const Pt2d* points, const Box2d& box, int n, List<int>& runs, int keepEnds);
void findNearRuns(const PtUV* points, const Box2d& box, int n, List<int>& runs, int keepEnds);
void findNearRuns(const Pt3d* points, const Box3d& box, int n, List<int>& runs, int keepEnds);

// The search over two polylines (P is Pt2d, PtUV or Pt3d). The caller fills
// runsA and runsB with findNearRuns (A's points against B's box and back)
// before calling search.
template <class P>
class PlylPairSearch {
public:
    PlylPairSearch(const P* a, int na, const P* b, int nb) : pointA(a), pointB(b), nA(na), nB(nb) {}
    PlylPairSearch(const PlylPairSearch&) = delete;
    PlylPairSearch& operator=(const PlylPairSearch&) = delete;

    // The number of candidates found (also kept in count).
    int search();
    // Record k's positions along the two polylines, in segments from the
    // first point: (i + s - 1, j + t - 1).
    void candParams(int k, double out[2]) const;
    const PlylCand& cand(int k) const { return k < 8 ? inline_[k] : heap_[k - 8]; }

    int count = 0;
    int capacity = 8;
    const P* pointA;
    const P* pointB;
    List<int> runsA;
    List<int> runsB;
    int nA;
    int nB;

private:
    void append(const PlylCand& c);

    PlylCand inline_[8];
    std::unique_ptr<PlylCand[]> heap_; // records from the ninth on
};

extern template class PlylPairSearch<Pt2d>;
extern template class PlylPairSearch<PtUV>;
extern template class PlylPairSearch<Pt3d>;
