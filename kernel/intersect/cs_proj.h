// Projection of a 3D curve onto a surface: orthogonally (foot points) or
// along a direction. The image is a set of paths, each a list of curve/
// surface points in increasing curve parameter, one connected piece of the
// image inside the surface's trimmed domain. A projector is built, calc is
// run once, and the paths and their fitted curves are read afterwards.
#pragma once

#include <cstdint>

#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/status.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "platform/com/com_types.h"

class ParamCv3d;
class ParamCvUV;
class ParamSrf;
class Box2d;

// 0 project; 1 the whole curve lies on the surface; 2 the curve lies on the
// surface in part; 3 through (the surface against the sweep of the curve
// along the direction).
enum CSPrOn : std::int32_t { cspProject = 0, cspOnWhole = 1, cspOnPart = 2, cspThrough = 3 };

// Continuity checking of the generic projection: non-zero inserts the
// surface's and the curve's discontinuities into the paths.
using ContCheckMode = std::int32_t;

// The objects made by calc, owned by the projector.
struct CSProjResults {
    ParamCv3d* projCurve = nullptr;
};

class CSProj {
public:
    CSProj(const ParamCv3d& curve, const ParamSrf& surface, Vers3d* direction, CSPrOn onMode, int splitAtSeam,
           int excludeBoundary, double tol, const List<Pt2d>* endUVs, int keepParam, ContCheckMode contCheck);
    CSProj(const CSProj&) = delete;
    CSProj& operator=(const CSProj&) = delete;
    ~CSProj();

    void set(const ParamCv3d& curve, const ParamSrf& surface, Vers3d* direction, CSPrOn onMode, int splitAtSeam,
             int excludeBoundary, double tol, const List<Pt2d>* endUVs, int keepParam, ContCheckMode contCheck);

    // 0; 20021 on a second run; 20032 "on" mode with disjoint boxes (the
    // projector may run again); 10001 mode 3 without a direction; 9000
    // nothing found; the routines' own failures.
    Status calc();
    int numPaths() const;
    // 20020 before calc, 20027 for an index outside the paths.
    Status getPath(int i, List<CSIPt>& out, int append);
    // The curves of path i (either output may be null); 20020 before calc.
    Status getPathCvs(int i, ParamCv3d** cv3d, ParamCvUV** cvUV, bool highQuality);

    static void forceThruMode(int f) { forceThru = f; }
    static int forceThruSet() { return forceThru; }
    static void initFunTab();

    // The kinds the tables are indexed by.
    int findCvIndex() const;
    int findSrfIndex() const;

    // The tangent of the image at path point p, oriented by its neighbour q
    // and sense (+1 first point, -1 last point). 0; 4 an evaluation failed;
    // 1 the UV decomposition failed.
    short tgVers(double sense, CSIPt& p, const CSIPt& q, Vect3d& tan3d, Vect2d* tanUV) const;
    // Repairs the free coordinate of the first and last point of path i
    // where they lie on a collapsed side of the domain.
    void adjustPath(int i);
    // Refines path i until its chords follow the image within tol.
    void rafPath(int i);

    using ProjFn = Status (CSProj::*)();
    using CvsFn = Status (CSProj::*)(int, ParamCv3d**, ParamCvUV**);

    // The outside curve builder's class; the test fake registers itself
    // under it.
    static const GUID& curveBuilderClsid();

private:
    friend struct CSProjTestAccess;

    void reset();
    void clearResults();

    Status projGenGen();
    Status projLnPln();
    Status projConPln();
    Status projLnCyl();
    Status projArcCyl();
    Status projCOSGen();
    Status projCPntPln();
    Status cvsCPntPln(int i, ParamCv3d** cv3d, ParamCvUV** cvUV);
    Status cvsLnPln(int i, ParamCv3d** cv3d, ParamCvUV** cvUV);
    Status cvsConPln(int i, ParamCv3d** cv3d, ParamCvUV** cvUV);
    Status cvsLnCyl(int i, ParamCv3d** cv3d, ParamCvUV** cvUV);
    Status cvsArcCyl(int i, ParamCv3d** cv3d, ParamCvUV** cvUV);
    Status cvsCOSGen(int i, ParamCv3d** cv3d, ParamCvUV** cvUV);
    // The paths of the exact image projCurve: one per piece inside the
    // trimmed domain, each of its two ends (t on projCurve).
    Status cstStuff();
    // The larger of the curve's and the surface's error.
    double exactTol() const;
    void setProjCurve(ParamCv3d* c);
    // The path point at a parameter point of a plane.
    CSIPt planePoint(const PtUV& uv, double t, double err) const;
    // A copy of projCurve trimmed to path i (handed out when cv3d is given).
    Status cvsExactCopy(int i, ParamCv3d** cv3d, ParamCv3d*& c);
    // The UV curve of an exact image c of path i.
    Status cvsUVOfExact(int i, const ParamCv3d& c, ParamCvUV** cvUV);
    Status cvsGenGen(int i, ParamCv3d** cv3d, ParamCvUV** cvUV);
    Status cvsHQCOS(int i, ParamCv3d** cv3d, ParamCvUV** cvUV);

    // Projects the curve point at t (guess may be null).
    Status projAt(double t, const PtUV* guess, CSIPt& out) const;
    // 0 inside or on the border, 2 outside; a failed test counts as outside.
    int classify(const CSIPt& p) const;
    // The point between a (inside) and b (not) where the image leaves the
    // domain: bisection on the curve parameter.
    Status borderPoint(const CSIPt& in, const CSIPt& out, CSIPt& border) const;
    Status raf2(const Box2d& dom, const CSIPt& a, const CSIPt& b, CSIPt& m) const;
    // Moves a path end onto the nearer of the given end parameter points.
    void snapPathEnd(CSIPt& p) const;
    // The image point where the path from a to b crosses the seam in u (0)
    // or v (1), on a's side.
    Status seamCrossing(const CSIPt& a, const CSIPt& b, int coord, CSIPt& out) const;
    // Marks and inserts the points of path i where it crosses the surface's
    // discontinuities and the curve's sharp points.
    void insertDiscPts(int i);
    // The image point between a and b whose u (0), v (1) or curve
    // parameter (2) is c.
    Status coordCrossing(const CSIPt& a, const CSIPt& b, int coord, double c, CSIPt& out) const;

    const ParamCv3d* curve;
    const ParamSrf* surface;
    double tol;
    CSPrOn onMode;
    int excludeBoundary;
    int splitAtSeam;
    int keepParam;
    Vers3d* direction;
    const List<Pt2d>* endUVs;
    ContCheckMode contCheck;
    bool highQuality = false;
    // Set while cstStuff marches the exact image: its paths keep their
    // sample points unrefined.
    bool noRefine = false;
    int needCalc = 1;
    CSProjResults* results;
    List<double> uDisc{8}, vDisc{8};
    List<double> cvSharp{8};
    List<List<CSIPt>> paths{8};

    static int forceThru;
    static BiArray<ProjFn> projFunTab;
    static BiArray<CvsFn> cvsFunTab;
};

// The image of the curve tangent d1 projected along dir onto the tangent
// plane with that normal, pointing the way the curve runs.
Vect3d projTangentAlong(const Vect3d& d1, const Vers3d& dir, const Vect3d& normal);

// The velocity of the orthogonal foot point S(u, v) of the moving curve
// point C(t): 0, or 20013 when the 2x2 system is singular.
Status footPtVelocity(const Pt3d& C, const Vect3d& dC, const Pt3d& S, const Vect3d& su, const Vect3d& sv,
                      const Vect3d& suu, const Vect3d& svv, const Vect3d& suv, Vect2d& uvVel, Vect3d* vel3d);
