// The polyline shortcut of fitByPolyl for degree-1 NURBS curves, written
// once over the dimension: every knot of a degree-1 curve is the parameter
// of one vertex, so the vertices inside the interval are the polyline.
#pragma once

#include "containers/array.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/status.h"

// deg, k, pol: the curve's degree, compact knots and control points; err:
// its error; [a, b]: its interval (bounded: infinite false). evalA(t, p) and
// evalB(t, p) give the curve points at the interval's ends; general() runs
// the general fit, taken for other degrees, for an interval reaching beyond
// the knot range and when the polyline has more points than maxPts.
template <class Pt, class LtPt, class EvalA, class EvalB, class General>
Status gkCPntPolylFit(int deg, const Array<double>& k, const Array<LtPt>& pol, double err, bool infinite, double a,
                      double b, int maxPts, int& nPts, Array<Pt>& pts, Array<double>* params, EvalA evalA,
                      EvalB evalB, General general)
{
    const int nk = k.length();
    if (deg != 1 || infinite || a < k[0] || b > k[nk - 1])
        return general();
    int h = 0;
    while (h < nk && k[h] < a)
        ++h;
    int g = nk - 1;
    while (g >= 0 && k[g] > b)
        --g;
    const int l = g - h + 1;
    const int np = pol.length();
    if (l == np) {
        if (l > maxPts)
            return general();
        nPts = l;
        pts.resize(l);
        if (params)
            params->resize(l);
        for (int i = 0; i < l; ++i) {
            pts[i] = Pt(pol[i], err);
            if (params)
                (*params)[i] = k[i];
        }
        return stOk;
    }
    if (l + 2 > maxPts)
        return general();
    if (l < 0)
        return stNoConvergence;
    nPts = l;
    pts.resize(l + 2);
    if (params)
        params->resize(l + 2);
    int n = 0;
    if (h >= nk || !isCoinc(k[h], a)) {
        Pt p;
        evalA(a, p);
        pts[n] = p;
        if (params)
            (*params)[n] = a;
        ++n;
    }
    for (int i = h; i <= g; ++i) {
        pts[n] = Pt(pol[i], err);
        if (params)
            (*params)[n] = k[i];
        ++n;
    }
    if (g < 0 || !isCoinc(k[g], b)) {
        Pt p;
        evalB(b, p);
        pts[n] = p;
        if (params)
            (*params)[n] = b;
        ++n;
    }
    nPts = n;
    return stOk;
}
