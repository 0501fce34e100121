// Curve bases with an error bound: Cv3d lies between the bounding-box holder
// and ParamCv3d, Cv2d between its planar twin and ParamCv2d. Each adds the
// curve's error bound errorP (the distance within which the curve's true
// position is known) and keeps the cached box consistent with it: the box
// always carries the bound as a margin.
//
// Also the small enumerations shared by the curve interfaces.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "kernel/base/bbox_holder.h"

template <class T> class LList;

// The error bound shared by curves and surfaces: how it is capped, checked
// against a box, stored and read.
namespace error_bound {

// The bound as held: corrected into the allowed range, in single precision.
float capped(double e);

// A usable bound: positive and not above the error limit.
bool inRange(float e);

// Every finite extent of b holds twice the bound (within the coarse
// relative tolerance); an empty box holds any.
bool boxHolds(const Box3d& b, float e);

// Writes the bound after the object's base part.
Status store(Saver* s, float e);

// Reads what store writes; a damaged record (a negative or non-numeric
// bound) is refused with 5004 and e is left as it was.
Status load(Loader* l, float& e);

} // namespace error_bound

// What setMaskBBox recomputes.
enum SMBMode : std::int32_t {
    smbMaskAndBox = 0, // shape mask and box
    smbMask = 1,       // the shape mask only
    smbBox = 2,        // the box only
};

// Kind of sharp point asked of sharpPts, sharpJnts and discont.
enum SharpType : std::int32_t {
    shCorners = 0,   // corners
    shTangent = 1,   // tangent breaks
    shAllJoints = 2, // every joint of the underlying pieces
    shC0Joints = 3,  // every joint that is only position-continuous
};

// Purpose of a sample count asked of nPtTab.
enum ParCvNPtTabFlag : std::int32_t {
    pcnDefault = 0,   // a line needs only its two ends
    pcnProj = 1,      // starting samples of a projection
    pcnTab = 2,
    pcnShapeTest = 3, // shape mask and arc tests
    pcnFine = 4,
    pcnCoarse = 5,
};

class Cv3d : public Poxable3d {
    GK_CLASS_IDENTITY(Cv3d, Poxable3d, clCv3d)

public:
    ~Cv3d() override = default;

    // Poxable3d invariant, 0 < errorP <= Geom::errLim and every finite box
    // extent not lower than twice the error.
    int invariant() const override;
    void print(std::ostream& os) const override;
    // The Poxable3d part, then the error as a float; 6000 on a write failure.
    Status store(Saver* s, int header) const override;

    // Caps e at Geom::hugeErrP, widens (or narrows) the box by the change
    // when it is at least eps, stores e.
    virtual void setError(double e);
    double error() const { return errorP; }

    // Reads the Poxable3d part and the error (capped at Geom::hugeErrP);
    // 5004 on a read failure.
    Status operator()(Loader* l, LList<unsigned int>& ids);

protected:
    Cv3d();
    explicit Cv3d(double err);
    // Mode 0 copies the motion, any other mode shares it.
    Cv3d(const Cv3d& o, int mode = 1);
    Cv3d& operator=(const Cv3d& o);

    // Stores min(e, Geom::hugeErrP) without touching the box.
    void error(double e);
    // Translates the box; a finite box raises the error to its relative
    // epsilon when that is larger.
    void translBBoxAdjErr(const Vect3d& v);
    // Scales the box and the error (capped at Geom::hugeErrP).
    void scaleBBoxErr(double f);

    float errorP;
};

class Cv2d : public Poxable2d {
    GK_CLASS_IDENTITY(Cv2d, Poxable2d, clCv2d)

public:
    ~Cv2d() override = default;

    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;

    virtual void setError(double e);
    double error() const { return errorP; }

    Status operator()(Loader* l, LList<unsigned int>& ids);

protected:
    Cv2d();
    explicit Cv2d(double err);
    Cv2d(const Cv2d& o, int mode = 1);
    Cv2d& operator=(const Cv2d& o);

    void error(double e);
    void translBBoxAdjErr(const Vect2d& v);
    // Scales the box and multiplies the error by f, without a cap.
    void scaleBBoxErr(double f);

    float errorP;
};
