// The visitor's default dispatch and the deep invariant check.
#include "kernel/base/visitor.h"

#include <map>
#include <set>

#include "containers/plist.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/cos2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/curves/offs_cv3d.h"
#include "kernel/derived/coons_srf.h"
#include "kernel/derived/cv2d_from3d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/derived/ellipse.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/bi_driven_srf.h"
#include "kernel/surfaces/blend_srf.h"
#include "kernel/surfaces/mono_driven_srf.h"
#include "kernel/surfaces/offs_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/rev_srf.h"
#include "kernel/surfaces/rul_srf.h"
#include "kernel/surfaces/tab_cyl_srf.h"

GkVisitor::~GkVisitor() = default;

void GkVisitor::visitArc2d(const Arc2d* o) { visitParamCv2d(static_cast<const ParamCv2d*>(o)); }
void GkVisitor::visitArc2d(Arc2d* o) { visitParamCv2d(static_cast<ParamCv2d*>(o)); }
void GkVisitor::visitArc3d(const Arc3d* o) { visitParamCv3d(static_cast<const ParamCv3d*>(o)); }
void GkVisitor::visitArc3d(Arc3d* o) { visitParamCv3d(static_cast<ParamCv3d*>(o)); }
void GkVisitor::visitBiDrivenSrf(const BiDrivenSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitBiDrivenSrf(BiDrivenSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitBlendSrf(const BlendSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitBlendSrf(BlendSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitCoonsSrf(const CoonsSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitCoonsSrf(CoonsSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitCos2d(const Cos2d* o) { visitParamCv2d(static_cast<const ParamCv2d*>(o)); }
void GkVisitor::visitCos2d(Cos2d* o) { visitParamCv2d(static_cast<ParamCv2d*>(o)); }
void GkVisitor::visitCPntCv2d(const CPntCv2d* o) { visitParamCv2d(static_cast<const ParamCv2d*>(o)); }
void GkVisitor::visitCPntCv2d(CPntCv2d* o) { visitParamCv2d(static_cast<ParamCv2d*>(o)); }
void GkVisitor::visitCv2dFrom3d(const Cv2dFrom3d* o) { visitParamCv2d(static_cast<const ParamCv2d*>(o)); }
void GkVisitor::visitCv2dFrom3d(Cv2dFrom3d* o) { visitParamCv2d(static_cast<ParamCv2d*>(o)); }
void GkVisitor::visitCPntCv3d(const CPntCv3d* o) { visitParamCv3d(static_cast<const ParamCv3d*>(o)); }
void GkVisitor::visitCPntCv3d(CPntCv3d* o) { visitParamCv3d(static_cast<ParamCv3d*>(o)); }
void GkVisitor::visitCPntSrf(const CPntSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitCPntSrf(CPntSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitCvOnSrf(const CvOnSrf* o) { visitParamCv3d(static_cast<const ParamCv3d*>(o)); }
void GkVisitor::visitCvOnSrf(CvOnSrf* o) { visitParamCv3d(static_cast<ParamCv3d*>(o)); }
void GkVisitor::visitCylSrf(const CylSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitCylSrf(CylSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitEllipse2d(const Ellipse2d* o) { visitParamCv2d(static_cast<const ParamCv2d*>(o)); }
void GkVisitor::visitEllipse2d(Ellipse2d* o) { visitParamCv2d(static_cast<ParamCv2d*>(o)); }
void GkVisitor::visitEllipse3d(const Ellipse3d* o) { visitParamCv3d(static_cast<const ParamCv3d*>(o)); }
void GkVisitor::visitEllipse3d(Ellipse3d* o) { visitParamCv3d(static_cast<ParamCv3d*>(o)); }
void GkVisitor::visitZoda(const Zoda*) {}
void GkVisitor::visitZoda(Zoda*) {}
void GkVisitor::visitLine2d(const Line2d* o) { visitParamCv2d(static_cast<const ParamCv2d*>(o)); }
void GkVisitor::visitLine2d(Line2d* o) { visitParamCv2d(static_cast<ParamCv2d*>(o)); }
void GkVisitor::visitLine3d(const Line3d* o) { visitParamCv3d(static_cast<const ParamCv3d*>(o)); }
void GkVisitor::visitLine3d(Line3d* o) { visitParamCv3d(static_cast<ParamCv3d*>(o)); }
void GkVisitor::visitMonoDrivenSrf(const MonoDrivenSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitMonoDrivenSrf(MonoDrivenSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitOffsCv3d(const OffsCv3d* o) { visitParamCv3d(static_cast<const ParamCv3d*>(o)); }
void GkVisitor::visitOffsCv3d(OffsCv3d* o) { visitParamCv3d(static_cast<ParamCv3d*>(o)); }
void GkVisitor::visitOffsSrf(const OffsSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitOffsSrf(OffsSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitParamSrf(const ParamSrf* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitParamSrf(ParamSrf* o) { visitZoda(static_cast<Zoda*>(o)); }
void GkVisitor::visitParamCv2d(const ParamCv2d* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitParamCv2d(ParamCv2d* o) { visitZoda(static_cast<Zoda*>(o)); }
void GkVisitor::visitParamCv3d(const ParamCv3d* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitParamCv3d(ParamCv3d* o) { visitZoda(static_cast<Zoda*>(o)); }
void GkVisitor::visitPlaneSrf(const PlaneSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitPlaneSrf(PlaneSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitPt2d(const Pt2d* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitPt2d(Pt2d* o) { visitZoda(static_cast<Zoda*>(o)); }
void GkVisitor::visitPt3d(const Pt3d* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitPt3d(Pt3d* o) { visitZoda(static_cast<Zoda*>(o)); }
void GkVisitor::visitRevSrf(const RevSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitRevSrf(RevSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitRulSrf(const RulSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitRulSrf(RulSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitTabCylSrf(const TabCylSrf* o) { visitParamSrf(static_cast<const ParamSrf*>(o)); }
void GkVisitor::visitTabCylSrf(TabCylSrf* o) { visitParamSrf(static_cast<ParamSrf*>(o)); }
void GkVisitor::visitVect2d(const Vect2d* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitVect2d(Vect2d* o) { visitZoda(static_cast<Zoda*>(o)); }
void GkVisitor::visitVect3d(const Vect3d* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitVect3d(Vect3d* o) { visitZoda(static_cast<Zoda*>(o)); }
void GkVisitor::visitVers2d(const Vers2d* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitVers2d(Vers2d* o) { visitZoda(static_cast<Zoda*>(o)); }
void GkVisitor::visitVers3d(const Vers3d* o) { visitZoda(static_cast<const Zoda*>(o)); }
void GkVisitor::visitVers3d(Vers3d* o) { visitZoda(static_cast<Zoda*>(o)); }

// ---------------------------------------------------------------- deep invariant

struct DEEP_INVARIANT::State {
    // Objects on the current path, and objects already found consistent.
    std::set<const What*> entered;
    // Objects found inconsistent, with the failing object found below them.
    std::map<const What*, const What*> results;
};

DEEP_INVARIANT::DEEP_INVARIANT() : state_(std::make_unique<State>()) {}

DEEP_INVARIANT::~DEEP_INVARIANT() = default;

const What* DEEP_INVARIANT::deep_check(const What* w)
{
    if (!w)
        return nullptr;
    // Already on the path (a cycle) or already found consistent.
    if (!state_->entered.insert(w).second)
        return nullptr;
    const What* result = nullptr;
    auto known = state_->results.find(w);
    if (known != state_->results.end()) {
        result = known->second;
    } else {
        PList<What*> shared;
        w->getSharedObject(shared);
        for (int i = 0; i < shared.len && !result; ++i)
            result = deep_check(shared[i]);
        if (!result) {
            if (w->invariant())
                return nullptr; // stays entered: later visits skip it
            result = w;
        }
        state_->results[w] = result;
    }
    state_->entered.erase(w);
    return result;
}

int What::deep_invariant() const
{
    DEEP_INVARIANT check;
    return check.deep_check(this) ? 0 : 1;
}
