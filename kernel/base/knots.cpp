// Knot vector utilities of the control-point curves and surfaces.
#include "kernel/base/knots.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/dbl_e.h"
#include "kernel/base/interval.h"

int knotsOK(int deg, int narc, const Array<double>& knots)
{
    if (narc <= 0 || deg <= 0)
        return 0;
    const int nk = knots.length();
    if (nk < deg)
        return 0;
    for (int i = 1; i < deg; ++i)
        if (!(knots[i] == knots[0]))
            return 0;
    int run = deg;
    int increases = 0;
    for (int i = deg; i < nk; ++i) {
        if (knots[i] > knots[i - 1]) {
            run = 1;
            ++increases;
        } else if (knots[i] == knots[i - 1]) {
            if (++run > deg)
                return 0;
        } else {
            return 0;  // decreasing, or not a number
        }
    }
    return run == deg && increases == narc ? 1 : 0;
}

int gkCPntCalcNArc(int deg, const Array<double>& knots)
{
    const int nk = knots.length();
    int narc = 1;
    for (int j = deg; j <= nk - deg - 1; ++j)
        if (knots[j] != knots[j - 1])
            ++narc;
    return narc;
}

void gkCPntFindSpan(double x, const Array<double>& knots, int upper, short deg, int& span, double& lo,
                    double& hi)
{
    const double* k = knots.data();
    // The domain is [k[deg - 1], k[upper - 1]]; an unclamped vector has
    // knots beyond it, which are no ends of the end spans.
    if (x <= k[deg - 1] && x < k[upper - 1]) {
        span = 0;
        lo = k[deg - 1];
        hi = k[deg];
        return;
    }
    if (x >= k[upper - 1]) {
        span = upper - deg - 1;
        lo = k[upper - 2];
        hi = k[upper - 1];
        return;
    }
    // k[low - 1] <= x < k[high - 1]
    int low = deg;
    int high = upper;
    while (high - low > 1) {
        int mid = (low + high) >> 1;
        if (x < k[mid - 1])
            high = mid;
        else
            low = mid;
    }
    int c = low;
    while (x == k[c - 1])
        --c;
    lo = k[c - 1];
    hi = k[c];
    span = c - deg;
}

void gkCPntNearJointSpans(int deg, const Array<double>& knots, double x, int& left, int& right)
{
    const int nk = knots.length();
    int s;
    double lo, hi;
    gkCPntFindSpan(x, knots, nk - deg + 1, static_cast<short>(deg), s, lo, hi);
    const int c = s + deg;
    if (knots[c] - x <= x - knots[c - 1]) {
        left = s;
        if (c >= nk - deg) {  // the upper knot is the last knot
            right = s;
            return;
        }
        int e = c;
        while (e < nk && knots[e] == knots[c])
            ++e;
        right = e - deg;
    } else {
        right = s;
        if (c - 1 < deg) {  // the lower knot is the first knot
            left = s;
            return;
        }
        int f = c - 1;
        while (f > 0 && knots[f - 1] == knots[c - 1])
            --f;
        left = f - deg;
    }
}

Status gkCPntGetKnotRepetition(int /*deg*/, const Array<double>& knots, double u, int& mult, int& first)
{
    const int nk = knots.length();
    mult = 0;
    if (nk == 0)
        return stNotAKnot;
    // First knot not less than u.
    int lo = 0, hi = nk;
    while (lo < hi) {
        int mid = (lo + hi) >> 1;
        if (knots[mid] < u)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int p = lo;
    if (p > 0 && (p == nk || u - knots[p - 1] < knots[p] - u)) {
        const double v = knots[p - 1];
        if (!isCoinc(u, v))
            return stNotAKnot;
        int f = p - 1;
        while (f > 0 && knots[f - 1] == v)
            --f;
        first = f;
        mult = p - f;
        return stOk;
    }
    const double v = knots[p];
    if (!isCoinc(u, v))
        return stNotAKnot;
    int e = p;
    while (e < nk && knots[e] == v)
        ++e;
    first = p;
    mult = e - p;
    return stOk;
}

void gkCPntGetSpig(int deg, const Array<double>& knots, List<int>& joints)
{
    joints.clear();
    const int end = knots.length() - deg;
    int joint = 1;
    for (int i = deg; i < end; ++joint) {
        int j = i + 1;
        while (j < end && knots[j] == knots[i])
            ++j;
        if (j - i == deg)
            joints.append(joint);
        i = j;
    }
}

void gkCPntGetSpigPar(int deg, const Array<double>& knots, List<int>& joints, List<double>& params,
                      const Interval* range, List<int>* firstIdx)
{
    const int end = knots.length() - deg;
    int i = deg;
    int joint = 1;
    double upperLimit = DBL_MAX;
    if (range) {
        const double t0 = range->t0();
        while (i < end && knots[i] <= t0) {
            if (i + 1 >= end || knots[i + 1] != knots[i])
                ++joint;
            ++i;
        }
        upperLimit = range->t1();
    }
    while (i < end && knots[i] < upperLimit) {
        int j = i + 1;
        while (j < end && knots[j] == knots[i])
            ++j;
        if (j - i == deg) {
            params.append(knots[i]);
            joints.append(joint);
            if (firstIdx)
                firstIdx->append(i);
        }
        ++joint;
        i = j;
    }
}

Status gkCPntSpigArray(int deg, const Array<double>& knots, int last, int& count, int values[50])
{
    List<int> joints;
    gkCPntGetSpig(deg, knots, joints);
    count = joints.length() + 2;
    if (count > 50)
        return stYr40TooManyPoints;
    values[0] = 0;
    for (int i = 0; i < joints.length(); ++i)
        values[i + 1] = joints[i];
    values[count - 1] = last;
    return stOk;
}

void gkCPntJoints(int deg, const Array<double>& knots, List<double>& params, int ends, const Interval* range)
{
    const int nk = knots.length();
    if (range && (range->t0() > knots[nk - 1] || range->t1() < knots[0]))
        return;
    if (ends)
        params.append(range ? range->t0() : knots[0]);
    const int end = nk - deg;
    for (int i = deg; i < end;) {
        const double v = knots[i];
        int j = i + 1;
        while (j < end && knots[j] == v)
            ++j;
        if (!range || (v > range->t0() && v < range->t1()))
            params.append(v);
        i = j;
    }
    if (ends)
        params.append(range ? range->t1() : knots[nk - 1]);
}

void gkCPntRevKnots(int deg, Array<double>& knots)
{
    const int nk = knots.length();
    if (nk == 0)
        return;
    const double c = knots[0] + knots[nk - 1];
    // The first and last deg values map onto each other exactly.
    for (int i = deg, j = nk - 1 - deg; i <= j; ++i, --j) {
        const double a = knots[i];
        const double b = knots[j];
        knots[i] = c - b;
        knots[j] = c - a;
    }
}

void gkCPntReparKnots(int deg, double a, double b, Array<double>& knots, double& t0, double& t1)
{
    const int nk = knots.length();
    const double k0 = knots[0];
    const double f = (b - a) / (knots[nk - 1] - k0);
    for (int i = deg; i < nk - deg; ++i)
        knots[i] = a + f * (knots[i] - k0);
    for (int i = 0; i < deg; ++i) {
        knots[i] = a;
        knots[nk - 1 - i] = b;
    }
    t0 = a + f * (t0 - k0);
    t1 = a + f * (t1 - k0);
}

int gkCPntNormWeights(Array<double>& w)
{
    const int n = w.length();
    if (n <= 0)
        return 0;
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += w[i];
    const double f = n / s;
    for (int i = 0; i < n; ++i)
        w[i] = f * w[i];
    return n;
}

int gkCPntConstWeights(const Array<double>& w)
{
    for (int i = 1; i < w.length(); ++i)
        if (!mayBeCoinc(w[i], w[0]))
            return 0;
    return 1;
}

double gkCPntMinSpan(const Array<double>& knots)
{
    const int nk = knots.length();
    double m = knots[nk - 1] - knots[0];
    for (int i = 1; i < nk; ++i) {
        const double d = knots[i] - knots[i - 1];
        if (std::fabs(d) >= 2.220446049250313e-12 && d < m)
            m = d;
    }
    return m;
}

Status gkCPntGetCont(const Array<double>& knots, int deg, int& cont, int skipSharp)
{
    const int nk = knots.length();
    if (nk == 2 * deg) {
        cont = deg - 1;
        return stOk;
    }
    bool have = false;
    bool mixed = false;
    int lowest = 0;
    const int end = nk - deg;
    for (int i = deg; i < end;) {
        int j = i + 1;
        while (j < end && knots[j] == knots[i])
            ++j;
        const int c = deg - (j - i);
        i = j;
        if (have && c == lowest)
            continue;
        if (c == 0 && skipSharp)
            continue;
        if (!have) {
            lowest = c;
            have = true;
            continue;
        }
        if (c < lowest)
            lowest = c;
        mixed = true;
    }
    cont = have ? lowest : 0;
    return mixed ? stBadKnots : stOk;
}
