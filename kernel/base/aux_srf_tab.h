// The surface sample-grid cache: the most recent grids of surface points
// sampled over a parameter box, so that algorithms that first sample a
// surface on a small grid (lengths, angles, starting points) reuse the work
// when the same surface and box come back. Sixteen entries reused in ring
// order; an auxiliary storage, so a deleted or changed surface is forgotten.
#pragma once

#include "containers/bi_array.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/box.h"
#include "kernel/base/circ_array.h"
#include "kernel/base/pt3d.h"

class What;

// One grid: rows along the second parameter, columns along the first.
struct SrfTab {
    BiArray<Pt3d> grid;
    Box2d box;
    const What* srf = nullptr; // null while the entry is free
};

class AuxSrfTab : public AuxStorage {
public:
    static constexpr int maxEntries = 16;

    AuxSrfTab();
    ~AuxSrfTab() override;

    // 1 with the logical index of a grid of srf over box (boxCompare equal)
    // with nu columns and nv rows; with allowLarger, a grid at least that
    // large will do (the smallest excess, the most recent on a tie). The
    // entries are visited from the one filled last backwards.
    int lookUp(const What* srf, const Box2d& box, int nu, int nv, int allowLarger, int& index) const;
    // Claims an entry for srf over box (the first free one in logical order,
    // else the one after the entry filled last) and answers its logical
    // index; the caller sizes and fills its grid.
    int insert(const What* srf, const Box2d& box);
    // Frees every entry of obj when obj is a parametric surface.
    void remove(const Geom* obj) override;

    SrfTab& entry(int i) { return tabs_[tabs_.circIndex(i)]; }
    const SrfTab& entry(int i) const { return tabs_[tabs_.circIndex(i)]; }
    int last() const { return last_; }

    static AuxSrfTab& instance();

private:
    CircArray<SrfTab> tabs_;
    int last_ = 0;
};
