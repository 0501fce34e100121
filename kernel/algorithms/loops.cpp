#include "kernel/algorithms/loops.h"

#include <cmath>

#include "kernel/algorithms/chain_box.h"
#include "kernel/algorithms/planar_curves.h"
#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/point_in_loop.h"

namespace {

// Sample points of a curve over its domain, n = its shape-test count, the
// parameter stepped by h = (hi - lo) / (n - 1); f(point) answers false to
// stop.
template <class Cv, class Pt, class F>
bool samples(const Cv& c, F&& f)
{
    const int n = c.nPtTab(pcnShapeTest);
    if (n < 1)
        return true;
    const double lo = c.t0(), hi = c.t1();
    const double h = n > 1 ? (hi - lo) / (n - 1) : 0.0;
    double t = lo;
    for (int k = 0; k < n; ++k, t += h) {
        Pt p;
        if (c.eval(t, p) != stOk)
            continue;
        if (!f(p))
            return false;
    }
    return true;
}

// The two loop kinds (2D and UV) behind one comparison: L the loop, Cv its
// curves, Pt their points.
template <class L, class Cv, class Pt>
struct LoopOps {
    static Box2d box(const L& l) { return l.bBox(); }
    template <class F>
    static void each(const L& l, F&& f)
    {
        for (int i = 0; i < l.length(); ++i)
            if (l[i] && !samples<Cv, Pt>(*l[i], f))
                return;
    }
    // 0 inside, 1 on, 2 outside; -1 passed over.
    static int classify(const Pt& p, const L& l)
    {
        UVInData d;
        if (gkTestPtInLoop(p, l, d) != stOk)
            return -1;
        return d.pos >= uvInside && d.pos <= uvOutside ? d.pos : -1;
    }
};
using Loop2dOps = LoopOps<Loop2d, ParamCv2d, Pt2d>;
using LoopUVOps = LoopOps<LoopUV, ParamCvUV, PtUV>;

GCompare withTouch(GCompare r, bool touch)
{
    if (!touch)
        return r;
    return r == gcContains ? gcContainsTouch : (r == gcInside ? gcInsideTouch : r);
}

template <class Ops, class L>
GCompare compareFull(const L& a, const L& b)
{
    const GCompare r = boxCompare(Ops::box(a), Ops::box(b));
    if (r == gcDisjoint)
        return gcDisjoint;
    const bool firstInner = r == gcInside || r == gcInsideTouch;
    const L& inner = firstInner ? a : b;
    const L& outer = firstInner ? b : a;
    GCompare ans = firstInner ? gcInside : gcContains;

    bool touch = false, crossed = false;
    int cls = -1;
    Ops::each(inner, [&](const auto& p) {
        const int c = Ops::classify(p, outer);
        if (c == uvOnBorder)
            touch = true;
        else if (c == uvInside || c == uvOutside) {
            if (cls < 0)
                cls = c;
            else if (c != cls) {
                crossed = true;
                return false;
            }
        }
        return true;
    });
    if (crossed || cls < 0)
        return gcOverlap;
    if (cls == uvOutside) {
        GCompare state = gcOverlap;
        Ops::each(outer, [&](const auto& p) {
            const int c = Ops::classify(p, inner);
            if (c == uvInside)
                state = &outer == &b ? gcContains : gcInside;
            else if (c == uvOutside)
                state = gcDisjoint;
            return state == gcOverlap;
        });
        ans = state;
    }
    return withTouch(ans, touch);
}

template <class Ops, class L>
GCompare compareNoInters(const L& a, const L& b)
{
    const GCompare r = boxCompare(Ops::box(a), Ops::box(b));
    const L* probed;
    const L* container;
    GCompare ans;
    if (r == gcDisjoint)
        return gcDisjoint;
    if (r == gcOverlap || r == gcContains || r == gcContainsTouch) {
        probed = &b;
        container = &a;
        ans = gcContains;
    } else if (r == gcInside || r == gcInsideTouch) {
        probed = &a;
        container = &b;
        ans = gcInside;
    } else {
        return gcOverlap;
    }
    for (int swaps = 0; swaps < 2; ++swaps) {
        int found = -1;
        Ops::each(*probed, [&](const auto& p) {
            const int c = Ops::classify(p, *container);
            if (c == uvInside || c == uvOutside) {
                found = c;
                return false;
            }
            return true;
        });
        if (found == uvInside)
            return ans;
        if (found != uvOutside)
            return gcOverlap;
        if (swaps == 1)
            return gcDisjoint;
        std::swap(probed, container);
        ans = ans == gcContains ? gcInside : gcContains;
    }
    return gcOverlap;
}

// The 2D curves of a planar chain seen in the frame (null when a curve has
// no 2D image); the caller releases the list's curves.
bool chainIn2d(const PList<const ParamCv3d*>& chain, const Mot3d& inv, PList<ParamCv2d*>& out)
{
    for (int i = 0; i < chain.length(); ++i) {
        ParamCv3d* c = static_cast<ParamCv3d*>(chain[i]->clone(0));
        c->move(inv);
        ParamCv2d* c2 = nullptr;
        int changed = 0;
        const Status st = gkCv2dFrom3d(c, c2, changed);
        What::delIfUnusd(c);
        if (st != stOk || !c2)
            return false;
        out.append(c2);
    }
    // Curves not chained in list order are turned round.
    if (!isChained(out))
        out.reverse();
    return true;
}

void releaseAll(PList<ParamCv2d*>& cvs)
{
    for (int i = 0; i < cvs.length(); ++i)
        What::delIfUnusd(cvs[i]);
}

} // namespace

GCompare loopCompare(const Loop2d& a, const Loop2d& b) { return compareFull<Loop2dOps>(a, b); }
GCompare loopCompare(const LoopUV& a, const LoopUV& b) { return compareFull<LoopUVOps>(a, b); }
GCompare loopCompareNoInters(const Loop2d& a, const Loop2d& b) { return compareNoInters<Loop2dOps>(a, b); }
GCompare loopCompareNoInters(const LoopUV& a, const LoopUV& b) { return compareNoInters<LoopUVOps>(a, b); }

GCompare loopCompare(const PList<const ParamCv3d*>& a, const PList<const ParamCv3d*>& b)
{
    Mot3d fa, fb;
    if (checkCvsOnPlane(a, fa) != ptAllInPlane || checkCvsOnPlane(b, fb) != ptAllInPlane)
        return gcNotComparable;
    const Mot3d inv = inverse(fa);
    PList<ParamCv2d*> ca, cb;
    if (!chainIn2d(a, inv, ca) || !chainIn2d(b, inv, cb)) {
        releaseAll(ca);
        releaseAll(cb);
        return gcOverlap;
    }
    Loop2d la(ca), lb(cb);
    return loopCompare(la, lb);
}

int gkLoopCcw(const PList<ParamCv3d*>& loop, const List<int>* senses, const Vers3d& dir)
{
    Vect3d N(0.0, 0.0, 0.0);
    bool havePrev = false;
    Pt3d first, prev;
    auto add = [&](const Pt3d& c) {
        if (!havePrev) {
            first = c;
            havePrev = true;
        } else {
            N.x += (prev.y - c.y) * (prev.z + c.z);
            N.y += (prev.z - c.z) * (prev.x + c.x);
            N.z += (prev.x - c.x) * (prev.y + c.y);
        }
        prev = c;
    };
    for (int i = 0; i < loop.length(); ++i) {
        const ParamCv3d& c = *loop[i];
        const int n = c.nPtTab(pcnShapeTest);
        if (n < 2)
            continue;
        // n - 1 points from the start up to the end (the start alone for a
        // curve of two samples: the next curve gives the end).
        const bool rev = senses && i < senses->length() && (*senses)[i] != 0;
        const double lo = rev ? c.t1() : c.t0(), hi = rev ? c.t0() : c.t1();
        const double h = n > 2 ? (hi - lo) / (n - 2) : 0.0;
        for (int k = 0; k <= n - 2; ++k) {
            Pt3d p;
            if (c.eval(lo + k * h, p) == stOk)
                add(p);
        }
    }
    if (havePrev)
        add(first);
    Vect3d u;
    if (unit(N, u) != stOk)
        return 1;
    return dot(u, dir) > 0.0 ? 1 : 0;
}

Status gkLoopsSetVers(const PList<PList<ParamCv3d*>*>& loops, const PList<List<int>*>& senses, Vers3d& dir,
                      int applySenses, int keepOuter)
{
    if (senses.length() != loops.length())
        return stFailure;
    for (int i = 0; i < loops.length(); ++i)
        if (!loops[i] || !senses[i] || senses[i]->length() != loops[i]->length())
            return stFailure;
    Status res = stOk;
    for (int i = 0; i < loops.length(); ++i) {
        PList<ParamCv3d*>& loop = *loops[i];
        List<int>& flags = *senses[i];
        const int want = i == 0 ? 1 : 0;
        if (gkLoopCcw(loop, &flags, dir) != want) {
            if (i == 0 && keepOuter) {
                dir = -dir;
                res = stLoopOrientFailed;
            } else {
                loop.reverse();
                flags.reverse();
                for (int k = 0; k < flags.length(); ++k)
                    flags[k] = flags[k] ? 0 : 1;
            }
        }
        if (applySenses)
            for (int k = 0; k < flags.length(); ++k)
                if (flags[k]) {
                    loop[k]->reverse();
                    flags[k] = 0;
                }
    }
    return res;
}

Status gkOrdinateCvs(const PList<PList<ParamCv3d*>*>& chains, const Mot3d& frame, Box2d& box, Array<int>& order)
{
    const int n = chains.length();
    if (order.length() != n)
        return stFailure;
    Array<double> size(n);
    Mot3d f(frame);
    for (int i = 0; i < n; ++i) {
        PList<PList<ParamCv3d*>*> one;
        one.append(chains[i]);
        Box2d cb;
        getChainBbox(one, f, cb);
        size[i] = cb.du() + cb.dv();
        box += cb;
        order[i] = i;
    }
    // Bottom-up merge sort taking the left element only when strictly
    // smaller: equal sizes come out later index first.
    Array<int> tmp(n);
    for (int w = 1; w < n; w *= 2) {
        for (int lo = 0; lo < n; lo += 2 * w) {
            const int mid = std::min(lo + w, n), hi = std::min(lo + 2 * w, n);
            int i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                tmp[k++] = size[order[i]] < size[order[j]] ? order[i++] : order[j++];
            while (i < mid)
                tmp[k++] = order[i++];
            while (j < hi)
                tmp[k++] = order[j++];
        }
        for (int k = 0; k < n; ++k)
            order[k] = tmp[k];
    }
    return stOk;
}
