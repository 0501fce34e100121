// Conic bases: tight boxes, shape masks, the conic's own frame and, in 3D,
// the plane and the plane section.
#include "kernel/curves/conic.h"

#include <cfloat>
#include <cmath>

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/con_pln_inters.h"
#include "kernel/curves/curve_functions.h"

namespace {

constexpr double HALF_PI = 1.5707963267948966;

} // namespace

// ---------------------------------------------------------------- Conic2d

Conic2d::Conic2d() : ParamCv2d() {}

Conic2d::Conic2d(const Interval& i, double err) : ParamCv2d(i, err) {}

Conic2d::Conic2d(const Conic2d& c, int mode) : ParamCv2d(c, mode) {}

int Conic2d::invariant() const
{
    if (!ParamCv2d::invariant()) return 0;
    return intervP == nullptr || intervP->getDesc() == clAngInterv;
}

int Conic2d::isArc(Pt2d&, double&) const { return 0; }

void Conic2d::setMaskBBox(SMBMode mode)
{
    const double a = t0(), b = t1();
    const double tol = conicAngTol(a);
    const int bounded = !isIntervInfinite();
    if (mode != smbMask) {
        const Vect2d A = versi(1) * semiaxa();
        const Vect2d B = versj(1) * semiaxb();
        const Vers2d u = versi(1);
        const int s = sense();
        const int full = std::fabs(b - a - gk2Pi) < tol;
        AngInterv ai = bounded ? angIntv() : AngInterv();
        // An unbounded conic runs over all its extremes.
        auto keep = [&](double t) { return full || !bounded || ai.contains(t, Zoda::erB()); };
        double par[6];
        int n = 0;
        for (int j = 0; j < 2; ++j) {
            const double ang = std::fabs(u[j]) < Zoda::eps() ? HALF_PI : std::atan2(B[j], A[j]);
            const double t = s * ang;
            if (keep(t)) par[n++] = t;
            if (keep(t + gkPi)) par[n++] = t + gkPi;
        }
        if (!full && bounded) {
            par[n++] = a;
            par[n++] = b;
        }
        Box2d box;
        for (int k = 0; k < n; ++k) {
            Pt2d p;
            if (evalCore(par[k], &p, nullptr, nullptr) == stOk) box.sum(p);
        }
        const double e = relEps(box, Zoda::eps());
        if (e > error()) {
            box += e - error();
            error(e);
        }
        bBox(box);
    }
    if (mode != smbBox) {
        setGeneric();
        if (std::fabs(a - b) < tol) setDegenT();
        if (std::fabs(b - a - gk2Pi) < tol) setClosedT();
    }
}

Pt2d Conic2d::ptRel(const Pt2d& p) const
{
    const Mot2d frame(versi(1), versj(1), center(1));
    Pt2d q(p);
    q.move(inverse(frame));
    q.y *= sense();
    adjustErr(*this, q);
    return q;
}

double Conic2d::ptAngle(const Pt2d& p) const
{
    DblE par;
    ptParE(p, par, 0);
    return par.value();
}

// ---------------------------------------------------------------- Conic3d

Conic3d::Conic3d() : BoxData<ParamCv3d>() {}

Conic3d::Conic3d(const Conic3d& c, int mode) : BoxData<ParamCv3d>(c, mode) {}

int Conic3d::invariant() const
{
    if (!ParamCv3d::invariant()) return 0;
    return intervP == nullptr || intervP->getDesc() == clAngInterv;
}

int Conic3d::isArc(Pt3d&, double&) const { return 0; }

Status Conic3d::xSect(const PlaneData& pl, List<CSIPt>& pts, int flag) const
{
    if (conPlnInters(*this, pl, pts, flag != 0 ? 1 : 0, 0, nullptr, nullptr) == stOk) return stOk;
    Pt3d start;
    get1stEnd(*this, start);
    return pl.signdist(start) > 0.0 ? stAllAbovePlane : stAllBelowPlane;
}

Pt3d Conic3d::ptRel(const Pt3d& p) const
{
    const Mot3d frame(versi(1), versj(1), center(1));
    Pt3d q(p);
    q.move(inverse(frame));
    adjustErr(*this, q);
    return q;
}

double Conic3d::ptAngle(const Pt3d& p) const
{
    DblE par;
    ptParE(p, par, 0);
    return par.value();
}

Vers3d Conic3d::versk(int) const
{
    Vers3d n;
    uCrossOK(versi(1), versj(1), n);
    return n;
}

int Conic3d::coplanar(const Conic3d& other) const
{
    PlaneData p1, p2;
    planeData(p1);
    other.planeData(p2);
    const double tol = error() > other.error() ? error() : other.error();
    return equiv(p1, p2, static_cast<float>(tol), this, &other);
}

Status Conic3d::planeData(PlaneData& pl) const
{
    const Vers3d n = versk(0);
    const Pt3d c = center(1);
    pl = PlaneData(n, -dot(n, c.vec()), error());
    return stOk;
}

void Conic3d::setMaskBBox(SMBMode mode)
{
    const double a = t0(), b = t1();
    const double tol = conicAngTol(a);
    const int bounded = !isIntervInfinite();
    if (mode != smbMask) {
        const Vect3d A = versi(1) * semiaxa();
        const Vect3d B = versj(1) * semiaxb();
        const int full = std::fabs(b - a - gk2Pi) < tol;
        AngInterv ai = bounded ? angIntv() : AngInterv();
        auto keep = [&](double t) { return full || !bounded || ai.contains(t, Zoda::erB()); };
        double par[8];
        int n = 0;
        int halfPiTaken = 0;
        for (int j = 0; j < 3; ++j) {
            double ang;
            if (std::fabs(A[j]) < Zoda::eps()) {
                // A coordinate that does not depend on cos t: its extremes
                // are at pi/2 and 3 pi/2, which one such coordinate adds.
                if (halfPiTaken) continue;
                halfPiTaken = 1;
                ang = HALF_PI;
            } else {
                ang = std::atan2(B[j], A[j]);
            }
            if (keep(ang)) par[n++] = ang;
            if (keep(ang + gkPi)) par[n++] = ang + gkPi;
        }
        if (!full && bounded) {
            par[n++] = a;
            par[n++] = b;
        }
        Box3d box;
        for (int k = 0; k < n; ++k) {
            Pt3d p;
            if (evalCore(par[k], &p, nullptr, nullptr) == stOk) box.sum(p);
        }
        const double e = box.isEmpty() ? Zoda::eps()
                                       : Zoda::eps() * (1.0 + max(maxabs(box.x0(), box.y0(), box.z0()),
                                                                  maxabs(box.x1(), box.y1(), box.z1())));
        if (e > error()) {
            box += e - error();
            error(e);
        }
        bBox(box);
    }
    if (mode != smbBox) {
        setGeneric();
        setPlanarT();
        if (std::fabs(a - b) < tol) setDegenT();
        if (std::fabs(b - a - gk2Pi) < tol) setClosedT();
    }
}
