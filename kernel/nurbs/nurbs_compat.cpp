// Compatible NURBS curves and degenerate curves.
#include "kernel/nurbs/nurbs_compat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/base/aux_storage.h"
#include "kernel/base/knots.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/degree_elev.h"
#include "kernel/nurbs/knot_insert.h"
#include "kernel/nurbs/nurbs_span.h"

ParamCv3d* gkCreaDegenCv(const Pt3d& p)
{
    Array<Pt3d> pts(2);
    pts[0] = p;
    pts[1] = p;
    return new CPntCv3d(pts);
}

ParamCv2d* gkCreaDegenCv(const Pt2d& p)
{
    Array<Pt2d> pts(2);
    pts[0] = p;
    pts[1] = p;
    return new CPntCv2d(pts);
}

ParamCv3d* creaLnOrCPCv(const Pt3d& p, const Pt3d& q)
{
    const double m = std::fmax(std::fmax(std::fabs(p.x), std::fabs(p.y)), std::fabs(p.z));
    const double t = (1.0 + m) * 2.220446049250313e-12;
    const double d2 = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
    if (d2 < t * t)
        return gkCreaDegenCv(p);
    return new Line3d(p, q, 2.220446049250313e-12, 0.0);
}

ParamCv2d* creaLnOrCPCv(const Pt2d& p, const Pt2d& q)
{
    const double m = std::fmax(std::fabs(p.x), std::fabs(p.y));
    const double t = (1.0 + m) * 2.220446049250313e-12;
    const double d2 = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    if (d2 < t * t)
        return gkCreaDegenCv(p);
    return new Line2d(p, q, 2.220446049250313e-12, 0.0);
}

namespace {

void sample(const CPntCv3d* c, Pt3d out[5])
{
    const double a = c->isIntervInfinite() ? -DBL_MAX : c->t0();
    const double b = c->isIntervInfinite() ? DBL_MAX : c->t1();
    for (int i = 0; i < 5; ++i)
        c->evalCore(a + (i / 4.0) * (b - a), &out[i], nullptr, nullptr);
}

double dist(const Pt3d& a, const Pt3d& b) { return std::sqrt((a - b).sqnorm()); }

}  // namespace

int gkCPntSameWay(const CPntCv3d* prev, const CPntCv3d* cur, Pt3d* same, Pt3d* opposite)
{
    if (prev) {
        Pt3d s[5];
        sample(prev, s);
        for (int i = 0; i < 5; ++i) {
            same[i] = s[i];
            opposite[i] = s[4 - i];
        }
    }
    Pt3d c[5];
    sample(cur, c);
    double ds = 0.0, dop = 0.0;
    for (int i = 0; i < 5; ++i) {
        ds += dist(c[i], same[i]);
        dop += dist(c[i], opposite[i]);
    }
    for (int i = 0; i < 5; ++i) {
        same[i] = c[i];
        opposite[i] = c[4 - i];
    }
    return ds > dop ? 1 : 0;
}

namespace {

struct Run {
    double value;
    int mult;
    int curve;
};

struct Cluster {
    double lo, hi;
    int mult;
    std::vector<int> curves;
    double mid() const { return 0.5 * (lo + hi); }
};

std::vector<Run> runsOf(const CPntCv3d* c, int id)
{
    std::vector<Run> r;
    const Array<double>& k = c->data()->knots;
    const int deg = c->n(), nk = k.length();
    int i = deg;
    while (i < nk - deg) {
        int j = i;
        while (j < nk && k[j] == k[i])
            ++j;
        r.push_back({k[i], j - i, id});
        i = j;
    }
    return r;
}

// Gives the curve the sole use of its record: a shared record is replaced by
// a copy held by a new curve taking the old one's place.
CPntCv3d* ownRecord(CPntCv3d* c)
{
    if (c->data()->getUsedCount() < 2)
        return c;
    CPntCv3d* n = new CPntCv3d(*c, 0);
    What::initObj(n);
    What::delIfUnusd(c);
    return n;
}

}  // namespace

Status gkCPntUnifN(int orient, PList<Geom3d*>& objs)
{
    const int n = objs.length();
    if (n == 0)
        return stOk;
    std::vector<CPntCv3d*> cv(static_cast<size_t>(n));
    double v = DBL_MAX;
    int target = 1;
    bool anyRat = false;
    double a = 0.0, b = 1.0;
    for (int i = 0; i < n; ++i) {
        Geom3d* g = objs[i];
        CPntCv3d* c = CPntCv3d::cast(g);
        if (!c) {
            if (const Pt3d* p = Pt3d::cast(g)) {
                c = static_cast<CPntCv3d*>(gkCreaDegenCv(*p));
            } else if (const ParamCv3d* pc = ParamCv3d::cast(g)) {
                Status st = stOk;
                c = pc->convToNurbs(Geom::tol(), st, 0, 1024, nullptr);
                if (!c || st != stOk) {
                    if (c)
                        What::delIfUnusd(c);
                    return st != stOk ? st : stFailure;
                }
            } else {
                return stFailure;
            }
            What::initObj(c);
            What::delIfUnusd(g);
        }
        if (c->isTrimmed()) {
            c = ownRecord(c);
            const Status st = c->trimCPnts(c->t0(), c->t1());
            if (st != stOk)
                return st;
        }
        const Interval ki = c->knotsInterval();
        if (i == 0) {
            a = ki.t0();
            b = ki.t1();
        } else if (ki.t0() != a || ki.t1() != b) {
            c = ownRecord(c);
            c->reparam(Interval(a, b));
        }
        objs[i] = c;
        cv[static_cast<size_t>(i)] = c;
        v = std::fmin(v, 0.1 * gkCPntMinSpan(c->data()->knots));
        anyRat = anyRat || c->isRational();
        target = std::max(target, static_cast<int>(c->n()));
    }
    // One degree.
    for (CPntCv3d* c : cv)
        while (c->n() < target)
            gkCPntEnhDeg(*c);
    // One orientation: each curve that is not degenerate runs the way of the
    // one before it (a degenerate curve is never turned and becomes the
    // reference for the next).
    if (orient && n >= 2) {
        Pt3d same[5], opp[5];
        const CPntCv3d* prev = nullptr;
        for (CPntCv3d* c : cv) {
            if (prev && !c->isDegen() && gkCPntSameWay(prev, c, same, opp))
                c->reverse();
            prev = c;
        }
    }
    // Common knots: the interior runs of all curves grouped in clusters no
    // wider than 2v, each holding at most one run of each curve; the
    // cluster's value is its midpoint and its multiplicity the largest.
    std::vector<Run> all;
    for (int i = 0; i < n; ++i) {
        std::vector<Run> r = runsOf(cv[static_cast<size_t>(i)], i);
        all.insert(all.end(), r.begin(), r.end());
    }
    std::stable_sort(all.begin(), all.end(), [](const Run& x, const Run& y) { return x.value < y.value; });
    std::vector<Cluster> cl;
    for (const Run& r : all) {
        if (!cl.empty()) {
            Cluster& c = cl.back();
            const bool taken = std::find(c.curves.begin(), c.curves.end(), r.curve) != c.curves.end();
            if (!taken && r.value - c.lo <= 2.0 * v) {
                c.hi = r.value;
                c.mult = std::max(c.mult, r.mult);
                c.curves.push_back(r.curve);
                continue;
            }
        }
        cl.push_back({r.value, r.value, r.mult, {r.curve}});
    }
    for (int i = 0; i < n; ++i) {
        CPntCv3d* c = cv[static_cast<size_t>(i)];
        CPntCvDat3d* r = const_cast<CPntCvDat3d*>(c->data());
        AuxStorage_removeAll(c);
        nurbsSpanForget(r);
        if (anyRat) {
            if (r->w)
                gkCPntNormWeights(*r->w);
            else
                r->makeRational();
        }
        // Move each interior knot onto its cluster's value and collect the
        // copies the curve lacks.
        List<double> X;
        const int deg = r->deg, nk = r->knots.length();
        for (const Cluster& k : cl) {
            int have = 0;
            if (std::find(k.curves.begin(), k.curves.end(), i) != k.curves.end()) {
                for (int j = deg; j < nk - deg; ++j)
                    if (r->knots[j] >= k.lo && r->knots[j] <= k.hi) {
                        r->knots[j] = k.mid();
                        ++have;
                    }
                if (std::fabs(k.mid() - k.lo) > 2.0 * v)
                    return stFailure;
            }
            for (int m = have; m < k.mult; ++m)
                X.append(k.mid());
        }
        if (X.length())
            rcinsert(r->knots, X, deg, r->pol, r->w);
        r->narc = gkCPntCalcNArc(deg, r->knots);
        nurbsSpanForget(r);
    }
    return stOk;
}

Status gkCPntUnifN(int orient, PList<CPntCv3d*>& curves)
{
    PList<Geom3d*> objs;
    for (int i = 0; i < curves.length(); ++i)
        objs.append(curves[i]);
    const Status st = gkCPntUnifN(orient, objs);
    for (int i = 0; i < curves.length() && i < objs.length(); ++i)
        curves[i] = CPntCv3d::cast(objs[i]);
    return st;
}
