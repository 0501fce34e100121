// The evaluation caches of Coons patches, driven surfaces and control-point
// curves and surfaces.
#include "kernel/base/aux_eval_caches.h"

#include <ostream>

#include "containers/plist.h"
#include "kernel/base/classes.h"
#include "kernel/base/geom.h"
#include "kernel/derived/driven_ev_data.h"
#include "kernel/nurbs/cpnt_cv_dat.h"
#include "kernel/surfaces/param_srf.h"

// ---------------------------------------------------------------- Coons

AuxCoonsEval::AuxCoonsEval() : AuxStorage(auxCoonsEval), entries_(maxEntries) {}

AuxCoonsEval::~AuxCoonsEval() = default;

int AuxCoonsEval::lookUp(const Geom* srf, int& i) const
{
    for (int k = last_; k > last_ - maxEntries; --k) {
        if (entry(k).owner == srf && srf) {
            i = entries_.circIndex(k);
            return 1;
        }
    }
    return 0;
}

int AuxCoonsEval::insert(const Geom* srf)
{
    for (int k = 0; k < maxEntries; ++k) {
        if (!entry(k).owner) {
            entry(k).owner = srf;
            last_ = k;
            return k;
        }
    }
    last_ = entries_.circIndex(last_ + 1);
    entry(last_).owner = srf;
    return last_;
}

void AuxCoonsEval::remove(const Geom* obj)
{
    if (!obj || !obj->isDerivedFrom(clCoonsSrf))
        return;
    for (int k = 0; k < maxEntries; ++k) {
        if (entry(k).owner == obj) {
            entry(k).owner = nullptr;
            return;
        }
    }
}

AuxCoonsEval& AuxCoonsEval::instance()
{
    static AuxCoonsEval cache;
    return cache;
}

// ---------------------------------------------------------------- driven surfaces

void DrivenEvHandle::reset()
{
    if (data_) {
        DrivenEvData* d = data_;
        data_ = nullptr;
        d->release();
    }
}

void DrivenEvHandle::hold(DrivenEvData* d)
{
    reset();
    ++d->useCount;
    data_ = d;
}

AuxDrivenEval::AuxDrivenEval() : AuxStorage(auxDrivenEval) {}

AuxDrivenEval::~AuxDrivenEval() = default;

const DrivenEvData& AuxDrivenEval::entry(int i) const { return entries_[i]; }

int AuxDrivenEval::claim(const ParamSrf* srf, DrivenEvHandle& h)
{
    // 1. The regular entries, from the one taken last backwards.
    for (int k = 0; k < maxEntries; ++k) {
        const int i = (last_ - k + maxEntries) % maxEntries;
        if (srf && entries_[i].surface == srf) {
            h.hold(&entries_[i]);
            return 1;
        }
    }
    // 2. The overflow list.
    for (DrivenEvDataElChain* c = DrivenEvDataElChain::head(); c; c = c->next) {
        if (srf && c->surface == srf) {
            h.hold(c);
            return 1;
        }
    }
    // 3. An entry nobody holds: a free one, else the first idle one met.
    // An entry freed while still held is not taken: its holder still reads
    // it.
    int take = -1;
    for (int k = 1; k <= maxEntries; ++k) {
        const int i = (last_ + k) % maxEntries;
        if (entries_[i].holders() != 0)
            continue;
        if (!entries_[i].surface) {
            take = i;
            break;
        }
        if (take < 0)
            take = i;
    }
    DrivenEvData* d;
    if (take >= 0) {
        d = &entries_[take];
        last_ = take;
    } else {
        // 4. Every entry is held: an overflow entry.
        d = new DrivenEvDataElChain;
    }
    d->reset(srf);
    h.hold(d);
    return 0;
}

void AuxDrivenEval::remove(const Geom* obj)
{
    if (!obj)
        return;
    const int tag = obj->getDesc();
    if (tag != clMonoDrivenSrf && tag != clBiDrivenSrf)
        return;
    const ParamSrf* key = ParamSrf::cast(obj);
    for (DrivenEvData& e : entries_) {
        if (e.surface == key) {
            e.surface = nullptr;
            break;
        }
    }
    // Overflow entries of the surface live on for their holders, but no
    // later surface at the same address may find them.
    for (DrivenEvDataElChain* c = DrivenEvDataElChain::head(); c; c = c->next)
        if (c->surface == key)
            c->surface = nullptr;
}

AuxDrivenEval& AuxDrivenEval::instance()
{
    static AuxDrivenEval cache;
    return cache;
}

// ---------------------------------------------------------------- control-point caches

template <int MAXARC, int STORAGE>
AuxNurbsEval<MAXARC, STORAGE>::AuxNurbsEval(AuxKind kind)
    : AuxStorage(kind), entries_(maxEntries)
{
}

template <int MAXARC, int STORAGE>
AuxNurbsEval<MAXARC, STORAGE>::~AuxNurbsEval() = default;

template <int MAXARC, int STORAGE>
int AuxNurbsEval<MAXARC, STORAGE>::lookUp(const Geom* key, int& i) const
{
    if (!key)
        return 0;
    for (int k = last_; k > last_ - maxEntries; --k) {
        if (entry(k).key == key) {
            i = entries_.circIndex(k);
            return 1;
        }
    }
    return 0;
}

template <int MAXARC, int STORAGE>
int AuxNurbsEval<MAXARC, STORAGE>::insert(const Geom* key, int cellSize)
{
    int i = -1;
    for (int k = 0; k < maxEntries; ++k) {
        if (!entry(k).key) {
            i = k;
            break;
        }
    }
    if (i < 0)
        i = entries_.circIndex(last_ + 1);
    last_ = i;
    NurbsEvEntry<MAXARC>& e = entry(i);
    e.clear();
    e.key = key;
    // A cell never exceeds the block, and the ring keeps at least one slot.
    e.cell = cellSize < 1 ? 1 : (cellSize > STORAGE ? STORAGE : cellSize);
    const int n = STORAGE / e.cell;
    e.spans.setDynSize(n < MAXARC ? n : MAXARC);
    return i;
}

template <int MAXARC, int STORAGE>
int AuxNurbsEval<MAXARC, STORAGE>::addArc(int i, int s)
{
    NurbsEvEntry<MAXARC>& e = entry(i);
    const int d = e.spans.dynSize();
    if (++e.last >= 2 * d)
        e.last = d;
    e.spans[e.spans.circIndex(e.last)] = s;
    if (e.spans.circIndex(e.last) == e.spans.circIndex(e.first)) {
        // The oldest span has just been overwritten.
        if (++e.first > d)
            e.first = 1;
    }
    return e.last;
}

template <int MAXARC, int STORAGE>
int AuxNurbsEval<MAXARC, STORAGE>::findArc(int i, int s, int& c) const
{
    const NurbsEvEntry<MAXARC>& e = entry(i);
    for (int k = e.last; k >= e.first; --k) {
        if (e.spans[e.spans.circIndex(k)] == s) {
            c = k;
            return 1;
        }
    }
    return 0;
}

template <int MAXARC, int STORAGE>
double* AuxNurbsEval<MAXARC, STORAGE>::arcStorage(int i, int c)
{
    const NurbsEvEntry<MAXARC>& e = entry(i);
    return block_ + entries_.circIndex(i) * STORAGE + e.cell * e.spans.circIndex(c);
}

template <int MAXARC, int STORAGE>
int AuxNurbsEval<MAXARC, STORAGE>::invariant() const
{
    for (int k = 0; k < maxEntries; ++k)
        if (entry(k).last < entry(k).first)
            return 0;
    return 1;
}

template <int MAXARC, int STORAGE>
void AuxNurbsEval<MAXARC, STORAGE>::removeRecordOf(const Geom* obj, int objTag, int recTag)
{
    if (!obj || !obj->isDerivedFrom(static_cast<Classes>(objTag)))
        return;
    // The data record is among the objects the curve or surface shares.
    PList<What*> shared;
    obj->getSharedObject(shared);
    for (int k = 0; k < shared.len; ++k) {
        const What* rec = shared[k];
        if (!rec || rec->getDesc() != recTag)
            continue;
        for (int j = 0; j < maxEntries; ++j) {
            if (static_cast<const What*>(entry(j).key) == rec) {
                entry(j).clear();
                entry(j).cell = 1;
            }
        }
    }
}

template <int MAXARC, int STORAGE>
void AuxNurbsEval<MAXARC, STORAGE>::printLayout(std::ostream& os, const char* entries, const char* arcs,
                                                const char* store, const char* last) const
{
    AuxStorage::print(os);
    os << entries << " = " << maxEntries << "\n";
    os << arcs << " = " << MAXARC << "\n";
    os << store << " = " << STORAGE << "\n";
    entries_.print(os);
    os << last << " = " << last_ << "\n";
    os << "\n";
}

template class AuxNurbsEval<64, 700>;
template class AuxNurbsEval<32, 700>;
template class AuxNurbsEval<128, 5000>;

AuxCvNurbsEval::AuxCvNurbsEval() : AuxNurbsEval(auxCvNurbsEval) {}
int AuxCvNurbsEval::insert(const CPntCvDat3d* rec) { return insert(rec, cellSize(rec->deg, rec->w != nullptr)); }
void AuxCvNurbsEval::remove(const Geom* obj) { removeRecordOf(obj, clCPntCv3d, clCPntCvDat3d); }
void AuxCvNurbsEval::print(std::ostream& os) const { printLayout(os, "maxCv", "maxArc", "cvStorage", "lastCv"); }

AuxCv2dNurbsEval::AuxCv2dNurbsEval() : AuxNurbsEval(auxCv2dNurbsEval) {}
int AuxCv2dNurbsEval::insert(const CPntCvDat2d* rec) { return insert(rec, cellSize(rec->deg, rec->w != nullptr)); }
void AuxCv2dNurbsEval::remove(const Geom* obj) { removeRecordOf(obj, clCPntCv2d, clCPntCvDat2d); }
void AuxCv2dNurbsEval::print(std::ostream& os) const { printLayout(os, "maxCv", "maxArc", "cvStorage", "lastCv"); }

AuxSrfNurbsEval::AuxSrfNurbsEval() : AuxNurbsEval(auxSrfNurbsEval) {}
void AuxSrfNurbsEval::remove(const Geom* obj) { removeRecordOf(obj, clCPntSrf, clCPntSrfDat); }
void AuxSrfNurbsEval::print(std::ostream& os) const
{
    printLayout(os, "maxSrf", "maxPatch", "srfStorage", "lastSrf");
}

// ---------------------------------------------------------------- instances

AuxCvNurbsEval& AuxCvNurbsEval::instance()
{
    static AuxCvNurbsEval cache;
    return cache;
}

AuxCv2dNurbsEval& AuxCv2dNurbsEval::instance()
{
    static AuxCv2dNurbsEval cache;
    return cache;
}

AuxSrfNurbsEval& AuxSrfNurbsEval::instance()
{
    static AuxSrfNurbsEval cache;
    return cache;
}

namespace {

// The caches exist from the library's static initialisation on, so that
// gkInit finds them announced.
struct MakeCaches {
    MakeCaches()
    {
        AuxCvNurbsEval::instance();
        AuxCv2dNurbsEval::instance();
        AuxSrfNurbsEval::instance();
        AuxCoonsEval::instance();
        AuxDrivenEval::instance();
    }
} makeCaches;

} // namespace
