// Walking kernel objects without knowing their classes.
//
// GkVisitor is a double-dispatch visitor: every kernel object accepts a
// visitor and calls the visit operation of its own class. The default visit
// of a class passes the visit on (in the same constness, virtually) to the
// visit of its more general category, so a visitor that handles only broad
// categories (surfaces, planar curves, anything) still receives every object.
//
// DEEP_INVARIANT checks an object together with everything it shares, once
// per object, even when the graph has cycles.
#pragma once

#include <memory>

class Zoda;
class What;
class Arc2d;
class Arc3d;
class BiDrivenSrf;
class BlendSrf;
class CoonsSrf;
class Cos2d;
class CPntCv2d;
class Cv2dFrom3d;
class CPntCv3d;
class CPntSrf;
class CvOnSrf;
class CylSrf;
class Ellipse2d;
class Ellipse3d;
class Line2d;
class Line3d;
class MonoDrivenSrf;
class OffsCv3d;
class OffsSrf;
class ParamSrf;
class ParamCv2d;
class ParamCv3d;
class PlaneSrf;
class Pt2d;
class Pt3d;
class RevSrf;
class RulSrf;
class TabCylSrf;
class Vect2d;
class Vect3d;
class Vers2d;
class Vers3d;

class GkVisitor {
public:
    GkVisitor() = default;
    GkVisitor(const GkVisitor&) = default;
    GkVisitor& operator=(const GkVisitor&) { return *this; }
    virtual ~GkVisitor();

    // Default: passes the visit to visitParamCv2d.
    virtual void visitArc2d(const Arc2d* o);
    virtual void visitArc2d(Arc2d* o);
    // Default: passes the visit to visitParamCv3d.
    virtual void visitArc3d(const Arc3d* o);
    virtual void visitArc3d(Arc3d* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitBiDrivenSrf(const BiDrivenSrf* o);
    virtual void visitBiDrivenSrf(BiDrivenSrf* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitBlendSrf(const BlendSrf* o);
    virtual void visitBlendSrf(BlendSrf* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitCoonsSrf(const CoonsSrf* o);
    virtual void visitCoonsSrf(CoonsSrf* o);
    // Default: passes the visit to visitParamCv2d.
    virtual void visitCos2d(const Cos2d* o);
    virtual void visitCos2d(Cos2d* o);
    // Default: passes the visit to visitParamCv2d.
    virtual void visitCPntCv2d(const CPntCv2d* o);
    virtual void visitCPntCv2d(CPntCv2d* o);
    // Default: passes the visit to visitParamCv2d.
    virtual void visitCv2dFrom3d(const Cv2dFrom3d* o);
    virtual void visitCv2dFrom3d(Cv2dFrom3d* o);
    // Default: passes the visit to visitParamCv3d.
    virtual void visitCPntCv3d(const CPntCv3d* o);
    virtual void visitCPntCv3d(CPntCv3d* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitCPntSrf(const CPntSrf* o);
    virtual void visitCPntSrf(CPntSrf* o);
    // Default: passes the visit to visitParamCv3d.
    virtual void visitCvOnSrf(const CvOnSrf* o);
    virtual void visitCvOnSrf(CvOnSrf* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitCylSrf(const CylSrf* o);
    virtual void visitCylSrf(CylSrf* o);
    // Default: passes the visit to visitParamCv2d.
    virtual void visitEllipse2d(const Ellipse2d* o);
    virtual void visitEllipse2d(Ellipse2d* o);
    // Default: passes the visit to visitParamCv3d.
    virtual void visitEllipse3d(const Ellipse3d* o);
    virtual void visitEllipse3d(Ellipse3d* o);
    // Default: does nothing.
    virtual void visitZoda(const Zoda* o);
    virtual void visitZoda(Zoda* o);
    // Default: passes the visit to visitParamCv2d.
    virtual void visitLine2d(const Line2d* o);
    virtual void visitLine2d(Line2d* o);
    // Default: passes the visit to visitParamCv3d.
    virtual void visitLine3d(const Line3d* o);
    virtual void visitLine3d(Line3d* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitMonoDrivenSrf(const MonoDrivenSrf* o);
    virtual void visitMonoDrivenSrf(MonoDrivenSrf* o);
    // Default: passes the visit to visitParamCv3d.
    virtual void visitOffsCv3d(const OffsCv3d* o);
    virtual void visitOffsCv3d(OffsCv3d* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitOffsSrf(const OffsSrf* o);
    virtual void visitOffsSrf(OffsSrf* o);
    // Default: passes the visit to visitZoda.
    virtual void visitParamSrf(const ParamSrf* o);
    virtual void visitParamSrf(ParamSrf* o);
    // Default: passes the visit to visitZoda.
    virtual void visitParamCv2d(const ParamCv2d* o);
    virtual void visitParamCv2d(ParamCv2d* o);
    // Default: passes the visit to visitZoda.
    virtual void visitParamCv3d(const ParamCv3d* o);
    virtual void visitParamCv3d(ParamCv3d* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitPlaneSrf(const PlaneSrf* o);
    virtual void visitPlaneSrf(PlaneSrf* o);
    // Default: passes the visit to visitZoda.
    virtual void visitPt2d(const Pt2d* o);
    virtual void visitPt2d(Pt2d* o);
    // Default: passes the visit to visitZoda.
    virtual void visitPt3d(const Pt3d* o);
    virtual void visitPt3d(Pt3d* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitRevSrf(const RevSrf* o);
    virtual void visitRevSrf(RevSrf* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitRulSrf(const RulSrf* o);
    virtual void visitRulSrf(RulSrf* o);
    // Default: passes the visit to visitParamSrf.
    virtual void visitTabCylSrf(const TabCylSrf* o);
    virtual void visitTabCylSrf(TabCylSrf* o);
    // Default: passes the visit to visitZoda.
    virtual void visitVect2d(const Vect2d* o);
    virtual void visitVect2d(Vect2d* o);
    // Default: passes the visit to visitZoda.
    virtual void visitVect3d(const Vect3d* o);
    virtual void visitVect3d(Vect3d* o);
    // Default: passes the visit to visitZoda.
    virtual void visitVers2d(const Vers2d* o);
    virtual void visitVers2d(Vers2d* o);
    // Default: passes the visit to visitZoda.
    virtual void visitVers3d(const Vers3d* o);
    virtual void visitVers3d(Vers3d* o);

private:
    void undefinedVisit(const char*) {}
};

class DEEP_INVARIANT {
public:
    DEEP_INVARIANT();
    ~DEEP_INVARIANT();
    DEEP_INVARIANT(const DEEP_INVARIANT&) = delete;
    DEEP_INVARIANT& operator=(const DEEP_INVARIANT&) = delete;

    // The first object found inconsistent in the graph below w (depth first,
    // the deepest failing object on the first failing path), or null.
    const What* deep_check(const What* w);

private:
    struct State;
    std::unique_ptr<State> state_;
};
