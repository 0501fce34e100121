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
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/status.h"
#include "kernel/intersect/cc_pt.h"
#include "kernel/intersect/pt_uv.h"

class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class ParamSrf;

class CCInters2d {
public:
    // notout non-zero: only intersections inside both curves' intervals, and
    // the box pre-test applies; zero: the curves' extensions count too.
    CCInters2d(const ParamCv2d& c0, const ParamCv2d& c1, int notout);
    CCInters2d(const CCInters2d& o);
    CCInters2d& operator=(const CCInters2d& o);
    virtual ~CCInters2d() = default;
    virtual void print(std::ostream& os) const;

    // Runs once: 0 or the pair routine's status (10005 nothing found, also
    // when the box pre-test rejects the pair); 20021 when called again.
    Status calc();
    int numPts() const { return pints.length(); }
    // 20020 before calc, 20028 for an index out of range.
    Status getPt(int i, CC2Pt& out) const;
    // 20020 before calc; the records appended (append non-zero) or replacing
    // out.
    Status getPts(List<CC2Pt>& out, int append) const;

    // Fills the dispatch table (kernel start-up).
    static void initFunTab();
    // Kind of a curve for the table: 0 other, 1 Line2d, 2 Arc2d, 3 Ellipse2d
    // (exact classes).
    static int findIndex(const ParamCv2d& c);

    using PairFn = Status (CCInters2d::*)();

private:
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

    const ParamCv2d* cv[2];
    int notout;
    std::int16_t ci, cj;
    int unSet;
    List<CC2Pt> pints;

    static BiArray<PairFn> intFunTab;
};

class CCInters3d {
public:
    CCInters3d(const ParamCv3d& c0, const ParamCv3d& c1, int notout);
    CCInters3d(const CCInters3d& o);
    CCInters3d& operator=(const CCInters3d& o);
    virtual ~CCInters3d() = default;
    virtual void print(std::ostream& os) const;

    Status calc();
    int numPts() const { return pints.length(); }
    Status getPt(int i, CC3Pt& out) const;
    Status getPts(List<CC3Pt>& out, int append) const;

    static void initFunTab();
    // 0 other, 1 Line3d, 2 Arc3d.
    static int findIndex(const ParamCv3d& c);

    using PairFn = Status (CCInters3d::*)();

private:
    Status intGenGen();
    Status intGenLn();
    Status intLnLn();
    Status intLnArc();
    Status intArcArc();
    Status handleOverlap(int random);

    const ParamCv3d* cv[2];
    int notout;
    std::int16_t ci, cj;
    int unSet;
    List<CC3Pt> pints;

    static BiArray<PairFn> intFunTab;

    friend std::ostream& operator<<(std::ostream& os, const CCInters3d& c);
};

// The first lines of print, then "pints =" and "intFunTab =".
std::ostream& operator<<(std::ostream& os, const CCInters3d& c);

class CCIntersUV {
public:
    CCIntersUV(const ParamCvUV& c0, const ParamCvUV& c1, int notout);
    CCIntersUV(const CCIntersUV& o);
    CCIntersUV& operator=(const CCIntersUV& o);
    virtual ~CCIntersUV() = default;
    virtual void print(std::ostream& os) const;

    Status calc();
    int numPts() const { return pints.length(); }
    Status getPt(int i, CCUVPt& out) const;
    Status getPts(List<CCUVPt>& out, int append) const;

    static void initFunTab();
    // 0 a 2D curve of another class, 1 a domain side or a Line2d, 2 an Arc2d.
    static int findIndex(const ParamCvUV& c);

    using PairFn = Status (CCIntersUV::*)();

private:
    Status intGenGen();
    Status intGenLn();
    Status intLnLn();
    Status intLnArc();
    Status handleOverlap(int random);

    const ParamCvUV* cv[2];
    int notout;
    std::int16_t ci, cj;
    int unSet;
    List<CCUVPt> pints;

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
