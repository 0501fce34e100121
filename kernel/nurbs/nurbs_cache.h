// The span caches the NURBS evaluation fetches its Taylor blocks from: one
// per kind (3D curves, 2D curves, surfaces), each of 5 slots keyed by a
// geometry record. A slot holds a ring of span keys and one block of
// storage divided into equal cells, one per held span; when the ring is
// full the oldest span is dropped.
//
// Counters: entry numbers grow from 1; entry e lives in ring position
// e mod capacity and in the cell of that position. newest wraps from
// 2 capacity back to capacity, oldest from above capacity back to 1.
#pragma once

#include "kernel/nurbs/cpnt_cv_dat.h"
#include "kernel/nurbs/nurbs_span.h"

class CPntSrfDat;

template <class KEY, int MAXARC, int STORAGE>
class NurbsSpanCache {
public:
    static constexpr int maxSlots = 5;

    NurbsSpanCache()
    {
        for (int j = 0; j < maxSlots; ++j)
            keys_[j] = nullptr;
        for (Slot& s : slots_) {
            s.clear();
            // Hints outlive a slot's record: each is checked before use.
            for (int& h : s.hintKey)
                h = -1;
            for (int& h : s.hintPos)
                h = -1;
        }
    }

    // 1 with the slot whose key is rec, searching from the slot given out
    // last backwards over the five slots.
    int lookUp(const KEY* rec, int& i) const
    {
        for (int n = 0; n < maxSlots; ++n) {
            int j = lastSlot_ - n;
            if (j < 0)
                j += maxSlots;
            if (keys_[j] == rec) {
                i = j;
                return 1;
            }
        }
        return 0;
    }

    // Gives a slot to rec: the first free one, else the one after the slot
    // given out last.
    int insert(const KEY* rec)
    {
        int i = -1;
        for (int j = 0; j < maxSlots; ++j)
            if (!keys_[j]) {
                i = j;
                break;
            }
        if (i < 0)
            i = (lastSlot_ + 1) % maxSlots;
        lastSlot_ = i;
        Slot& s = slots_[i];
        s.clear();
        s.key = rec;
        keys_[i] = rec;
        s.cell = cellSize(rec);
        const int n = STORAGE / s.cell;
        s.cap = n < MAXARC ? n : MAXARC;
        return i;
    }

    // A new entry for span key k in slot i; returns its entry number.
    int addArc(int i, int k)
    {
        Slot& s = slots_[i];
        if (++s.newest >= 2 * s.cap)
            s.newest = s.cap;
        const int pos = s.newest % s.cap;
        s.ring[pos] = k;
        s.hintKey[k & (hintSize - 1)] = k;
        s.hintPos[k & (hintSize - 1)] = pos;
        if (pos == s.oldest % s.cap) {
            if (++s.oldest > s.cap)
                s.oldest = 1;
        }
        return s.newest;
    }

    // 1 with the newest entry of slot i holding span key k.
    //
    // A key is added only when the slot does not hold it, so the slot holds
    // each key at most once and "the newest entry holding k" is "the entry
    // holding k". The hint table remembers, per key modulo its size, the
    // key and the ring position it was last given. When the hint is k's own,
    // it decides: k is held at that position if the position is in use and
    // still holds k, and is not held otherwise (its only entry has been
    // overwritten). When the hint belongs to another key, the ring is
    // scanned from the newest entry to the oldest.
    int findArc(int i, int k, int& e) const
    {
        const Slot& s = slots_[i];
        const int h = k & (hintSize - 1);
        const int pos = s.hintPos[h];
        if (s.hintKey[h] == k && pos >= 0 && pos < s.cap) {
            if (s.ring[pos] != k || !(pos <= s.newest || s.newest - s.oldest + 1 >= s.cap))
                return 0;
            // The entry number of that position within [oldest, newest].
            e = s.newest - ((s.newest - pos) % s.cap + s.cap) % s.cap;
            return 1;
        }
        int p = s.newest % s.cap;
        for (int c = s.newest; c >= s.oldest; --c) {
            if (s.ring[p] == k) {
                e = c;
                return 1;
            }
            if (--p < 0)
                p = s.cap - 1;
        }
        return 0;
    }

    // Whether p points into this cache's coefficient storage.
    bool holds(const double* p) const { return p >= storage_ && p < storage_ + maxSlots * STORAGE; }

    double* arcStorage(int i, int e) { return storage_ + i * STORAGE + (e % slots_[i].cap) * slots_[i].cell; }

    // The span of slot i's record evaluated last: its key, knots and entry.
    void noteSpan(int i, int k, double lo, double hi, int e)
    {
        Slot& s = slots_[i];
        s.lastKey = k;
        s.lastLo = lo;
        s.lastHi = hi;
        s.lastPos = e % s.cap;
    }

    // The block of the span noted last for slot i when w lies strictly
    // inside it and its entry is still held, else null. Strictly inside, the
    // span of w is that one span, so the answer is the one locating w and
    // searching the slot would give.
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

    // Frees the slot keyed by rec, if any.
    void forgetKey(const void* rec)
    {
        for (int j = 0; j < maxSlots; ++j)
            if (keys_[j] == rec) {
                slots_[j].clear();
                keys_[j] = nullptr;
            }
    }

    int invariant() const
    {
        for (const Slot& s : slots_)
            if (s.newest < s.oldest)
                return 0;
        return 1;
    }

private:
    static constexpr int hintSize = 256;

    struct Slot {
        // The fields of every fetch first, on one cache line.
        const KEY* key;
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
            key = nullptr;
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

    static int cellSize(const KEY* rec);

    // The slots' keys side by side, for the slot search.
    const KEY* keys_[maxSlots];
    Slot slots_[maxSlots];
    int lastSlot_ = 0;
    double storage_[maxSlots * STORAGE];
};

using NurbsCvCache = NurbsSpanCache<CPntCvDat3d, 64, 700>;
using NurbsCv2dCache = NurbsSpanCache<CPntCvDat2d, 32, 700>;
using NurbsSrfCache = NurbsSpanCache<CPntSrfDat, 128, 5000>;

template <>
inline int NurbsCvCache::cellSize(const CPntCvDat3d* rec)
{
    return (rec->deg + 1) * (rec->w ? 4 : 3);
}

template <>
inline int NurbsCv2dCache::cellSize(const CPntCvDat2d* rec)
{
    return (rec->deg + 1) * (rec->w ? 3 : 2);
}

NurbsCvCache& nurbsCvCache();
// The 3D curve cache itself, for the inline fetch of the evaluation.
extern NurbsCvCache gkNurbsCvCache;

// The one-entry memo of a curve kind: the record evaluated last, the span
// located last with its lower and upper knot, and that span's block.
struct NurbsCurveMemo {
    const void* rec = nullptr;
    int span = 0;
    double lo = 0.0;
    double hi = 0.0;
    const double* block = nullptr;
};
extern NurbsCurveMemo gkNurbsMemo3d;

// spanTaylor for 3D curves with its most frequent answer inline: the record
// holds a slot and the memo holds the span of w (both bounds included).
// Everything else goes through spanTaylor.
inline const double* spanTaylorInline(const CPntCvDat3d* rec, int np, const Array<double>& knots, double u,
                                      const EvSpan* e, double& t0, int& s)
{
    const double w = e ? e->t : u;
    const NurbsCurveMemo& m = gkNurbsMemo3d;
    int slot;
    if (m.rec == rec && m.lo <= w && w <= m.hi && gkNurbsCvCache.lookUp(rec, slot)) {
        t0 = m.lo;
        s = m.span;
        return m.block;
    }
    return spanTaylor(rec, np, knots, u, e, t0, s);
}
NurbsCv2dCache& nurbsCv2dCache();
NurbsSrfCache& nurbsSrfCache();
