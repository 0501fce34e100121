// A 2D curve defined by a 3D curve: its point at t is the x and y of the 3D
// curve's point, z dropped. It lets 2D algorithms work on a 3D curve lying
// in the xy plane of some frame. A reversed curve runs against the 3D curve
// (t maps to a + b - t over the 3D curve's interval [a, b]). NURBS curves
// have a native 2D form and are never wrapped.
#pragma once

#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"

class Cv2dFrom3d : public ParamCv2d {
    GK_CLASS_IDENTITY(Cv2dFrom3d, ParamCv2d, clCv2dFrom3d)

public:
    // Shares cv.
    explicit Cv2dFrom3d(const ParamCv3d* cv);
    // Mode 1 shares the 3D curve; any other mode copies it.
    Cv2dFrom3d(const Cv2dFrom3d& o, int mode = 1);
    Cv2dFrom3d(Loader* l, Status& st);
    ~Cv2dFrom3d() override;
    Cv2dFrom3d& operator=(const Cv2dFrom3d& o);

    // The 3D curve set, used, sound and not a NURBS curve.
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    // Resolves the 3D curve; 5004 for a reference of another class.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;
    // The 3D curve moves in place, also when shared.
    void move(const Mot2d& m) override;
    Status scale(double s) override;
    // A new 2D curve: the 3D curve scaled by (fx, fy, 1), trimmed to the
    // images of this curve's ends, in its 2D form.
    Geom2d* scale(const Vect2d& f) const override;

    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override;
    Status evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const override;
    // The span request goes to the 3D curve at the 3D parameter of t.
    Status setEvSpan(double t) const override;
    void unsetEvSpan() const override;
    void reverse() override;
    int nPtTab(ParCvNPtTabFlag flag) const override;
    void sharpPts(List<double>& pars, SharpType type) const override;

    const ParamCv3d* curv3d() const { return curvP; }
    int isReversed() const { return reversed; }

    Status operator()(Loader* l);

protected:
    void setMaskBBox(SMBMode mode) override;

private:
    int ownInvariant() const;
    double baseT(double t) const;

    ParamCv3d* curvP = nullptr;
    int reversed = 0;
};

// The 2D form of a 3D curve of the xy plane (a native 2D class where there
// is one), registered by the algorithms layer at start; null before.
extern ParamCv2d* (*gkCv2dFrom3dFun)(const ParamCv3d* cv);
