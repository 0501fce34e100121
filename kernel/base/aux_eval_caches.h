// The process-wide evaluation caches of Coons and driven surfaces. Each
// keeps the costly set-up work of recent evaluations (the corner data of a
// Coons patch, the frames of a driven surface) in a small ring of entries
// reused in turn; the caches of control-point curves and surfaces are in
// kernel/nurbs/nurbs_cache.h. All are auxiliary storages: when an
// object is destroyed or changes shape, AuxStorage_removeAll makes every
// cache forget it. There is one instance of each, made when the library
// loads and registered by gkInit; the kernel runs on one thread, so the
// caches are plain global state.
#pragma once

#include <iosfwd>

#include "kernel/base/aux_storage.h"
#include "kernel/base/circ_array.h"
#include "kernel/base/driven_ev_data.h"
#include "kernel/base/vect3d.h"

class Geom;
class ParamSrf;

// ---------------------------------------------------------------- Coons

// One entry of the Coons cache: the corner data the patch evaluation fills
// and reads, then the owning Coons surface (null while free).
struct CoonsEvData {
    Vect3d v[40];
    const Geom* owner = nullptr;
};

class AuxCoonsEval : public AuxStorage {
public:
    static constexpr int maxEntries = 5;

    AuxCoonsEval();
    ~AuxCoonsEval() override;

    // 1 with the logical index of srf's entry, searching from the entry
    // filled last backwards over the five entries.
    int lookUp(const Geom* srf, int& i) const;
    // The first free entry (logical order 0..4), else the entry after the one
    // filled last, now owned by srf; answers its logical index. The caller
    // refills the contents.
    int insert(const Geom* srf);
    // Frees the first entry owned by obj when obj is a Coons surface.
    void remove(const Geom* obj) override;

    CoonsEvData& entry(int i) { return entries_[entries_.circIndex(i)]; }
    const CoonsEvData& entry(int i) const { return entries_[entries_.circIndex(i)]; }

    static AuxCoonsEval& instance();

private:
    CircArray<CoonsEvData> entries_;
    int last_ = 0;
};

// ---------------------------------------------------------------- driven surfaces

// A counted hold on a driven-surface evaluation entry. Releasing (reset,
// destruction, or a new claim through the same handle) drops the hold; an
// overflow entry dies with its last hold.
class DrivenEvHandle {
public:
    DrivenEvHandle() = default;
    ~DrivenEvHandle() { reset(); }
    DrivenEvHandle(const DrivenEvHandle&) = delete;
    DrivenEvHandle& operator=(const DrivenEvHandle&) = delete;

    DrivenEvData* get() const { return data_; }
    DrivenEvData* operator->() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }
    void reset();

private:
    friend class AuxDrivenEval;
    // Takes one hold on d (after releasing the previous one).
    void hold(DrivenEvData* d);

    DrivenEvData* data_ = nullptr;
};

class AuxDrivenEval : public AuxStorage {
public:
    static constexpr int maxEntries = 16;

    AuxDrivenEval();
    ~AuxDrivenEval() override;

    // Gives h a hold on srf's entry: 1 when the entry existed (its frames are
    // valid), 0 when one was newly assigned to srf (frames to be computed).
    // Searches the regular entries backwards from the one taken last, then
    // the overflow list; otherwise takes, scanning forwards after the one
    // taken last, an entry that nobody holds: a free one, or else the first
    // idle one of another surface; when every entry is held, an overflow
    // entry is made. h's previous hold is released first.
    int claim(const ParamSrf* srf, DrivenEvHandle& h);
    // Frees the entries of obj when obj is a driven surface. An entry still
    // held keeps its data for its holders and is not reused before they let
    // it go.
    void remove(const Geom* obj) override;

    const DrivenEvData& entry(int i) const;
    int last() const { return last_; }

    static AuxDrivenEval& instance();

private:
    DrivenEvData entries_[maxEntries];
    int last_ = maxEntries - 1;
};
