#include "kernel/algorithms/chains.h"

#include <cmath>

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/domain_queries.h"

Status endJoinInters(const ParamCvUV& A, const ParamCvUV& B, CCUVPt& out)
{
    ParamCv2d* a = getOrCreaCv2d(A);
    ParamCv2d* b = getOrCreaCv2d(B);
    if (!a || !b) {
        if (a) What::initObj(a), What::deleteObj(a);
        if (b) What::initObj(b), What::deleteObj(b);
        return stIntersFailed;
    }
    What::initObj(a);
    What::initObj(b);
    List<CC2Pt> pts;
    Status st = ccInters(*a, *b, 0, pts);
    if (st == stOk) {
        const double startA = A.t0(), endA = A.t1(), startB = B.t0(), endB = B.t1();
        const double spanA = endA - startA, spanB = endB - startB;
        int best = -1;
        double bestScore = 0.0;
        for (int i = 0; i < pts.length(); ++i) {
            const double tA = pts[i].u[0], tB = pts[i].u[1];
            if (!lowerThan(startA, tA) || !greaterThan(endB, tB))
                continue;
            const double score = std::fabs(tB - startB) / spanB + std::fabs(tA - endA) / spanA;
            if (best < 0 || score < bestScore) {
                best = i;
                bestScore = score;
            }
        }
        if (best >= 0)
            out = CCUVPt(pts[best], A.srf(), std::max(A.error(), B.error()));
        else
            st = stIntersFailed;
    } else {
        st = stIntersFailed;
    }
    What::deleteObj(a);
    What::deleteObj(b);
    return st;
}

Status gkChainRefine2(ParamCvUV& A, ParamCvUV& B, ParamCvUV** bridge)
{
    if (bridge)
        *bridge = nullptr;
    PtUV E, S;
    if (A.eval(A.t1(), E) != stOk || B.eval(B.t0(), S) != stOk)
        return stFailure;
    if (E.pt2d() == S.pt2d())
        return stOk;
    CCUVPt X;
    if (endJoinInters(A, B, X) == stOk && isCoinc(E, X.pt, std::max(E.error(), X.pt.error())) && isCoinc(X.pt, S)) {
        const Status st = A.trim(Interval(A.t0(), X.u[0]));
        return st != stOk ? st : B.trim(Interval(X.u[1], B.t1()));
    }
    const double gu = std::fabs(E.pt2d().x - S.pt2d().x), gv = std::fabs(E.pt2d().y - S.pt2d().y);
    if (!bridge) {
        const double t = 1.1 * std::max(gu, gv);
        int raised = 0;
        for (ParamCvUV* c : {&A, &B}) {
            ParamCv2d* c2 = const_cast<ParamCv2d*>(c->cv2d());
            if (!c2)
                continue;
            Box2d bx;
            c2->getBBox(bx);
            if ((bx.du() >= gu || bx.dv() >= gv) && c2->error() < t) {
                c2->setError(t);
                ++raised;
            }
        }
        return raised ? stOk : stIntersFailed;
    }
    *bridge = new ParamCvUV(new Line2d(E.pt2d(), S.pt2d(), Zoda::epsP, 0.0), A.srf(), std::max(A.error(), B.error()));
    return stOk;
}

Status gkChainRefine(PList<ParamCvUV*>& chain, int closed, int tolOnly)
{
    for (int i = 0; i < chain.length(); ++i) {
        const bool last = i + 1 == chain.length();
        if (last && !(closed && chain.length() > 1))
            break;
        ParamCvUV* A = chain[i];
        ParamCvUV* B = chain[last ? 0 : i + 1];
        ParamCvUV* br = nullptr;
        const Status st = gkChainRefine2(*A, *B, tolOnly ? nullptr : &br);
        if (st != stOk)
            return st;
        if (br) {
            What::initObj(br);
            chain.insert(i + 1, br);
            ++i; // the bridge itself is not refined again
        }
    }
    return stOk;
}

Status gkChainRefineSmchf(PList<ParamCvUV*>& chain, int closed, int tolOnly)
{
    return gkChainRefine(chain, closed, tolOnly);
}

namespace {

struct Ends {
    Pt3d s, e;
    Vect3d ts, te; // unit tangents at the start and at the end
};

Status ends(const ParamCv3d& c, Ends& out)
{
    Vect3d ds, de;
    if (c.eval(c.t0(), out.s, ds) != stOk || c.eval(c.t1(), out.e, de) != stOk)
        return stFailure;
    if (unit(ds, out.ts) != stOk || unit(de, out.te) != stOk)
        return stFailure;
    return stOk;
}

int touch(const Pt3d& a, const Pt3d& b) { return a == b; }

} // namespace

Status gkChainEnds(short closed, const PList<ParamCv3d*>& chain, const Vers3d& N, Array<Pt3d>& vertices,
                   Array<int>& senses, Array<double>& angles)
{
    const int n = chain.length();
    if (n < 2 || vertices.length() < n || senses.length() < n || angles.length() < (closed ? n : n - 1))
        return stFailure;
    Ends e0, e1;
    if (ends(*chain[0], e0) != stOk || ends(*chain[1], e1) != stOk)
        return stFailure;
    const int a = touch(e0.s, e1.s), b = touch(e0.s, e1.e), c = touch(e0.e, e1.s), d = touch(e0.e, e1.e);
    const int count = a + b + c + d;
    int kept = 0;
    if (a) kept = 3;
    if (b) kept = 4;
    if (c) kept = 1;
    if (d) kept = 2;
    if (count == 0)
        return stChainNoEnds;
    if (count > 2)
        return stChainBranches;
    if (count == 1 && closed && n == 2)
        return stChainNoEnds;
    if (count == 2 && !((a && d) || (b && c)))
        return stChainBranches;

    Pt3d chainStart;
    Vect3d startDir, arriving;
    if (kept == 3 || kept == 4) {
        senses[0] = -1;
        vertices[0] = e0.s;
        chainStart = e0.e;
        startDir = -e0.te;
        arriving = -e0.ts;
    } else {
        senses[0] = 1;
        vertices[0] = e0.e;
        chainStart = e0.s;
        startDir = e0.ts;
        arriving = e0.te;
    }
    // Curve i leaves vertex i - 1: forward when its start touches it.
    auto follow = [&](int i, const Ends& ei, bool reversed) {
        Vect3d leaving;
        if (reversed) {
            senses[i] = -1;
            vertices[i] = ei.s;
            leaving = -ei.te;
        } else {
            senses[i] = 1;
            vertices[i] = ei.e;
            leaving = ei.ts;
        }
        angles[i - 1] = theta(arriving, leaving, N);
        arriving = reversed ? -ei.ts : ei.te;
    };
    follow(1, e1, kept == 2 || kept == 4);
    for (int i = 2; i < n; ++i) {
        Ends ei;
        if (ends(*chain[i], ei) != stOk)
            return stFailure;
        const int ts = touch(ei.s, vertices[i - 1]), te = touch(ei.e, vertices[i - 1]);
        if (ts && te)
            return stChainBranches;
        if (!ts && !te)
            return stChainNoEnds;
        follow(i, ei, te != 0);
    }
    if (closed) {
        if (!touch(chainStart, vertices[n - 1]))
            return stChainNoEnds;
        angles[n - 1] = theta(arriving, startDir, N);
    }
    return stOk;
}
