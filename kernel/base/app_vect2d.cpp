#include "kernel/base/app_vect2d.h"

#include <new>
#include <ostream>

#include "kernel/base/transf2d.h"

namespace {

// The assignment of an applied vector or direction: the components and the
// point's coordinates and error (not its application pointer).
template <class A>
void copyApplied(A& a, Pt2d& pt, const A& o, const Pt2d& opt)
{
    a.x = o.x;
    a.y = o.y;
    pt.x = opt.x;
    pt.y = opt.y;
    pt.error(opt.error());
}

} // namespace

// ---------------------------------------------------------------------------
// AppVect2d

AppVect2d::AppVect2d(Loader* l, Status& st) { st = (*this)(l); }

AppVect2d& AppVect2d::operator=(const AppVect2d& o)
{
    if (this != &o) copyApplied(*this, pt, o, o.pt);
    return *this;
}

void AppVect2d::print(std::ostream& os) const
{
    os << "vettore applicato: ";
    Vect2d::print(os);
    pt.print(os);
}

Status AppVect2d::store(Saver* s, int header) const
{
    Status st = Vect2d::store(s, header);
    if (st != stOk) return st;
    return pt.store(s, 0);
}

Status AppVect2d::operator()(Loader* l)
{
    Status st = Vect2d::operator()(l);
    if (st != stOk) return st;
    return pt(l);
}

void AppVect2d::move(const Mot2d& m)
{
    AppVect2d r = m(*this);
    x = r.x;
    y = r.y;
    Pt2d p = r.point();
    pt.x = p.x;
    pt.y = p.y;
}

void AppVect2d::mirror(const AppVers2d& axis)
{
    Vect2d::mirror(axis);
    Pt2d p = pt;
    p.mirror(axis);
    pt.x = p.x;
    pt.y = p.y;
}

Vect2d* AppVect2d::scale(const Vect2d& f) const
{
    return new (std::nothrow) AppVect2d(Vect2d(x * f.x, y * f.y), Pt2d(pt.x * f.x, pt.y * f.y));
}

void AppVect2d::scale(double s)
{
    x *= s;
    y *= s;
    pt.x *= s;
    pt.y *= s;
}

// ---------------------------------------------------------------------------
// AppVers2d

AppVers2d::AppVers2d(Loader* l, Status& st)
{
    x = y = 0.0;
    st = (*this)(l);
}

AppVers2d& AppVers2d::operator=(const AppVers2d& o)
{
    if (this != &o) copyApplied(*this, pt, o, o.pt);
    return *this;
}

void AppVers2d::print(std::ostream& os) const
{
    os << "versore applicato: ";
    Vers2d::print(os);
    pt.print(os);
}

Status AppVers2d::store(Saver* s, int header) const
{
    Status st = Vers2d::store(s, header);
    if (st != stOk) return st;
    return pt.store(s, 0);
}

Status AppVers2d::operator()(Loader* l)
{
    Status st = Vers2d::operator()(l);
    if (st != stOk) return st;
    return pt(l);
}

void AppVers2d::move(const Mot2d& m)
{
    AppVect2d r = m(AppVect2d(static_cast<const Vect2d&>(*this), pt));
    x = r.x;
    y = r.y;
    Pt2d p = r.point();
    pt.x = p.x;
    pt.y = p.y;
}

void AppVers2d::mirror(const AppVers2d& axis)
{
    Vect2d::mirror(axis);
    pt.mirror(axis);
}

Vect2d* AppVers2d::scale(const Vect2d& f) const
{
    return new (std::nothrow) AppVers2d(Vers2d(x * f.x, y * f.y), Pt2d(pt.x * f.x, pt.y * f.y));
}

void AppVers2d::scale(double s) { pt.scale(s); }
