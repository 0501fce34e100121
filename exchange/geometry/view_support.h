// Small operations of the hidden-line and drawing-view code: points moved
// with their error bound, tagged sort keys, and the flags and bulk setters of
// view curve records and their lists.
#pragma once

#include "core/containers/list.h"
#include "kernel/base/transf3d.h"

#include <cstdint>

class ParamCv3d;
class ParamSrf;
class PlaneData;
class Pt3d;

// The transformed point; its error is the larger of the result's relative
// error (Zoda::erBP) and the source point's error.
void transfPointWithError(const Transf3d& t, Pt3d& out, const Pt3d& p);
// Transform in place; the error becomes the larger of the relative error of
// the new bounding box and the previous error. The object itself is returned.
ParamCv3d& transfCurveWithError(const Transf3d& t, ParamCv3d& curve);
ParamSrf& transfSurfaceWithError(const Transf3d& t, ParamSrf& surface);
// A curve on a surface is re-based on the given surface; any other curve is
// transformed with its error.
void yr_hl_transform_curve(const Transf3d& t, ParamCv3d& curve, const ParamSrf* surface);

// The transformation of a viewport for the hidden-line code and its
// classification: 3 top view, 0 view along Z otherwise oriented, 1 view
// along a principal axis with a principal up direction, 2 any other view
// and every perspective view.
struct HlViewTransf {
    Transf3d transf;
    int classification = 2;
};
inline constexpr double kHlAxisCos = 0.99999;
// 0, or the error of reading the viewport (the record then holds the
// identity, classified 2).
int yr_hl_view_transf(int viewport, HlViewTransf* out);

// A double followed by a tagged integer: an even tag t stands for t / 2, an
// odd tag carries a code in bits 1-6 for the integer limits; any other odd
// tag decodes to -100.
struct TaggedKey {
    double value;
    std::int32_t tag;
    static bool less(const TaggedKey& a, const TaggedKey& b);
};
std::int32_t decodeTaggedInt(const TaggedKey& key);

struct TaggedKeyArray {
    const TaggedKey* items;
    int count;
    // The index of an equal key, else the one's complement of its insertion
    // position; -1 for an empty array.
    int find(const TaggedKey& key) const;
};

// Records with an integer sort field, for qsort: 1, 0 or -1.
struct SortFieldRecord {
    std::int32_t field;
};
int compareByField(const void* a, const void* b);

// The fields of a view curve record these operations touch.
class ViewCurve {
public:
    // Sets or clears flag n (0..63); 1 for the flags of the second word.
    int setFlag(int n, bool on);
    int hasFlag(int n) const;
    std::uint32_t flagWord(int n) const { return n == 0 || n == 1 ? flags_[n] : 0; }
    void setStyle(std::int16_t a, std::int16_t b)
    {
        style_[0] = a;
        style_[1] = b;
    }
    void setOwner(int entity) { owner_ = entity; }
    void setTag88(int v) { tag88_ = v; }
    void setTriple(int a, int b, int c)
    {
        triple_[0] = a;
        triple_[1] = b;
        triple_[2] = c;
    }
    void setTag128(int v) { tag128_ = v; }
    void setTag132(int v) { tag132_ = v; }
    std::int16_t style(int i) const { return style_[i & 1]; }
    int owner() const { return owner_; }
    int tag88() const { return tag88_; }
    int tag128() const { return tag128_; }
    int tag132() const { return tag132_; }
    const int* triple() const { return triple_; }

private:
    std::uint32_t flags_[2] = {0, 0};
    std::int16_t style_[2] = {0, 0};
    int owner_ = 0, tag88_ = 0, tag128_ = 0, tag132_ = 0;
    int triple_[3] = {0, 0, 0};
};

class ViewCurveList {
public:
    ViewCurveList() = default;
    ~ViewCurveList();
    ViewCurveList(const ViewCurveList&) = delete;
    ViewCurveList& operator=(const ViewCurveList&) = delete;

    // Appends; the array grows by 8 pointers when the count reaches a
    // multiple of 8. False (nothing appended) when memory runs out.
    bool push(ViewCurve* record);
    int count() const { return count_; }
    int capacity() const { return capacity_; }
    ViewCurve* at(int i) const { return i >= 0 && i < count_ ? items_[i] : nullptr; }

    // Each applies the record operation to every record, last to first.
    void setFlag(int n, bool on);
    void setStyle(std::int16_t a, std::int16_t b);
    void setOwner(int entity);
    void setTag88(int v);
    void setTriple(int a, int b, int c);
    void setTag128(int v);
    void setTag132(int v);

private:
    template <class F>
    void each(F f)
    {
        for (int i = count_ - 1; i >= 0; --i)
            f(*items_[i]);
    }
    ViewCurve** items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

// The list of solids and curves of a hidden-line run: an empty solid list
// growing by 8, no curves, marker -1.
class CurvesRoot {
public:
    struct solInfo {
        int solid = 0;
        int firstCurve = 0;
    };
    CurvesRoot() : solids(8) {}
    List<solInfo> solids;
    ViewCurveList curves;
    int marker = -1;
};

// The plane record of a face: its surface (held while the flag is 0) and,
// for a planar surface, the plane.
class FacePlane {
public:
    FacePlane(ParamSrf* surface, int value, std::uint8_t flag);
    ~FacePlane();
    FacePlane(const FacePlane&) = delete;
    FacePlane& operator=(const FacePlane&) = delete;
    // Deletes the kept plane when the flag is set or the surface is a plane
    // surface (class identity 36).
    void releasePlane();
    const PlaneData* plane() const { return plane_; }
    ParamSrf* surface() const { return surface_; }
    int value() const { return value_; }
    std::uint8_t flag() const { return flag_; }
    std::uint8_t spare() const { return spare_; }

private:
    std::uint8_t flag_;
    std::uint8_t spare_ = 0;
    int value_;
    ParamSrf* surface_;
    PlaneData* plane_ = nullptr;
};

// Adds the flag bits to the display flags of every curve entity of every
// boundary loop of a trimmed surface entity whose flags have none of them
// yet; 1 when the entity has no surface, else 0.
int yr_srf_mark_trim_curves(int bits, int entity);
