// Bounding-box holders: the intermediate classes from which every curve and
// surface derives. Each keeps its axis-aligned box next to its geometry (so
// that box tests never need an evaluation) and an optional rigid motion that
// places it in space.
//
//  - Poxable2d: planar objects; the box is a Box2d member.
//  - Poxable3d: spatial objects; the box is reached through virtual
//    operations, implemented by BoxData<T> for the families that need it
//    (BoxData<ParamCv3d>, BoxData<ParamSrf>).
//
// The box is not computed on demand: each concrete class sets it when it is
// built and after every change of its geometry.
#pragma once

#include <cfloat>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

#include "kernel/base/box.h"
#include "kernel/base/geom.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"

class Mot2d;
class Mot3d;
class PlaneData;
class Srf;

// Planarity verdict. A single object answers 0 (not planar), 1 (planar, the
// plane record filled), 2 (a straight line) or 3 (degenerate, a point); tests
// of a set of curves answer 0, 2, 4 (all in one plane, plane filled) or 5
// (undecided).
enum PlaneTest : std::int32_t {
    ptNotPlanar = 0,
    ptPlanar = 1,
    ptStraight = 2,
    ptDegenerate = 3,
    ptAllInPlane = 4,
    ptUndecided = 5,
};

class Poxable2d : public Geom2d {
    GK_CLASS_IDENTITY(Poxable2d, Geom2d, clPoxable2d)

public:
    ~Poxable2d() override;

    // What
    // Use count, box and (when held) motion consistent.
    int invariant() const override;
    void print(std::ostream& os) const override;
    // The What part, the box record (no header), a short motion flag and,
    // with a motion, its save id.
    Status store(Saver* s, int header) const override;
    // Forgets the motion pointer without releasing it.
    void clean() override;
    // Resolves a pending motion id (the first id of the list, removed).
    Status update(Loader* l, LList<unsigned int>& ids) override;
    // Appends the motion when one is held.
    void getSharedObject(PList<What*>& shared) const override;

    // Recomputes the box; nothing here.
    virtual void calcAndSetBBox() {}

    // Reads the record written by store; a motion id is appended to ids and
    // resolved later by update.
    Status operator()(Loader* l, LList<unsigned int>& ids);

    // A copy of the motion, or the identity.
    Mot2d motion() const;
    // Holds a new copy of m (the old motion is released).
    void motion(const Mot2d& m);
    void setNoMot();
    int isMoved() const { return mot_ != nullptr; }

    void bBox(const Box2d& b);
    void getBBox(Box2d& b) const;
    // u0, u1, v0, v1.
    void getBox(double* b) const;
    void setBBox(double u0, double u1, double v0, double v1);
    void setBBoxInf();
    void augmentBBox(double d);

    static GCompare compareBBox(const Poxable2d& a, const Poxable2d& b);
    static int bBoxOverlap(const Poxable2d& a, const Poxable2d& b);

protected:
    Poxable2d();
    explicit Poxable2d(const Box2d& b);
    explicit Poxable2d(const Mot2d& m);
    Poxable2d(const Box2d& b, const Mot2d& m);
    // Mode 0 gives the copy its own motion; any other mode shares it.
    Poxable2d(const Poxable2d& o, int mode = 1);
    // Copies the box and takes its own copy of the motion (never shares).
    Poxable2d& operator=(const Poxable2d& o);

    void translBBox(const Vect2d& v);
    void scaleBBox(double f);

    Box2d box;

private:
    Mot2d* mot_ = nullptr;
    bool motPending_ = false;
};

class Poxable3d : public Geom3d {
    GK_CLASS_IDENTITY(Poxable3d, Geom3d, clPoxable3d)

public:
    ~Poxable3d() override;

    int invariant() const override;
    void print(std::ostream& os) const override;
    // The What part, the six box bounds, a short motion flag and, with a
    // motion, its save id.
    Status store(Saver* s, int header) const override;
    void clean() override;
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void getSharedObject(PList<What*>& shared) const override;

    // Planarity with the plane written into pl.
    virtual PlaneTest isPlanarWithCoef(PlaneData& pl) const = 0;
    virtual PlaneTest isPlanar() const;
    virtual void getBBox(Box3d& b) const = 0;
    virtual void translBBox(const Vect3d& v) = 0;
    virtual void scaleBBox(double f) = 0;
    virtual void loadBBox(Loader* l) = 0;
    virtual void saveBBox(Saver* s) const = 0;
    virtual void augmentBBox(double d) = 0;
    virtual Box3d bBox() const = 0;
    virtual void bBox(const Box3d& b) = 0;
    virtual void setBBox(double x0, double x1, double y0, double y1, double z0, double z1) = 0;
    virtual void setBBoxInf() = 0;
    // Recomputes the box; nothing here.
    virtual void calcAndSetBBox() {}

    // Reads the record written by store. Archives older than 1.6, or read
    // before their header, hold the box as a full Box3d record.
    Status operator()(Loader* l, LList<unsigned int>& ids);

    Mot3d motion() const;
    void motion(const Mot3d& m);
    void setNoMot();
    int isMoved() const { return mot_ != nullptr; }

    static GCompare compareBBox(const Poxable3d& a, const Poxable3d& b);
    // Strict overlap of the two boxes on every axis, no tolerance.
    static int bBoxOverlap(const Poxable3d& a, const Poxable3d& b);
    TestPlane testBBoxPlane(const PlaneData& pl) const;

protected:
    Poxable3d();
    // The box argument is not kept here: BoxData holds the box.
    explicit Poxable3d(const Box3d& b);
    explicit Poxable3d(const Mot3d& m);
    Poxable3d(const Box3d& b, const Mot3d& m);
    Poxable3d(const Poxable3d& o, int mode = 1);
    Poxable3d& operator=(const Poxable3d& o);

private:
    Mot3d* mot_ = nullptr;
    bool motPending_ = false;
};

// 1 when one planar object's plane separates the other's box, or both are
// planar in parallel planes that do not coincide.
int areSeparatedByPlane(const Poxable3d& a, const Poxable3d& b);

// The spatial box storage of T (a Poxable3d family): six bounds after T's
// fields. The box is unset while x0 holds exactly DBL_MAX; an unset box reads
// as the empty box.
template <class T>
class BoxData : public T {
public:
    // A surface base gets the fine tolerance as its error.
    BoxData() requires(!std::is_base_of_v<Srf, T>) : T() { unset(); }
    BoxData() requires(std::is_base_of_v<Srf, T>) : T(Zoda::epsP) { unset(); }
    BoxData(const BoxData& o, int mode = 1)
        : T(o, mode), x0_(o.x0_), x1_(o.x1_), y0_(o.y0_), y1_(o.y1_), z0_(o.z0_), z1_(o.z1_) {}
    BoxData& operator=(const BoxData& o)
    {
        T::operator=(o);
        x0_ = o.x0_;
        x1_ = o.x1_;
        y0_ = o.y0_;
        y1_ = o.y1_;
        z0_ = o.z0_;
        z1_ = o.z1_;
        return *this;
    }

    void getBBox(Box3d& b) const override
    {
        if (isUnset())
            b.empty();
        else
            b.set(x0_, x1_, y0_, y1_, z0_, z1_);
    }
    Box3d bBox() const override
    {
        Box3d b;
        getBBox(b);
        return b;
    }
    void bBox(const Box3d& b) override { setBBox(b.x0(), b.x1(), b.y0(), b.y1(), b.z0(), b.z1()); }
    void setBBox(double x0, double x1, double y0, double y1, double z0, double z1) override
    {
        x0_ = x0;
        x1_ = x1;
        y0_ = y0;
        y1_ = y1;
        z0_ = z0;
        z1_ = z1;
    }
    void setBBoxInf() override { setBBox(-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX); }

    // The three in-place changes leave an unset box unset.
    void translBBox(const Vect3d& v) override
    {
        if (isUnset())
            return;
        Box3d b = bBox();
        b.transl(v);
        bBox(b);
    }
    // A negative factor keeps the box ordered; infinite bounds stay infinite.
    void scaleBBox(double f) override
    {
        if (isUnset())
            return;
        Box3d b = bBox();
        b.scale(f);
        bBox(b);
    }
    // A shrink that would invert an axis leaves the empty (unset) box.
    void augmentBBox(double d) override
    {
        if (isUnset())
            return;
        Box3d b = bBox();
        b += d;
        bBox(b);
    }

    // The six bounds as doubles; the caller checks the stream.
    void saveBBox(Saver* s) const override
    {
        gkstream* out = s->getstream();
        *out << x0_ << x1_ << y0_ << y1_ << z0_ << z1_;
    }
    void loadBBox(Loader* l) override
    {
        gkstream* in = LoaderP::from(l)->getstream();
        *in >> x0_ >> x1_ >> y0_ >> y1_ >> z0_ >> z1_;
    }

protected:
    int isUnset() const { return x0_ == DBL_MAX; }

private:
    // The empty box, whose x0 is the unset marker.
    void unset() { setBBox(DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX); }

    double x0_, x1_, y0_, y1_, z0_, z1_;
};
