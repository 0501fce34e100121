// Layer intersect: curve/curve, curve/surface and surface/surface intersection.
// Curve/curve intersection in the plane (CCInters2d), in space (CCInters3d)
// and in a surface's parameter plane (CCIntersUV). A caller builds an
// intersector from the two curves (held by reference, not owned) and a flag,
// calls calc once, then reads the result records by index or as a list.
// calc picks a pair routine from a static table indexed by the exact kinds of
// the two curves; the table is filled once by the kernel's start-up.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class ParamSrf;

// The part the three intersectors share: the two curves (held, not owned),
// the bounded flag, the order of the pair routine's operands, the result
// records and the reading of them. Self is the intersector; it owns the
// dispatch table, findIndex and initFunTab.
template <class Self, class Cv, class Rec>
class CCIntersBase {
public:
    int numPts() const { return pints.length(); }
    // 20020 before calc, 20028 for an index out of range.
    Status getPt(int i, Rec& out) const;
    // 20020 before calc; the records appended (append non-zero) or replacing
    // out.
    Status getPts(List<Rec>& out, int append) const;

protected:
    CCIntersBase(const Cv& c0, const Cv& c1, int n) : cv{&c0, &c1}, notout(n), ci(0), cj(1), unSet(1), pints(8) {}
    // The start of calc: 20021 when called again, 10005 when the bounded box
    // pre-test rejects the pair, else 0 (the search goes on).
    Status begin();
    // Orders the operands by their kinds and runs the pair routine of the
    // table.
    Status dispatch();
    // Keeps one record of a point found twice (overlap records untouched).
    void dropRepeatedPoints();
    // The frame's fields, one per line.
    void printFrame(std::ostream& os) const;
    // The frame, the records and the dispatch table.
    void printAll(std::ostream& os) const;

    const Cv* cv[2];
    int notout;
    std::int16_t ci, cj;
    int unSet;
    List<Rec> pints;
};

class CCInters2d : public CCIntersBase<CCInters2d, ParamCv2d, CC2Pt> {
public:
    // notout non-zero: only intersections inside both curves' intervals, and
    // the box pre-test applies; zero: the curves' extensions count too.
    CCInters2d(const ParamCv2d& c0, const ParamCv2d& c1, int notout) : CCIntersBase(c0, c1, notout) {}
    virtual ~CCInters2d() = default;
    virtual void print(std::ostream& os) const { printAll(os); }

    // Runs once: 0 or the pair routine's status (10005 nothing found, also
    // when the box pre-test rejects the pair); 20021 when called again.
    Status calc();

    // Fills the dispatch table (kernel start-up).
    static void initFunTab();
    // Kind of a curve for the table: 0 other, 1 Line2d, 2 Arc2d, 3 Ellipse2d
    // (exact classes).
    static int findIndex(const ParamCv2d& c);

    using PairFn = Status (CCInters2d::*)();

private:
    friend class CCIntersBase<CCInters2d, ParamCv2d, CC2Pt>;
    // Pair routines; cv[ci] is the lower kind, cv[cj] the other.
    Status intGenGen();
    Status intGenLn();
    Status intGenArc();
    Status intGenEll();
    Status intLnLn();
    Status intLnArc();
    Status intLnEll();
    Status intArcArc();
    Status intArcEll();
    Status intEllEll();
    // The overlap search on the two curves into the results.
    Status handleOverlap(int random);

    static BiArray<PairFn> intFunTab;
};

class CCInters3d : public CCIntersBase<CCInters3d, ParamCv3d, CC3Pt> {
public:
    CCInters3d(const ParamCv3d& c0, const ParamCv3d& c1, int notout) : CCIntersBase(c0, c1, notout) {}
    virtual ~CCInters3d() = default;
    virtual void print(std::ostream& os) const { printAll(os); }

    Status calc();

    static void initFunTab();
    // 0 other, 1 Line3d, 2 Arc3d.
    static int findIndex(const ParamCv3d& c);

    using PairFn = Status (CCInters3d::*)();

private:
    friend class CCIntersBase<CCInters3d, ParamCv3d, CC3Pt>;
    Status intGenGen();
    Status intGenLn();
    Status intLnLn();
    Status intLnArc();
    Status intArcArc();
    Status handleOverlap(int random);

    static BiArray<PairFn> intFunTab;

    friend std::ostream& operator<<(std::ostream& os, const CCInters3d& c);
};

// The first lines of print, then "pints =" and "intFunTab =".
std::ostream& operator<<(std::ostream& os, const CCInters3d& c);

class CCIntersUV : public CCIntersBase<CCIntersUV, ParamCvUV, CCUVPt> {
public:
    CCIntersUV(const ParamCvUV& c0, const ParamCvUV& c1, int notout) : CCIntersBase(c0, c1, notout) {}
    virtual ~CCIntersUV() = default;
    virtual void print(std::ostream& os) const { printAll(os); }

    Status calc();

    static void initFunTab();
    // 0 a 2D curve of another class, 1 a domain side or a Line2d, 2 an Arc2d.
    static int findIndex(const ParamCvUV& c);

    using PairFn = Status (CCIntersUV::*)();

private:
    friend class CCIntersBase<CCIntersUV, ParamCvUV, CCUVPt>;
    Status intGenGen();
    Status intGenLn();
    Status intLnLn();
    Status intLnArc();
    Status handleOverlap(int random);

    static BiArray<PairFn> intFunTab;
};

// The overlap search: appends a start (kind 2) and an end (kind 3) record for
// every stretch along which the two curves lie on each other, parameters in
// the order of cv. random set tests a stretch at three fixed pseudo-random
// points, zero only where two spans make a full turn. 0 when a stretch was
// recorded, else 10015 (single touching points may still be appended).
Status findOverlaps(const ParamCv2d* const cv[2], List<CC2Pt>& out, int random);
Status findOverlaps(const ParamCv3d* const cv[2], List<CC3Pt>& out, int random);
Status findOverlaps(const ParamCvUV* const cv[2], List<CCUVPt>& out, int random);

// Whether an intersection point p (parameter t on c1, u on c2) lies at an
// end of c1 (ends: c1's start and end points; p's error the tolerance): 0
// not at an end, 1 at an end, 2 near an end where the curves run nearly
// together and that end point lies on c2.
int cc_pt_on_end(const ParamCv3d& c1, const Pt3d* ends, const ParamCv3d& c2, double t, double u, const Pt3d& p);
