#include "kernel/base/transf_data.h"

#include "kernel/base/app_vect3d.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/vect_utils.h"

TransfData::TransfData()
    : modeP(tmTranslate), origP(), dirP(), angleP(0.0), scaleP(1.0), matP(), scaleFlagP(0)
{
}

TransfData::TransfData(const Transf3d& t)
    : modeP(tmMatrix), origP(), dirP(), angleP(0.0), scaleP(1.0), matP(t), scaleFlagP(0)
{
}

TransfData::TransfData(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
                       double m8, double m9, double m10, double m11)
    : modeP(tmMatrix), origP(m9, m10, m11), dirP(), angleP(0.0), scaleP(1.0), scaleFlagP(0)
{
    const double v[12] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11};
    matP = Transf3d::fromEntries(v);
}

namespace {
// Orthonormalises a motion held as a general map.
Transf3d orthonormalised(const Transf3d& t)
{
    Mot3d m = Mot3d::fromEntries(t.entries());
    normalize(m);
    return m;
}
}  // namespace

TransfData::TransfData(const Pt3d& o, const Vect3d& d, double s)
    : modeP(tmTranslate), origP(o), dirP(d), angleP(0.0), scaleP(s), matP(translation(d)),
      scaleFlagP(!isCoinc(s, 1.0))
{
    if (!scaleFlagP) matP = orthonormalised(matP);
}

TransfData::TransfData(const Pt3d& o, const Vect3d& k, double degrees, double s)
    : modeP(tmRotate), origP(o), dirP(k), angleP(degrees * 0.017453292519943295), scaleP(s),
      scaleFlagP(!isCoinc(s, 1.0))
{
    matP = rotation(AppVect3d(k, o), angleP);
    if (!scaleFlagP) matP = orthonormalised(matP);
}

TransfData::TransfData(const Pt3d& o, const Vect3d& n)
    : modeP(tmMirror), origP(o), dirP(0.0, 0.0, 1.0), angleP(0.0), scaleP(1.0), scaleFlagP(0)
{
    Vect3d u;
    if (unit(n, u) == stOk) dirP = u;
    Vers3d nn(dirP);
    matP = gkMirrorMatFromCoef(PlaneData(nn, -dot(Vect3d(o), dirP), 0.0));
}

TransfData::TransfData(const AppVers3d& a, double s)
    : modeP(tmPlaneScale), origP(a.point()), dirP(1.0, 1.0, s), angleP(0.0), scaleP(s), scaleFlagP(1)
{
    Vers3d u, v;
    gk_ref_on_pl(a, u, v);
    matP = gkMatFromPlaneFrame(u, v, origP);
}

TransfData::TransfData(double s)
    : modeP(tmScale), origP(), dirP(), angleP(0.0), scaleP(s), matP(), scaleFlagP(1)
{
}

Pt3d TransfData::transf(const Pt3d& p) const
{
    const double e0 = origP.error();
    if (modeP == tmPlaneScale) {
        Pt3d q = matP(p);
        Status st;
        Geom3d* g = q.scale(dirP, &st);
        Pt3d* copy = Pt3d::cast(g);
        if (!copy) {
            delete g;
            Pt3d r = q;
            if (r.error() < e0) r.error(e0);
            return r;
        }
        copy->invMove(Mot3d::fromEntries(matP.entries()));
        Pt3d r(copy->x, copy->y, copy->z, max(copy->error(), e0));
        delete copy;
        return r;
    }
    if ((modeP == tmTranslate || modeP == tmRotate) && scaleFlagP) {
        Pt3d q(p.x - origP.x, p.y - origP.y, p.z - origP.z, p.error());
        q.scale(scaleP);
        q += Vect3d(origP);
        if (q.error() < e0) q.error(e0);
        return matP(q);
    }
    if (modeP == tmScale && scaleFlagP) {
        Pt3d r(p.x, p.y, p.z, p.error());
        r.scale(scaleP);
        return r;
    }
    Pt3d r = matP(p);
    if (r.error() < e0) r.error(e0);
    return r;
}
