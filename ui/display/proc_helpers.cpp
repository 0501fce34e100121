#include "ui/display/proc_helpers.h"

#include "core/seams/application_neighbours.h"
#include "model/edb/edb.h"
#include "model/params/yrp_store.h"
#include "model/plugin/yr_geometry.h"
#include "ui/display/entity_handles.h"
#include "ui/seams/pick_neighbours.h"
#include "ui/views/view_data.h"
#include "ui/views/work_plane.h"

#include "scenelib/scene_views.h"

#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/vect_utils.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/plane_srf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace {

template <class T>
int matToMot(const T* m, Mot3d& out)
{
    double x[3] = {double(m[0]), double(m[1]), double(m[2])};
    double z[3] = {double(m[6]), double(m[7]), double(m[8])};
    const double nx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    const double nz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    if (!(nx > DBL_MIN) || !(nz > DBL_MIN) || !std::isfinite(nx) || !std::isfinite(nz))
        return stZeroVector;
    for (int i = 0; i < 3; ++i) {
        x[i] /= nx;
        z[i] /= nz;
    }
    const double d = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
    for (int i = 0; i < 3; ++i)
        x[i] -= d * z[i];
    const double np = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    // What is left of a unit x axis after removing its z part: below this
    // the two axes are parallel within double precision.
    if (!(np > 1e-12))
        return stParallel;
    for (double& c : x)
        c /= np;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const double v[12] = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2],
                          double(m[9]), double(m[10]), double(m[11])};
    out = Mot3d::fromEntries(v);
    return 0;
}

// Kernel statuses with their core codes, as runs: status first .. first +
// count - 1 maps to code .. code + count - 1.
struct Run {
    int status;
    int count;
    int code;
};
constexpr Run kRuns[] = {
    {0, 1, 0},             {-100, 1, 65547},      {1000, 1, 65600},      {1001, 3, 65602},
    {2000, 5, 65605},      {3000, 9, 65610},      {4000, 1, 65619},      {5000, 7, 65620},
    {6000, 1, 65627},      {7000, 12, 65630},     {8000, 3, 65642},      {8003, 1, 65646},
    {8004, 1, 65645},      {8005, 1, 65672},      {9000, 5, 65647},      {9005, 2, 65673},
    {10000, 16, 65652},    {10017, 1, 65732},     {11000, 4, 65668},     {20000, 1, 65688},
    {20003, 1, 65713},     {20004, 1, 65687},     {20005, 1, 65686},     {20006, 1, 65723},
    {20007, 1, 65709},     {20008, 1, 65717},     {20009, 1, 65724},     {20010, 1, 65696},
    {20011, 1, 65685},     {20012, 1, 65721},     {20013, 1, 65710},     {20014, 1, 65712},
    {20015, 2, 65715},     {20017, 1, 65692},     {20018, 1, 65711},     {20019, 1, 65694},
    {20020, 1, 65722},     {20021, 1, 65684},     {20022, 1, 65691},     {20023, 1, 65690},
    {20024, 1, 65701},     {20025, 1, 65700},     {20026, 1, 65699},     {20027, 2, 65680},
    {20029, 1, 65719},     {20030, 2, 65697},     {20032, 1, 65714},     {20033, 1, 65693},
    {20034, 1, 65682},     {20035, 1, 65718},     {20036, 1, 65720},     {20037, 5, 65727},
    {20043, 1, 65733},     {30000, 1, 65702},     {30001, 1, 65707},     {30002, 4, 65703},
    {30006, 1, 65695},     {30007, 1, 65683},     {30008, 1, 65689},     {30009, 1, 65708},
    {30010, 1, 65725},     {30011, 1, 65908},     {30012, 1, 65726},
};
constexpr int kUnmappedStatus = 65549;

} // namespace

int yrMatToMot(const float m[12], Mot3d& out)
{
    return matToMot(m, out);
}

int yrMatToMot(const double m[12], Mot3d& out)
{
    return matToMot(m, out);
}

int motToFloatMat(const Mot3d& mot, float out[12])
{
    for (int i = 0; i < 12; ++i)
        out[i] = static_cast<float>(mot.entries()[i]);
    return 0;
}

int motToGmatrix(const Mot3d& mot, Gmatrix& out)
{
    out = Gmatrix(mot.entries(), defError());
    return 0;
}

int yrgkStatus(Status s)
{
    const int v = static_cast<int>(s);
    for (const Run& r : kRuns)
        if (v >= r.status && v < r.status + r.count)
            return r.code + (v - r.status);
    return kUnmappedStatus;
}

void yrgkWarn(Status s)
{
    yr_err_warn(yrgkStatus(s));
}

Status yrPlaneProjBox(const PlaneData& plane, const Box3d& box, PlaneSrf** out, const Vect3d* dir, int check)
{
    if (check) {
        const TestPlane side = testBoxPlane(box, plane);
        if (side == tpPositive)
            return static_cast<Status>(10011);
        if (side == tpNegative)
            return static_cast<Status>(10012);
    }
    Vers3d u, v;
    gk_ref_on_pl(plane.normal(), u, v);
    Pt3d corners[8];
    boxVertexes(box, corners);
    double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
    for (Pt3d& p : corners) {
        Pt3d q = p;
        if (dir) {
            if (const Status st = plane.projDir(p, Vers3d(*dir), q))
                return st;
        }
        const double a = q.x * u.x + q.y * u.y + q.z * u.z;
        const double b = q.x * v.x + q.y * v.y + q.z * v.z;
        lo[0] = std::min(lo[0], a);
        hi[0] = std::max(hi[0], a);
        lo[1] = std::min(lo[1], b);
        hi[1] = std::max(hi[1], b);
    }
    const double e = 0.05 * std::max(hi[0] - lo[0], hi[1] - lo[1]);
    for (int k = 0; k < 2; ++k) {
        lo[k] -= e;
        hi[k] += e;
    }
    if (!(e > 0) || !std::isfinite(e))
        return stZeroVector;
    const Pt3d origin = plane.orig();
    const Pt3d corner(origin.x + lo[0] * u.x + lo[1] * v.x, origin.y + lo[0] * u.y + lo[1] * v.y,
                      origin.z + lo[0] * u.z + lo[1] * v.z);
    const Vect3d sideU(u.x * (hi[0] - lo[0]), u.y * (hi[0] - lo[0]), u.z * (hi[0] - lo[0]));
    const Vect3d sideV(v.x * (hi[1] - lo[1]), v.y * (hi[1] - lo[1]), v.z * (hi[1] - lo[1]));
    PlaneSrf* srf = new (std::nothrow) PlaneSrf(corner, sideU, sideV);
    if (!srf)
        return stNoMemory;
    *out = srf;
    return stOk;
}

// ---- entity parameters, view tolerance, plane projection --------------------------------------

namespace {
constexpr int kErrWrongType = 65548;
constexpr int kErrNoGeometry = 65537;
} // namespace

int cvEntEvalNorm(int id, double s, double pt[3], double d1[3], double d2[3])
{
    const ParamCv3d* cv = cv3dPtr(id);
    if (!cv)
        return -1;
    const double t0 = cv->t0(), span = cv->t1() - t0;
    Pt3d p;
    Vect3d v1, v2;
    if (cv->evalCore(t0 + s * span, &p, (d1 || d2) ? &v1 : nullptr, d2 ? &v2 : nullptr) != stOk)
        return -1;
    pt[0] = p.x;
    pt[1] = p.y;
    pt[2] = p.z;
    if (d1) {
        d1[0] = v1.x * span;
        d1[1] = v1.y * span;
        d1[2] = v1.z * span;
    }
    if (d2) {
        d2[0] = v2.x * span * span;
        d2[1] = v2.y * span * span;
        d2[2] = v2.z * span * span;
    }
    return 0;
}

int cvEntNormParam(int id, double t, float* s)
{
    if (edb_inq_type(id) != 41)
        return kErrWrongType;
    const ParamCv3d* cv = cv3dPtr(id);
    if (!cv)
        return kErrNoGeometry;
    *s = static_cast<float>((t - cv->t0()) / (cv->t1() - cv->t0()));
    return 0;
}

int srfEntNormPoint(int id, const double uv[2], float st[2])
{
    const int type = edb_inq_type(id);
    if (type != 81 && type != 85)
        return kErrWrongType;
    const ParamSrf* srf = srfPtr(id);
    if (!srf)
        return kErrNoGeometry;
    const Box2d d = srf->domain();
    st[0] = static_cast<float>((uv[0] - d.u0()) / (d.u1() - d.u0()));
    st[1] = static_cast<float>((uv[1] - d.v0()) / (d.v1() - d.v0()));
    return 0;
}

namespace {
// The unit view direction of viewport 1-5 in the view data; false outside
// 1-5 or when the view data hold no direction for it.
bool viewDirection(int viewportIndex, double d[3])
{
    const int s = yr_view_slot_of(viewportIndex);
    if (s < 0)
        return false;
    const float* n = yr_view_common().v_normal[s];
    const double l = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
    if (!(l > 0) || !std::isfinite(l))
        return false;
    for (int i = 0; i < 3; ++i)
        d[i] = n[i] / l;
    return true;
}

Vers3d viewDirectionOr001(int viewportIndex)
{
    double d[3];
    return viewDirection(viewportIndex, d) ? Vers3d(d[0], d[1], d[2]) : Vers3d(0, 0, 1);
}

// The scenelib viewport that shows viewport 1-5; -1 outside 1-5.
int engineViewport(int viewportIndex)
{
    const int s = yr_view_slot_of(viewportIndex);
    return s < 0 ? -1 : yr_view_common().vp_scene_id[s];
}
} // namespace

int ptViewTol(Pt3d& pt, int viewportIndex)
{
    double eps = relEps(pt.x, pt.y, pt.z, Zoda::erBP);
    double d[3];
    if (viewDirection(viewportIndex, d)) {
        const double e = Zoda::epsP;
        if (std::fabs(1 - std::fabs(d[2])) < e || std::fabs(1 - std::fabs(d[1])) < e || std::fabs(1 - std::fabs(d[0])) < e)
            eps *= 0.01;
    }
    eps = std::min(eps, 0.05);
    if (eps > pt.error())
        pt.error(eps);
    return 0;
}

Pt3d projPtOnPlaneDir(const Mot3d& plane, const Vers3d& dir, const Pt3d& p)
{
    const PlaneData pl(plane.orig(), plane.uz(), 0.0);
    Pt3d q;
    if (pl.projDir(p, dir, q) == stProjFailed)
        return pl.proj(p);
    return q;
}

// ---- view and device coordinates ----------------------------------------------------------------

namespace {
using EngineConversion = int (*)(int, const double*, double*);

int convertPt(EngineConversion convert, int viewport, const Pt3d& in, Pt3d& out, bool deviceIn, bool deviceOut)
{
    const double a[3] = {in.x, in.y, deviceIn ? 0.0 : in.z};
    double b[3];
    if (const int st = convert(viewport, a, b))
        return st;
    Pt3d r(b[0], b[1], deviceOut ? 0.0 : b[2], in.error());
    ptViewTol(r, viewport + 1);
    out = r;
    return 0;
}

// Point input mode (module parameter) and input on the view (global).
constexpr yrParameterCode kPointInputMode = 20493;
constexpr yrParameterCode kInputOnView = 5842;

int convertPar(int viewport, const Pt3d& in, Pt3d& out, bool toView)
{
    if (yrp_giv(kPointInputMode) != 0 || yrp_giv(kInputOnView) == 0) {
        double m[12];
        yr_work_plane_get_matrix(m);
        const double a[3] = {in.x, in.y, in.z};
        double b[3];
        if (toView)
            yr_frame_point_to_local(m, a, b);
        else
            yr_frame_point_to_world(m, a, b);
        out = Pt3d(b[0], b[1], b[2], in.error());
        return 0;
    }
    int type = 0;
    if (const int st = eph_view_inq_projection_type(viewport, &type))
        return st;
    eph_view_set_projection_type(viewport, 0);
    const int st = toView ? ptWorldToView(viewport, in, out) : ptViewToWorld(viewport, in, out);
    if (type != 0)
        eph_view_set_projection_type(viewport, type);
    return st;
}

// The unit direction of the viewport's line of sight through p (from two
// points on it at the device position of p, one depth step apart); false
// when the viewport cannot convert p.
bool lineOfSight(int viewport, const Pt3d& p, Vect3d& dir)
{
    const double w[3] = {p.x, p.y, p.z};
    double l[3];
    if (eph_coord_world_to_ldc_d(viewport, w, l))
        return false;
    const double step = 1 + std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    const double near[3] = {l[0], l[1], 0.0}, far[3] = {l[0], l[1], -step};
    double a[3], b[3];
    if (eph_coord_ldc_to_world_d(viewport, near, a) || eph_coord_ldc_to_world_d(viewport, far, b))
        return false;
    const Vect3d d(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const double n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(n > 0) || !std::isfinite(n))
        return false;
    dir = Vect3d(d.x / n, d.y / n, d.z / n);
    return true;
}

// A point of the last pick with the pick's tolerance rule.
Pt3d pickPoint(const LastPickRecord& r, double x, double y, double z)
{
    Pt3d p(x, y, z, 0.0);
    if (r.kind == 4)
        p.error(r.tolerance);
    else
        ptViewTol(p, r.viewportIndex);
    return p;
}
} // namespace

int ptWorldToView(int viewport, const Pt3d& in, Pt3d& out)
{
    return convertPt(eph_coord_world_to_view_d, viewport, in, out, false, false);
}

int ptViewToWorld(int viewport, const Pt3d& in, Pt3d& out)
{
    return convertPt(eph_coord_view_to_world_d, viewport, in, out, false, false);
}

int ptLdcToView(int viewport, const Pt3d& in, Pt3d& out)
{
    return convertPt(eph_coord_ldc_to_view_d, viewport, in, out, true, false);
}

int ptViewToLdc(int viewport, const Pt3d& in, Pt3d& out)
{
    return convertPt(eph_coord_view_to_ldc_d, viewport, in, out, false, true);
}

int ptLdcToWorld(int viewport, const Pt3d& in, Pt3d& out)
{
    return convertPt(eph_coord_ldc_to_world_d, viewport, in, out, true, false);
}

int ptWorldToLdc(int viewport, const Pt3d& in, Pt3d& out)
{
    return convertPt(eph_coord_world_to_ldc_d, viewport, in, out, false, true);
}

int ptWorldToViewPar(int viewport, const Pt3d& in, Pt3d& out)
{
    return convertPar(viewport, in, out, true);
}

int ptViewToWorldPar(int viewport, const Pt3d& in, Pt3d& out)
{
    return convertPar(viewport, in, out, false);
}

Pt3d projPtOnPlaneView(int viewportIndex, const Mot3d& plane, const Pt3d& p)
{
    const Vers3d n = plane.uz();
    Vect3d sight;
    if (lineOfSight(engineViewport(viewportIndex), p, sight) &&
        std::fabs(sight.x * n.x + sight.y * n.y + sight.z * n.z) >= Zoda::erBP)
        return projPtOnPlaneDir(plane, Vers3d(sight), p);
    return PlaneData(plane.orig(), n, 0.0).proj(p);
}

Pt3d projPtOnWorkPlane(int viewportIndex, const Pt3d& p)
{
    double m[12];
    yr_work_plane_get_matrix(m);
    Mot3d workPlane;
    if (yrMatToMot(m, workPlane) != 0)
        return p;
    Pt3d r = projPtOnPlaneView(viewportIndex, workPlane, p);
    const double e = relEps(r.x, r.y, r.z, Zoda::epsP);
    if (e > r.error())
        r.error(e);
    return r;
}

bool viewParallelToWorkPlane(int viewportIndex, double limit)
{
    const Vers3d d = viewDirectionOr001(viewportIndex);
    double m[12];
    yr_work_plane_get_matrix(m);
    const double l = std::sqrt(m[6] * m[6] + m[7] * m[7] + m[8] * m[8]);
    if (!(l > 0) || !std::isfinite(l))
        return false;
    return std::fabs(d.x * m[6] + d.y * m[7] + d.z * m[8]) / l < limit;
}

int getLastPickPoint(Pt3d& pt, int& viewportIndex, Vers3d& dir)
{
    const LastPickRecord& r = yrLastPickRecord();
    viewportIndex = r.viewportIndex;
    dir = viewDirectionOr001(r.viewportIndex);
    pt = pickPoint(r, r.point[0], r.point[1], r.point[2]);
    return 0;
}

int getLastPickPointWorld(Pt3d& pt, int& viewportIndex, Vers3d& dir)
{
    getLastPickPoint(pt, viewportIndex, dir);
    const LastPickRecord& r = yrLastPickRecord();
    const double device[3] = {r.device[0], r.device[1], 0.0};
    double w[3];
    if (const int st = eph_coord_ldc_to_world_d(engineViewport(r.viewportIndex), device, w))
        return st;
    pt = pickPoint(r, w[0], w[1], w[2]);
    return 0;
}
