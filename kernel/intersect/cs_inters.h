// Curve/surface intersection: the intersection points of one space curve
// with one surface as CSIPt records in curve order, by an analytic method
// chosen from a table by the kinds of the operands, else by sampling and
// Newton refinement.
#pragma once

#include "core/containers/list.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/status.h"

class ParamCv3d;
class Arc3d;
class BlendSrf;
class ParamSrf;
class PlaneData;

class CSInters {
public:
    // endMode: 0 drop only points beyond the curve's ends, 1 and 2 also the
    // points at its ends. bndMode: 0 keep points inside or on the border of
    // the trimmed domain, 1 and 2 only those strictly inside. given: when
    // set, the one point to refine instead of searching.
    CSInters(const ParamCv3d& cv, const ParamSrf& srf, int endMode, int bndMode, const CSIPt* given);
    CSInters(const CSInters& o);
    CSInters& operator=(const CSInters& o);

    // Runs once: 0 with points, 10005 none, 20021 when run before.
    Status calc();
    int numIntPts() const { return ptsP.length(); }
    // 20020 before calc; else the results copied into (or appended to) out.
    Status getIntPts(List<CSIPt>& out, int append) const;
    // 20020 before calc, 20028 for an index out of range.
    Status getIntPt(int i, CSIPt& out) const;

    // Fills the dispatch table; run by gkInit.
    static void initFunTab();

    using Method = Status (CSInters::*)();
    // The table entry for (curve row, surface column); for tests.
    static Method tabEntry(int row, int col) { return intFunTab[row][col]; }
    int cvTabInd() const { return findCvIndex(); }
    int srfTabInd() const { return findSrfIndex(); }
    // The method names of the table, for tests and tracing.
    static const char* methodName(Method m);

    Status intGenGen();
    Status intGenPln();
    Status intLnPln();
    Status intLnCyl();
    Status intLnRev();
    Status intLnBle();
    Status intConPln();
    Status intConCyl();

private:
    int findCvIndex() const;
    int findSrfIndex() const;
    // Keeps p (appending it in curve order) when the end and boundary modes
    // accept it; its UV must be set.
    bool keep(const CSIPt& p);
    bool acceptT(double t) const;
    bool acceptUV(const PtUV& uv) const;
    void sortByT();
    // The curve against the plane of a planar surface through its plane
    // section.
    Status planeSection(const PlaneData& pl);
    // gkCSITrim on the piece [a, b] of the curve, appending to the results.
    Status gkCSITrimPiece(double a, double b);

    const ParamCv3d* cvP;
    const ParamSrf* srfP;
    const CSIPt* givenP;
    int endModeP;
    int bndModeP;
    int pendingP = 1;
    List<CSIPt> ptsP{8};

    static Method intFunTab[3][5];
};

// The pieces of a curve lying on the surface that are inside its trimmed
// domain, as pairs of points of kinds 2 and 3, copied into out (appended
// when append is set). bndMode non-zero leaves out the pieces running along
// the border. 0 with pieces, 10005 with none.
Status gkCSITrim(const ParamCv3d& cv, const ParamSrf& srf, int bndMode, List<CSIPt>& out, int append);

// An intersection record with the curve it lies on and a caller's tag.
struct CSIPtPlus {
    CSIPt pt;
    const ParamCv3d* cv = nullptr;
    short tag = 0;
};

// The intersection points of the curve with the surface (both modes 0, no
// given point): appended with the curve and tag, or as their 3D points. The
// intersector's failure, or 10005 with no point.
Status gkIntCvSrf(const ParamCv3d* cv, const ParamSrf* srf, List<CSIPtPlus>& out, short tag);
Status gkIntCvSrf(const ParamCv3d& cv, const ParamSrf& srf, List<Pt3d>& out);

// Registers the projection onto surfaces of revolution reduced to the
// generating curve; run with the intersector's table.
void revProjRegister();

// A revolved blend seen as a surface of revolution: the smaller circular
// spring gives the axis (its centre and normal) and the angle scale delta
// (its parameter length); the profile is the blend's iso curve at v = 0;
// [th0, th1] the angles of the blend's v range. The curves are held for the
// object's life.
struct BlendRevData {
    explicit BlendRevData(const BlendSrf& b);
    ~BlendRevData();
    BlendRevData(const BlendRevData&) = delete;
    BlendRevData& operator=(const BlendRevData&) = delete;
    bool ok() const { return arc && prof; }

    ParamCv3d* s1 = nullptr;
    ParamCv3d* s2 = nullptr;
    ParamCv3d* prof = nullptr;
    const Arc3d* arc = nullptr;
    double delta = 1.0;
    double th0 = 0.0;
    double th1 = 0.0;
};
