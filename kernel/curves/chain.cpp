#include "kernel/curves/chain.h"

#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/srf_utils.h"

namespace {
GkLoadRegistration regChain2d(clChain2d, &gkLoadNew<Chain2d>);
GkLoadRegistration regChainUV(clChainUV, &gkLoadNew<ChainUV>);

Box2d boxOf(const ParamCv2d& c)
{
    Box2d b;
    c.getBBox(b);
    return b;
}

// The end of a and the start of b within the larger of the two errors.
int isChained2d(const ParamCv2d& a, const ParamCv2d& b)
{
    Pt2d e, s;
    if (get2ndEnd(a, e) != stOk || get1stEnd(b, s) != stOk) return 0;
    double tol = e.error() > s.error() ? e.error() : s.error();
    tol = tol > a.error() ? tol : a.error();
    tol = tol > b.error() ? tol : b.error();
    return sqdist(e, s) < tol * tol;
}

int isChainedUV(const ParamCvUV& a, const ParamCvUV& b)
{
    PtUV e, s;
    if (get2ndEnd(a, e) != stOk || get1stEnd(b, s) != stOk) return 0;
    return isCoinc(e, s);
}
// Older archives could hold chains whose joints miss by a little more than
// the curves' errors, along a diagonal (each coordinate within the error,
// the distance not). The second curve of such a joint gets an error just
// above the gap, so that the chain is chained again.
constexpr double JOINT_WIDEN = 1.0001;

void repairJoint(const ParamCv2d& a, ParamCv2d& b)
{
    Pt2d P, Q;
    if (get2ndEnd(a, P) != stOk || get1stEnd(b, Q) != stOk) return;
    const double e = P.error() > Q.error() ? P.error() : Q.error();
    const double d2 = sqdist(P, Q);
    const double dx = std::fabs(P.x - Q.x), dy = std::fabs(P.y - Q.y);
    if (d2 >= e * e && e > (dx > dy ? dx : dy)) b.setError(std::sqrt(d2) * JOINT_WIDEN);
}

void repairJoint(const ParamCvUV& a, ParamCvUV& b)
{
    PtUV P, Q;
    if (get2ndEnd(a, P) != stOk || get1stEnd(b, Q) != stOk) return;
    if (isCoinc(P, Q)) return;
    const ParamSrf* s = P.srf() ? P.srf() : Q.srf();
    if (!s) return;
    Pt3d p, q;
    if (s->eval(P.pt2d(), p) != stOk || s->eval(Q.pt2d(), q) != stOk) return;
    const double g = maxabs(p.x - q.x, p.y - q.y, p.z - q.z);
    if (maxErr(P, Q) > g) b.error(std::sqrt(sqdist(p, q)) * JOINT_WIDEN);
}

// Each pair of consecutive curves, and (last, first) when closed.
template <class Chain>
void repairJoints(const Chain& c, int closed)
{
    const int n = c.length();
    for (int i = 0; i < n; ++i) {
        if (i + 1 == n && !(closed && n > 1)) break;
        auto* a = c[i];
        auto* b = c[(i + 1) % n];
        if (a && b) repairJoint(*a, *b);
    }
}

} // namespace

void gkRepairChainJoints(What* chain, int closed)
{
    if (const Chain2d* c = Chain2d::cast(chain)) repairJoints(*c, closed);
    else if (const ChainUV* u = ChainUV::cast(chain)) repairJoints(*u, closed);
}

// ---------------------------------------------------------------- Chain2d

Chain2d::Chain2d(const PList<ParamCv2d*>& cvs) : GeoList2d(Box2d())
{
    for (int i = 0; i < cvs.length(); ++i) Chain2d::append(cvs[i]);
}

int Chain2d::invariant() const
{
    if (!GeoList2d::invariant() || length() < 1) return 0;
    for (int i = 0; i < length(); ++i)
        if (!(*this)[i]) return 0;
    for (int i = 0; i + 1 < length(); ++i)
        if (!isChained2d(*(*this)[i], *(*this)[i + 1])) return 0;
    return 1;
}

Status Chain2d::store(Saver* s, int header) const
{
    gkstream* out = s->getstream();
    if (header) {
        *out << getStoreId(s);
        if (!out->good()) return stWriteError;
        *out << static_cast<int>(getDesc());
        if (!out->good()) return stWriteError;
    }
    return GeoList2d::store(s, 0);
}

What* Chain2d::clone(int mode) const { return new Chain2d(*this, mode); }

void Chain2d::move(const Mot2d& m)
{
    GeoList2d::move(m);
    if (!hasBBox()) return;
    Box2d b;
    for (int i = 0; i < length(); ++i)
        if (const ParamCv2d* c = (*this)[i]) b += boxOf(*c);
    bBox(b);
}

void Chain2d::transl(const Vect2d& v)
{
    if (hasBBox()) pBBox->transl(v);
    for (int i = 0; i < length(); ++i)
        if (Geom2d* g = GeoList2d::operator[](i)) g->transl(v);
}

void Chain2d::append(const ParamCv2d* c)
{
    if (!c) return;
    GeoList2d::append(c);
    Box2d b = bBox();
    b += boxOf(*c);
    bBox(b);
}

void Chain2d::reverse()
{
    for (int i = 0; i < length(); ++i)
        if (ParamCv2d* c = (*this)[i]) c->reverse();
    GeoList2d::swtch();
}

int Chain2d::isClosed() const
{
    if (length() < 1 || !(*this)[0]) return 0;
    if (length() == 1) return (*this)[0]->isClosed();
    const ParamCv2d* last = (*this)[length() - 1];
    if (!last) return 0;
    Pt2d p, q;
    if (get1stEnd(*(*this)[0], p) != stOk || get2ndEnd(*last, q) != stOk) return 0;
    double tol = p.error() > q.error() ? p.error() : q.error();
    return sqdist(p, q) < tol * tol;
}

ParamCv2d* Chain2d::operator[](int i) const { return ParamCv2d::cast(GeoList2d::operator[](i)); }

PList<ParamCv2d*>* Chain2d::getCurves() const
{
    auto* out = new PList<ParamCv2d*>(8);
    for (int i = 0; i < length(); ++i) out->append((*this)[i]);
    return out;
}

// ---------------------------------------------------------------- ChainUV

ChainUV::ChainUV(const PList<ParamCvUV*>& cvs)
{
    for (int i = 0; i < cvs.length(); ++i) GeoListUV::append(cvs[i]);
}

int ChainUV::invariant() const
{
    if (!GeoListUV::invariant() || length() < 1) return 0;
    for (int i = 0; i < length(); ++i)
        if (!(*this)[i]) return 0;
    for (int i = 0; i + 1 < length(); ++i)
        if (!isChainedUV(*(*this)[i], *(*this)[i + 1])) return 0;
    return 1;
}

Status ChainUV::store(Saver* s, int header) const
{
    gkstream* out = s->getstream();
    if (header) {
        *out << getStoreId(s);
        if (!out->good()) return stWriteError;
        *out << static_cast<int>(getDesc());
        if (!out->good()) return stWriteError;
    }
    return storeBody(s);
}

What* ChainUV::clone(int mode) const { return new ChainUV(*this, mode); }

void ChainUV::append(const ParamCvUV* c) { GeoListUV::append(const_cast<ParamCvUV*>(c)); }

void ChainUV::insertFirst(const ParamCvUV* c) { GeoListUV::insert(0, const_cast<ParamCvUV*>(c)); }

void ChainUV::reverse()
{
    for (int i = 0; i < length(); ++i)
        if (ParamCvUV* c = (*this)[i]) c->reverse();
    GeoListUV::swtch();
}

int ChainUV::isClosed() const
{
    if (length() < 1 || !(*this)[0]) return 0;
    if (length() == 1) return (*this)[0]->isClosed() || (*this)[0]->isDegen();
    const ParamCvUV* last = (*this)[length() - 1];
    if (!last) return 0;
    PtUV p, q;
    get1stEnd(*(*this)[0], p);
    get2ndEnd(*last, q);
    return isCoinc(p, q);
}

ParamCvUV* ChainUV::operator[](int i) const { return ParamCvUV::cast(GeoListUV::operator[](i)); }

void ChainUV::set(const PList<ParamCvUV*>& cvs)
{
    PList<GeomUV*> items(cvs.length() > 8 ? cvs.length() : 8);
    for (int i = 0; i < cvs.length(); ++i) items.append(cvs[i]);
    GeoListUV::set(items);
}

PList<ParamCvUV*>* ChainUV::getCurves() const
{
    auto* out = new PList<ParamCvUV*>(8);
    for (int i = 0; i < length(); ++i) out->append((*this)[i]);
    return out;
}

Status get1stEnd(const ChainUV& c, PtUV& p)
{
    get1stEnd(*c[0], p);
    return stOk;
}

Status get2ndEnd(const ChainUV& c, PtUV& p)
{
    get2ndEnd(*c[c.length() - 1], p);
    return stOk;
}

Status getEnds(const ChainUV& c, PtUV& start, PtUV& end)
{
    get1stEnd(c, start);
    return get2ndEnd(c, end);
}

Status getEndCvs(const ChainUV& c, ParamCvUV*& first, ParamCvUV*& last)
{
    first = c[0];
    last = c[c.length() - 1];
    return stOk;
}

Status get1stEndCv(const ChainUV& c, ParamCvUV*& first)
{
    first = c[0];
    return stOk;
}

Status get2ndEndCv(const ChainUV& c, ParamCvUV*& last)
{
    last = c[c.length() - 1];
    return stOk;
}

// ---------------------------------------------------------------------------
// Chains of unordered curves.

namespace {

// The point types of the three curve families.
template <class Cv>
struct ChainPts;
// Plane and space points: raw distances, no border.
template <class P>
struct RawChainPts {
    using Pt = P;
    static int meet(const Pt& a, const Pt& b) { return a == b; }
    static double dist(const Pt& a, const Pt& b) { return std::sqrt(sqdist(a, b)); }
    static int onBorder(const Pt&) { return 0; }
};
template <>
struct ChainPts<ParamCv2d> : RawChainPts<Pt2d> {};
template <>
struct ChainPts<ParamCv3d> : RawChainPts<Pt3d> {};
template <>
struct ChainPts<ParamCvUV> {
    using Pt = PtUV;
    static int meet(const Pt& a, const Pt& b) { return isCoinc(a, b); }
    static double dist(const Pt& a, const Pt& b) { return std::sqrt(sqdist(a, b)); }
    static int onBorder(const Pt& p)
    {
        if (!p.srf())
            return 0;
        PtUV on;
        Pt3d P;
        int loop = 0, curve = 0;
        double t = 0.0;
        return isUVOnSrfBound(p, *p.srf(), on, P, loop, curve, t, nullptr);
    }
};

template <class Cv>
void findChains(PList<Cv*>& cvs, PList<PList<Cv*>*>& chains, List<int>* closed, PList<List<int>*>* orient,
                int boundary)
{
    using P = ChainPts<Cv>;
    using Pt = typename P::Pt;
    const double e = Zoda::epsP;
    const int n = cvs.length();
    List<int> used;
    for (int k = 0; k < n; ++k)
        used.append(0);
    auto meets = [&](const Pt& c, const Pt& chainPt) { return P::meet(c, chainPt) && (boundary || !P::onBorder(chainPt)); };
    for (int k = 0; k < n; ++k) {
        if (used[k])
            continue;
        used[k] = 1;
        Cv* seed = cvs[k];
        auto* chain = new PList<Cv*>(8);
        chains.append(chain);
        chain->append(seed);
        List<int>* ol = nullptr;
        if (orient) {
            ol = new List<int>(8);
            orient->append(ol);
            ol->append(0);
        }
        if (seed->isClosed()) {
            if (closed)
                closed->append(1);
            continue;
        }
        Pt S, E;
        getEnds(*seed, S, E);
        for (;;) {
            int best = -1, bestSide = 1, bestEnd = 0;
            double bestD = 0.0;
            Pt bestOther;
            int first = 1;
            bool exact = false;
            for (int c = k + 1; c < n && !exact; ++c) {
                if (used[c] || cvs[c]->isClosed())
                    continue;
                Pt ce[2];
                getEnds(*cvs[c], ce[0], ce[1]);
                for (int j = first; j >= 0 && !exact; --j) {
                    const Pt& chainPt = j == 1 ? E : S;
                    for (int i = 0; i < 2 && !exact; ++i) {
                        if (!meets(ce[i], chainPt))
                            continue;
                        const double d = P::dist(ce[i], chainPt);
                        if (best < 0 || d < bestD) {
                            best = c;
                            bestSide = j;
                            bestEnd = i;
                            bestD = d;
                            bestOther = ce[1 - i];
                        }
                        if (d < e)
                            exact = true;
                    }
                    if (best >= 0)
                        break; // the lower side is not tried
                }
                if (best >= 0)
                    first = bestSide;
            }
            if (best < 0)
                break;
            int side = bestSide;
            if (chain->length() == 1 && side == 0) {
                std::swap(S, E);
                if (ol)
                    (*ol)[0] = 1;
                else
                    seed->reverse();
                side = 1;
            }
            const int rev = side + bestEnd != 1 ? 1 : 0;
            Cv* cand = cvs[best];
            if (side == 1) {
                chain->append(cand);
                if (ol)
                    ol->append(rev);
            } else {
                chain->prepend(cand);
                if (ol)
                    ol->prepend(rev);
            }
            if (!ol && rev)
                cand->reverse();
            used[best] = 1;
            (side == 1 ? E : S) = bestOther;
            if (P::dist(S, E) < e)
                break;
        }
        if (closed) {
            const bool degenSingle = chain->length() == 1 && seed->isDegen();
            closed->append(!degenSingle && P::meet(S, E) ? 1 : 0);
        }
    }
}

template <class Cv>
int chained(const PList<Cv*>& cvs)
{
    using Pt = typename ChainPts<Cv>::Pt;
    if (cvs.length() == 0)
        return 0;
    Pt s, prevEnd;
    if (getEnds(*cvs[0], s, prevEnd) != stOk)
        return 0;
    for (int i = 1; i < cvs.length(); ++i) {
        Pt a, b;
        if (getEnds(*cvs[i], a, b) != stOk || !ChainPts<Cv>::meet(a, prevEnd))
            return 0;
        prevEnd = b;
    }
    return 1;
}

template <class Cv>
int closedChain(const PList<Cv*>& cvs)
{
    using Pt = typename ChainPts<Cv>::Pt;
    if (cvs.length() == 0)
        return 0;
    if (cvs.length() == 1)
        return cvs[0]->isClosed();
    Pt a, b;
    if (get1stEnd(*cvs[0], a) != stOk || get2ndEnd(*cvs[cvs.length() - 1], b) != stOk)
        return 0;
    return ChainPts<Cv>::meet(a, b);
}

} // namespace

Status gkFindChains(PList<ParamCv2d*>& cvs, PList<PList<ParamCv2d*>*>& chains)
{
    findChains(cvs, chains, nullptr, nullptr, 1);
    return stOk;
}
Status gkFindChains(PList<ParamCv2d*>& cvs, PList<PList<ParamCv2d*>*>& chains, List<int>& closed)
{
    findChains(cvs, chains, &closed, nullptr, 1);
    return stOk;
}
Status gkFindChains(PList<ParamCv2d*>& cvs, PList<PList<ParamCv2d*>*>& chains, PList<List<int>*>& orient)
{
    findChains(cvs, chains, nullptr, &orient, 1);
    return stOk;
}
Status gkFindChains(PList<ParamCv3d*>& cvs, PList<PList<ParamCv3d*>*>& chains)
{
    findChains(cvs, chains, nullptr, nullptr, 1);
    return stOk;
}
Status gkFindChains(PList<ParamCv3d*>& cvs, PList<PList<ParamCv3d*>*>& chains, PList<List<int>*>& orient)
{
    findChains(cvs, chains, nullptr, &orient, 1);
    return stOk;
}
Status gkFindChains(PList<ParamCv3d*>& cvs, PList<PList<ParamCv3d*>*>& chains, List<int>& closed,
                    PList<List<int>*>& orient)
{
    findChains(cvs, chains, &closed, &orient, 1);
    return stOk;
}
Status gkFindChains(PArray<const ParamCv3d*>& cvs, PList<PList<ParamCv3d*>*>& chains, List<int>& closed,
                    PList<List<int>*>& orient)
{
    PList<ParamCv3d*> tmp(8);
    for (int i = 0; i < cvs.length(); ++i)
        tmp.append(const_cast<ParamCv3d*>(cvs[i]));
    findChains(tmp, chains, &closed, &orient, 1);
    return stOk;
}
Status gkFindChains(PList<ParamCvUV*>& cvs, PList<PList<ParamCvUV*>*>& chains)
{
    findChains(cvs, chains, nullptr, nullptr, 1);
    return stOk;
}
Status gkFindChains(PList<ParamCvUV*>& cvs, PList<PList<ParamCvUV*>*>& chains, List<int>& closed, int boundary)
{
    findChains(cvs, chains, &closed, nullptr, boundary);
    return stOk;
}
Status gkFindChains(PList<ParamCvUV*>& cvs, PList<PList<ParamCvUV*>*>& chains, PList<List<int>*>& orient)
{
    findChains(cvs, chains, nullptr, &orient, 1);
    return stOk;
}

int isChained(const PList<ParamCv2d*>& cvs) { return chained(cvs); }
int isChained(const PList<ParamCv3d*>& cvs) { return chained(cvs); }
int isChained(const PList<ParamCvUV*>& cvs) { return chained(cvs); }
int isClosed(const PList<ParamCv2d*>& cvs) { return closedChain(cvs); }
int isClosed(const PList<ParamCv3d*>& cvs) { return closedChain(cvs); }
int isClosed(const PList<ParamCvUV*>& cvs) { return closedChain(cvs); }
