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

class CPntSrfDat;

template <class KEY, int MAXARC, int STORAGE>
class NurbsSpanCache {
public:
    static constexpr int maxSlots = 5;

    NurbsSpanCache()
    {
        for (Slot& s : slots_)
            s.clear();
    }

    // 1 with the slot whose key is rec, searching from the slot given out
    // last backwards over the five slots.
    int lookUp(const KEY* rec, int& i) const
    {
        for (int n = 0; n < maxSlots; ++n) {
            int j = lastSlot_ - n;
            if (j < 0)
                j += maxSlots;
            if (slots_[j].key == rec) {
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
            if (!slots_[j].key) {
                i = j;
                break;
            }
        if (i < 0)
            i = (lastSlot_ + 1) % maxSlots;
        lastSlot_ = i;
        Slot& s = slots_[i];
        s.clear();
        s.key = rec;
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
        if (pos == s.oldest % s.cap) {
            if (++s.oldest > s.cap)
                s.oldest = 1;
        }
        return s.newest;
    }

    // 1 with the newest entry of slot i holding span key k.
    int findArc(int i, int k, int& e) const
    {
        const Slot& s = slots_[i];
        for (int c = s.newest; c >= s.oldest; --c)
            if (s.ring[c % s.cap] == k) {
                e = c;
                return 1;
            }
        return 0;
    }

    double* arcStorage(int i, int e) { return storage_ + i * STORAGE + (e % slots_[i].cap) * slots_[i].cell; }

    // Frees the slot keyed by rec, if any.
    void forgetKey(const void* rec)
    {
        for (Slot& s : slots_)
            if (s.key == rec)
                s.clear();
    }

    int invariant() const
    {
        for (const Slot& s : slots_)
            if (s.newest < s.oldest)
                return 0;
        return 1;
    }

private:
    struct Slot {
        const KEY* key;
        int ring[MAXARC];
        int cap;
        int cell;
        int newest;
        int oldest;
        void clear()
        {
            key = nullptr;
            ring[0] = -1;
            cap = MAXARC;
            cell = 1;
            newest = 0;
            oldest = 0;
        }
    };

    static int cellSize(const KEY* rec);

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
NurbsCv2dCache& nurbsCv2dCache();
NurbsSrfCache& nurbsSrfCache();
