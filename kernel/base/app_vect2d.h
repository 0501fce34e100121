// Layer base: values, numerics and the persistence machinery; includes no other kernel folder.
// Applied planar vectors: a vector (AppVect2d) or a direction (AppVers2d)
// through a point, such as the axis of a planar mirror.
#pragma once

#include "kernel/base/pt2d.h"
#include "kernel/base/vect2d.h"

class AppVect2d : public Vect2d {
public:
    AppVect2d() = default;
    AppVect2d(const Vect2d& v) : Vect2d(v) {}
    AppVect2d(const Vect2d& v, const Pt2d& p) : Vect2d(v), pt(p) {}
    AppVect2d(double x_, double y_, double px, double py) : Vect2d(x_, y_), pt(px, py) {}
    AppVect2d(const AppVect2d& o) : Vect2d(o), pt(o.pt) {}
    AppVect2d(Loader* l, Status& st);
    AppVect2d& operator=(const AppVect2d& o);

    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    void move(const Mot2d& m) override;
    void mirror(const AppVers2d& axis) override;
    Vect2d* scale(const Vect2d& f) const override;
    void scale(double s) override;

    Pt2d point() const { return pt; }
    Status operator()(Loader* l);

private:
    Pt2d pt;
};

class AppVers2d : public Vers2d {
public:
    AppVers2d() = default;
    AppVers2d(const Vers2d& v) : Vers2d(v) {}
    AppVers2d(const Vect2d& v) : Vers2d(v) {}
    AppVers2d(const Vers2d& v, const Pt2d& p) : Vers2d(v), pt(p) {}
    AppVers2d(Vect2d& v, const Pt2d& p) : Vers2d(static_cast<const Vect2d&>(v)), pt(p) {}
    AppVers2d(const AppVers2d& o) : Vers2d(o), pt(o.pt) {}
    AppVers2d(Loader* l, Status& st);
    AppVers2d& operator=(const AppVers2d& o);

    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    void move(const Mot2d& m) override;
    void mirror(const AppVers2d& axis) override;
    Vect2d* scale(const Vect2d& f) const override;
    void scale(double s) override;

    Pt2d point() const { return pt; }
    Status operator()(Loader* l);

private:
    Pt2d pt;
};
