// The declared kernel classes carry the tags and direct bases of the class
// table (checked at compile time).
#include <type_traits>

#include "kernel/base/geom.h"
#include "kernel/base/gk_storable_evaluator.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/cbd_cv_old.h"
#include "kernel/curves/loop.h"
#include "kernel/curves/repar_cv.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/derived/deformed_cv3d.h"
#include "kernel/derived/ellipse.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_cv_dat.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

// Identity of the declared classes: each class's tag and its direct base, as
// the class table gives them.
template <class X, class Base>
constexpr bool derivesWithTag(Classes tag)
{
    return std::is_base_of_v<Base, X> && X::classTag == tag;
}

static_assert(derivesWithTag<PlaneSrf, ParamSrf>(clPlaneSrf));
static_assert(derivesWithTag<ParamSrf, Srf>(clParamSrf));
static_assert(derivesWithTag<CylSrf, ParamSrf>(clCylSrf));
static_assert(derivesWithTag<Arc2d, Conic2d>(clArc2d));
static_assert(derivesWithTag<Arc3d, Conic3d>(clArc3d));
static_assert(derivesWithTag<Conic3d, ParamCv3d>(clConic3d));
static_assert(derivesWithTag<ParamCv3d, Cv3d>(clParamCv3d));
static_assert(derivesWithTag<ParamCv2d, Cv2d>(clParamCv2d));
static_assert(derivesWithTag<Loop2d, Chain2d>(clLoop2d));
static_assert(derivesWithTag<Chain2d, GeoList2d>(clChain2d));
static_assert(derivesWithTag<LoopUV, ChainUV>(clLoopUV));
static_assert(derivesWithTag<UVPlim, GeoListUV>(clUVPlim));
static_assert(derivesWithTag<GeoListUV, GeomUV>(clGeoListUV));
static_assert(derivesWithTag<ParamCvUV, GeomUV>(clParamCvUV));
static_assert(derivesWithTag<PtUV, GeomUV>(clPtUV));
static_assert(derivesWithTag<GeomUV, Geom>(clGeomUV));
static_assert(derivesWithTag<Geom3d, Geom>(clGeom3d));
static_assert(derivesWithTag<Geom, What>(clGeom));
static_assert(derivesWithTag<Mot3d, Transf3d>(clMot3d));
static_assert(derivesWithTag<Mot2d, Transf2d>(clMot2d));
static_assert(derivesWithTag<Ellipse2d, Conic2d>(clEllipse2d));
static_assert(derivesWithTag<EllipseDat3d, Geom3d>(clEllipseDat3d));
static_assert(derivesWithTag<CPntCvDat2d, Geom2d>(clCPntCvDat2d));
static_assert(derivesWithTag<CPntSrf, ParamSrf>(clCPntSrf));
static_assert(derivesWithTag<DeformedCv3d, ParamCv3d>(clDeformedCv3d));
static_assert(derivesWithTag<GkStorableEvaluator, What>(clGkStorableEvaluator));
static_assert(derivesWithTag<ReparCv2d, ParamCv2d>(clReparCv2d));
static_assert(derivesWithTag<SecCBDCvOld, ParamCv3d>(clSecCBDCvOld));

}  // namespace
