// The 3D NURBS (control-point) curve. Its geometry lives in a shared data
// record (CPntCvDat3d): copying with mode 1 and assignment share the record,
// so a change made through one curve shows in every curve holding it; each
// curve keeps its own interval, error, flags and box.
//
// Evaluation below degree 10 runs on the cached Taylor form of the span
// (nurbs_span.h); from degree 10 on it runs de Boor's algorithm on the
// span's control points. A rational curve must have a positive homogeneous
// weight where it is evaluated: where the weight vanishes (a zero weight on
// a point the curve passes through) the evaluations answer 20043 instead of
// producing non-numbers.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/interval.h"
#include "kernel/base/knots.h"
#include "kernel/base/shared_record.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv_dat.h"

class CPntCv3d : public SharedRecordHolder<CPntCv3d, BoxData<ParamCv3d>, CPntCvDat3d> {
    GK_CLASS_IDENTITY(CPntCv3d, ParamCv3d, clCPntCv3d)
    using Holder = SharedRecordHolder<CPntCv3d, BoxData<ParamCv3d>, CPntCvDat3d>;

public:
    // A single Bezier arc through the control points.
    explicit CPntCv3d(const Array<Pt3d>& pts);
    // Degree, control points, compact knots and weights (null: polynomial).
    // Arrays that disagree (fewer weights or knots than the points and the
    // degree need) give an unusable curve: evaluation answers a failure and
    // the invariant refuses it.
    CPntCv3d(short deg, const Array<Pt3d>& pts, const Array<double>& knots, const Array<double>* w);
    // Mode 0 copies the record, 1 shares it, 2 and 3 clone it within a
    // cloning pass (a record held by several curves is copied once).
    CPntCv3d(const CPntCv3d& o, int mode = 1);
    CPntCv3d(Loader* l, Status& st);
    ~CPntCv3d() override;
    // The base parts are assigned; the record is shared.
    CPntCv3d& operator=(const CPntCv3d& o);

    // From the older float record: degree, n control points (homogeneous
    // when dim is 4), n + degree - 1 knots; the span count comes from the
    // knots. A record refused as yr40mod refuses it (st receives the
    // status) gives a curve without data, which the invariant refuses.
    CPntCv3d(int degree, int narc, int n, int dim, const float* knots, const float (*points)[4], Status* st = nullptr);

    // Zoda / What
    int invariant() const override;
    void accept(GkVisitor& v) const override;
    // Drops the cached evaluation data first: the visitor may change the
    // curve.
    void accept(GkVisitor& v) override;

    // Geom3d
    void move(const Mot3d& m) override;
    void transl(const Vect3d& v) override;
    void transf(const Transf3d& t) override;
    // A new curve on the non-uniformly scaled copy of the record.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    // 20021 when already transformed in the running transformation set.
    Status scale(double f) override;

    // Evaluation. evalCore answers 0, 20043 where the homogeneous weight
    // vanishes, or a failure for a record whose degree, point and knot
    // counts disagree (outputs then untouched).
    Status evalCore(double u, Pt3d* pt, Vect3d* d1, Vect3d* d2) const override;
    Status evalPtDers(double u, Pt3d* pt, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    // 0, or 20007 when the curve already has a pinned piece.
    Status setEvSpan(double t) const override;
    void unsetEvSpan() const override;
    // Point and homogeneous weight (rational curves only), with the first
    // and second derivative when asked; always by de Boor's algorithm.
    Status evalPtWt(double u, Pt3d& pt, double& w, Vect3d* d1, Vect3d* d2) const;
    // First and second derivatives of the two pieces meeting at the knot
    // nearest to u, both evaluated at u; pt ends with the right piece's
    // point.
    Status leftRightDers(double u, Vect3d& leftD1, Vect3d& rightD1, Vect3d& leftD2, Vect3d& rightD2,
                         Pt3d* pt) const;

    void reverse() override;
    int constTanLen() const override;
    int nPtTab(ParCvNPtTabFlag kind) const override;
    void sharpPts(List<double>& pars, SharpType type) const override;
    // The curve's data cut to its interval as a new curve (more control
    // points than maxPts: the general conversion); null with -1 when the
    // cut fails.
    CPntCv3d* convToNurbs(double tol, Status& st, int a, int maxPts, double* err) const override;

    // Accessors.
    short n() const { return dataP->deg; }
    int na() const { return dataP->narc; }
    int np() const { return dataP->pol.length(); }
    int nk() const { return dataP->knots.length(); }
    int isRational() const { return dataP->w ? 1 : 0; }
    Array<double>* knots() const;
    void getKnots(Array<double>& k) const;
    Array<double>* weights() const;
    // False (array untouched) for a polynomial curve.
    bool getWeights(Array<double>& w) const;
    Array<Pt3d>* ctrlPts() const;
    // The control points, each carrying the curve's error.
    void getCtrlPts(Array<Pt3d>& pts) const;
    Array<LtPt4d>* homCtrlPts() const;
    Interval knotsInterval() const;
    int isTrimmed() const;
    const CPntCvDat3d* data() const { return dataP; }

    // Modifiers.
    // New control points (and weights; null makes the curve polynomial)
    // with np, the degree and the knots kept. 20028 and no change when an
    // array does not hold np entries.
    Status ctrlPts(const Array<Pt3d>& pts, const Array<double>* w);
    // Maps the knots affinely onto [a, b]; the interval follows.
    void reparam(const Interval& i);
    void makeRational();
    // Cuts or extends the control data so that the knot range becomes
    // [a, b]: 0, 2000 for an empty or reversed range, 20036 when an
    // extension would bring a weight below 0.01.
    Status trimCPnts(double a, double b);
    // Inserts a joint at t keeping continuity c there; idx receives the
    // index of the joint's first knot (the control point on the curve at t
    // when c is 0). The shape is unchanged.
    Status insJoint(double t, int c, int& idx);

    // The continuity of the joints as gkCPntGetCont gives it: 0, or 3008
    // when the joints differ.
    Status getCont(int& cont, int skipSharp) const { return gkCPntGetCont(dataP->knots, dataP->deg, cont, skipSharp); }

    // Makes a and b compatible: the lower degree raised, the knots each
    // lacks inserted, b cut to its interval and reparametrised onto a's knot
    // range (knot_unify.cpp).
    static void unif(CPntCv3d& a, CPntCv3d& b);

    // Parameters and joint numbers of the sharp joints.
    Status sharpJnts(List<int>& joints, List<double>& params, SharpType type) const;

    // ---- Degree, continuity, reparameterisation and shape queries
    // (cpnt_cv3d_ops.cpp).
    // Raises the degree by one without changing the shape; the record is
    // changed in place (every curve sharing it follows).
    void enhDeg();
    // Lowers every joint that is not sharp by one order: 0, or 8005
    // (nothing changed) when every joint is sharp or there is none.
    Status lowerCont();
    // Makes the joints that are not sharp share the lowest continuity and
    // returns it.
    int unifCont();
    // Raises the continuity at the joint u to cont by knot removal within
    // tol: 0; 3001 (nothing changed) when u is no knot; 8005 when not every
    // removal stayed within tol (the successful ones are kept).
    Status incrJointCont(double u, int cont, double tol);
    // Turns the objects (NURBS curves, other curves, points) or the curves
    // into NURBS curves of one degree on one knot vector, in place (reversed
    // to run alike when orient is set): 0, a conversion's status, or -1 when
    // the knots cannot be matched.
    static Status unifN(int orient, PList<Geom3d*>& objs);
    static Status unifN(int orient, PList<CPntCv3d*>& curves);
    // 1 with the centre and radius when the curve is an arc of a circle
    // within its error bound. Planar C2 cubic splines of 11 to 130 points
    // are sampled at their joints; other curves take the general test.
    int isArc(Pt3d& centre, double& radius) const override;
    using ParamCv3d::isArc;
    // A degree-1 curve whose interval lies in its knot range gives its
    // vertices (with the interval's ends when they are no vertices); other
    // curves take the general fit. 20017 for a reversed interval.
    Status fitByPolyl(int maxPts, int& nPts, Array<Pt3d>& pts, Array<double>* params, double tol) const override;
    // Piecewise-linear reparameterisation: the parameter oldPars[j] moves to
    // newPars[j] (both strictly increasing inside the interval), linearly
    // between them and the interval's ends, which stay; the shape is
    // unchanged (a trimmed curve is cut to its interval first). 0, or 20028
    // (nothing changed) for lists of different lengths or parameters out of
    // order or outside the interval.
    Status rcrepar(const List<double>& oldPars, const List<double>& newPars);

    // ---- The older float record (nurbs_legacy.cpp).
    // The curve as a record on [0, 1] (a clone reparameterised when its
    // knots run elsewhere), cut to the interval of a trimmed curve. Beyond
    // the record's limits (degree 7, 100 points, 50 joint entries, knots on
    // exactly [0, 1]) the general conversion answers; 7009 when cutting the
    // record to the interval fails. The points are the record's, without
    // the curve's motion.
    Status yr40get(int& degree, int& cont, int& narc, int& njoint, int* const joints, int& n, int& dim,
                   float* const knots, float (*const points)[4], short& type, _arc_s& arc) const override;
    // Takes the record's geometry in place (every sharer sees it): 0; 7002
    // for a degree outside 1-7, 7001 for counts outside the record's room,
    // 8003 for another dim, non-finite values, non-positive weights or
    // knots that decrease or repeat more than degree times; nothing changes
    // on failure. type and arc are not read.
    Status yr40mod(int degree, int narc, int n, int dim, const float* const knots, const float (*const points)[4],
                   short type, const _arc_s& arc) override;
    using ParamCv3d::yr40get;
    using ParamCv3d::yr40mod;

protected:
    Status planeData(PlaneData& pl) const override;
    void setMaskBBox(SMBMode mode) override;

private:
    CPntCv3d();
    // Raises the error bound to the largest error of the points.
    void calcAndSetError(const Array<Pt3d>& pts);
    // The common end of the array constructors.
    void init(const Array<Pt3d>& pts);
    // Drops every cached evaluation datum of the curve.
    void dropEvalData() const;


    friend Status gkCPntTrimData(const CPntCv3d&, Array<double>&, Array<LtPt3d>&, Array<double>*, int&, double,
                                 double);
};

// "dataP = " and the record's address.
std::ostream& operator<<(std::ostream& os, const CPntCv3d& c);
