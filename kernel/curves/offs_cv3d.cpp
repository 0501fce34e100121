// The offset space curve: evaluation, box and mask, transformations and
// persistence.
#include "kernel/curves/offs_cv3d.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/box_eps.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/der_cross.h"
#include "kernel/base/geom.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/wrapped_curve.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

GkLoadRegistration regOffsCv3d(clOffsCv3d, &gkLoadNew<OffsCv3d>);

// The unit vector of a transformed direction; the direction itself when the
// map collapses it.
Vers3d mappedDir(const Transf3d& t, const Vers3d& d)
{
    Vect3d v = t(static_cast<const Vect3d&>(d)), u;
    return unit(v, u) == stOk ? Vers3d(u) : d;
}

// The interval carried by x -> -x when swapped.
Interval carried(const Interval& i, int swapped) { return swapped ? Interval(-i.t1(), -i.t0()) : i; }

} // namespace

OffsCv3d::OffsCv3d(const ParamCv3d* base, const Vers3d& dir, double dist, int flag)
    : distP(dist), dirP(dir), swapP(flag ? 1 : 0)
{
    errorP = static_cast<float>(base->error());
    if (!base->isIntervInfinite()) interv(base->interv());
    What::assignObj(baseP, const_cast<ParamCv3d*>(base));
    setMaskBBox(smbMaskAndBox);
}

OffsCv3d::OffsCv3d(const OffsCv3d& o, int mode)
    : BoxData<ParamCv3d>(o, mode), distP(o.distP), dirP(o.dirP), swapP(o.swapP)
{
    if (!o.baseP) return;
    What::assignObj(baseP, mode == 1 ? o.baseP : static_cast<ParamCv3d*>(o.baseP->clone(mode)));
}

OffsCv3d::OffsCv3d(Loader* l, Status& st) { st = (*this)(l); }

OffsCv3d::~OffsCv3d()
{
    if (baseP) What::deleteObj(baseP);
    baseP = nullptr;
}

OffsCv3d& OffsCv3d::operator=(const OffsCv3d& o)
{
    if (this == &o) return *this;
    BoxData<ParamCv3d>::operator=(o);
    What::assignObj(baseP, o.baseP);
    distP = o.distP;
    dirP = o.dirP;
    swapP = o.swapP;
    return *this;
}

What* OffsCv3d::clone(int mode) const
{
    if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
    return new OffsCv3d(*this, mode);
}

ParamCv3d* OffsCv3d::baseCurve() const { return static_cast<ParamCv3d*>(baseP->clone(0)); }

// What needs no evaluation: the base may be unresolved while an archive is
// read.
int OffsCv3d::ownInvariant() const
{
    if (!baseP || baseP->getUsedCount() <= 0 || errorP < baseP->error()) return 0;
    if (swapP != 0 && swapP != 1) return 0;
    return std::isfinite(distP) && std::fabs(dirP.x * dirP.x + dirP.y * dirP.y + dirP.z * dirP.z - 1.0) < 1e-9;
}

int OffsCv3d::invariant() const { return ownInvariant() && ParamCv3d::invariant(); }

void OffsCv3d::print(std::ostream& os) const
{
    ParamCv3d::print(os);
    if (baseP) baseP->print(os);
}

void OffsCv3d::accept(GkVisitor& v) const { v.visitOffsCv3d(this); }

void OffsCv3d::accept(GkVisitor& v) { v.visitOffsCv3d(this); }

void OffsCv3d::clean()
{
    ParamCv3d::clean();
    baseP = nullptr;
}

void OffsCv3d::getSharedObject(PList<What*>& shared) const
{
    ParamCv3d::getSharedObject(shared);
    shared.append(baseP);
}

// ---------------------------------------------------------------- evaluation

Status OffsCv3d::evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const
{
    Pt3d P;
    Vect3d b1, b2;
    Status st = baseP->evalCore(baseT(t), &P, &b1, d1 ? &b2 : nullptr);
    if (st != stOk) return st;
    if (swapP) b1 = -b1;
    const Vect3d v = cross(b1, dirP);
    Vect3d u;
    if (unit(v, u) != stOk) return stEvalFailed;
    if (p) {
        *p = P + u * distP;
        p->error(errorP);
    }
    if (d1) *d1 = b1 + gkDerNorm(v.norm(), cross(b2, dirP), u) * distP;
    if (d2) return gkEvalCvDer(*this, t, 2, *d2);
    return stOk;
}

void OffsCv3d::hasApproxDers(int* const flags) const
{
    flags[0] = 0;
    flags[1] = 1;
    flags[2] = 1;
}

Status OffsCv3d::setEvSpan(double t) const { return baseP->setEvSpan(baseT(t)); }

void OffsCv3d::unsetEvSpan() const { baseP->unsetEvSpan(); }

int OffsCv3d::nPtTab(ParCvNPtTabFlag flag) const { return baseP->nPtTab(flag); }

void OffsCv3d::reverse()
{
    distP = -distP;
    swapP = swapP ? 0 : 1;
    if (!isIntervInfinite()) interv(carried(interv(), 1));
}

void OffsCv3d::sharpPts(List<double>& pars, SharpType type) const
{
    if (type != shAllJoints) return;
    List<double> l;
    baseP->sharpPts(l, shAllJoints);
    if (swapP) {
        l.reverse();
        for (int i = 0; i < l.length(); ++i) l[i] = -l[i];
    }
    if (!isIntervInfinite()) {
        List<double> in;
        for (int i = 0; i < l.length(); ++i)
            if (l[i] >= t0() && l[i] <= t1()) in.append(l[i]);
        l = in;
    }
    pars = l;
}

Status OffsCv3d::planeData(PlaneData& pl) const
{
    Pt3d P;
    if (get1stEnd(*baseP, P) != stOk && baseP->evalCore(0.0, &P, nullptr, nullptr) != stOk) return stEvalFailed;
    pl = PlaneData(P, dirP, errorP);
    if (isMoved()) pl.move(motion());
    return stOk;
}

// ---------------------------------------------------------------- mask and box

const ParamCv3d* OffsCv3d::workingBase(ParamCv3d*& owned) const
{
    owned = nullptr;
    if (isIntervInfinite()) return baseP;
    const Interval want = carried(interv(), swapP);
    if (!baseP->isIntervInfinite() && want == baseP->interv()) return baseP;
    owned = static_cast<ParamCv3d*>(baseP->clone(0));
    (void)owned->trim(want.t0(), want.t1());
    return owned;
}

// The base's box grown by the distance, unless the distance is large against
// the box: then the box is sampled from the offset itself.
void OffsCv3d::growBox(const ParamCv3d& wb)
{
    const Box3d B = wb.bBox();
    const double e = std::fabs(distP);
    const double diag = B.isEmpty() ? 0.0 : std::sqrt(B.dx() * B.dx() + B.dy() * B.dy() + B.dz() * B.dz());
    if (!Zoda::fastMode() && (B.isEmpty() || e > 0.2 * diag)) {
        ParamCv3d::setMaskBBox(smbBox);
        const Box3d nb = bBox();
        if (!nb.isEmpty() && !nb.isInf()) error(std::max<double>(errorP, boxRelEps(nb, Zoda::epsP)));
        return;
    }
    if (B.isEmpty()) return;
    const double h = std::max(0.0, static_cast<double>(errorP) - wb.error());
    const double m = h + e;
    const double gx = std::max(h, m * (1.0 - dirP.x * dirP.x / 2.0));
    const double gy = std::max(h, m * (1.0 - dirP.y * dirP.y / 2.0));
    const double gz = std::max(h, m * (1.0 - dirP.z * dirP.z / 2.0));
    Box3d g;
    g.set(B.x0() - gx, B.x1() + gx, B.y0() - gy, B.y1() + gy, B.z0() - gz, B.z1() + gz);
    bBox(g);
    double err = std::max<double>(errorP, wb.error());
    if (!g.isInf()) err = std::max(err, boxRelEps(g, Zoda::epsP));
    error(std::min(err, static_cast<double>(Geom::hugeErrP)));
}

void OffsCv3d::setMaskBBox(SMBMode mode)
{
    if (!baseP) return;
    ParamCv3d* owned = nullptr;
    const ParamCv3d* wb = workingBase(owned);
    if (mode != smbMask) growBox(*wb);
    if (mode != smbBox) {
        maskP = 0;
        if (baseP->isDegen()) {
            maskP = maskDegen;
        } else if (!isIntervInfinite()) {
            Pt3d a, b;
            if (getEnds(*this, a, b) == stOk &&
                std::sqrt((a - b).sqnorm()) <= std::max<double>(a.error(), b.error()))
                maskP |= maskClosed;
        }
        PlaneData pl;
        if (baseP->isLine()) maskP |= maskLine;
        else if (baseP->isPlanarWithCoef(pl) == ptPlanar && cross(pl.normal(), dirP).norm() < Geom::angTolP)
            maskP |= maskPlanar;
    }
    if (owned) What::delIfUnusd(owned);
}

// ---------------------------------------------------------------- transformations

void OffsCv3d::move(const Mot3d& m)
{
    baseP->move(m);
    dirP = mappedDir(m, dirP);
    setMaskBBox(smbBox);
}

void OffsCv3d::transl(const Vect3d& v)
{
    baseP->transl(v);
    translBBoxAdjErr(v);
    if (errorP < baseP->error()) error(baseP->error());
}

// The distance follows the map's linear scale with the sign of its
// determinant: a mirror turns the side, a similarity scales the distance.
void OffsCv3d::transf(const Transf3d& t)
{
    baseP->transf(t);
    dirP = mappedDir(t, dirP);
    const double det = t.det3x3();
    distP *= (det < 0.0 ? -1.0 : 1.0) * std::cbrt(std::fabs(det));
    setMaskBBox(smbBox);
}

Status OffsCv3d::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    const bool bounded = !isIntervInfinite() && !baseP->isIntervInfinite();
    Interval before = bounded ? baseP->interv() : Interval();
    const Status bst = baseP->scale(s);
    if (bounded && bst == stRefused && s != 0.0) {
        // Scaled already through another holder: the interval it had before
        // comes from a copy scaled back.
        ParamCv3d* c = static_cast<ParamCv3d*>(baseP->clone(0));
        (void)c->scale(1.0 / s);
        before = c->interv();
        What::delIfUnusd(c);
    }
    if (bounded) {
        // The offset's limits follow the base's parametrisation.
        const Interval after = baseP->interv();
        const Interval mine = carried(interv(), swapP);
        const double len = before.t1() - before.t0();
        if (len != 0.0 && !(before == after)) {
            auto map = [&](double x) {
                return after.t0() + (x - before.t0()) * (after.t1() - after.t0()) / len;
            };
            interv(carried(Interval(map(mine.t0()), map(mine.t1())), swapP));
        }
    }
    distP *= s;
    scaleBBoxErr(s);
    if (errorP < baseP->error()) error(baseP->error());
    return stOk;
}

Geom3d* OffsCv3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) return scaleUniformClone3d(*this, f);
    int axis = -1;
    if (cross(dirP, Vers3d::WorldX()).sqnorm() < 1.0e-10) axis = 0;
    else if (cross(dirP, Vers3d::WorldY()).sqnorm() < 1.0e-10) axis = 1;
    else if (cross(dirP, Vers3d::WorldZ()).sqnorm() < 1.0e-10) axis = 2;
    const double fs[3] = {f.x, f.y, f.z};
    if (axis >= 0 && fs[(axis + 1) % 3] == 1.0 && fs[(axis + 2) % 3] == 1.0) {
        // The offset plane is untouched: offset the scaled base.
        ParamCv3d* owned = nullptr;
        const ParamCv3d* wb = workingBase(owned);
        if (swapP) {
            if (!owned) owned = static_cast<ParamCv3d*>(baseP->clone(0));
            owned->reverse();
            wb = owned;
        }
        Status bst = stOk;
        Geom3d* g = wb->scale(f, &bst);
        if (owned) What::delIfUnusd(owned);
        ParamCv3d* sb = g ? ParamCv3d::cast(g) : nullptr;
        if (!sb) {
            if (g) What::delIfUnusd(g);
            if (st) *st = bst != stOk ? bst : stFailure;
            return nullptr;
        }
        if (bst != stOk && st) *st = bst;
        return new OffsCv3d(sb, dirP, distP, 0);
    }
    Status cst = stOk;
    CPntCv3d* nc = convToNurbs(Geom::tolP, cst, 1, 1024, nullptr);
    if (!nc) {
        if (st) *st = cst != stOk ? cst : stFailure;
        return nullptr;
    }
    Status sst = stOk;
    Geom3d* g = nc->scale(f, &sst);
    What::delIfUnusd(nc);
    if (st && cst != stOk) *st = cst;
    if (st && sst != stOk) *st = sst;
    return g;
}

// ---------------------------------------------------------------- repair of older archives

bool OffsCv3d::takeBaseInterval()
{
    bool moved = false;
    if (baseP && !baseP->isIntervInfinite()) {
        const Interval want = carried(baseP->interv(), swapP);
        if (isIntervInfinite() || !(interv() == want)) {
            moved = isIntervInfinite() || t0() != want.t0();
            interv(want);
        }
    }
    setMaskBBox(smbMaskAndBox);
    return moved;
}

namespace {

// The domain setter is a protected operation of the surface root; the
// repair reaches it through this view, which adds nothing to the class.
struct SrfDomainView : ParamSrf {
    static void set(ParamSrf* s, const Box2d& b)
    {
        (s->*static_cast<void (ParamSrf::*)(const Box2d&)>(&SrfDomainView::domain))(b);
    }
};

// The offset curve that a surface of revolution, tabulated cylinder or
// ruled surface holds as its profile, when it needs the repair.
OffsCv3d* offsetProfile(const ParamSrf& s)
{
    PList<What*> shared;
    s.getSharedObject(shared);
    for (int i = 0; i < shared.length(); ++i) {
        OffsCv3d* o = OffsCv3d::cast(shared[i]);
        if (!o || !o->base()) continue;
        const ParamCv3d& b = *o->base();
        if (o->swap() || o->isIntervInfinite() != b.isIntervInfinite() ||
            (!o->isIntervInfinite() && !(o->interv() == b.interv())))
            return o;
    }
    return nullptr;
}

} // namespace

// Archives below 0.29 gave an offset curve its base's interval. Offsets
// trimmed since are given it back; the surfaces built on such a profile
// have their domains, trimmed domains and the curves on them shifted with
// the start of the profile's interval.
void gkRepairOffsetProfiles(const std::vector<What*>& objects)
{
    struct Shifted {
        ParamSrf* srf;
        OffsCv3d* profile;
        double start;
    };
    std::vector<Shifted> surfaces;
    for (What* w : objects) {
        const Classes c = w->getDesc();
        if (c != clRevSrf && c != clTabCylSrf && c != clRulSrf) continue;
        ParamSrf* s = ParamSrf::cast(w);
        if (OffsCv3d* o = s ? offsetProfile(*s) : nullptr; o && !o->isIntervInfinite())
            surfaces.push_back({s, o, o->t0()});
    }
    for (What* w : objects)
        if (OffsCv3d* o = OffsCv3d::cast(w); o && w->getDesc() == clOffsCv3d) (void)o->takeBaseInterval();
    std::vector<std::pair<const ParamSrf*, Vect2d>> moved;
    for (const Shifted& sh : surfaces) {
        if (sh.profile->isIntervInfinite()) continue;
        const double d = sh.profile->t0() - sh.start;
        if (std::fabs(d) <= 2.220446049250313e-12 * (std::max(std::fabs(sh.start), std::fabs(sh.profile->t0())) + 1.0))
            continue;
        // The profile runs along v on a surface of revolution, along u on
        // the others.
        const Vect2d shift = sh.srf->getDesc() == clRevSrf ? Vect2d(0.0, d) : Vect2d(d, 0.0);
        const Box2d old = sh.srf->domain();
        PList<PList<ParamCvUV*>*> loops;
        const bool trimmed = sh.srf->plim() != nullptr;
        if (trimmed) plimToLoopLists(*sh.srf, loops);
        SrfDomainView::set(sh.srf, Box2d(old.u0() + shift.x, old.u1() + shift.x, old.v0() + shift.y,
                                         old.v1() + shift.y));
        if (trimmed) plimFromLoopLists(*sh.srf, old, loops, nullptr);
        moved.emplace_back(sh.srf, shift);
    }
    if (moved.empty()) return;
    for (What* w : objects) {
        CvOnSrf* c = w->getDesc() == clCvOnSrf ? CvOnSrf::cast(w) : nullptr;
        if (!c || !c->curv()) continue;
        for (const auto& [s, shift] : moved)
            if (c->surf() == s) {
                c->curv()->transl(shift);
                c->surf(c->surf());
            }
    }
}

// ---------------------------------------------------------------- persistence

Status OffsCv3d::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clOffsCv3d) != stOk) return stWriteError;
    Status st = ParamCv3d::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << s->toSaveAdd(baseP);
    if (!out->good()) return stWriteError;
    *out << distP;
    if (!out->good()) return stWriteError;
    *out << dirP.x << dirP.y << dirP.z;
    if (!out->good()) return stWriteError;
    *out << static_cast<std::int32_t>(swapP);
    return out->good() ? stOk : stWriteError;
}

Status OffsCv3d::operator()(Loader* l)
{
    baseP = nullptr;
    LList<unsigned int> ids;
    Status st = ParamCv3d::operator()(l, ids, 0);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    unsigned int id = 0;
    double d = 0.0, x = 0.0, y = 0.0, z = 0.0;
    std::int32_t flag = 0;
    *in >> id >> d >> x >> y >> z >> flag;
    // A damaged distance, direction or flag is refused.
    if (!in->good() || id == 0 || !std::isfinite(d) || (flag != 0 && flag != 1)) return stReadError;
    const double n2 = x * x + y * y + z * z;
    if (!std::isfinite(n2) || std::fabs(n2 - 1.0) > 1e-9) return stReadError;
    distP = d;
    dirP = Vers3d(x, y, z);
    swapP = flag;
    ids.append(id);
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

Status OffsCv3d::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = ParamCv3d::update(l, ids);
    if (st == stOk) st = wrapped_curve::resolve(l, ids, baseP);
    if (st != stOk) return st;
    // A damaged archive may make the offset its own base, directly or
    // through other offsets: a loop that no evaluation would leave.
    for (const OffsCv3d* o = OffsCv3d::cast(baseP); o; o = OffsCv3d::cast(o->baseP))
        if (o == this) {
            // The loader holds a use of every object it read: releasing
            // ours breaks the loop without destroying anything.
            What::deleteObj(baseP);
            baseP = nullptr;
            return stReadError;
        }
    return ownInvariant() ? stOk : stReadError;
}
