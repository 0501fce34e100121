// Parameter ranges: Interval (a closed range of reals) and AngInterv (a range
// of angles on the circle, held in a normal position), the relation code
// GCompare shared by every comparison of ranges, boxes and loops, and the
// position of a parameter against a range.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "kernel/base/what.h"

// How a second range or box B relates to a first one A, within a tolerance.
enum GCompare : std::int32_t {
    gcDisjoint = 0,      // no contact
    gcTouch = 1,         // contact at the boundary only
    gcOverlap = 2,       // proper overlap; neither contains the other
    gcContains = 3,      // B inside A, away from A's boundary
    gcContainsTouch = 4, // B inside A, touching A's boundary
    gcInside = 5,        // A inside B, away from B's boundary
    gcInsideTouch = 6,   // A inside B, touching B's boundary
    gcEqual = 7,         // A and B coincide within the tolerance
};

// Position of a parameter against a range, within a tolerance.
enum TestTIntv : std::int32_t {
    ttInside = 0,  // inside, farther than the tolerance from the nearer end
    ttAtStart = 1, // within the tolerance of the start only
    ttAtEnd = 2,   // within the tolerance of the end only
    ttBefore = 3,  // before the start by more than the tolerance
    ttAfter = 4,   // after the end by more than the tolerance
    ttAtBoth = 5,  // within the tolerance of both ends
};

// A closed range [t0, t1] of reals. The ends are stored as given: a reversed
// range is kept and only reported by invariant.
class Interval : public What {
    GK_CLASS_IDENTITY(Interval, What, clInterval)

public:
    Interval() : t0_(0.0), t1_(1.0) {}
    Interval(double t0, double t1) : t0_(t0), t1_(t1) {}
    Interval(const Interval& o) : What(o), t0_(o.t0_), t1_(o.t1_) {}
    // Reads the What part, then t0 and t1; st becomes 5004 on a read error.
    Interval(Loader* l, Status& st);
    Interval& operator=(const Interval& o)
    {
        t0_ = o.t0_;
        t1_ = o.t1_;
        return *this;
    }

    // What
    int invariant() const override;
    void print(std::ostream& os) const override;
    // Writes the What part (never an object header), then t0 and t1.
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    double t0() const { return t0_; }
    double t1() const { return t1_; }
    double len() const { return t1_ - t0_; }
    void getEnds(double& a, double& b) const
    {
        a = t0_;
        b = t1_;
    }
    // 1 when t is strictly nearer t1 than t0.
    int nearestEnd(double t) const;

    // Sets both ends, unchecked.
    virtual void change(double a, double b);
    virtual int operator!=(const Interval& o) const;
    // Both ends coincide (isCoinc).
    virtual int operator==(const Interval& o) const;
    // The common range of two overlapping ranges (relative fine tolerance);
    // stNoOverlap and out unchanged when they do not overlap. Ranges that only
    // touch may give a range whose start slightly exceeds its end.
    virtual Status inters(const Interval& other, Interval* out) const;
    // How [a, b] relates to this range.
    virtual GCompare compare(double a, double b, double tol) const;
    virtual GCompare compare(const Interval& other, double tol) const;
    // [a, b] meets this range (open test widened by tol).
    virtual int overlaps(double a, double b, double tol) const;
    virtual int overlaps(const Interval& other, double tol) const;
    // Closed test with a fine tolerance relative to each end.
    virtual int contains(double t) const;
    // Open test t0 - tol < t < t1 + tol.
    virtual int contains(double t, double tol) const;

protected:
    double t0_;
    double t1_;
};

// A range of angles in radians, always brought into normal position by
// gkAdjAngInterv (the length t1 - t0 is never altered).
class AngInterv : public Interval {
    GK_CLASS_IDENTITY(AngInterv, Interval, clAngInterv)

public:
    AngInterv(); // [0, 2pi]
    AngInterv(double a, double b);
    explicit AngInterv(const Interval& i);
    AngInterv(const AngInterv& o) : Interval(o) {} // no normalisation
    AngInterv(Loader* l, Status& st);
    AngInterv& operator=(const AngInterv& o)
    {
        Interval::operator=(o);
        return *this;
    }

    int invariant() const override;
    What* clone(int mode) const override;

    using Interval::compare;
    using Interval::contains;
    using Interval::inters;
    using Interval::overlaps;

    void change(double a, double b) override;
    // Compares the arc [a, b] with this one on the circle; never answers a
    // touching relation (arcs meeting at an end overlap).
    GCompare compare(double a, double b, double tol) const override;
    int overlaps(double a, double b, double tol) const override;
    // The open test, retried once with t moved by one turn.
    int contains(double t, double tol) const override;
    virtual int overlaps(const AngInterv& other, double tol) const;
    virtual GCompare compare(const AngInterv& other, double tol) const;
    // The common pieces of two angular ranges, new objects owned by the
    // caller. Answers 0 only when both pieces were produced; a single piece
    // is still delivered with stNoOverlap (callers rely on that). Without
    // any overlap both out-parameters are left untouched.
    virtual Status inters(const AngInterv& other, double tol, AngInterv** first, AngInterv** second) const;
    // Replaces the range by the rest of the circle.
    virtual void complement();

    // 0 for t0, 1 for t1, also looking one turn away.
    int nearestEnd(double t) const;

private:
    void adjustAngInterv();
    // t, or t moved by one turn when that is how this range contains it.
    double intoTurnOf(double t, double tol) const;
};

// Position of t against [t0, t1] within tol.
TestTIntv gkTestTIntv(double t, double t0, double t1, double tol);
// Normal position of an angle pair: b <= 2pi + erB and a >= -(2pi + erB),
// by whole turns (at most 101 of them); the length is kept.
void gkAdjAngInterv(double& a, double& b);
// 1 when b - a, -a and b are all below 2pi + erB.
int gkIsAngIntvOK(double a, double b);
// 1 when b - a is below 2pi + erB.
int gkIsAngIntvAdj(double a, double b);
