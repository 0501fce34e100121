// Layer nurbs (concrete classes, with curves, surfaces, derived, uv): control-point curves and surfaces.
// The 2D NURBS (control-point) curve, used for profiles and for curves of a
// surface's parameter plane. The 2D twin of CPntCv3d: its geometry lives in
// a shared record (CPntCvDat2d); copying with mode 1 and assignment share
// it; each curve keeps its own interval, error, flags and box.
//
// A rational curve must have a positive homogeneous weight where it is
// evaluated: where it vanishes the evaluations answer 20043.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/interval.h"
#include "kernel/base/knots.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/shared_record.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/nurbs/cpnt_cv_dat.h"

class CPntCv2d : public SharedRecordHolder<CPntCv2d, ParamCv2d, CPntCvDat2d> {
    GK_CLASS_IDENTITY(CPntCv2d, ParamCv2d, clCPntCv2d)
    using Holder = SharedRecordHolder<CPntCv2d, ParamCv2d, CPntCvDat2d>;

public:
    // A single Bezier arc through the control points.
    explicit CPntCv2d(const Array<Pt2d>& pts);
    // Degree, control points, compact knots and weights (null: polynomial).
    CPntCv2d(short deg, const Array<Pt2d>& pts, const Array<double>& knots, const Array<double>* w);
    // Mode 0 copies the record, 1 shares it, 2 and 3 clone it within a
    // cloning pass.
    CPntCv2d(const CPntCv2d& o, int mode = 1);
    CPntCv2d(Loader* l, Status& st);
    ~CPntCv2d() override;
    CPntCv2d& operator=(const CPntCv2d& o);

    // From the older 2D cubic record: box, n points, n + 2 knots. A refused
    // record (see yr40mod) gives a curve without data.
    CPntCv2d(const float* box, int n, const float* knots, const float (*pts)[2], Status* st = nullptr);

    // Zoda / What
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;

    // Geom2d
    void move(const Mot2d& m) override;
    void transl(const Vect2d& v) override;
    void mirror(const AppVers2d& a) override;
    // A new curve on the non-uniformly scaled copy of the record.
    Geom2d* scale(const Vect2d& f) const override;
    // 20021 when already transformed in the running transformation set. The
    // error grows with the factor without the cap of 3D curves (stored
    // data rely on it) but never becomes infinite.
    Status scale(double f) override;

    // Evaluation.
    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override;
    Status evalPtDers(double t, Pt2d* p, Vect2d* d1, Vect2d* d2, Vect2d* d3, Vect2d* d4) const override;
    Status setEvSpan(double t) const override;
    void unsetEvSpan() const override;

    void reverse() override;
    int constTanLen() const override;
    int nPtTab(ParCvNPtTabFlag kind) const override;
    void sharpPts(List<double>& pars, SharpType type) const override;
    // Degree 1 inside the knot range: the vertices (and the points at the
    // interval's ends when they are no vertices) directly; otherwise the
    // general fit. 20017 for a reversed interval.
    Status fitByPolyl(int maxPts, int& nPts, Array<Pt2d>& pts, Array<double>* params, double tol) const override;
    // The data cut to the interval as a new curve (more control points than
    // maxPts: the general conversion); null with -1 when the cut fails.
    CPntCv2d* convToNurbs(double tol, Status& st, int a, int maxPts, double* err) const override;

    // Accessors.
    short n() const { return dataP->deg; }
    int na() const { return dataP->narc; }
    int np() const { return dataP->pol.length(); }
    int nk() const { return dataP->knots.length(); }
    int isRational() const { return dataP->w ? 1 : 0; }
    Array<double>* knots() const { return new Array<double>(dataP->knots); }
    void getKnots(Array<double>& k) const { k = dataP->knots; }
    Array<double>* weights() const { return dataP->w ? new Array<double>(*dataP->w) : nullptr; }
    bool getWeights(Array<double>& w) const;
    Array<Pt2d>* ctrlPts() const;
    void getCtrlPts(Array<Pt2d>& pts) const;
    // New homogeneous polygon (w x, w y, w), w = 1 when polynomial.
    Array<LtPt3d>* homCtrlPts() const;
    Interval knotsInterval() const;
    int isTrimmed() const;
    const CPntCvDat2d* data() const { return dataP; }
    // Steps to the next distinct knot value (from index -1: every distinct
    // value in increasing order); false at the end.
    bool knotIterator(int& index, double& value) const;

    // Modifiers.
    // New control points and weights (null: polynomial) of the record's
    // size; 20028 and no change otherwise.
    Status ctrlPts(const Array<Pt2d>& pts, const Array<double>* w);
    void reparam(const Interval& i);
    // Inserts a joint at t keeping continuity c; idx receives the index of
    // the joint's first knot.
    Status insJoint(double t, int c, int& idx);
    // Raises the degree by one.
    void enhDeg();

    Status getCont(int& cont, int skipSharp) const { return gkCPntGetCont(dataP->knots, dataP->deg, cont, skipSharp); }
    Status sharpJnts(List<int>& joints, List<double>& params, SharpType type) const;

    // ---- The older 2D cubic record (nurbs_legacy.cpp): box (x min, x max,
    // y min, y max), n, n + 2 knots, n points. 7000 for a degree other than
    // 3, 7001 above 100 points, 3008 for a repeated interior knot, 20043
    // for unequal weights: the general conversion answers them.
    Status yr40get(float* const box, int& n, float* const knots, float (*const pts)[2]) const override;
    // 0; 7001 for n outside 4-100, 8003 for non-finite values or knots that
    // decrease or repeat more than three times; nothing changes on failure.
    Status yr40mod(const float* const box, int n, const float* const knots, const float (*const pts)[2]) override;

protected:
    void setMaskBBox(SMBMode mode) override;

private:
    CPntCv2d();
    void calcAndSetError(const Array<Pt2d>& pts);
    void init(const Array<Pt2d>& pts);
    void dropEvalData() const;

};
