// Continuity at the joints of NURBS curves and surface directions, the
// combined change of degree and continuity, and the split of curves and
// surfaces into their Bezier pieces.
//
// The continuity at a joint is the degree minus the multiplicity of its
// knot. Lowering inserts every joint that is not sharp once more; the
// uniformisation inserts joints until all that are not sharp share the
// lowest continuity. Both change the record in place (every curve or
// surface sharing it follows) and never change the span count.
#pragma once

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/status.h"

class CPntCv2d;
class CPntCv3d;
class CPntCvDat2d;
class CPntCvDat3d;
class CPntSrf;

// Lowers every joint that is not sharp by one order: 0, or 8005 (nothing
// changed) when every joint is sharp or there is none.
Status gkCPntLowerCont(CPntCv3d& cv);
Status gkCPntLowerCont(CPntCv2d& cv);
// Makes the joints that are not sharp share the lowest continuity and
// returns it.
int gkCPntUnifCont(CPntCv3d& cv);
int gkCPntUnifCont(CPntCv2d& cv);

// Removes the knot value whose last copy is at index r of the full vector
// (the compact vector with its end values once more) and which has
// multiplicity s, up to num times, each removal only when the curve moves by
// at most tol (homogeneous distance) and no weight turns negative. The
// polygon and the compact knots shrink by the removals done, reported in
// done.
void gkCPntRemoveKnot(Array<LtPt4d>& pts, Array<double>& knots, int deg, int r, int s, int num, int& done,
                      double tol);
// Raises the continuity at the joint u to want by knot removal within tol:
// 0; 3001 (nothing changed) when u is no knot; 8005 when fewer removals
// succeeded (those that did are kept).
Status gkCPntIncrJointCont(CPntCv3d& cv, double u, int want, double tol);

// Degree raised to deg and continuity lowered to cont at every joint that is
// not sharp: 0, or 20028 when a degree would drop or a continuity rise (the
// uniformisation already done stays).
Status gkCPntModDegCont(CPntCv3d& cv, int deg, int cont);
Status gkCPntModDegCont(CPntSrf& s, int degU, int degV, int contU, int contV);

// The Bezier pieces of a 3D curve: a private copy whose joints all have
// full multiplicity.
class CPCvToBez {
public:
    explicit CPCvToBez(const CPntCv3d& cv);
    ~CPCvToBez();
    CPCvToBez(const CPCvToBez&) = delete;
    CPCvToBez& operator=(const CPCvToBez&) = delete;

    // The deg + 1 control points of arc i (each carrying the curve's error):
    // 0, or 20028 (out untouched) for an arc outside [0, narc).
    Status getBezCPnts(int i, Array<Pt3d>& out) const;

private:
    CPntCv3d* cv_;
    Array<Pt3d>* pts_;
};

// The Bezier patches of a polynomial surface.
class CPSrfToBez {
public:
    explicit CPSrfToBez(const CPntSrf& s);
    ~CPSrfToBez();
    CPSrfToBez(const CPSrfToBez&) = delete;
    CPSrfToBez& operator=(const CPSrfToBez&) = delete;

    // The (deg_v + 1) x (deg_u + 1) net of patch (iu, iv): 0, or 20028 for
    // a rational surface or a patch outside the spans.
    Status getBezCPnts(int iu, int iv, BiArray<Pt3d>& out) const;

private:
    CPntSrf* srf_;
    BiArray<Pt3d>* net_;
};
