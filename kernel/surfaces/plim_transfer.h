// Carrying a surface's trimmed domain through a change of the surface: the
// affine map of the parameter plane between two boxes, and the taking off
// and putting back of the domain's loops around a change of the surface's
// parameter box.
#pragma once

#include "containers/plist.h"
#include "kernel/base/status.h"
#include "kernel/base/vect2d.h"

class Box2d;
class ParamCv2d;
class ParamCvUV;
class ParamSrf;
class Vect3d;

// The map (u, v) -> (su u + tu, sv v + tv) taking one box onto another.
class UVScaleTransl {
public:
    UVScaleTransl(const Box2d& from, const Box2d& to);

    // A new mapped copy of the curve; null (with a message on standard
    // output) when the curve cannot be scaled.
    ParamCv2d* apply(const ParamCv2d& c) const;
    // A new UV curve on s: the mapped 2D curve with the larger of the two
    // errors, or the side curve of s with the same side code. Null when the
    // 2D curve cannot be mapped.
    ParamCvUV* apply(const ParamCvUV& c, const ParamSrf& s) const;

    const Vect2d& translation() const { return transl; }
    const Vect2d& scale() const { return scal; }
    int hasTranslation() const { return hasTransl; }
    int isUniform() const { return uniform; }

private:
    Vect2d transl;
    Vect2d scal;
    int hasTransl;
    int uniform;
};

// Takes the domain off the surface: one new list per loop holding the loop's
// curves (one use each). The lists are the caller's.
void plimToLoopLists(ParamSrf& s, PList<PList<ParamCvUV*>*>& lists);
// Puts the lists back as the surface's domain (the first the outer loop),
// each curve remapped from the old parameter box onto the surface's domain
// box when they differ, its error multiplied by the factor when given. The
// lists are consumed. Always 0.
int plimFromLoopLists(ParamSrf& s, const Box2d& oldBox, PList<PList<ParamCvUV*>*>& lists, const double* errFactor);

// The transfer of a domain to a surface of the same shape (with its curves
// converted to NURBS), registered by the algorithms layer at start: 0, or
// -1 (also before start-up).
struct PlimAsTab {
    int (*plimAs)(const ParamSrf* A, ParamSrf* B, int force, Box2d* box) = nullptr;
    int (*nurbsPlimAs)(const ParamSrf* A, ParamSrf* B, int force, Box2d* box) = nullptr;
    int (*afterScale)(const ParamSrf* S, const Vect3d& f, ParamSrf* R) = nullptr;
};
extern PlimAsTab plimAsTab;
