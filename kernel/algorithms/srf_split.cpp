#include "kernel/algorithms/srf_split.h"

#include <cmath>

#include "kernel/algorithms/chains.h"
#include "kernel/algorithms/loops.h"
#include "kernel/base/box.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/srf_utils.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

// One end of a path chain on a boundary loop of the domain being cut.
struct TrimPathNode {
    int chain = -1;
    int curve = -1;
    int loop = -1;
    double par = 0.0;
    int operator==(const TrimPathNode&) const { return 0; }
    int operator!=(const TrimPathNode&) const { return 1; }
};

int samePt(const Pt2d& p, const Pt2d& q)
{
    const double A = (std::max(std::fabs(p.x), std::fabs(p.y)) + 1.0) * Zoda::epsP;
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) < A * A;
}

Pt2d at(const ParamCvUV& c, double t)
{
    PtUV p;
    c.eval(t, p);
    return p.pt2d();
}

int overlap(const Box2d& a, const Box2d& b) { return boxCompare(a, b) != gcDisjoint; }

void release(UVPlim* p)
{
    if (p && !p->isUsed())
        What::delIfUnusd(p);
}

// The domain with P's outer loop, P's holes not in H and the hole loop.
Status splitPlimByLoop(const UVPlim& P, LoopUV* L, const List<int>& H, UVPlim*& A, UVPlim** B)
{
    LoopUV* hole = L;
    LoopUV* outerB = nullptr;
    if (B) {
        LoopUV* R = static_cast<LoopUV*>(L->clone(0)); // own curves: reversed below
        R->reverse();
        const Fuzzy o = L->ccw();
        if (o == fzUndecided) {
            What::delIfUnusd(R);
            return stTrimBoundFailed;
        }
        hole = o == fzTrue ? R : L;
        outerB = o == fzTrue ? L : R;
    }
    A = new UVPlim(P[0]);
    for (int i = 1; i < P.length(); ++i)
        if (H.find(i) < 0)
            A->append(P[i]);
    A->append(hole);
    if (B) {
        *B = new UVPlim(outerB);
        for (int k = 0; k < H.length(); ++k)
            (*B)->append(P[H[k]]);
    }
    return stOk;
}

} // namespace

int loopInPlim(const LoopUV& L, const UVPlim& P, List<int>& H)
{
    int res = 0;
    switch (loopCompare(L, *P[0])) {
    case gcDisjoint: return 3;
    case gcContains: return 6;
    case gcContainsTouch: return 7;
    case gcInside: res = 1; break;
    case gcInsideTouch: res = 2; break;
    default: return 8;
    }
    for (int i = 1; i < P.length(); ++i) {
        switch (loopCompare(L, *P[i])) {
        case gcDisjoint: break;
        case gcTouch: res = 2; break;
        case gcContains: H.append(i); break;
        case gcContainsTouch: res = 2; H.append(i); break;
        case gcInside: H.append(i); return 4;
        case gcInsideTouch: H.append(i); return 5;
        default: return 8;
        }
    }
    return res;
}

Status gkSrfTrimLoopsAdd(const ParamSrf&, PList<LoopUV*>& loops, PList<UVPlim*>& domains)
{
    for (int l = 0; l < loops.length(); ++l) {
        for (int d = 0; d < domains.length(); ++d) {
            List<int> H;
            const int c = loopInPlim(*loops[l], *domains[d], H);
            if (c != 1 && c != 2)
                continue;
            UVPlim *A = nullptr, *B = nullptr;
            if (splitPlimByLoop(*domains[d], loops[l], H, A, &B) == stOk) {
                UVPlim* P = domains[d];
                domains.removeAt(d);
                release(P);
                domains.append(A);
                domains.append(B);
            }
            break;
        }
    }
    return stOk;
}

Status gkSrfSplit(const ParamSrf&, PList<LoopUV*>& loops, UVPlim** out)
{
    if (!out)
        return stOk;
    *out = nullptr;
    if (loops.length() == 0)
        return stOk;
    UVPlim* cur = new UVPlim(loops[0]);
    for (int i = 1; i < loops.length(); ++i) {
        List<int> H;
        const int c = loopInPlim(*loops[i], *cur, H);
        if (c != 1 && c != 2)
            continue;
        if (H.length()) {
            UVPlim* A = nullptr;
            if (splitPlimByLoop(*cur, loops[i], H, A, nullptr) == stOk) {
                release(cur);
                cur = A;
            }
        } else {
            cur->append(loops[i]);
        }
    }
    *out = cur;
    return stOk;
}

Status gkSrfTrimBound(const ParamSrf& s, const PList<PList<ParamCvUV*>*>& lists, UVPlim** out)
{
    if (out)
        *out = nullptr;
    for (int i = 0; i < lists.length(); ++i)
        if (!lists[i] || !isChained(*lists[i]) || !isClosed(*lists[i]))
            return stTrimLoopOpen;
    PList<LoopUV*> loops;
    for (int i = 0; i < lists.length(); ++i) {
        LoopUV* l = new LoopUV(*lists[i]);
        l->addUse();
        loops.append(l);
    }
    const Status st = gkSrfSplit(s, loops, out);
    for (int i = 0; i < loops.length(); ++i)
        What::deleteObj(loops[i]);
    return st;
}

// ---------------------------------------------------------------------------
// Paths.

namespace {

// Cuts D by the closed path of chains (nodes in pairs, start and end of each
// chain in path order) into A and B.
Status splitPlimByPath(PList<ChainUV*>& chains, const UVPlim& D, List<int>& touched, const List<TrimPathNode>& N,
                       UVPlim*& A, UVPlim*& B)
{
    const int n = N.length();
    bool firstCw = false;
    for (int pass = 0; pass < 2; ++pass) {
        const int dir = pass == 0 ? 1 : -1;
        int q = pass == 0 ? n - 1 : 0;
        auto step = [&](int x) { return ((x + dir) % n + n) % n; };
        const int firstNode = q;
        PList<ParamCvUV*> cvs;
        for (int k = 0; k < n / 2; ++k) {
            const TrimPathNode& from = N[q];
            q = step(q);
            const TrimPathNode& to = N[q];
            const LoopUV& L = *D[from.loop];
            const int nc = L.length();
            ParamCvUV* fc = L[from.curve];
            if (from.loop == to.loop && from.curve == to.curve && from.par < to.par) {
                if (!samePt(at(*fc, from.par), at(*fc, to.par)))
                    cvs.append(trimmedCopy(*fc, Interval(from.par, to.par), 1));
            } else {
                const Pt2d fp = at(*fc, from.par);
                if (samePt(fp, at(*fc, fc->t0())))
                    cvs.append(fc);
                else if (!samePt(fp, at(*fc, fc->t1())))
                    cvs.append(trimmedCopy(*fc, Interval(from.par, fc->t1()), 1));
                for (int c = (from.curve + 1) % nc; c != to.curve; c = (c + 1) % nc)
                    cvs.append(L[c]);
                ParamCvUV* tc = L[to.curve];
                if (!samePt(at(*tc, tc->t0()), at(*tc, to.par)))
                    cvs.append(trimmedCopy(*tc, Interval(tc->t0(), to.par), 1));
            }
            const ChainUV& ch = *chains[to.chain];
            for (int c = 0; c < ch.length(); ++c)
                cvs.append(ch[c]);
            q = step(q);
        }
        LoopUV* nl = new LoopUV(cvs);
        bool ccw = true;
        if (N[firstNode].loop != 0)
            ccw = nl->ccw() != fzFalse;
        if (!ccw && pass == 1 && firstCw) {
            What::delIfUnusd(nl);
            if (A) {
                release(A);
                A = nullptr;
            }
            return stTrimPathFailed;
        }
        if (pass == 0)
            firstCw = !ccw;
        UVPlim* nd;
        if (ccw) {
            nd = new UVPlim(nl);
            for (int h = 1; h < D.length(); ++h) {
                if (touched[h])
                    continue;
                const GCompare c = loopCompare(*nl, *D[h]);
                if (c == gcContains || c == gcContainsTouch) {
                    nd->append(D[h]);
                    touched[h] = 1;
                }
            }
        } else {
            nd = new UVPlim(D[0]);
            nd->append(nl);
            for (int h = 1; h < D.length(); ++h) {
                if (touched[h])
                    continue;
                if (loopCompare(*nl, *D[h]) == gcDisjoint) {
                    nd->append(D[h]);
                    touched[h] = 1;
                }
            }
        }
        if (pass == 0) {
            A = nd;
            for (int k = 0; k < n; k += 2) {
                const int ci = N[k].chain;
                ChainUV* rc = new ChainUV(*chains[ci], 0);
                rc->reverse();
                rc->addUse();
                What::deleteObj(chains[ci]);
                chains[ci] = rc;
            }
        } else {
            B = nd;
        }
    }
    return stOk;
}

// Where the ends of the chain lie on D's loops.
struct EndPlace {
    bool known = false, exact = false;
    TrimPathNode node;
    ParamCvUV* gapCurve = nullptr;
    PtUV foot;
};

void placeEnds(const ChainUV& C, int ci, const UVPlim& D, int startLoop, List<int>& touched, EndPlace pl[2],
               int& firstLoopHit)
{
    PtUV ends[2];
    getEnds(C, ends[0], ends[1]);
    const Box2d cb = C.bBox();
    const int nl = D.length();
    firstLoopHit = 0;
    for (int k = 0; k < nl; ++k) {
        const int li = (startLoop + k) % nl;
        const LoopUV& L = *D[li];
        if (!overlap(L.bBox(), cb))
            continue;
        for (int c = 0; c < L.length() && !(pl[0].known && pl[1].known); ++c) {
            for (int e = 0; e < 2; ++e) {
                if (pl[e].known)
                    continue;
                double t = 0.0;
                PtUV Q;
                if (!L[c]->isPtOn(ends[e], t, Q, nullptr))
                    continue;
                t = std::min(std::max(t, L[c]->t0()), L[c]->t1());
                touched[li] = 1;
                pl[e].known = true;
                pl[e].node = TrimPathNode{ci, c, li, t};
                if (k == 0)
                    firstLoopHit |= 1 << e;
                const double d = std::sqrt(sqdist(Q, ends[e]));
                if (d <= std::max(Q.error(), ends[e].error()) || isCoinc(Q, ends[e])) {
                    pl[e].exact = true;
                } else {
                    pl[e].gapCurve = L[c];
                    pl[e].foot = Q;
                }
            }
        }
    }
}

// Closes the gap between a chain end and its boundary curve.
Status closeGap(ChainUV& C, EndPlace& p, bool atStart)
{
    if (p.exact || !p.gapCurve)
        return stOk;
    ParamCvUV& B = *p.gapCurve;
    PtUV S;
    ParamCvUV* cc = atStart ? C[0] : C[C.length() - 1];
    cc->eval(atStart ? cc->t0() : cc->t1(), S);
    CCUVPt X;
    const Status st = atStart ? endJoinInters(B, *cc, X) : endJoinInters(*cc, B, X);
    const double tB = atStart ? X.u[0] : X.u[1], tC = atStart ? X.u[1] : X.u[0];
    if (st == stOk && isCoinc(X.pt, S, std::max(X.pt.error(), S.error())) && !lowerThan(tB, B.t0()) &&
        !greaterThan(tB, B.t1())) {
        cc->trim(atStart ? Interval(tC, cc->t1()) : Interval(cc->t0(), tC));
        p.node.par = tB;
        return stOk;
    }
    const Pt2d a = atStart ? p.foot.pt2d() : S.pt2d(), b = atStart ? S.pt2d() : p.foot.pt2d();
    auto* br = new ParamCvUV(new Line2d(a, b, Zoda::epsP, 0.0), cc->srf(), std::max(B.error(), cc->error()));
    if (atStart)
        C.insertFirst(br);
    else
        C.append(br);
    return st == stOk ? stOk : stIntersFailed;
}

int chooseDomain(const ChainUV& C, const PList<UVPlim*>& domains)
{
    PtUV ends[2];
    getEnds(C, ends[0], ends[1]);
    const Box2d cb = C.bBox();
    List<int> cands;
    for (int d = 0; d < domains.length(); ++d) {
        const UVPlim& D = *domains[d];
        if (!overlap(D.bBox(), cb))
            continue;
        bool hit = false;
        for (int l = 0; l < D.length() && !hit; ++l) {
            const LoopUV& L = *D[l];
            if (!overlap(L.bBox(), cb))
                continue;
            for (int c = 0; c < L.length() && !hit; ++c) {
                double t;
                PtUV Q;
                hit = L[c]->isPtOn(ends[0], t, Q, nullptr) || L[c]->isPtOn(ends[1], t, Q, nullptr);
            }
        }
        if (hit)
            cands.append(d);
    }
    if (cands.length() == 0)
        return 0;
    if (cands.length() == 1)
        return cands[0];
    PtUV mid;
    C[0]->eval(0.5 * (C[0]->t0() + C[0]->t1()), mid);
    for (int k = 0; k < cands.length(); ++k) {
        UVInData in;
        if (gkTestPtInLoop(mid, *(*domains[cands[k]])[0], in) == stOk && (in.pos == uvInside || in.pos == uvOnBorder))
            return cands[k];
    }
    return cands[0];
}

} // namespace

Status gkSrfTrimPathComp(const ParamSrf&, PList<ChainUV*>& paths, PList<UVPlim*>& domains, List<int>& unused)
{
    const int nch = paths.length();
    List<int> used;
    for (int i = 0; i < nch; ++i)
        used.append(0);
    Status last = stOk;
    for (int i = 0; i < nch; ++i) {
        if (used[i] || domains.length() == 0)
            continue;
        const int di = chooseDomain(*paths[i], domains);
        UVPlim* D = domains[di];
        if (!overlap(D->bBox(), paths[i]->bBox())) {
            unused.append(i);
            continue;
        }
        List<int> touched;
        for (int l = 0; l < D->length(); ++l)
            touched.append(0);
        List<TrimPathNode> nodes;
        int scanStart = 0;
        bool closedPath = false;
        int cur = i;
        while (cur >= 0) {
            ChainUV& C = *paths[cur];
            EndPlace pl[2];
            int firstHit = 0;
            List<int> tmpTouched = touched;
            placeEnds(C, cur, *D, scanStart, tmpTouched, pl, firstHit);
            bool take = pl[0].known && pl[1].known;
            if (take && nodes.length()) {
                // A continuing chain must meet the loop where the path stands.
                if (!(firstHit & 3))
                    take = false;
                else if (!(firstHit & 1)) {
                    C.reverse();
                    std::swap(pl[0], pl[1]);
                    for (EndPlace& p : pl)
                        p.node.chain = cur;
                }
                if (take && pl[0].node.loop == pl[1].node.loop)
                    take = false;
            }
            if (take) {
                Status g = closeGap(C, pl[0], true);
                if (g != stOk)
                    last = g;
                g = closeGap(C, pl[1], false);
                if (g != stOk)
                    last = g;
                touched = tmpTouched;
                used[cur] = 1;
                nodes.append(pl[0].node);
                nodes.append(pl[1].node);
                if (nodes[0].loop == nodes[nodes.length() - 1].loop) {
                    closedPath = true;
                    break;
                }
                scanStart = pl[1].node.loop;
            } else if (nodes.length() == 0) {
                break;
            }
            // The next chain not yet used after the path's first chain.
            int next = -1;
            for (int k = std::max(i, cur) + 1; k < nch && next < 0; ++k)
                if (!used[k])
                    next = k;
            cur = next;
        }
        if (!closedPath) {
            unused.append(i);
            continue;
        }
        UVPlim *A = nullptr, *B = nullptr;
        const Status st = splitPlimByPath(paths, *D, touched, nodes, A, B);
        if (st == stTrimPathFailed)
            return stTrimPathFailed; // the domain stays in the list
        domains.removeAt(di);
        release(D);
        domains.append(A);
        domains.append(B);
        last = st;
    }
    return last;
}

Status gkSrfSplit(const ParamSrf& s, PList<ParamCvUV*>& cvs, PList<UVPlim*>& out, int mode)
{
    UVPlim* start = s.plim() ? cloneSemiSharing(*s.plim()) : creaUVPlimOrig(s);
    const int firstOut = out.length();
    out.append(start);
    PList<PList<ParamCvUV*>*> chains;
    List<int> closed;
    gkFindChains(cvs, chains, closed, mode);
    PList<LoopUV*> loops;
    PList<ChainUV*> paths;
    for (int i = 0; i < chains.length(); ++i) {
        gkChainRefine(*chains[i], closed[i], 0);
        if (closed[i]) {
            LoopUV* l = new LoopUV(*chains[i]);
            l->addUse();
            loops.append(l);
        } else {
            ChainUV* c = new ChainUV(*chains[i]);
            c->addUse();
            paths.append(c);
        }
        delete chains[i];
    }
    List<int> unusedIdx;
    PList<UVPlim*> work;
    for (int i = firstOut; i < out.length(); ++i)
        work.append(out[i]);
    const Status pst = gkSrfTrimPathComp(s, paths, work, unusedIdx);
    for (int k = 0; k < unusedIdx.length(); ++k) {
        const ChainUV& p = *paths[unusedIdx[k]];
        for (int c = 0; c < p.length(); ++c) {
            const int at = cvs.find(p[c]);
            if (at >= 0)
                cvs.removeAt(at);
        }
    }
    Status res = pst;
    if (pst != stTrimPathFailed) {
        gkSrfTrimLoopsAdd(s, loops, work);
        res = work.length() < 2 ? stTrimPathFailed : stOk;
    }
    // The working list replaces what was appended.
    while (out.length() > firstOut)
        out.removeAt(out.length() - 1);
    for (int i = 0; i < work.length(); ++i)
        out.append(work[i]);
    for (int i = 0; i < paths.length(); ++i)
        What::deleteObj(paths[i]);
    for (int i = 0; i < loops.length(); ++i)
        What::deleteObj(loops[i]);
    return res;
}

Status gkSrfSplitPar(const CPntSrf& s, int dir, double par, PList<CPntSrf*>& out)
{
    auto cleanup = [&](int from) {
        while (out.length() > from) {
            What::delIfUnusd(out[out.length() - 1]);
            out.removeAt(out.length() - 1);
        }
    };
    const int from = out.length();
    if (s.plim()) {
        ParamSrf* bare = s.cloneNoPlim(1);
        if (!bare)
            return stFailure;
        bare->addUse();
        PList<ParamCvUV*> iso;
        Status st = gkSplitPlimIso(dir, par, s, iso);
        PList<UVPlim*> doms;
        if (st == stOk)
            st = gkSrfSplit(s, iso, doms, 1);
        for (int i = 0; i < iso.length(); ++i)
            What::delIfUnusd(iso[i]);
        if (st != stOk) {
            for (int i = 0; i < doms.length(); ++i)
                release(doms[i]);
            What::deleteObj(bare);
            return stFailure;
        }
        const int really = isSrfReallyPlim(s);
        Status first = stOk;
        for (int i = 0; i < doms.length(); ++i) {
            CPntSrf* piece = static_cast<CPntSrf*>(bare->clone(0));
            out.append(piece);
            Status t;
            if (really) {
                t = piece->trimCPnts(doms[i]->bBox(), 1);
                piece->plim(doms[i]);
            } else {
                piece->plim(doms[i]);
                t = piece->trimCPnts(doms[i]->bBox(), 1);
            }
            if (t != stOk && first == stOk)
                first = t;
        }
        What::deleteObj(bare);
        if (first != stOk) {
            cleanup(from);
            return first;
        }
        return stOk;
    }
    const Box2d k = s.knotsBox();
    const Box2d b1 = dir ? Box2d(k.u0(), k.u1(), k.v0(), par) : Box2d(k.u0(), par, k.v0(), k.v1());
    const Box2d b2 = dir ? Box2d(k.u0(), k.u1(), par, k.v1()) : Box2d(par, k.u1(), k.v0(), k.v1());
    CPntSrf* p1 = static_cast<CPntSrf*>(s.clone(0));
    CPntSrf* p2 = static_cast<CPntSrf*>(s.clone(0));
    out.append(p1);
    out.append(p2);
    Status st = p1->trimCPnts(b1, 1);
    const Status st2 = p2->trimCPnts(b2, 1);
    if (st == stOk)
        st = st2;
    if (st != stOk)
        cleanup(from);
    return st;
}

Status gkSrfTrimCrvsProj(const ParamSrf& s, PList<ParamCv3d*>& cvs, const List<int>* rev, Vers3d* dir, LoopUV** out)
{
    if (out)
        *out = nullptr;
    PList<ParamCvUV*> uv;
    for (int i = 0; i < cvs.length(); ++i)
        gkSrfTrimCrvBound(s, *cvs[i], rev && i < rev->length() ? (*rev)[i] : 0, dir, 0, uv);
    if (uv.length() && isChained(uv) && isClosed(uv)) {
        gkChainRefine(uv, 1, rev ? 0 : 1);
        if (out)
            *out = new LoopUV(uv);
        return stOk;
    }
    for (int i = 0; i < uv.length(); ++i)
        What::delIfUnusd(uv[i]);
    return stTrimLoopOpen;
}

Status gkSrfTrimBound(const ParamSrf& s, const PList<PList<ParamCv3d*>*>& chains, const PList<List<int>*>* rev,
                      Vers3d* dir, UVPlim** out, int* reversed)
{
    if (reversed)
        *reversed = 0;
    if (out)
        *out = nullptr;
    PList<LoopUV*> loops;
    auto releaseLoops = [&]() {
        for (int i = 0; i < loops.length(); ++i)
            What::deleteObj(loops[i]);
    };
    for (int i = 0; i < chains.length(); ++i) {
        LoopUV* l = nullptr;
        const Status st =
            gkSrfTrimCrvsProj(s, *chains[i], rev && i < rev->length() ? (*rev)[i] : nullptr, dir, &l);
        if (st != stOk) {
            releaseLoops();
            return st;
        }
        l->addUse();
        loops.append(l);
    }
    for (int i = 0; i < loops.length(); ++i) {
        const bool ccw = loops[i]->ccw() != fzFalse;
        if (ccw == (i == 0))
            continue;
        if (!rev) {
            releaseLoops();
            return stTrimBoundFailed;
        }
        loops[i]->reverse();
        if (reversed)
            *reversed = 1;
    }
    const Status st = gkSrfSplit(s, loops, out);
    releaseLoops();
    return st;
}
