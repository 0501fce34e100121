// Closed chains of curves that bound a region: Loop2d in the plane and
// LoopUV in a surface's parameter plane (the trimming loops of a trimmed
// domain). A loop's curves are fixed by its constructor (or set): the typed
// growing operations of a chain do nothing on a loop.
#pragma once

#include <cstdint>

#include "kernel/curves/chain.h"

class ParamCv2d;
class ParamCvUV;
class LoopUV;

// An answer that may stay undecided.
enum Fuzzy : std::int32_t { fzFalse = 0, fzTrue = 1, fzUndecided = 2 };

class Loop2d : public Chain2d {
    GK_CLASS_IDENTITY(Loop2d, Chain2d, clLoop2d)

public:
    // Shares the curves (one use each).
    explicit Loop2d(const PList<ParamCv2d*>& cvs);
    // A non-zero mode shares the curves, mode 0 holds their clones.
    Loop2d(const Loop2d& o, int mode);
    // The 2D curves of the UV loop's curves (made along the domain sides
    // where a curve has none).
    explicit Loop2d(const LoopUV& uv);
    Loop2d(Loader* l, Status& st);
    Status operator()(Loader* l) { return Chain2d::operator()(l); }

    // The chain's invariant, geometrically closed, and a box.
    int invariant() const override;
    // Header (id and tag 21) when asked, then the chain's list record.
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    // Closed by construction.
    int isClosed() const override { return 1; }

    // Orientation: 1 counter-clockwise, 0 clockwise, 2 undecided (a loop too
    // small for its errors, or two curves that give no answer).
    Fuzzy ccw() const;

protected:
    Loop2d() = default;

private:
    void append(const ParamCv2d*) override {}
};

class LoopUV : public ChainUV {
    GK_CLASS_IDENTITY(LoopUV, ChainUV, clLoopUV)

public:
    // Shares the curves (one use each).
    explicit LoopUV(const PList<ParamCvUV*>& cvs);
    // Mode 1 shares the curves, other modes clone them.
    LoopUV(const LoopUV& o, int mode);
    LoopUV(Loader* l, Status& st) : ChainUV(l, st) {}
    LoopUV& operator=(const LoopUV& o)
    {
        ChainUV::operator=(o);
        return *this;
    }

    // At least one curve, the chain's invariant, closed, and a box that
    // meets the surface's domain.
    int invariant() const override;
    // Header (id and tag 62) when asked, then the chain's body.
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    // Orientation of the loop's 2D curves (Loop2d::ccw).
    Fuzzy ccw() const;

private:
    void append(const ParamCvUV*) override {}
    void insertFirst(const ParamCvUV*) override {}
    void insert(int, const ParamCvUV*) override {}
    void swtch() override {}
};

// A new loop of new UV curves (clone mode 1) sharing the source's 2D curves
// and surface; the caller owns it.
LoopUV* cloneSemiSharing(const LoopUV& loop);
