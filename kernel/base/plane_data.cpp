#include "kernel/base/plane_data.h"

#include <cmath>
#include <ostream>

#include "containers/array.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/geom.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"

PlaneData::PlaneData(const Vers3d& n, double d_, double err)
    : Vers3d(n), d(d_), errorP(static_cast<float>(err == 0.0 ? (std::fabs(d_) + 1.0) * Zoda::epsP : err))
{
}

PlaneData::PlaneData(const Pt3d& P, const Vers3d& n, double err)
    : Vers3d(n), d(-dot(n, Vect3d(P))), errorP(static_cast<float>(err == 0.0 ? P.error() : err))
{
}

PlaneData::PlaneData(Loader* l, Status& st) : Vers3d(), d(0.0), errorP(static_cast<float>(Zoda::epsP))
{
    st = (*this)(l);
}

int PlaneData::invariant() const
{
    return Vers3d::invariant() && 0.0f < errorP && errorP < Geom::errLimP;
}

void PlaneData::print(std::ostream& os) const
{
    Vers3d::print(os);
    os << "d =" << d << "\n";
    os << "errorP = " << errorP << "\n";
}

Status PlaneData::store(Saver* s, int header) const
{
    Status st = Vers3d::store(s, header);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << d << errorP;
    return out->good() ? stOk : stWriteError;
}

Status PlaneData::operator()(Loader* l)
{
    gkstream* in = LoaderP::from(l)->getstream();
    double nx = 0, ny = 0, nz = 0, dd = 0;
    float e = 0;
    *in >> nx >> ny >> nz >> dd >> e;
    if (!in->good()) return stReadError;
    x = nx;
    y = ny;
    z = nz;
    d = dd;
    errorP = e;
    return stOk;
}

Pt3d PlaneData::orig() const { return Pt3d(-d * x, -d * y, -d * z, errorP); }

Pt3d PlaneData::proj(const Pt3d& P) const
{
    double s = signdist(P);
    return Pt3d(P.x - s * x, P.y - s * y, P.z - s * z, max(P.error(), static_cast<double>(errorP)));
}

Status PlaneData::projDir(const Pt3d& P, const Vers3d& dir, Pt3d& Q) const
{
    double s = signdist(P);
    double c = dot(*this, dir);
    if (zeroDen(s, c)) return stProjFailed;
    double k = s / c;
    Q = Pt3d(P.x - k * dir.x, P.y - k * dir.y, P.z - k * dir.z, max(P.error(), static_cast<double>(errorP)));
    return stOk;
}

int PlaneData::operator==(const PlaneData& o) const
{
    return x == o.x && y == o.y && z == o.z && d == o.d && errorP == o.errorP;
}

void PlaneData::lwbProj(int i, int j, int k, double a, double b, Pt3d& P) const
{
    P[j] = a;
    P[k] = b;
    P[i] = (-d - a * (*this)[j] - b * (*this)[k]) / (*this)[i];
}

void PlaneData::limitWithBBox(const Box3d& box, Array<Pt3d>& pts) const
{
    int a = indMax3Abs(x, y, z);
    // The two other coordinates, in the order x, y, z.
    int j = a == 0 ? 1 : 0;
    int k = a == 2 ? 1 : 2;
    double lo[3] = {box.x0(), box.y0(), box.z0()};
    double hi[3] = {box.x1(), box.y1(), box.z1()};
    lwbProj(a, j, k, lo[j], lo[k], pts[0]);
    lwbProj(a, j, k, lo[j], hi[k], pts[1]);
    lwbProj(a, j, k, hi[j], lo[k], pts[2]);
}

void PlaneData::reverse()
{
    x = -x;
    y = -y;
    z = -z;
    d = -d;
}

void PlaneData::transl(const Vect3d& v) { d = d - dot(*this, v); }

void PlaneData::move(const Mot3d& m)
{
    Pt3d o = orig();
    Vers3d::move(m);
    o.transf(m);
    d = -dot(*this, Vect3d(o));
}

void PlaneData::transf(const Transf3d& t)
{
    Pt3d o = orig();
    Vers3d::transf(t);
    o.transf(t);
    d = -dot(*this, Vect3d(o));
}

void PlaneData::scale(double s)
{
    d = s * d;
    // The error bound scales with the magnitude of the factor.
    errorP = static_cast<float>(std::fabs(s) * errorP);
}

void PlaneData::scale(const Vect3d& f, Status* st)
{
    Vect3d w(x / f.x, y / f.y, z / f.z);
    double n = w.norm();
    x = w.x / n;
    y = w.y / n;
    z = w.z / n;
    d = d / n;
    if (st) *st = stOk;
}

int isParal(const PlaneData& p1, const PlaneData& p2)
{
    Vect3d c = cross(p1, p2);
    return c.Vect3d::sqnorm() < Geom::angTolP * Geom::angTolP;
}

int isCoinc(const PlaneData& p1, const PlaneData& p2, double tol, double angTol)
{
    Vect3d a(p1.x, p1.y, p1.z), b(p2.x, p2.y, p2.z);
    if ((a - b).sqnorm() < angTol * angTol) return std::fabs(p1.d - p2.d) < tol;
    if ((a + b).sqnorm() < angTol * angTol) return std::fabs(p1.d + p2.d) < tol;
    return 0;
}

int isPtOnPln(const Pt3d& P, const PlaneData& pl)
{
    return std::fabs(pl.signdist(P)) < max(P.error(), pl.error());
}
