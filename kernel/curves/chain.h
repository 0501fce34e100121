// Chains of planar and parameter-plane curves: ordered curves, each ending
// where the next begins. Every curve is shared by use count (one use held
// by the chain); a chain never clones its curves unless asked to copy them.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/geo_struct.h"
#include "kernel/uv/geo_list_uv.h"

class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class Pt2d;
class PtUV;

class Chain2d : public GeoList2d {
    GK_CLASS_IDENTITY(Chain2d, GeoList2d, clChain2d)

public:
    // Starts with an empty box and appends each curve in order (one use
    // each); joints are not checked.
    explicit Chain2d(const PList<ParamCv2d*>& cvs);
    // The list's copy: a non-zero mode shares the curves, mode 0 holds
    // their clones.
    Chain2d(const Chain2d& o, int mode) : GeoList2d(o, mode) {}
    // The list's reading; the curves are bound in the reference pass.
    Chain2d(Loader* l, Status& st) : GeoList2d(l, st) {}

    // At least one curve, every element a planar parametric curve and the
    // curves chained end to start within the larger point error.
    int invariant() const override;
    // Header (id and tag 8) when asked, then the list's record: the
    // structure part (box flag and box), the count and the curve ids.
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;
    // The curves' move; the box is rebuilt from the moved curves.
    void move(const Mot2d& m) override;
    // The curves' translation; the box follows.
    void transl(const Vect2d& v) override;

    // The list's append (one use of the curve), then the box grows by the
    // curve's box.
    virtual void append(const ParamCv2d* c);
    // Reverses every curve, then the order.
    virtual void reverse();
    // More than one curve: the outer ends closer than the larger of their
    // errors; one curve: its closed flag.
    virtual int isClosed() const;

    // Curve i (no bounds check); null when the element is not a planar curve.
    ParamCv2d* operator[](int i) const;
    // The chain's box; the empty box when the chain has none.
    Box2d bBox() const { return hasBBox() ? GeoStruct2d::bBox() : Box2d(); }
    using GeoStruct2d::bBox;
    // A new list of the curves in order; the caller owns the list only.
    PList<ParamCv2d*>* getCurves() const;

protected:
    Chain2d() = default;

private:
    void swtch() override {}
};

class ChainUV : public GeoListUV {
    GK_CLASS_IDENTITY(ChainUV, GeoListUV, clChainUV)

public:
    // Shares the curves in order (one use each).
    explicit ChainUV(const PList<ParamCvUV*>& cvs);
    // Mode 1 shares the curves, other modes clone them.
    ChainUV(const ChainUV& o, int mode) : GeoListUV(o, mode) {}
    ChainUV(const ChainUV& o) : GeoListUV(o, 1) {}
    ChainUV(Loader* l, Status& st) : GeoListUV(l, st) {}
    ChainUV& operator=(const ChainUV& o)
    {
        GeoListUV::operator=(o);
        return *this;
    }

    // The list's invariant, at least one curve, every element a UV curve and
    // the curves chained end to start.
    int invariant() const override;
    // Header (id and tag 61) when asked, then the list's body.
    Status store(Saver* s, int header) const override;
    What* clone(int mode) const override;

    // The list's append of a curve.
    virtual void append(const ParamCvUV* c);
    // The list's insert at 0.
    virtual void insertFirst(const ParamCvUV* c);
    // Reverses every curve, then the order of the curves.
    virtual void reverse();
    // More than one curve: the outer ends coincide; one curve: its closed
    // or degenerate flag.
    virtual int isClosed() const;

    // Curve i (no bounds check); null when the element is not a UV curve.
    ParamCvUV* operator[](int i) const;
    // The last curve.
    ParamCvUV* operator[](ListPos) const { return (*this)[length() - 1]; }
    // Releases the old curves and shares the new ones.
    void set(const PList<ParamCvUV*>& cvs);
    // A new list of the curves in order; the caller owns the list only.
    PList<ParamCvUV*>* getCurves() const;

    using GeoListUV::append;
    using GeoListUV::insert;
    using GeoListUV::insertFirst;

protected:
    ChainUV() = default;

private:
    virtual void insert(int, const ParamCvUV*) {}
    void swtch() override {}
};

// The start of the first curve and the end of the last (the chain must not
// be empty). Always 0.
Status get1stEnd(const ChainUV& c, PtUV& p);
Status get2ndEnd(const ChainUV& c, PtUV& p);
Status getEnds(const ChainUV& c, PtUV& start, PtUV& end);
Status getEndCvs(const ChainUV& c, ParamCvUV*& first, ParamCvUV*& last);
Status get1stEndCv(const ChainUV& c, ParamCvUV*& first);
Status get2ndEndCv(const ChainUV& c, ParamCvUV*& last);

// Sorting an unordered set of curves into chains joined end to end. One new
// list per chain is appended to chains (the caller's, the curves are not
// copied). Closed flags (1 closed, 0 open) and orientation lists (one per
// chain, 1 for a curve used reversed) are appended when asked; without
// orientation lists a curve that must run the other way is reversed in
// place. The closed test of UV chains with boundary 0 never joins ends that
// lie on the border of the surface's domain. Always 0.
Status gkFindChains(PList<ParamCv2d*>& cvs, PList<PList<ParamCv2d*>*>& chains);
Status gkFindChains(PList<ParamCv2d*>& cvs, PList<PList<ParamCv2d*>*>& chains, List<int>& closed);
Status gkFindChains(PList<ParamCv2d*>& cvs, PList<PList<ParamCv2d*>*>& chains, PList<List<int>*>& orient);
Status gkFindChains(PList<ParamCv3d*>& cvs, PList<PList<ParamCv3d*>*>& chains);
Status gkFindChains(PList<ParamCv3d*>& cvs, PList<PList<ParamCv3d*>*>& chains, PList<List<int>*>& orient);
Status gkFindChains(PList<ParamCv3d*>& cvs, PList<PList<ParamCv3d*>*>& chains, List<int>& closed,
                    PList<List<int>*>& orient);
// Constant curves: always with orientation lists, never reversed.
Status gkFindChains(PArray<const ParamCv3d*>& cvs, PList<PList<ParamCv3d*>*>& chains, List<int>& closed,
                    PList<List<int>*>& orient);
Status gkFindChains(PList<ParamCvUV*>& cvs, PList<PList<ParamCvUV*>*>& chains);
Status gkFindChains(PList<ParamCvUV*>& cvs, PList<PList<ParamCvUV*>*>& chains, List<int>& closed, int boundary);
Status gkFindChains(PList<ParamCvUV*>& cvs, PList<PList<ParamCvUV*>*>& chains, PList<List<int>*>& orient);

// 1 when each curve starts where the previous one ends (one curve: 1; an
// empty list: 0).
int isChained(const PList<ParamCv2d*>& cvs);
int isChained(const PList<ParamCv3d*>& cvs);
int isChained(const PList<ParamCvUV*>& cvs);
// More than one curve: the first start meets the last end; one curve: its
// closed flag; an empty list: 0.
int isClosed(const PList<ParamCv2d*>& cvs);
int isClosed(const PList<ParamCv3d*>& cvs);
int isClosed(const PList<ParamCvUV*>& cvs);
