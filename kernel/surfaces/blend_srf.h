// Blend (fillet) surfaces.
//
// A BlendSrf is swept by a cross-section joining two spring curves (u = 0
// and u = 1) around a center curve; v runs along the three curves, each
// evaluated at the point of its own interval that corresponds linearly to
// v. The cross-section is a circular arc about the center point (type 0),
// a straight segment (type 1, chamfer) or a quintic matching the tangent
// planes and normal curvatures of the two surfaces that carry the spring
// curves (type 2; the spring curves are then curves on surfaces). Type 2
// may carry two laws (2D curves whose second coordinate at parameter v
// replaces the curvature the blend must match at that side).
//
// The three curves are shared (one use each); the laws belong to the
// surface. Flags: bit 0 constant radius, bit 1 evaluation variant 2, bit 4 /
// bit 5 the surface under spring 1 / 2 is planar.
#pragma once

#include <cstdint>

#include "kernel/base/bbox_holder.h"
#include "kernel/geom/param_srf.h"

class ParamCv2d;
class ParamCv3d;

enum BlendType : std::int32_t {
    btCircular = 0,
    btChamfer = 1,
    btCurvCont = 2,
};

class BlendSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(BlendSrf, ParamSrf, clBlendSrf)

public:
    static constexpr std::int32_t flConst = 1;
    static constexpr std::int32_t flVariant2 = 2;
    static constexpr std::int32_t flLaw1 = 4;
    static constexpr std::int32_t flLaw2 = 8;
    static constexpr std::int32_t flPlanar1 = 16;
    static constexpr std::int32_t flPlanar2 = 32;

    // Shares the three curves; domain [0, 1] x [0, 1].
    BlendSrf(const ParamCv3d* center, const ParamCv3d* spring1, const ParamCv3d* spring2, BlendType type,
             double offset, int isConst, double weight);
    BlendSrf(Loader* l, Status& st);
    // Mode 1 shares the curves, any other mode clones them; laws are copied.
    BlendSrf(const BlendSrf& o, int mode = 1);
    ~BlendSrf() override;
    BlendSrf& operator=(const BlendSrf& o);

    // Zoda / What
    int invariant() const override;
    void print(std::ostream& os) const override;
    void accept(GkVisitor& v) const override;
    void accept(GkVisitor& v) override;
    Status store(Saver* s, int header) const override;
    void clean() override;
    // Resolves the three curves; 5004 when an id names no 3D curve.
    Status update(Loader* l, LList<unsigned int>& ids) override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;
    // Sharp points of the three curves (kind 2, control-point center curve)
    // merged into vs.
    void discont(List<double>& us, List<double>& vs, SharpType type) const override;

    // Geom3d
    void move(const Mot3d& m) override;
    void transl(const Vect3d& t) override;
    void transf(const Transf3d& t) override;
    Status scale(double s) override;
    using ParamSrf::scale;

    PlaneTest isPlanarWithCoef(PlaneData& pl) const override;

    Status evalCore(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                    Vect3d* Suv) const override;
    // Chamfer: from the spring curves' derivatives; circular: the generic
    // derivatives with the pure u derivatives of order 3 and 4 exact.
    Status evalPtDers(const Pt2d& uv, Pt3d& P, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const override;
    void hasApproxDers(int* const flags) const override;
    Status setVEvSpan(double v) const override;
    void unsetVEvSpan() const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    int isRuledU(int flag, Vers3d* dir) const override;
    int isRuledV(int flag, Vers3d* dir) const override;
    double minUTanLen() const override { return minUP; }
    double minVTanLen() const override { return minVP; }

    // Accessors.
    double weight() const { return weightP; }
    BlendType bType() const { return typeP; }
    double offset() const { return offsetP; }
    int isConst() const { return (flagsP & flConst) != 0; }
    std::int32_t flags() const { return flagsP; }
    // A new offset: tangent lengths, mask and box recomputed.
    void offset(double d);
    // Type 2 only: takes laws[0] and laws[1] over (the held ones deleted).
    void setLaws(ParamCv2d* laws[2]);
    // Copies of the laws (type 2), else nulls; the caller owns them.
    void getLaws(ParamCv2d* laws[2]) const;
    const ParamCv2d* law(int side) const { return side == 0 ? law1P : law2P; }

    // The held curve (copy 0) or a copy, trimmed to the domain's v range
    // when asked. Spring curves of an offset blend (exact) or of a moved
    // surface are the isoparametric curves u = 0 / u = 1.
    ParamCv3d* centerCurve(int copy, int trimmed) const;
    ParamCv3d* springCurve1(int copy, int exact, int trimmed) const;
    ParamCv3d* springCurve2(int copy, int exact, int trimmed) const;
    // Whether the blend is a surface of revolution.
    int isRevol() const;

    // Orthogonal projection: for a revolved blend without a guess, from
    // event version 51, reduced to the cross-section turned about the axis
    // of the smaller circular spring (through the registered engine);
    // otherwise, or when the reduction does not apply, the general one.
    Status proj(const Pt3d& P, PSPt& res, const PtUV* guess, PSMode mode, double tol) const override;
    Status proj(const Pt3d& P, PSPt& res, SrfUVN& frame, const PtUV* guess, PSMode mode) const override;
    using ProjEngine = Status (*)(const BlendSrf& s, const Pt3d& P, PSPt& res, PSMode mode);
    static void registerProjEngine(ProjEngine f);

    // Type 2: the curvatures and normals the cross-section matches at v;
    // 20017 (nothing touched) for other types.
    Status baseG2Kurv(const Pt2d& uv, double& k1, double& k2, Vers3d& N1, Vers3d& N2) const;
    // Type 2: rebuilds the law of one side (0: spring 1) from seven samples
    // through the current law, the sample at v = end (0 or 1) replaced by
    // *value when given; another end removes the law. A failed spline
    // keeps the previous law and returns its status.
    Status setLaw(int side, int end, const double* value);
    // Type 2 data check written to the kernel output sink.
    Status print_g2(const Pt2d& uv) const;

    // Reads the record from the minimum tangent lengths on, as written in
    // file version vers: members set, the three curve ids appended to ids.
    Status readBody(Loader* l, float vers, LList<unsigned int>& ids);
    Status operator()(Loader* l);

protected:
    void setMaskBBox(SMBMode mode) override;
    ParamCv3d* creaIsopCvP(int dir, double par) const override;
    // Circular blends: angles and arc lengths of the cross-sections, polyline
    // lengths along the springs and the middle; the generic estimate else.
    void apprLenAng(double& uLen, double& vLen, double& uAng, double& vAng) const override;

private:
    // The cross-section at v: spring and center points, r1, r2, J, theta,
    // whether it is regular, and the end data of the quintic once asked.
    struct Section {
        Pt3d P1, P2, C;
        Vect3d r1, r2, J;
        double theta = 0.0;
        bool regular = false;
        Vect3d D1, A1, D2, A2;
        double k1 = 0.0, k2 = 0.0;
        Vers3d N1, N2;
    };
    // Evaluates the three curves at v (20017 on failure); with ends, the
    // end data too.
    Status section(double v, Section& s, bool ends) const;
    Status evalV1(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                  Vect3d* Suv) const;
    Status evalV2(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                  Vect3d* Suv) const;
    Status evalG2(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                  Vect3d* Suv) const;
    Status evalChamfer(const Pt2d& uv, Pt3d* P, Vers3d* N, Vect3d* Su, Vect3d* Sv, Vect3d* Suu, Vect3d* Svv,
                       Vect3d* Suv) const;
    // End data of the quintic at v (side 1 and side 2).
    Status eval_D2(double v, double theta, const Vect3d& r1, const Vect3d& r2, const Vect3d& J, Vect3d& D1,
                   Vect3d& A1, Vect3d& D2, Vect3d& A2, double& k1, double& k2, Vers3d& N1, Vers3d& N2) const;
    Status endData(int side, double v, double theta, const Vect3d& r, const Vect3d& J, Vect3d& D, Vect3d& A,
                   double& k, Vers3d& N) const;
    // Normal at a cross-section that degenerates to a point: unit(D1 x D2)
    // or the fallback with the offset set aside, reversed below v = 0.5.
    Status degenNormal(const Pt2d& uv, const Vect3d& D1, const Vect3d& D2, Vers3d& n) const;
    Status crossNormal(const Pt2d& uv, const Vect3d& su, const Vect3d& sv, Vers3d& n) const;
    void dropCaches();
    void computeTanLens();
    ParamCv3d* trimmedCopy(const ParamCv3d* c, int sel) const;

    ParamCv3d* centerP = nullptr;
    ParamCv3d* spring1P = nullptr;
    ParamCv3d* spring2P = nullptr;
    float weightP = 0.5f;
    double offsetP = 0.0;
    BlendType typeP = btCircular;
    std::int32_t flagsP = 0;
    float minUP = 0.0f;
    float minVP = 0.0f;
    ParamCv2d* law1P = nullptr;
    ParamCv2d* law2P = nullptr;
};
