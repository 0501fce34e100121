// The NURBS surface. Its geometry lives in a shared data record
// (CPntSrfDat): copying with mode 1 and assignment share the record, so a
// change made through one surface shows in every surface holding it; each
// surface keeps its own domain, trimmed domain, flags, error and box.
//
// Evaluation below degree 10 in both directions runs on the cached Taylor
// form of the patch; otherwise directly on the patch's control points. A
// rational surface must have a positive homogeneous weight where it is
// evaluated: where it vanishes the evaluations answer 20043.
#pragma once

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/bbox_holder.h"
#include "kernel/base/box.h"
#include "kernel/base/shared_record.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_srf_dat.h"

class CPntCv3d;

class CPntSrf : public SharedRecordHolder<CPntSrf, BoxData<ParamSrf>, CPntSrfDat> {
    GK_CLASS_IDENTITY(CPntSrf, ParamSrf, clCPntSrf)
    using Holder = SharedRecordHolder<CPntSrf, BoxData<ParamSrf>, CPntSrfDat>;

public:
    // A single Bezier patch on [0, 1] x [0, 1].
    CPntSrf(const BiArray<Pt3d>& net, double err);
    // Degrees, net (npV rows by npU columns), compact knots in u and v and
    // weights (null: polynomial); the arguments are taken as valid.
    CPntSrf(short degU, short degV, const BiArray<Pt3d>& net, const Array<double>& ku, const Array<double>& kv,
            const BiArray<double>* w, double err);
    // Mode 1 shares the record, any other mode clones it with that mode.
    CPntSrf(const CPntSrf& o, int mode = 1);
    CPntSrf(Loader* l, Status& st);
    ~CPntSrf() override;
    // The bases are assigned; the record is shared.
    CPntSrf& operator=(const CPntSrf& o);

    // Zoda / What
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;

    // Geom3d
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    // A copy without trimmed domain on the non-uniformly scaled record.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    // 20021 when already transformed in the running transformation set.
    Status scale(double f) override;

    // Evaluation.
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    Status evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    // No derivative is approximated.
    void hasApproxDers(int* const flags) const override;
    Status setUEvSpan(double u) const override;
    Status setVEvSpan(double v) const override;
    void unsetUEvSpan() const override;
    void unsetVEvSpan() const override;
    // One-sided partials across the knot lines nearest to uv (see the
    // surface evaluation notes in the source). 20043 where a weight
    // vanishes.
    Status leftRightDers(const Pt2d& uv, Vect3d& su, Vect3d& sv, Vect3d& suu, Vect3d& svv, Vect3d& suv,
                         Vect3d* suR, Vect3d* svR, Vect3d* suuR, Vect3d* svvR, Vect3d* suvRR, Vect3d* suvLR,
                         Vect3d* suvRL, Pt3d* pt) const;

    // Queries and constructions.
    ParamCv3d* creaOrigEdge(int side) const override;
    double minUTanLen() const override { return dataP->minUTanLen; }
    double minVTanLen() const override { return dataP->minVTanLen; }
    Status reverseUOrV(int inV) override;
    Status exchangeUV() override;
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;
    // 1 with the plane when every control point lies within the error of
    // one plane (oriented like the surface normal).
    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;
    // Every row (column) of the net on a straight line within the error.
    int isRuledU(int full, Vers3d* dir) const override;
    int isRuledV(int full, Vers3d* dir) const override;
    // On a parallelogram (an affine parameter map) a straight curve maps to
    // a line and a NURBS curve to the NURBS curve of its mapped polygon;
    // otherwise the general image.
    ParamCv3d* creaCv3d(const ParamCv2d& c) const override;
    // 3 for a parallelogram (constant tangent lengths), else 0.
    int constTanLen() const override;
    // A copy without trimmed domain (status 20046) when the net is within
    // the limits (0: 100) and the kind is allowed; else the general
    // conversion.
    CPntSrf* convToNurbs(double tol, Status& st, double& err, int maxU, int maxV, int polyOnly) const override;
    // 1 for a 2 by 2 net whose opposite edges are equal (and weights equal
    // within 0.1 %).
    int isParallelogram() const;
    // Writes row or column k inward of side 0-3 (weights make a polynomial
    // surface rational); an inner line keeps the points of degenerate
    // sides, a boundary line drags a degenerate side along.
    void setCPSide(int side, int k, const Array<Pt3d>& pts, const Array<double>& w);
    // Row k inward of side 0-3 (columns for sides 1 and 3), in increasing u
    // or v, with the weights of a rational surface.
    void getCPSide(int side, int k, Array<Pt3d>& pts, Array<double>& w) const;

    // Accessors.
    short nU() const { return dataP->deg_u; }
    short nV() const { return dataP->deg_v; }
    int naU() const { return dataP->narc_u; }
    int naV() const { return dataP->narc_v; }
    int npU() const { return dataP->pol.ncols; }
    int npV() const { return dataP->pol.nrows; }
    int nkU() const { return dataP->knots_u.length(); }
    int nkV() const { return dataP->knots_v.length(); }
    int isRational() const { return dataP->w ? 1 : 0; }
    BiArray<double>* weights() const;
    Array<double>* knotsU() const { return new Array<double>(dataP->knots_u); }
    Array<double>* knotsV() const { return new Array<double>(dataP->knots_v); }
    BiArray<Pt3d>* ctrlPts() const;
    BiArray<LtPt4d>* r4CtrlPts() const;
    Box2d knotsBox() const;
    int isTrimmed() const;
    const CPntSrfDat* data() const { return dataP; }

    // Modifiers.
    // A new net and weights (null: polynomial) of the record's size; 20028
    // and no change when the sizes differ.
    Status ctrlPts(const BiArray<Pt3d>& net, const BiArray<double>* w);
    void enhDegU();
    void enhDegV();
    // Cuts or extends the record to the box, then adapts the domain. A
    // failing extension changes nothing and is answered.
    Status trimCPnts(const Box2d& box, int flag);
    // Maps the knots (and domain) onto the ranges of box.
    void reparam(const Box2d& box);

    // Make a direction of a compatible with a direction of b (U with U, V
    // with V, a's U with b's V, a's V with b's U): the lower degree raised,
    // the knots each lacks inserted, b cut to its domain first and its range
    // of that direction mapped onto a's knot range (its trimmed domain
    // following). The shapes do not change (knot_unify.cpp).
    static void unifU(CPntSrf& a, CPntSrf& b);
    static void unifV(CPntSrf& a, CPntSrf& b);
    static void unifUV(CPntSrf& a, CPntSrf& b);
    static void unifVU(CPntSrf& a, CPntSrf& b);

    // Continuity of the joints in u (v): as gkCPntGetCont on that
    // direction's knots.
    Status getContU(int& cont, int skipSharp) const;
    Status getContV(int& cont, int skipSharp) const;
    // Every joint of the direction that is not sharp loses one order: 0, or
    // 8005 when none can.
    Status lowerContU();
    Status lowerContV();
    // The joints of the direction that are not sharp are brought to the
    // lowest continuity among them, which is returned.
    int unifContU();
    int unifContV();

    // Drops every cached evaluation datum of the surface.
    void dropEvalData() const;

    // ---- The older float record (nurbs_legacy.cpp).
    // The surface as a float group on [0, 1] x [0, 1], cut to the domain of
    // a trimmed surface (7009 when that fails); beyond the record's limits
    // the general conversion answers. The net is the record's, without the
    // surface's motion.
    Status yr40get(int& degreeU, int& contU, int& narcU, int& njointU, int* jointsU, int& nU, float* knotsU,
                   int& degreeV, int& contV, int& narcV, int& njointV, int* jointsV, int& nV, float* knotsV,
                   int& dim, float (*net)[100][4]) const override;
    // Takes the group's geometry in place (every sharer sees it), domain
    // [0, 1] x [0, 1]: 0; 7002, 7001 or 8003 as for curves, nothing changed.
    Status yr40mod(int degreeU, int narcU, int nU, const float* knotsU, int degreeV, int narcV, int nV,
                   const float* knotsV, int dim, const float (*net)[100][4]) override;
    using ParamSrf::yr40get;
    using ParamSrf::yr40mod;
    // From the float group; a refused group gives a surface without data.
    static CPntSrf* fromYr40(int degreeU, int nU, const float* knotsU, int degreeV, int nV, const float* knotsV,
                             int dim, const float (*net)[100][4], Status* st);

protected:
    void setMaskBBox(SMBMode mode) override;
    ParamCv3d* creaIsopCvP(int alongU, double t) const override;

private:
    // The four unifications: dirA, dirB 0 for u, 1 for v.
    static void unifDirs(CPntSrf& a, int dirA, CPntSrf& b, int dirB);
    CPntSrf();
    void calcAndSetError(const BiArray<Pt3d>& net);
    void init(const BiArray<Pt3d>& net, double err);
    // The end of yr40mod and of fromYr40: box, error from it, flags.
    void yr40Finish();

};

// The ruled surface between two compatible NURBS curves (same degree,
// points and knots; not checked): degree 1 in v.
CPntSrf* gkRulCPntSrf(CPntCv3d* const cvs[2]);
// Makes the curve and the surface's v direction compatible: the curve cut to
// its interval, the lower degree raised, the knots missing in either vector
// inserted into it; the curve's interval becomes its knot range.
void unifSrfEdgeWithCv(CPntSrf& s, CPntCv3d& cv);
// Makes the curve the u-min (atUMin) or u-max column of the surface's net
// (weights of a rational surface multiplied row by row by a rational
// curve's); 0.
Status gkSetCPSrfEdgeFromCv(int atUMin, CPntCv3d& cv, CPntSrf& s);
// True when both degrees are at most 9.
int goodPolinRepr(const CPntSrf& s);
// Taylor coefficients of patch (iu, iv): (deg_v + 1) groups of (deg_u + 1)
// points of 4 doubles (rational) or 3. 7002 above degree 9.
Status rspolino(const CPntSrf& s, int iu, int iv, double* coefs);

// Raises the surface to the wanted degrees: 0, or 20028 (nothing changed)
// when a wanted degree is below the current one.
Status gkCPntModDeg(CPntSrf& s, int degU, int degV);

