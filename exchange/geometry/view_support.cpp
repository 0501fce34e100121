#include "exchange/geometry/view_support.h"

#include "exchange/seams/view_neighbours.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/loop.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/uv_plim.h"
#include "model/edb/edb.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <new>

void transfPointWithError(const Transf3d& t, Pt3d& out, const Pt3d& p)
{
    const LtPt3d q = t(p.coord());
    out = Pt3d(q.x, q.y, q.z, std::max(relEps(q, Zoda::erB()), p.error()));
}

namespace {

// The relative error of a box: the bound times its largest coordinate plus 1.
double boxError(const Box3d& b)
{
    const double m = std::max({std::fabs(b.x0()), std::fabs(b.x1()), std::fabs(b.y0()), std::fabs(b.y1()),
                               std::fabs(b.z0()), std::fabs(b.z1())});
    return Zoda::erB() * (m + 1.0);
}

double largestAbs(const float v[3])
{
    return std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
}

// Transforms a curve or surface and raises its error to that of its new box.
template <class G>
G& transfWithError(const Transf3d& t, G& object)
{
    const double before = object.error();
    object.transf(t);
    Box3d b;
    object.getBBox(b);
    const double e = std::max(boxError(b), before);
    if (e != object.error())
        object.setError(e);
    return object;
}

} // namespace

ParamCv3d& transfCurveWithError(const Transf3d& t, ParamCv3d& curve)
{
    return transfWithError(t, curve);
}

ParamSrf& transfSurfaceWithError(const Transf3d& t, ParamSrf& surface)
{
    return transfWithError(t, surface);
}

void yr_hl_transform_curve(const Transf3d& t, ParamCv3d& curve, const ParamSrf* surface)
{
    if (curve.isA(clCvOnSrf) && surface) {
        static_cast<CvOnSrf&>(curve).surf(const_cast<ParamSrf*>(surface));
        return;
    }
    transfCurveWithError(t, curve);
}

int yr_hl_view_transf(int viewport, HlViewTransf* out)
{
    if (!out)
        return 1;
    *out = HlViewTransf{};
    YrViewportView view;
    if (const int rc = yrViewportView(viewport, &view))
        return rc;
    out->transf = view.transf;
    out->classification = 2;
    if (view.perspective)
        return 0;
    if (view.normal[2] > kHlAxisCos) {
        const bool atOrigin = isZeroEps(view.offset[0]) && isZeroEps(view.offset[1]) && isZeroEps(view.offset[2]);
        out->classification = view.up[1] > kHlAxisCos && atOrigin ? 3 : 0;
    } else if (largestAbs(view.normal) > kHlAxisCos && largestAbs(view.up) > kHlAxisCos) {
        out->classification = 1;
    }
    return 0;
}

FacePlane::FacePlane(ParamSrf* surface, int value, std::uint8_t flag) : flag_(flag), value_(value), surface_(surface)
{
    if (flag_ != 0 || !surface_)
        return;
    What::initObj(surface_);
    PlaneData plane;
    if (surface_->isPlanarWithCoef(plane) == ptPlanar)
        plane_ = new PlaneData(plane);
}

FacePlane::~FacePlane()
{
    // The plane and the held surface go with the record whatever the flag.
    delete plane_;
    if (flag_ == 0 && surface_)
        What::deleteObj(surface_);
}

void FacePlane::releasePlane()
{
    if (flag_ != 0 || (surface_ && surface_->isReallyA(clPlaneSrf))) {
        delete plane_;
        plane_ = nullptr;
    }
}

std::int32_t decodeTaggedInt(const TaggedKey& key)
{
    const std::int32_t t = key.tag;
    if ((t & 1) == 0)
        return t >> 1;
    switch ((static_cast<std::uint32_t>(t) >> 1) & 0x3F) {
    case 1:
        return INT_MAX;
    case 2:
        return INT_MAX - 1;
    case 4:
        return INT_MIN;
    case 8:
        return INT_MIN + 1;
    case 16:
        return INT_MIN + 2;
    case 32:
        return INT_MAX - 2;
    default:
        return -100;
    }
}

bool TaggedKey::less(const TaggedKey& a, const TaggedKey& b)
{
    if (a.value != b.value)
        return a.value < b.value;
    return decodeTaggedInt(a) < decodeTaggedInt(b);
}

int TaggedKeyArray::find(const TaggedKey& key) const
{
    if (!items || count <= 0)
        return -1;
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (TaggedKey::less(items[mid], key))
            lo = mid + 1;
        else if (TaggedKey::less(key, items[mid]))
            hi = mid;
        else
            return mid;
    }
    return ~lo;
}

int compareByField(const void* a, const void* b)
{
    const auto fa = static_cast<const SortFieldRecord*>(a)->field;
    const auto fb = static_cast<const SortFieldRecord*>(b)->field;
    return fa > fb ? 1 : (fa < fb ? -1 : 0);
}

int ViewCurve::setFlag(int n, bool on)
{
    if (n < 0 || n > 63)
        return 0;
    const std::uint32_t bit = 1u << (n % 32);
    if (on)
        flags_[n / 32] |= bit;
    else
        flags_[n / 32] &= ~bit;
    return n >= 32 ? 1 : 0;
}

int ViewCurve::hasFlag(int n) const
{
    return n >= 0 && n <= 63 && (flags_[n / 32] >> (n % 32) & 1u) ? 1 : 0;
}

ViewCurveList::~ViewCurveList()
{
    delete[] items_;
}

bool ViewCurveList::push(ViewCurve* record)
{
    if (count_ % 8 == 0 && count_ == capacity_) {
        auto* grown = new (std::nothrow) ViewCurve*[std::size_t(capacity_) + 8];
        if (!grown)
            return false;
        std::copy(items_, items_ + count_, grown);
        delete[] items_;
        items_ = grown;
        capacity_ += 8;
    }
    items_[count_++] = record;
    return true;
}

void ViewCurveList::setFlag(int n, bool on)
{
    each([&](ViewCurve& c) { c.setFlag(n, on); });
}
void ViewCurveList::setStyle(std::int16_t a, std::int16_t b)
{
    each([&](ViewCurve& c) { c.setStyle(a, b); });
}
void ViewCurveList::setOwner(int entity)
{
    each([&](ViewCurve& c) { c.setOwner(entity); });
}
void ViewCurveList::setTag88(int v)
{
    each([&](ViewCurve& c) { c.setTag88(v); });
}
void ViewCurveList::setTriple(int a, int b, int c3)
{
    each([&](ViewCurve& c) { c.setTriple(a, b, c3); });
}
void ViewCurveList::setTag128(int v)
{
    each([&](ViewCurve& c) { c.setTag128(v); });
}
void ViewCurveList::setTag132(int v)
{
    each([&](ViewCurve& c) { c.setTag132(v); });
}

int yr_srf_mark_trim_curves(int bits, int entity)
{
    auto* srf = ParamSrf::cast(edb_str_inq_what(entity));
    if (!srf)
        return 1;
    const UVPlim* plim = srf->plim();
    for (int i = 0; plim && i < plim->length(); ++i) {
        const LoopUV* loop = (*plim)[i];
        for (int j = 0; loop && j < loop->length(); ++j) {
            const int curve = yr_get_obj_id((*loop)[j]);
            int flags = 0;
            if (curve <= 0 || edb_str_inq_disp_flags(curve, &flags) != 0)
                continue;
            if ((flags & bits) == 0)
                edb_str_set_disp_flags(curve, std::uint32_t(flags | bits));
        }
    }
    return 0;
}
