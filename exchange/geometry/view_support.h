// Small operations of the hidden-line and drawing-view code: points moved
// with their error bound, tagged sort keys, and the flags and bulk setters of
// view curve records and their lists.
#pragma once

#include <cstdint>

class Pt3d;
class Transf3d;

// The transformed point; its error is the larger of the result's relative
// error (Zoda::erBP) and the source point's error.
void transfPointWithError(const Transf3d& t, Pt3d& out, const Pt3d& p);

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

// Adds the flag bits to the display flags of every curve entity of every
// boundary loop of a trimmed surface entity whose flags have none of them
// yet; 1 when the entity has no surface, else 0.
int yr_srf_mark_trim_curves(int bits, int entity);
