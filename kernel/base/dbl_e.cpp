#include "kernel/base/dbl_e.h"

#include <cmath>
#include <ostream>

#include "kernel/base/scalar.h"
#include "kernel/base/what.h"

int DblE::operator==(const DblE& o) const { return equiv(*this, o); }

int DblE::operator<(const DblE& b) const { return value_ < b.value_ - max(error_, b.error_); }

void DblE::print(std::ostream& os) const
{
    os << "value =" << value_ << "\n"
       << "error =" << error_ << "\n"
       << "\n";
}

std::ostream& operator<<(std::ostream& os, const DblE& d)
{
    d.print(os);
    return os;
}

int equiv(const DblE& a, const DblE& b)
{
    return std::fabs(a.value() - b.value()) <= max(a.error(), b.error());
}

double errUpdProd(double x, double ex, double y, double ey)
{
    return max(std::fabs(x * ey), std::fabs(ex * y));
}

double errUpdDiv(double x, double ex, double y, double ey)
{
    return max(std::fabs(ex / y), std::fabs(x * ey / (y * y)));
}

namespace {
double relTol(double a, double b, double abs)
{
    return (1.0 + max(std::fabs(a), std::fabs(b))) * abs;
}
}  // namespace

int isCoinc(double a, double b) { return std::fabs(a - b) < relTol(a, b, Zoda::epsP); }
int mayBeCoinc(double a, double b) { return std::fabs(a - b) < relTol(a, b, Zoda::erBP); }
int greaterThan(double a, double b) { return b < a - relTol(a, b, Zoda::erBP); }
int greaterThanByEps(double a, double b) { return b < a - relTol(a, b, Zoda::epsP); }
int lowerThan(double a, double b) { return a + relTol(a, b, Zoda::erBP) < b; }
int lowerThanByEps(double a, double b) { return a + relTol(a, b, Zoda::epsP) < b; }

int zeroDen(double num, double den)
{
    // 2^-1024, a subnormal double.
    constexpr double tiny = 0x1p-1024;
    return std::fabs(den) <= std::fabs(num) * tiny;
}

double angTol(double tol, double curv)
{
    return max(std::sqrt(2.0 * tol * std::fabs(curv)), Zoda::erBP);
}

double angTol(double tol1, double curv1, double tol2, double curv2)
{
    return max(std::sqrt(2.0 * max(tol1 * std::fabs(curv1), tol2 * std::fabs(curv2))), Zoda::erBP);
}

int isZeroEps(double x) { return std::fabs(x) < Zoda::epsP; }

int gkFitArcByPlyl(double radius, double sweep, double tol, int maxPts)
{
    if (!(tol < radius)) return 2;
    double h = std::acos(1.0 - tol / radius);
    double n = std::ceil(sweep / (2.0 * h));
    if (!(n + 1.0 < static_cast<double>(maxPts))) return maxPts;
    return static_cast<int>(n) + 1;
}
