// Data record of NURBS surfaces: the control net (rows are v indices,
// columns u indices), the two compact knot vectors, the optional weights,
// the degrees, the span counts and two cached lower bounds of the tangent
// lengths. Several surfaces may share one record; it is stored once and
// referred to by id.
//
// Whoever changes the control data in place calls nurbsSpanForget on the
// record (the record's own operations do), so that no evaluation cache keeps
// coefficients of the old geometry.
#pragma once

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt3d.h"

class Box2d;
struct EvSpan;

class CPntSrfDat : public Geom3d {
    GK_CLASS_IDENTITY(CPntSrfDat, Geom3d, clCPntSrfDat)

public:
    CPntSrfDat(const CPntSrfDat& o);
    // A single Bezier patch: degrees npU - 1 and npV - 1, knots deg zeros
    // then deg ones in each direction.
    explicit CPntSrfDat(const BiArray<Pt3d>& net);
    // Everything taken as given (weights copied when given); span counts
    // from the knots. Nothing is checked: the invariant reports an
    // inconsistent set.
    CPntSrfDat(short degU, short degV, const BiArray<Pt3d>& net, const Array<double>& ku, const Array<double>& kv,
               const BiArray<double>* w);
    CPntSrfDat(Loader* l, Status& st);
    ~CPntSrfDat() override;
    CPntSrfDat& operator=(const CPntSrfDat&) = delete;

    // What
    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    // Geom3d
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    // 20021 when already transformed in the running transformation set.
    Status scale(double s) override;

    // Reads the stored form; 5004 on a failed read or a record whose
    // counts, degrees and knots disagree (nothing kept then).
    Status operator()(Loader* l);

    int isRational() const { return w != nullptr; }
    short nU() const { return deg_u; }
    short nV() const { return deg_v; }
    int npU() const { return pol.ncols; }
    int npV() const { return pol.nrows; }
    // Degrees, counts and weights agree so that every patch exists.
    int evaluable() const;

    // Swaps the directions: the net and weights transposed, knots, degrees,
    // span counts and tangent lengths exchanged.
    void exchangeUV();
    // Reverse the column (u) or row (v) order of the net and weights; the
    // caller reflects the knots.
    void reverseU();
    void reverseV();

    // Raise the degree in u (v) by one without changing the shape.
    void enhDegU();
    void enhDegV();

    // Cuts or extends the record so that its parameter ranges become the
    // box. Works on a copy and keeps it only on success: a failing
    // extension (20036) leaves the record as it was.
    Status trimCPnts(const Box2d& box);

    // Raises every interior knot of both copies to full multiplicity so
    // that the net splits into Bezier patches (no weights).
    void toBezNet(BiArray<LtPt3d>& net, Array<double>& ku, Array<double>& kv) const;

    // Taylor form of the patch holding (u, v) (or the pinned parameters of
    // the registry entries), fetched through the surface cache; the corner
    // (u_lo, v_lo) is returned. Both degrees must be below 10.
    const double* patchTaylor(double u, double v, const EvSpan* eu, const EvSpan* ev, double& ulo,
                              double& vlo) const;
    // Coefficients of patch (su, sv) into block.
    void fillPatchTaylor(int su, int sv, double* block) const;
    // A box holding polynomial patch (su, sv): its power form about the
    // lower corner, each term between 0 and its value at the far corner.
    // Kept with the surface's patch cells once computed; false for rational
    // surfaces or degrees of 10 and above.
    bool patchPowerBox(int su, int sv, double lo[3], double hi[3]) const;
    // Point (order 0), Su and Sv (3), second partials too (4) from a block.
    // 0, or -1 when the homogeneous weight vanishes.
    int evalPatchTaylor(const double* block, double s, double t, double pt[3], double su[3], double sv[3],
                        double suu[3], double svv[3], double suv[3], int order) const;
    // The same directly from the net of patch (su, sv): by the tensor
    // route when suv is given, else by iso-curves.
    int evalPatchDirect(double u, double v, int su, int sv, double pt[3], double Su[3], double Sv[3], double Suu[3],
                        double Svv[3], double* Suv, int order) const;

    BiArray<LtPt3d> pol;       // npV rows by npU columns
    Array<double> knots_u;     // npU + deg_u - 1 values
    Array<double> knots_v;     // npV + deg_v - 1 values
    BiArray<double>* w;        // weights like pol, owned, null when polynomial
    int narc_u;
    int narc_v;
    short deg_u;
    short deg_v;
    float minUTanLen;
    float minVTanLen;
};

// Row and column evaluation of a net: the point (and weight) of the row
// (column) curve at t in span s.
void evalRowCv(double t, int p, int s, const BiArray<LtPt3d>& net, const BiArray<double>* w, int r,
               const Array<double>& U, LtPt3d& pt, double& wt);
void evalColCv(double t, int p, int s, const BiArray<LtPt3d>& net, const BiArray<double>* w, int c,
               const Array<double>& V, LtPt3d& pt, double& wt);

// Makes t a knot of multiplicity p of the row (column) curves; the column
// (row) whose points lie at t is returned. w may be null.
void insFullKnotU(int p, double t, Array<double>& U, BiArray<LtPt3d>& net, BiArray<double>* w, int& col);
void insFullKnotV(int p, double t, Array<double>& V, BiArray<LtPt3d>& net, BiArray<double>* w, int& row);
