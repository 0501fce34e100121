// Abstract bases of the circular and elliptic arcs. A conic is parametrised
// by an angle: P(t) = centre + a cos t versi + b sin t versj' (in 2D versj'
// is versj turned by the conic's sense, which is what sensej gives). The
// bases hold no geometry of their own: they declare the frame accessors the
// concrete arcs answer, and give every conic its tight box, its shape mask,
// the point expressed in the conic's own frame and, in 3D, its plane and the
// plane section. The parameter interval of a conic is always an AngInterv.
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"

class PlaneData;

class Conic2d : public ParamCv2d {
    GK_CLASS_IDENTITY(Conic2d, ParamCv2d, clConic2d)

public:
    // Base invariant, and the interval (when present) is an AngInterv.
    int invariant() const override;
    // Only the circular arcs answer 1.
    int isArc(Pt2d& centre, double& radius) const override;

    // Frame accessors; the int flag belongs to the concrete class.
    virtual Pt2d center(int flag) const = 0;
    virtual void center(const Pt2d& c, int flag) = 0;
    virtual Vers2d versi(int flag) const = 0;
    // versi turned by +90 degrees.
    virtual Vers2d versj(int flag) const = 0;
    // versj times the sense.
    virtual Vers2d sensej(int flag) const = 0;
    virtual double semiaxa() const = 0;
    virtual double semiaxb() const = 0;
    // +1 counter-clockwise, -1 clockwise.
    virtual int sense() const = 0;

    // The point in the conic's parameter frame: there the point at parameter
    // t has the coordinates (a cos t, b sin t). The error is raised to the
    // curve error.
    Pt2d ptRel(const Pt2d& p) const;
    // The parameter of the point (ptParE without the on-curve check).
    double ptAngle(const Pt2d& p) const;

protected:
    Conic2d();
    Conic2d(const Interval& i, double err);
    Conic2d(const Conic2d& c, int mode);

    // Mode 1 the mask only, 2 the box only, otherwise both.
    void setMaskBBox(SMBMode mode) override;
    // The parameter tolerance at angle t that matches the curve error.
    virtual double conicAngTol(double t) const = 0;
};

class Conic3d : public BoxData<ParamCv3d> {
    GK_CLASS_IDENTITY(Conic3d, BoxData<ParamCv3d>, clConic3d)

public:
    int invariant() const override;
    int isArc(Pt3d& centre, double& radius) const override;
    using ParamCv3d::isArc;
    // Intersection with a plane: the conic/plane section; when it finds
    // nothing, 10009 (start point on the positive side) or 10010.
    Status xSect(const PlaneData& pl, List<CSIPt>& pts, int flag) const override;

    virtual Pt3d center(int flag) const = 0;
    virtual void center(const Pt3d& c, int flag) = 0;
    virtual Vers3d versi(int flag) const = 0;
    virtual Vers3d versj(int flag) const = 0;
    virtual double semiaxa() const = 0;
    virtual double semiaxb() const = 0;

    // The point in the conic's frame (axes versi, versj, origin the centre),
    // its error raised to the curve error.
    Pt3d ptRel(const Pt3d& p) const;
    double ptAngle(const Pt3d& p) const;
    // The unit normal of the conic's plane, versi x versj.
    Vers3d versk(int flag) const;
    // Whether both conics lie in one plane.
    int coplanar(const Conic3d& other) const;
    // The conic's plane: normal versk, offset -(normal . centre), the curve
    // error as its error.
    Status planeData(PlaneData& pl) const override;

protected:
    Conic3d();
    Conic3d(const Conic3d& c, int mode);

    void setMaskBBox(SMBMode mode) override;
    virtual double conicAngTol(double t) const = 0;
};
