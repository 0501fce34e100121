// Tolerant doubles and scalar comparisons: a value carried with its error
// bound, error propagation through products and quotients, comparisons whose
// tolerance grows with the magnitude of the operands, the safe-division
// guard, angular tolerances and the polyline density of an arc.
#pragma once

#include <iosfwd>

class DblE {
public:
    DblE() : value_(0.0), error_(0.0) {}
    DblE(double value, double error) : value_(value), error_(error) {}
    DblE(const DblE&) = default;
    DblE& operator=(const DblE&) = default;

    double value() const { return value_; }
    operator double() const { return value_; }
    double error() const { return error_; }
    void value(double v) { value_ = v; }
    void error(double e) { error_ = e; }
    void set(double v, double e)
    {
        value_ = v;
        error_ = e;
    }

    int operator==(const DblE& o) const;
    int operator!=(const DblE& o) const { return !(*this == o); }
    // Strictly below the other value by more than the larger error.
    int operator<(const DblE& b) const;

    void print(std::ostream& os) const;

private:
    double value_;
    double error_;
};

std::ostream& operator<<(std::ostream& os, const DblE& d);

// |a - b| <= max(a.error, b.error).
int equiv(const DblE& a, const DblE& b);
// Error bound of x*y.
double errUpdProd(double x, double ex, double y, double ey);
// Error bound of x/y (y must not be 0: test with zeroDen first).
double errUpdDiv(double x, double ex, double y, double ey);

// |a - b| < (1 + max(|a|, |b|)) * Zoda::epsP.
int isCoinc(double a, double b);
// The same with Zoda::erBP.
int mayBeCoinc(double a, double b);
// a exceeds b by more than the coarse (erB) or fine (eps) relative tolerance.
int greaterThan(double a, double b);
int greaterThanByEps(double a, double b);
// a is below b by more than the coarse or fine relative tolerance.
int lowerThan(double a, double b);
int lowerThanByEps(double a, double b);
// True when num/den must not be formed: |den| <= |num| * 2^-1024.
int zeroDen(double num, double den);
// Angle subtended by a chord of sagitta tol on a circle of curvature curv.
double angTol(double tol, double curv);
double angTol(double tol1, double curv1, double tol2, double curv2);
// Absolute test |x| < Zoda::epsP.
int isZeroEps(double x);
// Points of a polyline that follows an arc within the chordal deviation tol.
int gkFitArcByPlyl(double radius, double sweep, double tol, int maxPts);
