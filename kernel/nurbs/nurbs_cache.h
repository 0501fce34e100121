// The evaluation caches of control-point curves and surfaces: one per kind
// (3D curves, 2D curves, surfaces), each an auxiliary storage of five
// entries keyed by a control-point data record. An entry holds a ring of
// span (patch) indices and one block of storage divided into equal cells,
// one per held span; when the ring is full the oldest span is dropped. The
// NURBS evaluation fetches its span cells from them (nurbs_span.h).
//
// Counters: entry numbers grow from 1; entry e lives in ring position
// e mod capacity and in the cell of that position. The newest wraps from
// 2 capacity back to capacity, the oldest from above capacity back to 1.
//
// Besides the operations every evaluator uses (lookUp, insert, addArc,
// findArc, arcStorage), an entry remembers the span evaluated last
// (noteSpan, recall), and a hint table per entry answers findArc without
// scanning the ring in the common case.
#pragma once

#include <iosfwd>
#include <vector>

#include "kernel/base/aux_storage.h"
#include "kernel/nurbs/cpnt_cv_dat.h"
#include "kernel/nurbs/nurbs_span.h"

class CPntSrfDat;
class Geom;

template <int MAXARC, int STORAGE>
class AuxNurbsEval : public AuxStorage {
public:
    static constexpr int maxEntries = 5;
    static constexpr int maxArc = MAXARC;
    static constexpr int storage = STORAGE;

    // 1 with the index of key's entry, searching from the entry filled last
    // backwards over the five entries.
    int lookUp(const Geom* key, int& i) const
    {
        if (!key)
            return 0;
        for (int n = 0; n < maxEntries; ++n) {
            int j = last_ - n;
            if (j < 0)
                j += maxEntries;
            if (keys_[j] == key) {
                i = j;
                return 1;
            }
        }
        return 0;
    }

    // Gives an entry to key (the first free one, else the one after the
    // entry filled last) with cells of cellSize doubles: min(STORAGE /
    // cellSize, MAXARC) span slots. Answers its index.
    int insert(const Geom* key, int cellSize)
    {
        int i = -1;
        for (int j = 0; j < maxEntries; ++j)
            if (!keys_[j]) {
                i = j;
                break;
            }
        if (i < 0)
            i = (last_ + 1) % maxEntries;
        last_ = i;
        Slot& s = slots_[i];
        s.clear();
        keys_[i] = key;
        // A cell never exceeds the block, and the ring keeps at least one slot.
        s.cell = cellSize < 1 ? 1 : (cellSize > STORAGE ? STORAGE : cellSize);
        const int n = STORAGE / s.cell;
        s.cap = n < MAXARC ? n : MAXARC;
        return i;
    }

    // Records span k as the newest of entry i, dropping the oldest when the
    // ring is full; answers the new entry number.
    int addArc(int i, int k)
    {
        Slot& s = slots_[i];
        if (++s.newest >= 2 * s.cap)
            s.newest = s.cap;
        const int pos = ringPos(s.newest, s.cap);
        s.ring[pos] = k;
        s.hintKey[k & (hintSize - 1)] = k;
        s.hintPos[k & (hintSize - 1)] = pos;
        if (pos == ringPos(s.oldest, s.cap)) {
            if (++s.oldest > s.cap)
                s.oldest = 1;
        }
        return s.newest;
    }

    // 1 with the newest entry number c of entry i holding span k.
    //
    // A span is added only when the entry does not hold it, so the entry
    // holds each span at most once. The hint table remembers, per span
    // modulo its size, the span and the ring position it was last given.
    // When the hint is k's own, it decides: k is held at that position if
    // the position is in use and still holds k, and is not held otherwise.
    // When the hint belongs to another span, the ring is scanned from the
    // newest entry to the oldest.
    int findArc(int i, int k, int& c) const
    {
        const Slot& s = slots_[i];
        const int h = k & (hintSize - 1);
        const int pos = s.hintPos[h];
        if (s.hintKey[h] == k && pos >= 0 && pos < s.cap) {
            if (s.ring[pos] != k || !(pos <= s.newest || s.newest - s.oldest + 1 >= s.cap))
                return 0;
            // The entry number of that position within [oldest, newest].
            const int d = ringPos(s.newest, s.cap) - pos;
            c = s.newest - (d < 0 ? d + s.cap : d);
            return 1;
        }
        int p = ringPos(s.newest, s.cap);
        for (int e = s.newest; e >= s.oldest; --e) {
            if (s.ring[p] == k) {
                c = e;
                return 1;
            }
            if (--p < 0)
                p = s.cap - 1;
        }
        return 0;
    }

    // The cell of entry number c in entry i's block.
    double* arcStorage(int i, int c)
    {
        return storage_ + i * STORAGE + ringPos(c, slots_[i].cap) * slots_[i].cell;
    }

    // The span of entry i evaluated last: its index, knots and entry number.
    void noteSpan(int i, int k, double lo, double hi, int c)
    {
        Slot& s = slots_[i];
        s.lastKey = k;
        s.lastLo = lo;
        s.lastHi = hi;
        s.lastPos = ringPos(c, s.cap);
    }

    // The cell of the span noted last for entry i when w lies strictly
    // inside it and it is still held, else null. Strictly inside, the span
    // of w is that one span, so the answer is the one locating w and
    // searching the entry would give.
    double* recall(int i, double w, int& k, double& lo, double& hi)
    {
        Slot& s = slots_[i];
        const int pos = s.lastPos;
        if (pos < 0 || !(s.lastLo < w && w < s.lastHi) || s.ring[pos] != s.lastKey ||
            !(pos <= s.newest || s.newest - s.oldest + 1 >= s.cap))
            return nullptr;
        k = s.lastKey;
        lo = s.lastLo;
        hi = s.lastHi;
        return storage_ + i * STORAGE + pos * s.cell;
    }

    // Frees the entry keyed by rec, if any.
    void forgetKey(const Geom* rec)
    {
        for (int j = 0; j < maxEntries; ++j)
            if (keys_[j] == rec) {
                slots_[j].clear();
                keys_[j] = nullptr;
            }
    }

    // Whether p points into this cache's cell storage.
    bool holds(const double* p) const { return p >= storage_ && p < storage_ + maxEntries * STORAGE; }

    // Every entry has last >= first.
    int invariant() const override
    {
        for (const Slot& s : slots_)
            if (s.newest < s.oldest)
                return 0;
        return 1;
    }

    // The ring size of entry i (its span slot count), its cell size, key.
    int slots(int i) const { return slots_[i].cap; }
    int entryCell(int i) const { return slots_[i].cell; }
    const Geom* key(int i) const { return keys_[i]; }
    int lastEntry() const { return last_; }

protected:
    explicit AuxNurbsEval(AuxKind kind) : AuxStorage(kind)
    {
        for (int j = 0; j < maxEntries; ++j)
            keys_[j] = nullptr;
        for (Slot& s : slots_) {
            s.clear();
            // Hints outlive an entry's record: each is checked before use.
            for (int& h : s.hintKey)
                h = -1;
            for (int& h : s.hintPos)
                h = -1;
        }
    }

    // The data record (class tag recTag) that obj, a control-point object
    // of class tag objTag, shares; null when obj is no such object.
    static const Geom* recordOf(const Geom* obj, int objTag, int recTag);
    void printLayout(std::ostream& os, const char* entries, const char* arcs, const char* store,
                     const char* last) const;

private:
    static constexpr int hintSize = 256;

    // The ring position of entry number c: entry numbers stay below twice
    // the capacity (see the counters above), so one subtraction replaces
    // the division.
    static int ringPos(int c, int cap) { return c >= cap ? c - cap : c; }

    struct Slot {
        // The fields of every fetch first, on one cache line.
        int newest;
        int oldest;
        int cap;
        int cell;
        int lastKey;
        int lastPos;
        double lastLo;
        double lastHi;
        int ring[MAXARC];
        int hintKey[hintSize];
        int hintPos[hintSize];
        void clear()
        {
            ring[0] = -1;
            lastKey = -1;
            lastPos = -1;
            lastLo = 0.0;
            lastHi = 0.0;
            cap = MAXARC;
            cell = 1;
            newest = 0;
            oldest = 0;
        }
    };

    // The entries' keys side by side, for the entry search.
    const Geom* keys_[maxEntries];
    Slot slots_[maxEntries];
    int last_ = 0;
    double storage_[maxEntries * STORAGE];
};

// 3D control-point curves, keyed by the curve's data record.
class AuxCvNurbsEval : public AuxNurbsEval<64, 700> {
public:
    AuxCvNurbsEval();
    // Doubles per span cell of a curve of degree d.
    static int cellSize(int d, bool rational) { return (d + 1) * (rational ? 4 : 3); }
    using AuxNurbsEval::insert;
    // An entry for the record, with cells for its degree and weights.
    int insert(const CPntCvDat3d* rec) { return insert(rec, cellSize(rec->deg, rec->w != nullptr)); }
    void remove(const Geom* obj) override;
    void print(std::ostream& os) const override;
    static AuxCvNurbsEval& instance();
};

// 2D control-point curves.
class AuxCv2dNurbsEval : public AuxNurbsEval<32, 700> {
public:
    AuxCv2dNurbsEval();
    static int cellSize(int d, bool rational) { return (d + 1) * (rational ? 3 : 2); }
    using AuxNurbsEval::insert;
    int insert(const CPntCvDat2d* rec) { return insert(rec, cellSize(rec->deg, rec->w != nullptr)); }
    void remove(const Geom* obj) override;
    void print(std::ostream& os) const override;
    static AuxCv2dNurbsEval& instance();
};

// Control-point surfaces; the spans are patches.
class AuxSrfNurbsEval : public AuxNurbsEval<128, 5000> {
public:
    AuxSrfNurbsEval();
    static int cellSize(int du, int dv, bool rational) { return (du + 1) * (dv + 1) * (rational ? 4 : 3); }
    using AuxNurbsEval::insert;
    int insert(const CPntSrfDat* rec);
    void remove(const Geom* obj) override;
    void print(std::ostream& os) const override;
    // The surface names of the shared operations.
    int addPatch(int i, int s) { return addArc(i, s); }
    int findPatch(int i, int s, int& c) const { return findArc(i, s, c); }
    double* patchStorage(int i, int c) { return arcStorage(i, c); }
    static AuxSrfNurbsEval& instance();
};

// The 3D curve cache itself, for the inline fetch of the evaluation.
extern AuxCvNurbsEval gkCvNurbsEval;


// The one-entry memo of a curve kind: the record evaluated last, the span
// located last with its lower and upper knot, and that span's block.
struct NurbsCurveMemo {
    const void* rec = nullptr;
    int span = 0;
    double lo = 0.0;
    double hi = 0.0;
    const double* block = nullptr;
};

// The span memo of 3D curves: per record, the span evaluated last and a
// table of the record's span cells filled as they are met, so that a
// handful of curves evaluated in turn keep their spans whatever the slots
// of the cache hold, in order and at random. The entries are taken in turn;
// a record notes the entry it was given, and the entry its record, so that
// a hit costs one load and two comparisons. A record is forgotten with its
// cache entry (nurbsSpanForget, nurbsSpanForgetMemo).
// The point and derivatives of a 3D span from its cell, for one degree
// and form (evalSpanTaylorP out of line).
using NurbsSpanKernel3d = int (*)(const double* cell, double t, double* pt, double* d1, double* d2, int order);

struct NurbsSpanMemo {
    const void* rec = nullptr;
    // The kernel of the record's degree and form, chosen when the entry is
    // filled.
    NurbsSpanKernel3d kernel = nullptr;
    int span = 0;
    // An empty range while no record is held: no parameter finds it.
    double lo = 1.0;
    double hi = 0.0;
    // Spans per unit of the record's knot range, for the first guess of a
    // parameter's span.
    double scale = 0.0;
    // The cell of the span held: in the table, or in cell when the record
    // has too many spans for a table.
    const double* cur = cell;
    double cell[(nurbsTaylorMaxDeg + 1) * 4];
    // The record's span cells by span index (cellSize doubles each) and
    // which of them are filled; empty when the record is too large.
    std::vector<double> table;
    std::vector<unsigned char> filled;

    NurbsSpanMemo() = default;
    NurbsSpanMemo(const NurbsSpanMemo&) = delete;
    NurbsSpanMemo& operator=(const NurbsSpanMemo&) = delete;
    // Forgets the record, keeping the table's storage for the next one.
    void reset()
    {
        rec = nullptr;
        kernel = nullptr;
        span = 0;
        lo = 1.0;
        hi = 0.0;
        scale = 0.0;
        cur = cell;
        table.clear();
        filled.clear();
    }
};
// Records with more doubles of span cells than this keep only their last span.
inline constexpr int nurbsSpanMemoTableMax = 16384;
inline constexpr int nurbsSpanMemoSize = 32;
extern NurbsSpanMemo gkNurbsSpanMemo3d[nurbsSpanMemoSize];

// The memo of rec when it holds the span of w (both bounds included).
inline const NurbsSpanMemo* nurbsSpanMemoFind(const CPntCvDat3d* rec, double w)
{
    const NurbsSpanMemo& m = gkNurbsSpanMemo3d[rec->spanMemo % nurbsSpanMemoSize];
    return m.rec == rec && m.lo <= w && w <= m.hi ? &m : nullptr;
}
