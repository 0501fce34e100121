// Intervals, angular intervals and the range relations.
#include "kernel/base/interval.h"

#include <cmath>
#include <ostream>

#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;
// A full turn plus the coarse tolerance.
constexpr double ANG_LIMIT = TWO_PI + Zoda::erBP;
constexpr int MAX_TURNS = 101;

// An angle difference brought into [-tol, 2pi - tol): a difference within tol
// of a whole turn counts as none.
double offsetOnCircle(double d, double tol)
{
    d = std::fmod(d, TWO_PI);
    if (d < -tol)
        d += TWO_PI;
    if (d >= TWO_PI - tol)
        d -= TWO_PI;
    return d;
}

// Reads the What part and the two ends of a stored range.
Status loadEnds(What& w, Loader* l, double& t0, double& t1)
{
    if (w.What::operator()(l) != stOk)
        return stReadError;
    gkstream* in = LoaderP::from(l)->getstream();
    *in >> t0;
    *in >> t1;
    return in->good() ? stOk : stReadError;
}

} // namespace

// ---------------------------------------------------------------- Interval

Interval::Interval(Loader* l, Status& st) : t0_(0.0), t1_(1.0)
{
    st = loadEnds(*this, l, t0_, t1_);
}

int Interval::invariant() const { return What::invariant() && t0_ < t1_; }

void Interval::print(std::ostream& os) const
{
    What::print(os);
    os << "end0=" << t0_ << ", end1=" << t1_ << "\n";
}

Status Interval::store(Saver* s, int) const
{
    // The header flag is ignored: a range is always stored inside its holder.
    if (What::store(s, 0) != stOk)
        return stWriteError;
    gkstream* out = s->getstream();
    *out << t0_;
    *out << t1_;
    return out->good() ? stOk : stWriteError;
}

What* Interval::clone(int) const { return new Interval(t0_, t1_); }

int Interval::nearestEnd(double t) const { return std::fabs(t - t1_) < std::fabs(t - t0_) ? 1 : 0; }

void Interval::change(double a, double b)
{
    t0_ = a;
    t1_ = b;
}

int Interval::operator==(const Interval& o) const { return isCoinc(t0_, o.t0_) && isCoinc(t1_, o.t1_); }

int Interval::operator!=(const Interval& o) const { return !(*this == o); }

Status Interval::inters(const Interval& other, Interval* out) const
{
    const double tol = (1.0 + max(std::fabs(t0_), std::fabs(t1_), std::fabs(other.t0_), std::fabs(other.t1_))) * Zoda::epsP;
    if (!overlaps(other, tol))
        return stNoOverlap;
    out->change(max(t0_, other.t0_), t1_ < other.t1_ ? t1_ : other.t1_);
    return stOk;
}

GCompare Interval::compare(double a, double b, double tol) const
{
    const double d0 = a - t0_;
    const double d1 = b - t1_;
    const double e = b - t0_;
    const double f = a - t1_;
    if (d0 < tol) {
        if (d0 < -tol) {
            // B starts before A.
            if (e < tol)
                return e < -tol ? gcDisjoint : gcTouch;
            if (d1 < -tol)
                return gcOverlap;
            return d1 > tol ? gcInside : gcInsideTouch;
        }
        // B starts at A's start.
        if (d1 < -tol)
            return gcContainsTouch;
        return d1 > tol ? gcInsideTouch : gcEqual;
    }
    // B starts after A's start.
    if (f > -tol) {
        if (f > tol)
            return gcDisjoint;
        return d1 > tol ? gcTouch : gcContainsTouch;
    }
    if (d1 >= tol)
        return gcOverlap;
    return d1 < -tol ? gcContains : gcContainsTouch;
}

GCompare Interval::compare(const Interval& other, double tol) const { return compare(other.t0_, other.t1_, tol); }

int Interval::overlaps(double a, double b, double tol) const { return (t0_ - tol < b && t1_ + tol > a) ? 1 : 0; }

int Interval::overlaps(const Interval& other, double tol) const { return overlaps(other.t0_, other.t1_, tol); }

int Interval::contains(double t) const
{
    return (t0_ - (1.0 + std::fabs(t0_)) * Zoda::epsP <= t && t <= t1_ + (1.0 + std::fabs(t1_)) * Zoda::epsP) ? 1 : 0;
}

int Interval::contains(double t, double tol) const { return (t0_ - tol < t && t < t1_ + tol) ? 1 : 0; }

// ---------------------------------------------------------------- AngInterv

AngInterv::AngInterv() : Interval(0.0, TWO_PI) {}

AngInterv::AngInterv(double a, double b) : Interval(a, b) { adjustAngInterv(); }

AngInterv::AngInterv(const Interval& i) : Interval(i.t0(), i.t1()) { adjustAngInterv(); }

AngInterv::AngInterv(Loader* l, Status& st) : Interval(l, st) { adjustAngInterv(); }

void AngInterv::adjustAngInterv() { gkAdjAngInterv(t0_, t1_); }

int AngInterv::invariant() const { return Interval::invariant() && gkIsAngIntvOK(t0_, t1_); }

What* AngInterv::clone(int) const { return new AngInterv(*this); }

void AngInterv::change(double a, double b)
{
    Interval::change(a, b);
    adjustAngInterv();
}

int AngInterv::contains(double t, double tol) const
{
    if (t0_ - tol < t && t < t1_ + tol)
        return 1;
    const double turned = t > 0.0 ? t - TWO_PI : t + TWO_PI;
    return (t0_ - tol < turned && turned < t1_ + tol) ? 1 : 0;
}

int AngInterv::overlaps(double a, double b, double tol) const
{
    const AngInterv c(a, b);
    return (contains(c.t0_, tol) || contains(c.t1_, tol) || c.contains(t0_, tol) || c.contains(t1_, tol)) ? 1 : 0;
}

int AngInterv::overlaps(const AngInterv& other, double tol) const { return overlaps(other.t0_, other.t1_, tol); }

GCompare AngInterv::compare(double a, double b, double tol) const
{
    // The ranges are arcs of the circle: each is taken as its start plus its
    // length, and every position is measured from the other arc's start, so
    // that an arc running round past the other one is never mistaken for one
    // lying inside it.
    const AngInterv B(a, b);
    const double la = len();
    const double lb = B.len();
    const bool fullA = la >= TWO_PI - tol;
    const bool fullB = lb >= TWO_PI - tol;
    if (fullA || fullB) {
        if (fullA && fullB)
            return gcEqual;
        return fullA ? gcContains : gcInside;
    }
    const double sb = offsetOnCircle(B.t0_ - t0_, tol); // B's start seen from A's start
    const double sa = offsetOnCircle(t0_ - B.t0_, tol); // A's start seen from B's start
    const bool bInA = sb + lb <= la + tol;
    const bool aInB = sa + la <= lb + tol;
    if (bInA && aInB)
        return gcEqual;
    if (bInA)
        return gcContains;
    if (aInB)
        return gcInside;
    // B starts after A's end and ends before A starts again.
    if (sb > la + tol && sb + lb < TWO_PI - tol)
        return gcDisjoint;
    return gcOverlap;
}

GCompare AngInterv::compare(const AngInterv& other, double tol) const { return compare(other.t0_, other.t1_, tol); }

Status AngInterv::inters(const AngInterv& other, double tol, AngInterv** first, AngInterv** second) const
{
    if (!overlaps(other, tol))
        return stNoOverlap;
    *first = nullptr;
    *second = nullptr;
    // An end found inside the other range one turn away is taken in that
    // turn, so that a piece never spans more than its true extent.
    if (contains(other.t0_, tol)) {
        const double s = intoTurnOf(other.t0_, tol);
        if (other.contains(t1_, tol))
            *first = new AngInterv(s, t1_);
        else if (contains(other.t1_, tol))
            *first = new AngInterv(s, s + other.len());
    }
    if (other.contains(t0_, tol)) {
        if (contains(other.t1_, tol))
            *second = new AngInterv(t0_, intoTurnOf(other.t1_, tol));
        else if (other.contains(t1_, tol))
            *second = new AngInterv(t0_, t1_);
    }
    // A single piece is a partial answer: it is delivered (and owned by the
    // caller) but the result stays stNoOverlap, which callers test for.
    return (*first && *second) ? stOk : stNoOverlap;
}

double AngInterv::intoTurnOf(double t, double tol) const
{
    if (t0_ - tol < t && t < t1_ + tol)
        return t;
    return t > 0.0 ? t - TWO_PI : t + TWO_PI;
}

void AngInterv::complement()
{
    if (t0_ > 0.0)
        change(t1_ - TWO_PI, t0_);
    else
        change(t1_, t0_ + TWO_PI);
}

int AngInterv::nearestEnd(double t) const
{
    const double d0 = std::fabs(t - t0_);
    const double d1 = std::fabs(t - t1_);
    const double turned = t > 0.0 ? t - TWO_PI : t + TWO_PI;
    const double e0 = std::fabs(turned - t0_);
    const double e1 = std::fabs(turned - t1_);
    const double dmin = d0 < d1 ? d0 : d1;
    const double emin = e0 < e1 ? e0 : e1;
    if (dmin < emin)
        return d1 < d0 ? 1 : 0;
    return e1 < e0 ? 1 : 0;
}

// ---------------------------------------------------------------- free functions

TestTIntv gkTestTIntv(double t, double t0, double t1, double tol)
{
    const double m = 0.5 * (t0 + t1);
    if (m > t) {
        if (t - t0 > tol)
            return ttInside;
        if (t - t0 < -tol)
            return ttBefore;
        if (t - t1 < -tol)
            return ttAtStart;
        return ttAtBoth;
    }
    if (t - t1 > tol)
        return ttAfter;
    if (t - t1 < -tol)
        return ttInside;
    if (t - t0 > tol)
        return ttAtEnd;
    return ttAtBoth;
}

void gkAdjAngInterv(double& a, double& b)
{
    if (b > ANG_LIMIT) {
        for (int k = 0; k < MAX_TURNS && b > ANG_LIMIT; ++k) {
            a -= TWO_PI;
            b -= TWO_PI;
        }
    } else if (a < -ANG_LIMIT) {
        for (int k = 0; k < MAX_TURNS && a < -ANG_LIMIT; ++k) {
            a += TWO_PI;
            b += TWO_PI;
        }
    }
}

int gkIsAngIntvOK(double a, double b) { return (b - a < ANG_LIMIT && a > -ANG_LIMIT && b < ANG_LIMIT) ? 1 : 0; }

int gkIsAngIntvAdj(double a, double b) { return (b - a < ANG_LIMIT) ? 1 : 0; }
