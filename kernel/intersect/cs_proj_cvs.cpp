// The curves of a projection path: through the outside curve builder when
// high quality is asked and the builder is there, else fitted here.
#include <cmath>

#include "containers/array.h"
#include "kernel/algorithms/spline_fit.h"
#include "kernel/base/bbox_holder.h"
#include "kernel/base/plane_data.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cs_proj.h"
#include "platform/com/class_registry.h"
#include "platform/com/unknown.h"

namespace {

constexpr CLSID kCurveBuilder = kvGuidLiteral("{2AE8076E-076E-48AC-BC39-B1D8CB03F5D3}");
constexpr IID kIIDCurveBuilder = kvGuidLiteral("{4D4E248F-2851-40DB-9527-725CE162662B}");
constexpr CLSID kInputDir = kvGuidLiteral("{1638A790-FA5C-481E-8382-E3C3D37FF189}");
constexpr IID kIIDInputDir = kvGuidLiteral("{B3C36258-4514-4508-91D7-EFAF754AABB0}");
constexpr CLSID kInputOrtho = kvGuidLiteral("{CA0CF7EB-7332-449E-911E-C12766A4F889}");
constexpr IID kIIDInputOrtho = kvGuidLiteral("{C5674DE8-EE70-4004-93D1-D7AFBA925CC3}");
constexpr DWORD kClsCtx = 23;

// Kernel objects cross to the builder wrapped for automation; the wrapper
// of kernel objects is not in this build, so no object can be handed over
// and the builder is never asked to compute.
IUnknown* wrapForBuilder(const What*) { return nullptr; }

}  // namespace

const GUID& CSProj::curveBuilderClsid() { return kCurveBuilder; }

Status CSProj::cvsHQCOS(int i, ParamCv3d** cv3d, ParamCvUV** cvUV)
{
    if (i < 0 || i >= paths.length()) return static_cast<Status>(10005);
    if (!cv3d && !cvUV) return static_cast<Status>(20028);
    IUnknown* builder = nullptr;
    if (FAILED(CoCreateInstance(kCurveBuilder, nullptr, kClsCtx, kIIDCurveBuilder, reinterpret_cast<void**>(&builder))) ||
        !builder)
        return static_cast<Status>(20028);
    IUnknown* input = nullptr;
    const HRESULT hr = direction ? CoCreateInstance(kInputDir, nullptr, kClsCtx, kIIDInputDir, reinterpret_cast<void**>(&input))
                                 : CoCreateInstance(kInputOrtho, nullptr, kClsCtx, kIIDInputOrtho, reinterpret_cast<void**>(&input));
    if (FAILED(hr) || !input) {
        builder->Release();
        return static_cast<Status>(20028);
    }
    // The surface is wrapped first, then the curve.
    IUnknown* wSrf = wrapForBuilder(surface);
    IUnknown* wCv = wSrf ? wrapForBuilder(curve) : nullptr;
    if (wCv) wCv->Release();
    if (wSrf) wSrf->Release();
    input->Release();
    builder->Release();
    return static_cast<Status>(20028);
}

Status CSProj::cvsGenGen(int i, ParamCv3d** cv3d, ParamCvUV** cvUV)
{
    if (highQuality && cvsHQCOS(i, cv3d, cvUV) == stOk) return stOk;
    if (i < 0 || i >= paths.length()) return static_cast<Status>(20027);
    List<CSIPt>& path = paths[i];
    const int n = path.length();
    if (n < 2) return static_cast<Status>(9000);
    List<Pt3d> pts(16);
    List<PtUV> uvs(16);
    for (int k = 0; k < n; ++k) {
        pts.append(path[k].pt);
        if (cvUV) uvs.append(path[k].uv);
    }
    const double err = std::fmax(std::fmax(curve->error(), surface->error()), tol);
    Vect3d T0, T1;
    Vect2d U0, U1;
    const short g0 = tgVers(1.0, path[0], path[1], T0, cvUV ? &U0 : nullptr);
    const short g1 = tgVers(-1.0, path[n - 1], path[n - 2], T1, cvUV ? &U1 : nullptr);
    Array<double> par(n);
    if (keepParam) {
        for (int k = 0; k < n; ++k) par[k] = path[k].t;
    } else {
        par[0] = 0.0;
        for (int k = 1; k < n; ++k) par[k] = par[k - 1] + std::sqrt(sqdist(pts[k], pts[k - 1]));
    }
    const PtFitMode mode = keepParam ? pfmFullDerivs : pfmLineIfStraight;
    Status st = stOk;
    if (cv3d) {
        *cv3d = nullptr;
        PlaneData pl;
        if (curve->isLine() && surface->isPlanarWithCoef(pl) != ptNotPlanar && isPtOnPln(pts[0], pl) &&
            isPtOnPln(pts[n - 1], pl)) {
            *cv3d = new Line3d(pts[0], pts[n - 1], Zoda::epsP, 0.0);
        } else {
            // A tangent taken along the chord length must be scaled to it:
            // the fit uses directions only unless the curve's parameter is
            // kept.
            *cv3d = fitPtsBySpline(pts, &par, g0 == 4 ? nullptr : &T0, g1 == 4 ? nullptr : &T1, st, mode, tol / 2,
                                   nullptr, nullptr);
            if (st != stOk || !*cv3d) {
                delete *cv3d;
                *cv3d = nullptr;
                return st != stOk ? st : static_cast<Status>(-1);
            }
        }
        (*cv3d)->setError(err);
    }
    if (!cvUV) return st;
    const Vect2d* b = g0 == 0 ? &U0 : nullptr;
    const Vect2d* e = g1 == 0 ? &U1 : nullptr;
    if (!keepParam) {
        // Rescale the UV tangents to chord-length parameters; one whose image
        // nearly vanishes against its neighbour's (a pole-like end) is
        // dropped.
        auto rescale = [&](const Vect2d*& t, Vect2d& tv, int at, int nb) {
            if (!t) return;
            Vect3d su, sv, su2, sv2;
            Pt3d P;
            if (surface->evalCore(path[at].uv.pt2d(), &P, nullptr, &su, &sv, nullptr, nullptr, nullptr) != stOk ||
                surface->evalCore(path[nb].uv.pt2d(), &P, nullptr, &su2, &sv2, nullptr, nullptr, nullptr) != stOk) {
                t = nullptr;
                return;
            }
            const double L = std::sqrt((tv.x * su + tv.y * sv).sqnorm());
            const double L2 = std::sqrt((tv.x * su2 + tv.y * sv2).sqnorm());
            if (L2 > 0.0 && L / L2 > 0.001 && L > 0.0)
                tv = Vect2d(tv.x / L, tv.y / L);
            else
                t = nullptr;
        };
        rescale(b, U0, 0, 1);
        rescale(e, U1, n - 1, n - 2);
    }
    *cvUV = fitPtsOnSrf(pts, &par, uvs, b, e, st, mode, tol / 2, nullptr, nullptr, 0);
    if (*cvUV) (*cvUV)->error(err);
    else if (st == stOk) st = static_cast<Status>(-1);
    return st;
}
