#include "kernel/base/app_vect3d.h"

#include <new>
#include <ostream>

#include "kernel/base/transf3d.h"

namespace {

// The assignment of an applied vector or direction: the components and the
// point's coordinates and error (not its application pointer).
template <class A>
void copyApplied(A& a, Pt3d& pt, const A& o, const Pt3d& opt)
{
    a.x = o.x;
    a.y = o.y;
    a.z = o.z;
    pt.x = opt.x;
    pt.y = opt.y;
    pt.z = opt.z;
    pt.error(opt.error());
}

// Takes the components of r and its point's coordinates; the point keeps
// its error.
void takeMapped(AppVect3d& a, Pt3d& pt, const AppVect3d& r)
{
    a.x = r.x;
    a.y = r.y;
    a.z = r.z;
    Pt3d p = r.point();
    pt.x = p.x;
    pt.y = p.y;
    pt.z = p.z;
}

} // namespace

// ---------------------------------------------------------------------------
// AppVect3d

AppVect3d::AppVect3d(Loader* l, Status& st) { st = (*this)(l); }

AppVect3d& AppVect3d::operator=(const AppVect3d& o)
{
    if (this != &o) copyApplied(*this, pt, o, o.pt);
    return *this;
}

void AppVect3d::print(std::ostream& os) const
{
    os << "vettore applicato: ";
    Vect3d::print(os);
    pt.print(os);
}

Status AppVect3d::store(Saver* s, int header) const
{
    Status st = Vect3d::store(s, header);
    if (st != stOk) return st;
    return pt.store(s, 0);
}

Status AppVect3d::operator()(Loader* l)
{
    Status st = Vect3d::operator()(l);
    if (st != stOk) return st;
    return pt(l);
}

void AppVect3d::move(const Mot3d& m) { takeMapped(*this, pt, m(*this)); }

void AppVect3d::transf(const Transf3d& t) { takeMapped(*this, pt, t(*this)); }

Vect3d* AppVect3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    return new (std::nothrow)
        AppVect3d(Vect3d(x * f.x, y * f.y, z * f.z), Pt3d(pt.x * f.x, pt.y * f.y, pt.z * f.z));
}

void AppVect3d::scale(double s)
{
    x *= s;
    y *= s;
    z *= s;
    pt.x *= s;
    pt.y *= s;
    pt.z *= s;
}

// ---------------------------------------------------------------------------
// AppVers3d

AppVers3d::AppVers3d(Loader* l, Status& st) : Vers3d(0.0, 0.0, 1.0)
{
    x = y = z = 0.0;
    st = (*this)(l);
}

AppVers3d& AppVers3d::operator=(const AppVers3d& o)
{
    if (this != &o) copyApplied(*this, pt, o, o.pt);
    return *this;
}

void AppVers3d::print(std::ostream& os) const
{
    os << "versore applicato: ";
    Vers3d::print(os);
    pt.print(os);
}

Status AppVers3d::store(Saver* s, int header) const
{
    Status st = Vers3d::store(s, header);
    if (st != stOk) return st;
    return pt.store(s, 0);
}

Status AppVers3d::operator()(Loader* l)
{
    Status st = Vers3d::operator()(l);
    if (st != stOk) return st;
    return pt(l);
}

void AppVers3d::move(const Mot3d& m)
{
    Vers3d::move(m);
    pt.move(m);
}

void AppVers3d::transf(const Transf3d& t)
{
    Vers3d::transf(t);
    pt.transf(t);
}

Vect3d* AppVers3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    return new (std::nothrow)
        AppVers3d(Vers3d(x * f.x, y * f.y, z * f.z), Pt3d(pt.x * f.x, pt.y * f.y, pt.z * f.z));
}

void AppVers3d::scale(double s) { pt.scale(s); }
