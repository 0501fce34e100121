// The record of one user-level transformation (translate, rotate, mirror,
// scale along a plane normal, scale uniformly, or a raw matrix), with an
// optional scale about a centre, that applies itself to points, curves and
// surfaces.
#pragma once

#include <cstdint>

#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"

class AppVers3d;
class ParamCv3d;
class ParamSrf;

enum TransfMode : std::int32_t {
    tmMatrix = 0,      // a given matrix
    tmTranslate = 1,   // translation by dir, with a scale about orig
    tmRotate = 2,      // rotation about the axis through orig, with a scale about orig
    tmMirror = 3,      // mirror in the plane through orig with normal dir
    tmPlaneScale = 4,  // scale by the factor along the normal of a plane through orig
    tmScale = 5        // uniform scale about the world origin
};

class TransfData {
public:
    // Mode 1, identity.
    TransfData();
    // Mode 0 with the matrix.
    explicit TransfData(const Transf3d& t);
    // Mode 0 with the matrix m0 ... m11; orig is its translation.
    TransfData(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
               double m8, double m9, double m10, double m11);
    // Mode 1: translation by d with a scale s about o.
    TransfData(const Pt3d& o, const Vect3d& d, double s);
    // Mode 2: rotation by degrees about k through o, with a scale s about o.
    TransfData(const Pt3d& o, const Vect3d& k, double degrees, double s);
    // Mode 3: mirror in the plane through o with normal n ((0, 0, 1) when n is
    // too short).
    TransfData(const Pt3d& o, const Vect3d& n);
    // Mode 4: scale by s along the direction of a, about the plane through
    // a's point.
    TransfData(const AppVers3d& a, double s);
    // Mode 5: uniform scale about the world origin.
    explicit TransfData(double s);
    TransfData(const TransfData&) = default;
    TransfData& operator=(const TransfData&) = default;
    ~TransfData() = default;

    TransfMode mode() const { return modeP; }
    Pt3d orig() const { return origP; }
    Vect3d dir() const { return dirP; }
    Transf3d mat() const { return matP; }
    int scaleFlag() const { return scaleFlagP; }
    double scale() const { return scaleP; }
    double angle() const { return angleP; }

    Pt3d transf(const Pt3d& p) const;
    // The pointer may be replaced by a new curve (mode 4); st, when given, is
    // set to 0 first and then receives the non-uniform scale's status.
    void transf(ParamCv3d** cv, Status* st) const;
    void transf(ParamSrf** srf, Status* st) const;

private:
    TransfMode modeP;
    Pt3d origP;
    Vect3d dirP;
    double angleP;
    double scaleP;
    Transf3d matP;
    int scaleFlagP;
};
