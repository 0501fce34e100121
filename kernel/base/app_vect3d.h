// Applied spatial vectors: a vector (AppVect3d) or a direction (AppVers3d)
// together with the point it starts from, used for axes, normals at a point
// and mirror planes.
#pragma once

#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"

class AppVect3d : public Vect3d {
public:
    AppVect3d() = default;
    AppVect3d(const Vect3d& v) : Vect3d(v) {}
    AppVect3d(const Vect3d& v, const Pt3d& p) : Vect3d(v), pt(p) {}
    AppVect3d(double x_, double y_, double z_) : Vect3d(x_, y_, z_) {}
    AppVect3d(double x_, double y_, double z_, double px, double py, double pz)
        : Vect3d(x_, y_, z_), pt(px, py, pz) {}
    AppVect3d(const AppVect3d& o) : Vect3d(o), pt(o.pt) {}
    AppVect3d(Loader* l, Status& st);
    // Vector components and the point's coordinates and error (not its
    // application pointer).
    AppVect3d& operator=(const AppVect3d& o);

    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    Vect3d* scale(const Vect3d& f, Status* st) const override;
    void scale(double s) override;

    Pt3d point() const { return pt; }
    Status operator()(Loader* l);

private:
    Pt3d pt;
};

class AppVers3d : public Vers3d {
public:
    AppVers3d() = default;
    AppVers3d(const Vers3d& v) : Vers3d(v) {}
    AppVers3d(const Vect3d& v) : Vers3d(v) {}
    AppVers3d(const Vers3d& v, const Pt3d& p) : Vers3d(v), pt(p) {}
    AppVers3d(Vect3d& v, const Pt3d& p) : Vers3d(static_cast<const Vect3d&>(v)), pt(p) {}
    AppVers3d(const AppVers3d& o) : Vers3d(o), pt(o.pt) {}
    AppVers3d(Loader* l, Status& st);
    AppVers3d& operator=(const AppVers3d& o);

    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    Vect3d* scale(const Vect3d& f, Status* st) const override;
    void scale(double s) override;

    Pt3d point() const { return pt; }
    Status operator()(Loader* l);

private:
    Pt3d pt;
};
