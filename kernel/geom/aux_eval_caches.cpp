// The evaluation caches of Coons patches and driven surfaces.
#include "kernel/base/aux_eval_caches.h"

#include <ostream>

#include "containers/plist.h"
#include "kernel/base/classes.h"
#include "kernel/base/driven_ev_data.h"
#include "kernel/base/geom.h"
#include "kernel/geom/param_srf.h"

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

namespace {

// The caches exist from the library's static initialisation on, so that
// gkInit finds them announced.
struct MakeCaches {
    MakeCaches()
    {
        AuxCoonsEval::instance();
        AuxDrivenEval::instance();
    }
} makeCaches;

} // namespace
