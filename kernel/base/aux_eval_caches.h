// The process-wide evaluation caches of curves and surfaces. Each keeps the
// costly set-up work of recent evaluations (the coefficients of knot spans,
// the corner data of a Coons patch, the frames of a driven surface) in a
// small ring of entries reused in turn. All are auxiliary storages: when an
// object is destroyed or changes shape, AuxStorage_removeAll makes every
// cache forget it. There is one instance of each, made when the library
// loads and registered by gkInit; the kernel runs on one thread, so the
// caches are plain global state.
#pragma once

#include <iosfwd>

#include "kernel/base/aux_storage.h"
#include "kernel/base/circ_array.h"
#include "kernel/base/vect3d.h"
#include "kernel/derived/driven_ev_data.h"

class CPntCvDat2d;
class CPntCvDat3d;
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

// ---------------------------------------------------------------- control-point curves and surfaces

// One entry of a control-point cache: the key record, the ring of the span
// (patch) indices held and the counters of its newest and oldest slot.
template <int MAXARC>
struct NurbsEvEntry {
    NurbsEvEntry() : spans(MAXARC) { clear(); }
    void clear()
    {
        key = nullptr;
        last = 0;
        first = 0;
        spans.setDynSize(MAXARC);
        spans[0] = -1;
    }
    const Geom* key;
    DynCircArray<int> spans;
    int last;
    int first;
    int cell = 1; // doubles per span cell
};

// The layout shared by the three control-point caches: five entries, each
// with its own block of STORAGE doubles divided into equal cells, one per
// held span. The sixth key replaces the entry after the one filled last
// (ring order, not least recently used).
template <int MAXARC, int STORAGE>
class AuxNurbsEval : public AuxStorage {
public:
    static constexpr int maxEntries = 5;
    static constexpr int maxArc = MAXARC;
    static constexpr int storage = STORAGE;

    // 1 with the logical index of key's entry, searching from the entry
    // filled last backwards over the five entries.
    int lookUp(const Geom* key, int& i) const;
    // Gives an entry to key (first free one, else the one after the entry
    // filled last) with cells of cellSize doubles: min(STORAGE / cellSize,
    // MAXARC) span slots. Answers its logical index.
    int insert(const Geom* key, int cellSize);
    // Records span s as the newest of entry i, dropping the oldest when the
    // ring is full; answers the new slot counter.
    int addArc(int i, int s);
    // 1 with the counter c of the newest slot of entry i holding span s.
    int findArc(int i, int s, int& c) const;
    // The cell of slot counter c in entry i's block.
    double* arcStorage(int i, int c);

    // Every entry has last >= first.
    int invariant() const override;

    // The dynamic ring size of entry i (its span slot count).
    int slots(int i) const { return entry(i).spans.dynSize(); }
    int entryCell(int i) const { return entry(i).cell; }
    const Geom* key(int i) const { return entry(i).key; }
    int lastEntry() const { return last_; }

protected:
    AuxNurbsEval(AuxKind kind);
    ~AuxNurbsEval() override;
    // Frees the entry keyed by the record that obj (a control-point object
    // of class tag objTag) shares with tag recTag.
    void removeRecordOf(const Geom* obj, int objTag, int recTag);
    void printLayout(std::ostream& os, const char* entries, const char* arcs, const char* store,
                     const char* last) const;

private:
    NurbsEvEntry<MAXARC>& entry(int i) { return entries_[entries_.circIndex(i)]; }
    const NurbsEvEntry<MAXARC>& entry(int i) const { return entries_[entries_.circIndex(i)]; }

    CircArray<NurbsEvEntry<MAXARC>> entries_;
    int last_ = 0;
    double block_[maxEntries * STORAGE] = {};
};

// 3D control-point curves, keyed by the curve's data record.
class AuxCvNurbsEval : public AuxNurbsEval<64, 700> {
public:
    AuxCvNurbsEval();
    // Doubles per span cell of a curve of degree d.
    static int cellSize(int d, bool rational) { return (d + 1) * (rational ? 4 : 3); }
    using AuxNurbsEval::insert;
    // An entry for the record, with cells for its degree and weights.
    int insert(const CPntCvDat3d* rec);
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
    int insert(const CPntCvDat2d* rec);
    void remove(const Geom* obj) override;
    void print(std::ostream& os) const override;
    static AuxCv2dNurbsEval& instance();
};

// Control-point surfaces; the spans are patches.
class AuxSrfNurbsEval : public AuxNurbsEval<128, 5000> {
public:
    AuxSrfNurbsEval();
    static int cellSize(int du, int dv, bool rational) { return (du + 1) * (dv + 1) * (rational ? 4 : 3); }
    void remove(const Geom* obj) override;
    void print(std::ostream& os) const override;
    // The surface names of the shared operations.
    int addPatch(int i, int s) { return addArc(i, s); }
    int findPatch(int i, int s, int& c) const { return findArc(i, s, c); }
    double* patchStorage(int i, int c) { return arcStorage(i, c); }
    static AuxSrfNurbsEval& instance();
};
