#include "kernel/geom/param_srf.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/box_eps.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/point_set_tests.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/saver.h"
#include "kernel/base/surface_curvature.h"
#include "kernel/base/visitor.h"
#include "kernel/curves/cv_in_box.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/surfaces/uv_plim.h"
#include "kernel/uv/geo_list_uv.h"

namespace {

// Two sample points coincide when the square of the larger error exceeds
// their squared distance.
bool samplesCoinc(const Pt3d& a, const Pt3d& b)
{
    double e = a.error() > b.error() ? a.error() : b.error();
    return e * e > sqdist(a, b);
}

// Calls f(curve) for every curve of every loop of a trimmed domain.
template <class F>
void forEachTrimCurve(const UVPlim& p, F f)
{
    for (int i = 0; i < p.length(); ++i) {
        const GeoListUV* loop = GeoListUV::cast(p[i]);
        if (!loop) continue;
        for (int j = 0; j < loop->length(); ++j) {
            ParamCvUV* c = ParamCvUV::cast((*loop)[j]);
            if (c) f(c);
        }
    }
}

} // namespace

// ================================================================ Srf

Srf::Srf(double err) : errorP(error_bound::capped(err)) {}

Srf::Srf(const Srf& o, int mode) : Poxable3d(o, mode), errorP(o.errorP) {}

Srf& Srf::operator=(const Srf& o)
{
    if (this != &o) {
        Poxable3d::operator=(o);
        errorP = o.errorP;
    }
    return *this;
}

int Srf::invariant() const
{
    if (!Poxable3d::invariant()) return 0;
    if (!error_bound::inRange(errorP)) return 0;
    Box3d b;
    getBBox(b);
    return error_bound::boxHolds(b, errorP);
}

void Srf::print(std::ostream& os) const
{
    Poxable3d::print(os);
    os << "errorP = " << errorP << "\n";
}

Status Srf::store(Saver* s, int) const
{
    Status st = Poxable3d::store(s, 0);
    if (st != stOk) return st;
    return error_bound::store(s, errorP);
}

Status Srf::operator()(Loader* l, LList<unsigned int>& ids)
{
    Status st = Poxable3d::operator()(l, ids);
    if (st != stOk) return st;
    return error_bound::load(l, errorP);
}

void Srf::setError(double e)
{
    e = Geom::correctErr(e);
    double d = e - errorP;
    if (std::fabs(d) >= Zoda::epsP) augmentBBox(d);
    protSetError(e);
}

void Srf::protSetError(double e) { errorP = static_cast<float>(e); }

Status Srf::projNoPar(const Pt3d&, Pt3d&) const { return stFailure; }

Status Srf::projDirNoPar(const Pt3d&, const Vers3d&, Pt3d&) const { return stFailure; }

void Srf::translBBoxAdjErr(const Vect3d& v)
{
    translBBox(v);
    Box3d b;
    getBBox(b);
    if (b.isEmpty() || b.isInf()) return;
    double e = Geom::correctErr(boxRelEps(b, Zoda::epsP));
    if (e > errorP) protSetError(e);
}

void Srf::scaleBBoxErr(double f)
{
    scaleBBox(f);
    errorP = error_bound::capped(errorP * f);
}

// ================================================================ ParamSrf

ParamSrf::ParamSrf(double err) : Srf(err), domainP(nullptr), plimP(nullptr), maskP(0) {}

ParamSrf::ParamSrf(const Box2d& d, double err) : Srf(err), domainP(new Box2d(d)), plimP(nullptr), maskP(0) {}

ParamSrf::ParamSrf(const ParamSrf& o, int mode)
    : Srf(o, mode), domainP(o.domainP ? new Box2d(*o.domainP) : nullptr), plimP(nullptr), maskP(o.maskP)
{
    if (!o.plimP) return;
    plimP = UVPlim::cast(o.plimP->clone(mode));
    if (!plimP) return;
    plimP->addUse();
    if (mode != 1) {
        // Rebinding releases the curves' uses of the source surface: one more
        // use keeps it alive meanwhile.
        ParamSrf& src = const_cast<ParamSrf&>(o);
        src.addUse();
        plimP->srf(this, 0);
        src.removeUse();
    }
}

ParamSrf& ParamSrf::operator=(const ParamSrf& o)
{
    if (this == &o) return *this;
    Srf::operator=(o);
    if (o.domainP) {
        if (domainP)
            *domainP = *o.domainP;
        else
            domainP = new Box2d(*o.domainP);
    } else {
        delete domainP;
        domainP = nullptr;
    }
    if (plimP) {
        releasePlim();
        calcAndSetBBox();
    }
    if (o.plimP) {
        plimP = UVPlim::cast(o.plimP->clone(1));
        if (plimP) plimP->addUse();
    }
    maskP = o.maskP;
    return *this;
}

ParamSrf::~ParamSrf()
{
    releasePlim();
    delete domainP;
}

void ParamSrf::releasePlim()
{
    if (!plimP) return;
    // The pointer is cleared first: the release may come back to this
    // surface (its curves let it go) and must find it untrimmed.
    UVPlim* p = plimP;
    plimP = nullptr;
    addUse();
    What::deleteObj(p);
    removeUse();
}

void ParamSrf::delIfUnused()
{
    if (!plimP) {
        if (uCount < 1) delete this;
        return;
    }
    int loops = 0, loopUses = 0, ownCurves = 0, curveUses = 0;
    for (int i = 0; i < plimP->length(); ++i) {
        const GeomUV* loop = (*plimP)[i];
        if (!loop) continue;
        ++loops;
        loopUses += loop->getUsedCount();
    }
    forEachTrimCurve(*plimP, [&](ParamCvUV* c) {
        if (c->srf() == this) {
            ++ownCurves;
            curveUses += c->getUsedCount();
        }
    });
    if (uCount != ownCurves) return;
    if (plimP->getUsedCount() == 1 && curveUses == ownCurves && loopUses == loops) {
        delete this;
        return;
    }
    // The trimmed domain is held elsewhere: the surface lets it go.
    releasePlim();
    calcAndSetBBox();
}

// ------------------------------------------------------------ What

int ParamSrf::invariant() const
{
    if (!Srf::invariant()) return 0;
    if (!plimP) return 1;
    if (plimP->getUsedCount() <= 0) return 0;
    if (!domainP) return 1;
    // Every trimming curve with a 2D curve of its own lies in the domain
    // box; the sides of the domain are there by definition.
    bool inside = true;
    forEachTrimCurve(*plimP, [&](ParamCvUV* c) {
        if (inside && c->cv2d() && !gkIsCvInBox(*c, *domainP)) inside = false;
    });
    return inside;
}

void ParamSrf::print(std::ostream& os) const
{
    Srf::print(os);
    if (domainP) {
        os << "domain: \n";
        domainP->print(os);
    } else {
        os << "domain 0\n";
    }
    if (plimP) {
        os << "Superficie trimmata\n";
        os << "Bordo:\n";
        if (plimP->length() > 0 && (*plimP)[0]) (*plimP)[0]->print(os);
        for (int i = 1; i < plimP->length(); ++i) {
            os << "Isola " << i << ":\n";
            if ((*plimP)[i]) (*plimP)[i]->print(os);
        }
    } else {
        os << "Superficie non trimmata\n";
    }
    if (isDegenU0()) os << "Curva u iniziale degenere\n";
    if (isDegenU1()) os << "Curva u finale degenere\n";
    if (isClosedU()) os << "Superficie chiusa in u\n";
    if (isDegenV0()) os << "Curva v iniziale degenere\n";
    if (isDegenV1()) os << "Curva v finale degenere\n";
    if (isClosedV()) os << "Superficie chiusa in v\n";
}

void ParamSrf::accept(GkVisitor& v) const { v.visitParamSrf(this); }

void ParamSrf::accept(GkVisitor& v) { v.visitParamSrf(this); }

Status ParamSrf::store(Saver* s, int) const
{
    Status st = Srf::store(s, 0);
    if (st != stOk) return st;
    gkstream& out = *s->getstream();
    out << static_cast<short>(domainP ? 1 : 0);
    if (!out.good()) return stWriteError;
    if (domainP) {
        st = domainP->store(s, 0);
        if (st != stOk) return st;
    }
    out << static_cast<short>(plimP ? 1 : 0);
    if (!out.good()) return stWriteError;
    if (plimP) {
        out << s->toSaveAdd(plimP);
        if (!out.good()) return stWriteError;
    }
    out << static_cast<char>(maskP);
    return out.good() ? stOk : stWriteError;
}

Status ParamSrf::operator()(Loader* l, LList<unsigned int>& ids)
{
    plimP = nullptr;
    Status st = Srf::operator()(l, ids);
    if (st != stOk) return st;
    gkstream& in = *LoaderP::from(l)->getstream();
    short hasDomain = 0;
    in >> hasDomain;
    if (!in.good()) return stReadError;
    if (hasDomain) {
        Status bst = stOk;
        Box2d* b = new Box2d(l, bst);
        delete domainP;
        domainP = b;
        if (bst != stOk) return bst;
    }
    short trimmed = 0;
    in >> trimmed;
    if (!in.good()) return stReadError;
    unsigned int id = 0;
    if (trimmed) {
        in >> id;
        if (!in.good()) return stReadError;
    }
    ids.append(id);
    char m = 0;
    in >> m;
    if (!in.good()) return stReadError;
    maskP = static_cast<std::uint8_t>(m);
    return stOk;
}

Status ParamSrf::update(Loader* l, LList<unsigned int>& ids)
{
    Status st = Poxable3d::update(l, ids);
    if (st != stOk) return st;
    if (ids.len == 0) return stReadError;
    const unsigned int id = ids.at(0);
    ids.removeFirst();
    if (id == 0) return stOk;
    UVPlim* p = nullptr;
    // The reference must name a trimmed domain.
    st = LoaderP::from(l)->getNewAddrAs<UVPlim>(id, p);
    if (st != stOk) return st;
    plimP = p;
    plimP->addUse();
    return stOk;
}

void ParamSrf::clean()
{
    Poxable3d::clean();
    plimP = nullptr;
}

void ParamSrf::getSharedObject(PList<What*>& shared) const
{
    Poxable3d::getSharedObject(shared);
    if (plimP) shared.append(plimP);
}

// ------------------------------------------------------------ error

void ParamSrf::setError(double e)
{
    const int almost = mayBeCoinc(e, errorP);
    Srf::setError(e);
    if (!almost) setMaskBBox(smbMask);
}

void ParamSrf::protSetError(double e)
{
    e = Geom::correctErr(e);
    if (plimP && e > errorP) {
        forEachTrimCurve(*plimP, [e](ParamCvUV* c) {
            if (c->error() < e) c->error(e);
        });
    }
    errorP = static_cast<float>(e);
}

// ------------------------------------------------------------ domain

Box2d ParamSrf::domain() const { return domainP ? *domainP : Box2d(-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX); }

void ParamSrf::domain(const Box2d& b)
{
    if (!domainP)
        domainP = new Box2d(b);
    else if (domainP != &b)
        *domainP = b;
}

int ParamSrf::isDomainInfinite() const
{
    if (!domainP) return 1;
    return domainP->u0() == -DBL_MAX || domainP->v0() == -DBL_MAX || domainP->u1() == DBL_MAX ||
           domainP->v1() == DBL_MAX;
}

Box2d ParamSrf::getUVBox(int clip) const
{
    if (!plimP) return domain();
    Box2d b = plimP->bBox();
    if (clip && domainP) b.inters(*domainP);
    return b;
}

Status ParamSrf::trimOrExt(const Box2d& box, int flag)
{
    const float e = errorP;
    Status st = trimOrExtPlim(box, flag, nullptr);
    if (st != stOk) return st;
    setMaskBBox(smbMaskAndBox);
    if (errorP < e) protSetError(e);
    return stOk;
}

ParamSrf* ParamSrf::cloneNoPlim(int mode) const
{
    ParamSrf* self = const_cast<ParamSrf*>(this);
    UVPlim* saved = self->plimP;
    self->plimP = nullptr;
    ParamSrf* copy = ParamSrf::cast(clone(mode));
    self->plimP = saved;
    if (saved && copy) copy->calcAndSetBBox();
    return copy;
}

int ParamSrf::extOverlaps(const ParamSrf& other) const
{
    return getDesc() == other.getDesc() ? extOverlapsP(other) : 0;
}

int ParamSrf::extOverlapsP(const ParamSrf&) const { return 0; }

// ------------------------------------------------------------ mask and box

void ParamSrf::calcAndSetBBox() { setMaskBBox(smbBox); }

PlaneTest ParamSrf::isPlanar() const
{
    PlaneData pl;
    return isPlanarWithCoef(pl);
}

void ParamSrf::setMaskBBox(SMBMode mode)
{
    if (isDomainInfinite()) {
        // No grid can be laid over an unbounded domain.
        if (mode != smbMask) setBBoxInf();
        if (mode != smbBox) initSrfMask();
        return;
    }
    Box2d uvbox = getUVBox(1);
    Pt3d grid[8][8];
    bool gridOk = false;

    auto sample = [this](const Box2d& b, int i, int j, int last, Pt3d& p) {
        double u = b.u0() + i * (b.u1() - b.u0()) / last;
        double v = b.v0() + j * (b.v1() - b.v0()) / last;
        return evalCore(Pt2d(u, v, Zoda::epsP), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk;
    };

    if (mode != smbMask) {
        Box3d b;
        gridOk = true;
        for (int i = 0; i < 8 && gridOk; ++i)
            for (int j = 0; j < 8 && gridOk; ++j) {
                if (!sample(uvbox, i, j, 7, grid[i][j]))
                    gridOk = false;
                else
                    b.sum(grid[i][j]);
            }
        if (gridOk) {
            enlargeBox(0.2, b);
            bBox(b);
            double e = boxRelEps(b, Zoda::epsP);
            protSetError(e > errorP ? e : static_cast<double>(errorP));
        } else {
            // A surface that cannot be sampled gets the box that rejects
            // nothing.
            setBBoxInf();
        }
    }
    if (mode == smbBox) return;

    initSrfMask();
    int last = 7;
    if (!(mode == smbMaskAndBox && gridOk && (!plimP || boxCompare(domain(), uvbox) == gcEqual))) {
        if (mode == smbMaskAndBox) uvbox = domain();
        last = 3;
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) {
                if (!(i == 0 || i == 3 || j == 0 || j == 3)) continue;
                // Without the border samples the mask stays empty.
                if (!sample(uvbox, i, j, 3, grid[i][j])) return;
            }
    }

    // Degenerate sides v = const (rows) and u = const (columns).
    for (int side = 0; side < 2; ++side) {
        const int k = side == 0 ? 0 : last;
        bool rowDegen = true, colDegen = true;
        for (int i = 0; i < last; ++i) {
            if (!samplesCoinc(grid[i][k], grid[i + 1][k])) rowDegen = false;
            if (!samplesCoinc(grid[k][i], grid[k][i + 1])) colDegen = false;
        }
        rowDegen = rowDegen && samplesCoinc(grid[0][k], grid[last][k]) && samplesCoinc(grid[0][k], grid[last / 2][k]);
        colDegen = colDegen && samplesCoinc(grid[k][0], grid[k][last]) && samplesCoinc(grid[k][0], grid[k][last / 2]);
        if (rowDegen) side == 0 ? setDegenV0T() : setDegenV1T();
        if (colDegen) side == 0 ? setDegenU0T() : setDegenU1T();
    }
    bool closedV = true, closedU = true;
    for (int j = 0; j <= last; ++j) {
        if (!samplesCoinc(grid[j][0], grid[j][last])) closedV = false;
        if (!samplesCoinc(grid[0][j], grid[last][j])) closedU = false;
    }
    if (closedV) setClosedVT();
    if (closedU) setClosedUT();
}

// ------------------------------------------------------------ evaluation

Status ParamSrf::eval(const Pt2d& uv, Pt3d& p) const
{
    return evalCore(uv, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

Status ParamSrf::eval(const Pt2d& uv, Pt3d& p, Vers3d& n) const
{
    return evalCore(uv, &p, &n, nullptr, nullptr, nullptr, nullptr, nullptr);
}

Status ParamSrf::eval(const Pt2d& uv, Pt3d& p, Vers3d& n, Vect3d& su, Vect3d& sv) const
{
    return evalCore(uv, &p, &n, &su, &sv, nullptr, nullptr, nullptr);
}

Status ParamSrf::eval(const Pt2d& uv, Pt3d& p, Vers3d& n, Vect3d& su, Vect3d& sv, Vect3d& suu, Vect3d& svv,
                      Vect3d& suv) const
{
    return evalCore(uv, &p, &n, &su, &sv, &suu, &svv, &suv);
}

void ParamSrf::hasApproxDers(int* const flags) const
{
    for (int i = 0; i < 11; ++i)
        flags[i] = i < 5 ? 0 : 1;
}

Status ParamSrf::setUEvSpan(double) const { return stOk; }

Status ParamSrf::setVEvSpan(double) const { return stOk; }

void ParamSrf::unsetUEvSpan() const {}

void ParamSrf::unsetVEvSpan() const {}

void ParamSrf::tanLen(const Pt2d& uv, double& lu, double& lv) const
{
    Vect3d su, sv;
    if (evalCore(uv, nullptr, nullptr, &su, &sv, nullptr, nullptr, nullptr) != stOk) {
        lu = lv = 0.0;
        return;
    }
    lu = su.norm();
    lv = sv.norm();
}

int ParamSrf::constTanLen() const { return 0; }

Status ParamSrf::kurv(const Pt2d& uv, double& k1, double& k2, Pt3d* P, double* K, double* t1, double* t2,
                      Vers3d* dir1, Vers3d* dir2) const
{
    Vers3d n;
    Vect3d su, sv, suu, svv, suv;
    if (evalCore(uv, P, &n, &su, &sv, &suu, &svv, &suv) != stOk) return stNoConvergence;
    return sfKurv(n, su, sv, suu, svv, suv, k1, k2, K, t1, t2, dir1, dir2);
}

Status ParamSrf::dirKurv(const Pt2d& uv, const Vect2d& dir, double& k) const
{
    Vers3d n;
    Vect3d su, sv, suu, svv, suv;
    if (evalCore(uv, nullptr, &n, &su, &sv, &suu, &svv, &suv) != stOk) return stNoConvergence;
    k = sfDirKurv(n, su, sv, suu, svv, suv, dir);
    return stOk;
}

// ------------------------------------------------------------ curves

ParamCv3d* ParamSrf::creaEdge(int loop, int curve) const
{
    if (!plimP) return creaOrigEdge(curve);
    if (loop < 0 || loop >= plimP->length()) return nullptr;
    const GeoListUV* l = GeoListUV::cast((*plimP)[loop]);
    if (!l || curve < 0 || curve >= l->length()) return nullptr;
    const ParamCvUV* c = ParamCvUV::cast((*l)[curve]);
    if (!c) return nullptr;
    if (!c->cv2d()) return creaOrigEdge(c->indSid());
    ParamCv3d* r = creaCv3d(*c->cv2d());
    if (r && r->error() < c->error()) r->setError(c->error());
    return r;
}

ParamCv3d* ParamSrf::creaIsopCvP(int, double) const { return nullptr; }

// ------------------------------------------------------------ point tests

int ParamSrf::contains(const Pt3d& P, PtUV& uv) const
{
    if (!isPtInBox(bBox(), P)) return 0;
    PlaneData pl;
    if (isPlanarWithCoef(pl) == ptPlanar && !isPtOnPln(P, pl)) return 0;
    PSPt res(this);
    if (proj(P, res, nullptr, psmDomain, 0.0) != stOk) return 0;
    if (!samplesCoinc(res.pt, P)) return 0;
    uv = res.uv;
    return 1;
}

int ParamSrf::contains(const Pt3d& P) const
{
    PtUV uv;
    return contains(P, uv);
}

Status ParamSrf::ptPar(const Pt3d& P, PtUV& uv, int check) const
{
    PSPt res(this);
    Status r = proj(P, res, nullptr, psmExtended, 0.0);
    if (r != stOk && r != stProjOutside) return stPointNotOnSurface;
    if (check && !samplesCoinc(res.pt, P)) return stPointNotOnSurface;
    uv = res.uv;
    return stOk;
}

Status ParamSrf::ptPar(const Pt3d& P, Pt2d& uv, int check) const
{
    PtUV p;
    Status st = ptPar(P, p, check);
    if (st == stOk) uv = p.pt2d();
    return st;
}

Status ParamSrf::projNoPar(const Pt3d& P, Pt3d& Q) const
{
    PSPt res(this);
    Status st = proj(P, res, nullptr, psmDomain, 0.0);
    Q = res.pt;
    return st;
}

Status ParamSrf::projDirNoPar(const Pt3d& P, const Vers3d& dir, Pt3d& Q) const
{
    PSPt res(this);
    Status st = projDir(P, dir, res, nullptr, psmDomain);
    Q = res.pt;
    return st;
}

Status ParamSrf::reverseUOrV(int) { return stSingular; }

Status ParamSrf::exchangeUV() { return stSingular; }

namespace {

// Whether the 9 x 9 sample curves along direction a (0 u, 1 v) of the
// domain are straight lines in order.
int ruledAlong(const ParamSrf& s, int a, Vers3d* dir)
{
    if (s.isDomainInfinite()) return 0;
    Box2d b = s.domain();
    Array<Pt3d> pts(9);
    for (int st = 0; st <= 8; ++st) {
        for (int i = 0; i <= 8; ++i) {
            double u = a == 0 ? b.u0() + i * (b.u1() - b.u0()) / 8 : b.u0() + st * (b.u1() - b.u0()) / 8;
            double v = a == 0 ? b.v0() + st * (b.v1() - b.v0()) / 8 : b.v0() + i * (b.v1() - b.v0()) / 8;
            if (s.eval(Pt2d(u, v), pts[i]) != stOk) return 0;
        }
        Vers3d d;
        LineTest lt = checkPtsOnLine(9, pts, d);
        if (lt == ltNotOnLine || lt == ltBackward) return 0;
        if (st == 0 && dir) *dir = d;
    }
    return 1;
}

} // namespace

int ParamSrf::isRuledU(int test, Vers3d* dir) const { return test ? ruledAlong(*this, 0, dir) : 0; }

int ParamSrf::isRuledV(int test, Vers3d* dir) const { return test ? ruledAlong(*this, 1, dir) : 0; }

void ParamSrf::discont(List<double>&, List<double>&, SharpType) const {}

// ------------------------------------------------------------ transformations

Geom3d* ParamSrf::scale(const Vect3d& f, Status* st) const
{
    if (isCoinc(f.x, f.y) && isCoinc(f.x, f.z)) {
        ParamSrf* copy = ParamSrf::cast(clone(0));
        if (!copy) {
            if (st) *st = stNoMemory;
            return nullptr;
        }
        // A class that cannot scale itself gives no copy: an unscaled one
        // would pass for the result.
        Status s = copy->scale(f.x);
        if (st) *st = s;
        if (s != stOk) {
            What::delIfUnusd(copy);
            return nullptr;
        }
        return copy;
    }
    return scaleViaNurbs(*this, f, st);
}

// ------------------------------------------------------------ older records

Status ParamSrf::yr40get(int& degreeU, int& contU, int& narcU, int& njointU, int* jointsU, int& nU,
                         float* knotsU, int& degreeV, int& contV, int& narcV, int& njointV, int* jointsV, int& nV,
                         float* knotsV, int& dim, float (*net)[100][4]) const
{
    Status st = stOk;
    double err = 0.0;
    CPntSrf* nurbs = convToNurbs(Geom::tol(), st, err, 98, 98, 0);
    if ((st != stOk && st != stFitTolerance) || !nurbs) {
        What::delIfUnusd(nurbs);
        return stConvToNurbsFailed;
    }
    const ParamSrf* n = nurbs;
    st = n->yr40get(degreeU, contU, narcU, njointU, jointsU, nU, knotsU, degreeV, contV, narcV, njointV, jointsV,
                    nV, knotsV, dim, net);
    What::delIfUnusd(nurbs);
    return st;
}

Status ParamSrf::yr40mod(int, int, int, const float*, int, int, int, const float*, int, const float (*)[100][4])
{
    return stYr40BadRecord;
}

Status ParamSrf::yr40get(_surf_s& r) const
{
    return yr40get(r.degreeU, r.contU, r.narcU, r.njointU, r.jointsU, r.nU, r.knotsU, r.degreeV, r.contV, r.narcV,
                   r.njointV, r.jointsV, r.nV, r.knotsV, r.dim, r.net);
}

Status ParamSrf::yr40mod(const _surf_s& r)
{
    return yr40mod(r.degreeU, r.narcU, r.nU, r.knotsU, r.degreeV, r.narcV, r.nV, r.knotsV, r.dim, r.net);
}
