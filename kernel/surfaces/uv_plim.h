// The trimmed domain of a surface: a list of closed UV loops in the
// surface's parameter plane, loop 0 the counter-clockwise outer border and
// every further loop a hole. Loops are shared by use count.
#pragma once

#include "kernel/uv/geo_list_uv.h"
#include "kernel/curves/loop.h"

class PtUV;
struct UVInData;

class UVPlim : public GeoListUV {
    GK_CLASS_IDENTITY(UVPlim, GeoListUV, clUVPlim)

public:
    // An empty domain.
    UVPlim() = default;
    // Shares the loops in order (first the outer border).
    explicit UVPlim(const PList<LoopUV*>& loops)
    {
        for (int i = 0; i < loops.length(); ++i) GeoListUV::append(loops[i]);
    }
    // A domain of one border loop (one use of it).
    explicit UVPlim(const LoopUV* border);
    // Copies the box; mode 1 shares the loops, another mode clones them (the
    // mode passes down to the curves).
    UVPlim(const UVPlim& o, int mode) : GeoListUV(o, mode) {}
    UVPlim(const UVPlim& o) : GeoListUV(o, 1) {}
    UVPlim(Loader* l, Status& st) : GeoListUV(l, st) {}
    UVPlim& operator=(const UVPlim& o)
    {
        GeoListUV::operator=(o);
        return *this;
    }

    // The list's invariant, every element a loop, loop 0 counter-clockwise
    // and no hole counter-clockwise.
    int invariant() const override;
    // Header (id and tag 34) when asked, then the list's body.
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    // Loop i (no bounds check); null when the element is not a loop.
    const LoopUV* operator[](int i) const { return LoopUV::cast(GeoListUV::operator[](i)); }

    virtual void append(const LoopUV* loop) { GeoListUV::append(const_cast<LoopUV*>(loop)); }
    virtual void insert(int pos, const LoopUV* loop) { GeoListUV::insert(pos, const_cast<LoopUV*>(loop)); }
    using GeoListUV::append;
    using GeoListUV::insert;

    // 1 when loop 0 has exactly four curves and none carries a 2D curve of
    // its own (the border is still the domain rectangle).
    int borderUnchanged() const;
    // Classifies a UV point: outside (reason 1) beyond the border's box, on
    // the border of the rectangle or of a loop (with the loop and curve),
    // inside a hole (reason 2 with the hole), else inside. The failure of a
    // loop test is answered.
    Status testIn(const PtUV& p, UVInData& d) const;
    // Remaps every loop after the surface was reversed in v (flag set) or in
    // u, from the old domain box to the new one. Answers 0.
    Status reverseUOrV(const Box2d& newDom, const Box2d& oldDom, int flag);
    // Remaps every loop after the surface's u and v were exchanged. Answers 0.
    Status exchangeUV(const Box2d& unused);

private:
    // Closed: the outer border stays first and holes are added behind it.
    virtual void insertFirst(const LoopUV*) {}
    void swtch() override {}
    // Remaps the loops: curves copied from the last to the first; a 2D curve
    // translated by -from, mirrored, translated by to and reversed; a side
    // renumbered.
    void remapLoops(const Vect2d& from, const AppVers2d& mirror, const Vect2d& to, const int sideMap[4]);
};

// A new domain whose loops and UV curves are new but share the 2D curves
// and the surface with plim's; null when plim has no loops.
UVPlim* cloneSemiSharing(const UVPlim& plim);
