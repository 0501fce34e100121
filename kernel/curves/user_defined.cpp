// User-defined curves and surfaces: the callback tables, evaluation through
// the callbacks and the placement, transformations and persistence.
#include "kernel/curves/user_defined.h"

#include <algorithm>
#include <cmath>

#include "containers/llist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/box_eps.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/geom.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/shared_record.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/surfaces/offs_srf_detail.h"
#include "kernel/surfaces/plim_transfer.h"

UDCvEvalFn UDCv::evalP[UDCv::nTypes] = {};
UDSaveFn UDCv::saveP[UDCv::nTypes] = {};
UDLoadFn UDCv::loadP[UDCv::nTypes] = {};
UDCloneFn UDCv::cloneP[UDCv::nTypes] = {};
UDDestFn UDCv::destP[UDCv::nTypes] = {};

UDSrfEvalFn UDSrf::evalP[UDSrf::nTypes] = {};
UDSaveFn UDSrf::saveP[UDSrf::nTypes] = {};
UDLoadFn UDSrf::loadP[UDSrf::nTypes] = {};
UDCloneFn UDSrf::cloneP[UDSrf::nTypes] = {};
UDDestFn UDSrf::destP[UDSrf::nTypes] = {};

namespace {

GkLoadRegistration regUDCv(clUDCv, &gkLoadNew<UDCv>);
GkLoadRegistration regUDSrf(clUDSrf, &gkLoadNew<UDSrf>);

bool validType(int type) { return type >= 0 && type < UDCv::nTypes; }

// The same bodies for both classes: C is UDCv or UDSrf.
template <class C, class EvalFn>
Status define(int type, EvalFn eval, UDSaveFn save, UDLoadFn load, UDCloneFn clone, UDDestFn dest)
{
    if (!validType(type)) return stBadUserType;
    C::evalP[type] = eval;
    C::saveP[type] = save;
    C::loadP[type] = load;
    C::cloneP[type] = clone;
    C::destP[type] = dest;
    return stOk;
}

Transf3d* copyOf(const Transf3d* t) { return t ? new Transf3d(*t) : nullptr; }

// The placement becomes t applied after it (or t alone).
void compose(Transf3d*& place, const Transf3d& t)
{
    if (place) place->move(t);
    else place = new Transf3d(t);
}

Transf3d diagonal(double x, double y, double z)
{
    return Transf3d(Vect3d(x, 0, 0), Vect3d(0, y, 0), Vect3d(0, 0, z), Pt3d(0, 0, 0));
}

// The data of a copy: cloned by the type's callback; lost when the callback
// fails (the copy then cannot be evaluated).
template <class C>
void* cloneData(int type, void* data, int& lost)
{
    lost = 0;
    if (!data || !C::cloneP[type]) return nullptr;
    void* copy = nullptr;
    if (C::cloneP[type](data, &copy) != 0) {
        lost = 1;
        return nullptr;
    }
    return copy;
}

template <class C>
void destroyData(int type, void*& data)
{
    if (data && validType(type) && C::destP[type]) (void)C::destP[type](data);
    data = nullptr;
}

// Type, save callback, then the placement flag and the placement, around
// the class's own fields in between.
template <class C, class Mid>
Status storeUser(Saver* s, int type, void* data, const Transf3d* place, Mid mid)
{
    gkstream* out = s->getstream();
    *out << static_cast<std::int32_t>(type);
    if (!out->good()) return stWriteError;
    // Without a way to write the data, or when it fails, the record would
    // be one that cannot be read back.
    if (!C::saveP[type] || C::saveP[type](data) != 0) return stWriteError;
    if (!mid(out)) return stWriteError;
    *out << static_cast<std::int16_t>(place ? 1 : 0);
    if (!out->good()) return stWriteError;
    return place ? place->store(s, 0) : stOk;
}

// Reads what storeUser wrote: 5006 for a type that cannot be loaded, 5004
// for a failed read or a failing load callback.
template <class C, class Mid>
Status loadUser(Loader* l, int& type, void*& data, Transf3d*& place, Mid mid)
{
    gkstream* in = LoaderP::from(l)->getstream();
    std::int32_t t = 0;
    *in >> t;
    if (!in->good()) return stReadError;
    if (!validType(t) || !C::loadP[t]) return stLoadUnsupportedClass;
    type = t;
    void* d = nullptr;
    if (C::loadP[t](&d) != 0) {
        if (d && C::destP[t]) (void)C::destP[t](d);
        return stReadError;
    }
    data = d;
    if (!mid(in)) return stReadError;
    std::int16_t flag = 0;
    *in >> flag;
    if (!in->good() || (flag != 0 && flag != 1)) return stReadError;
    if (flag) {
        Status st = stOk;
        auto* tr = new Transf3d(l, st);
        const double* m = tr->entries();
        bool finite = true;
        for (int i = 0; i < 12; ++i) finite = finite && std::isfinite(m[i]);
        if (st != stOk || !finite) {
            delete tr;
            return st != stOk ? st : stReadError;
        }
        place = tr;
    }
    return stOk;
}

// The largest absolute bound of a finite box, plus 1, times eps.
double relErr(const Box3d& b)
{
    if (b.isEmpty() || b.isInf()) return Zoda::epsP;
    return std::min(boxRelEps(b, Zoda::epsP), static_cast<double>(Geom::hugeErrP));
}

Vect3d v3(const double a[3]) { return Vect3d(a[0], a[1], a[2]); }

// The normal under the map's linear part: its cofactor matrix, so that the
// mapped normal stays perpendicular to the mapped derivatives and keeps
// their orientation.
Vect3d mapNormal(const Transf3d& t, const Vect3d& n)
{
    const double* m = t.entries();
    const Vect3d a(m[0], m[1], m[2]), b(m[3], m[4], m[5]), c(m[6], m[7], m[8]);
    return cross(b, c) * n.x + cross(c, a) * n.y + cross(a, b) * n.z;
}

} // namespace

Status gkDefUDCv(int type, UDCvEvalFn eval, UDSaveFn save, UDLoadFn load, UDCloneFn clone, UDDestFn dest)
{
    return define<UDCv>(type, eval, save, load, clone, dest);
}

Status gkDefUDSrf(int type, UDSrfEvalFn eval, UDSaveFn save, UDLoadFn load, UDCloneFn clone, UDDestFn dest)
{
    return define<UDSrf>(type, eval, save, load, clone, dest);
}

// ================================================================ curves

UDCv::UDCv(int type, void* data, double t0, double t1, const Transf3d* placement, double err)
    : dataP(data), placeP(copyOf(placement)), typeP(validType(type) ? type : 0)
{
    interv(Interval(t0, t1));
    ParamCv3d::setMaskBBox(smbMaskAndBox);
    if (err > 0.0) error(std::min(err, static_cast<double>(Geom::hugeErrP)));
    else relativeError();
}

UDCv::UDCv(const UDCv& o, int mode)
    : BoxData<ParamCv3d>(o, mode), placeP(copyOf(o.placeP)), reversedP(o.reversedP), typeP(o.typeP)
{
    dataP = cloneData<UDCv>(typeP, o.dataP, lostP);
    lostP = lostP || o.lostP;
}

UDCv::UDCv(Loader* l, Status& st) { st = (*this)(l); }

UDCv::~UDCv()
{
    destroyData<UDCv>(typeP, dataP);
    delete placeP;
    placeP = nullptr;
}

void UDCv::relativeError() { error(relErr(bBox())); }

int UDCv::invariant() const { return validType(typeP) && ParamCv3d::invariant(); }

void UDCv::clean()
{
    ParamCv3d::clean();
    dataP = nullptr;
}

What* UDCv::clone(int mode) const { return new UDCv(*this, mode); }

void* UDCv::udData(Transf3d* place) const
{
    if (place && placeP) *place = *placeP;
    return dataP;
}

void UDCv::changeData(void* data)
{
    dataP = data;
    lostP = 0;
    ParamCv3d::setMaskBBox(smbMaskAndBox);
    relativeError();
}

Status UDCv::evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const
{
    if (lostP || !evalP[typeP]) return stNoConvergence;
    double P[3] = {0, 0, 0}, D1[3] = {0, 0, 0}, D2[3] = {0, 0, 0};
    if (evalP[typeP](dataP, reversedP ? -t : t, P, D1, D2) != 0) return stNoConvergence;
    if (p) {
        *p = Pt3d(P[0], P[1], P[2]);
        if (placeP) *p = (*placeP)(*p);
        p->error(errorP);
    }
    if (d1) {
        *d1 = placeP ? (*placeP)(v3(D1)) : v3(D1);
        if (reversedP) *d1 = -*d1;
    }
    if (d2) *d2 = placeP ? (*placeP)(v3(D2)) : v3(D2);
    return stOk;
}

void UDCv::hasApproxDers(int* const flags) const
{
    flags[0] = 0;
    flags[1] = 0;
    flags[2] = 1;
}

void UDCv::reverse()
{
    reversedP = reversedP ? 0 : 1;
    if (!isIntervInfinite()) interv(Interval(-t1(), -t0()));
}

void UDCv::move(const Mot3d& m) { transf(m); }

void UDCv::transf(const Transf3d& t)
{
    compose(placeP, t);
    ParamCv3d::setMaskBBox(smbBox);
}

Status UDCv::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    compose(placeP, diagonal(s, s, s));
    scaleBBoxErr(s);
    return stOk;
}

Geom3d* UDCv::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    auto* c = new UDCv(*this, 1);
    compose(c->placeP, diagonal(f.x, f.y, f.z));
    c->ParamCv3d::setMaskBBox(smbMaskAndBox);
    return c;
}

Status UDCv::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clUDCv) != stOk) return stWriteError;
    Status st = ParamCv3d::store(s, 0);
    if (st != stOk) return st;
    return storeUser<UDCv>(s, typeP, dataP, placeP, [this](gkstream* out) {
        *out << static_cast<std::int32_t>(reversedP);
        return out->good() != 0;
    });
}

Status UDCv::operator()(Loader* l)
{
    LList<unsigned int> ids;
    Status st = ParamCv3d::operator()(l, ids, 0);
    if (st != stOk) return st;
    st = loadUser<UDCv>(l, typeP, dataP, placeP, [this](gkstream* in) {
        std::int32_t rev = 0;
        *in >> rev;
        if (!in->good() || (rev != 0 && rev != 1)) return false;
        reversedP = rev;
        return true;
    });
    if (st != stOk) return st;
    if (ids.len > 0) LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}

// ================================================================ surfaces

UDSrf::UDSrf(int type, void* data, const Transf3d* placement)
    : dataP(data), placeP(copyOf(placement)), typeP(validType(type) ? type : 0)
{
    domain(Box2d(0.0, 1.0, 0.0, 1.0));
    shapeChanged();
}

// Tangent lengths, mask and box, and the error of a new shape.
void UDSrf::shapeChanged()
{
    minTanLens(*this, minUTanLenP, minVTanLenP);
    ParamSrf::setMaskBBox(smbMaskAndBox);
    protSetError(relErr(bBox()));
}

UDSrf::UDSrf(const UDSrf& o, int mode)
    : BoxData<ParamSrf>(o, mode), placeP(copyOf(o.placeP)), minUTanLenP(o.minUTanLenP),
      minVTanLenP(o.minVTanLenP), typeP(o.typeP)
{
    dataP = cloneData<UDSrf>(typeP, o.dataP, lostP);
    lostP = lostP || o.lostP;
}

UDSrf::UDSrf(Loader* l, Status& st) { st = (*this)(l); }

void UDSrf::releaseData()
{
    destroyData<UDSrf>(typeP, dataP);
    delete placeP;
    placeP = nullptr;
}

UDSrf::~UDSrf()
{
    AuxStorage_removeAll(this);
    releaseData();
}

UDSrf& UDSrf::operator=(const UDSrf& o)
{
    if (this == &o) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(o);
    releaseData();
    typeP = o.typeP;
    dataP = cloneData<UDSrf>(typeP, o.dataP, lostP);
    lostP = lostP || o.lostP;
    placeP = copyOf(o.placeP);
    minUTanLenP = o.minUTanLenP;
    minVTanLenP = o.minVTanLenP;
    return *this;
}

int UDSrf::invariant() const
{
    return validType(typeP) && minUTanLenP >= 0.0f && minVTanLenP >= 0.0f && ParamSrf::invariant();
}

void UDSrf::clean()
{
    ParamSrf::clean();
    dataP = nullptr;
}

What* UDSrf::clone(int mode) const { return new UDSrf(*this, mode); }

void* UDSrf::udData(Transf3d* place) const
{
    if (place && placeP) *place = *placeP;
    return dataP;
}

void UDSrf::changeData(void* data)
{
    AuxStorage_removeAll(this);
    dataP = data;
    lostP = 0;
    shapeChanged();
}

Status UDSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                       Vect3d* suv) const
{
    if (lostP || !evalP[typeP]) return stNoConvergence;
    double P[3] = {0, 0, 0}, Du[3] = {0, 0, 0}, Dv[3] = {0, 0, 0}, N[3] = {0, 0, 0};
    double Duu[3] = {0, 0, 0}, Dvv[3] = {0, 0, 0}, Duv[3] = {0, 0, 0};
    if (evalP[typeP](dataP, uv.x, uv.y, P, Du, Dv, N, Duu, Dvv, Duv) != 0) return stNoConvergence;
    auto vec = [this](const double a[3]) { return placeP ? (*placeP)(v3(a)) : v3(a); };
    if (p) {
        *p = Pt3d(P[0], P[1], P[2]);
        if (placeP) *p = (*placeP)(*p);
        p->error(errorP);
    }
    if (su) *su = vec(Du);
    if (sv) *sv = vec(Dv);
    if (suu) *suu = vec(Duu);
    if (svv) *svv = vec(Dvv);
    if (suv) *suv = vec(Duv);
    if (n) {
        const Vect3d raw = v3(N);
        Vect3d u;
        if (raw.norm() < Zoda::epsP || unit(raw, u) != stOk) {
            // No normal from the callback (a pole): from the derivatives,
            // already placed.
            Vers3d m;
            const Status st = srfUnitNormal(*this, uv, vec(Du), vec(Dv), m);
            if (st != stOk) return st;
            *n = m;
        } else {
            const Vect3d w = placeP ? mapNormal(*placeP, u) : u;
            Vect3d wu;
            if (unit(w, wu) != stOk) return stEvalFailed;
            *n = Vers3d(wu);
        }
    }
    return stOk;
}

ParamCv3d* UDSrf::creaOrigEdge(int side) const { return srf_detail::sideEdge(*this, side); }

void UDSrf::move(const Mot3d& m) { transf(m); }

void UDSrf::transf(const Transf3d& t)
{
    AuxStorage_removeAll(this);
    compose(placeP, t);
    ParamSrf::setMaskBBox(smbBox);
}

Status UDSrf::scale(double s)
{
    if (!insInTransfSet()) return stRefused;
    AuxStorage_removeAll(this);
    compose(placeP, diagonal(s, s, s));
    minUTanLenP = static_cast<float>(minUTanLenP * std::fabs(s));
    minVTanLenP = static_cast<float>(minVTanLenP * std::fabs(s));
    scaleBBoxErr(s);
    return stOk;
}

Geom3d* UDSrf::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    auto* c = static_cast<UDSrf*>(gkCloneSurfNoPlim(const_cast<UDSrf*>(this)));
    compose(c->placeP, diagonal(f.x, f.y, f.z));
    if (isPlim() && (!plimAsTab.plimAs || plimAsTab.plimAs(this, c, 1, nullptr) != 0) && st) *st = stFailure;
    c->calcAndSetBBox();
    return c;
}

Status UDSrf::store(Saver* s, int header) const
{
    if (header && storeHeader(s, *this, clUDSrf) != stOk) return stWriteError;
    Status st = ParamSrf::store(s, 0);
    if (st != stOk) return st;
    return storeUser<UDSrf>(s, typeP, dataP, placeP, [this](gkstream* out) {
        *out << minUTanLenP << minVTanLenP;
        return out->good() != 0;
    });
}

Status UDSrf::operator()(Loader* l)
{
    LList<unsigned int> ids;
    Status st = ParamSrf::operator()(l, ids);
    if (st != stOk) return st;
    st = loadUser<UDSrf>(l, typeP, dataP, placeP, [this](gkstream* in) {
        float mu = 0.0f, mv = 0.0f;
        *in >> mu >> mv;
        if (!in->good() || !(mu >= 0.0f) || !(mv >= 0.0f) || !std::isfinite(mu) || !std::isfinite(mv)) return false;
        minUTanLenP = mu;
        minVTanLenP = mv;
        return true;
    });
    if (st != stOk) return st;
    LoaderP::from(l)->toUpdateAdd(this, ids);
    return stOk;
}
