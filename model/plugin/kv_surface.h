// The internal object of a surface entity: its kind, evaluation with
// parameters normalised to the unit square of its domain, edits that each
// make one undo step, its NURBS net and Bezier patches, and the creation of
// surfaces from curves.
#pragma once

#include "model/plugin/kv_geom_entity.h"

class ParamSrf;
class CPntSrf;

// Surface property ids.
constexpr int kPropSrfRadius = 100129;
constexpr int kPropSrfOrigin = 100130;
constexpr int kPropSrfFirstDir = 100131;
constexpr int kPropSrfSecondDir = 100132;
constexpr int kPropSrfStartAngle = 100133;
constexpr int kPropSrfEndAngle = 100134;
constexpr int kPropSrfLength = 100135;
constexpr int kPropSrfNormal = 100136;
constexpr int kPropSrfWidth = 100137;
constexpr int kPropSrfHeight = 100138;

class KvSurface : public KvGeomEntity {
public:
    // ---- KvObj and KvEntity slots ----
    int isA(objType type, YrStatus* status) override;
    objType getDesc(YrStatus* status) override;
    double getDouble(int id, YrStatus* status) override;
    void setDouble(int id, double value, YrStatus* status) override;
    Gpoint getPoint(int id, YrStatus* status) override;
    void setPoint(int id, const Gpoint& value, YrStatus* status) override;
    Gvector getVector(int id, YrStatus* status) override;
    void setVector(int id, const Gvector& value, YrStatus* status) override;
    YrEntityP getEntity(int id, YrStatus* status) override;
    void setEntity(int id, YrEntityP value, YrStatus* status) override;
    KvObj* clone(YrDocument* target, YrStatus* status) override;
    void getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* status) override;
    void setMove(const Gmatrix& move, YrStatus* status) override;

    // ---- queries ----
    int getSurfaceType(YrStatus* status);
    bool isTrimmed(YrStatus* status);
    bool isClosedU(YrStatus* status);
    bool isClosedV(YrStatus* status);
    void evaluate(double u, double v, Gpoint* point, Gvector* du, Gvector* dv, Gvector* normal, YrStatus* status);
    Gvector getDerivativeU(double u, double v, int order, YrStatus* status);
    Gvector getDerivativeV(double u, double v, int order, YrStatus* status);
    bool isPlanar(Gpoint* origin, Gvector* normal, YrStatus* status);
    double getArea(YrStatus* status);
    double getPartialArea(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status);
    Gpoint getCentroid(YrStatus* status);
    int getBoundarySense(YrEntityP curve, YrStatus* status);
    void getEdgeUses(YrEntityP edge, YrArray<YrCurveP>& uses, YrArray<int>& senses, YrStatus* status);
    bool isDegenU0(YrStatus* status);
    bool isDegenV0(YrStatus* status);
    bool isDegenU1(YrStatus* status);
    bool isDegenV1(YrStatus* status);
    bool getAxis(Gvector* direction, YrStatus* status);
    void getCurvature(double u, double v, double& k1, Gvector* dir1, double& k2, Gvector* dir2, double* gaussian,
                      double& kU, double& kV, YrStatus* status);
    void projectPoint(double x, double y, double z, double error, Gpoint& foot, double& u, double& v,
                      int onSurfaceOnly, YrStatus* status);
    void projectPointAlong(double x, double y, double z, double error, double dx, double dy, double dz,
                           Gpoint& foot, double& u, double& v, int onSurfaceOnly, YrStatus* status);
    void getCornerPoints(YrArray<Gpoint>& points, YrStatus* status);
    void getLoops(YrArray<int>& curvesPerLoop, YrArray<YrCurveP>& curves, YrStatus* status);

    // ---- edits ----
    void reverseU(YrStatus* status);
    void reverseV(YrStatus* status);
    void trim(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status);
    void extend(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status);
    void exchangeUV(YrStatus* status);
    void addLoop(const YrArray<YrCurveP>& curves, YrStatus* status);
    void trimToBoundary(YrArray<YrCurveP>& curves, YrStatus* status);
    void untrim(YrStatus* status);
    void convertToNurbs(int force, int nU, int nV, YrStatus* status);
    // Keeps the part of the surface, cut by the 3D curves, that holds the
    // keep point.
    void trimByCurves(double x, double y, double z, double error, const YrArray<YrCurveP>& curves,
                      YrStatus* status);
    // Cuts the surface at the normalised t across u (inU set) or v into new
    // surface entities appended to pieces; this entity stays as it is.
    void split(YrArray<YrSurfaceP>& pieces, double t, int inU, YrStatus* status);

    // ---- user-defined surfaces ----
    int getUserType(YrStatus* status);
    void* getUserData(Gmatrix& placement, YrStatus* status);
    void setUserData(void* data, YrStatus* status);

    // ---- NURBS data and meshes ----
    void setNurbsData(int orderV, int orderU, int npV, int npU, const YrArray<double>& poles, int nkV,
                      const YrArray<double>& knotsV, int nkU, const YrArray<double>& knotsU,
                      const YrArray<double>& weights, YrStatus* status);
    void getNurbsData(int& orderV, int& orderU, int& npV, int& npU, YrArray<double>& poles, int& nkV,
                      YrArray<double>& knotsV, int& nkU, YrArray<double>& knotsU, YrArray<double>& weights,
                      YrStatus* status);
    void getBezierPatch(int i, int j, int& columns, int& rows, YrArray<double>& poles, int orderU, int orderV,
                        YrStatus* status);
    void getBezierPatches(int& naU, int& naV, int& columns, int& rows, YrArray<double>& poles, int orderU,
                          int orderV, YrStatus* status);
    void getDiscontinuities(YrArray<int>& kindsU, YrArray<double>& paramsU, YrArray<int>& kindsV,
                            YrArray<double>& paramsV, YrStatus* status);
    void getMesh(int& triangles, YrArray<Gpoint>& points, YrArray<Gvector>& normals, YrStatus* status);
    void tessellate(int& triangles, YrArray<Gpoint>& points, YrArray<Gvector>& normals, YrArray<Gpoint>& parameters,
                    YrStatus* status);

    // ---- surfaces from curves (the object is fresh and unbound) ----
    void initLoft(YrDocument* document, const YrArray<YrCurveP>& curves, YrStatus* status);
    void initLoftNetwork(YrDocument* document, const YrArray<YrCurveP>& first, const YrArray<YrCurveP>& second,
                         int mode, YrSurfaceP support, double value, const YrArray<double>& weights,
                         int secondFlag2, int secondFlag1, YrStatus* status);
    void initBoundary(YrDocument* document, const YrArray<YrCurveP>& curves, const YrArray<int>& sideFlags,
                      YrStatus* status);

private:
    ParamSrf* surface(YrStatus* status) const;
    // The surface when its kind is the one a property id needs (1003
    // otherwise); -1 for an id the surface object does not answer.
    const ParamSrf* propertySurface(int id, YrStatus* status) const;
    // One flag of the surface in the common frame.
    bool flag(int (ParamSrf::*test)() const, YrStatus* status);
    int kind(YrStatus* status) const;
    // The geometry when the surface is of the kind (1003 for another kind).
    What* surfaceOfKind(int wanted, YrStatus* status) const;
    // The NURBS surface cut to its domain, as a working copy.
    CPntSrf* workingNurbs(YrStatus* status) const;
    bool store(ParamSrf* copy, bool touchHistory, YrStatus* status);
    void changeBox(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status);
    Gvector derivative(double u, double v, int order, bool inU, YrStatus* status);
    // One parameter-direction edit of a NURBS surface (kind 3 only).
    template <class Change>
    void nurbsEdit(Change&& change, YrStatus* status);
    // The foot of a projection (straight when dir is null).
    void projectWith(const Pt3d& p, const Vers3d* dir, Gpoint& foot, double& u, double& v, int onSurfaceOnly,
                     YrStatus* status);
    // The working surface of the Bezier getters: orders raised to the
    // requested ones (0: the surface's own), lower orders by conversion.
    CPntSrf* bezierWork(int orderU, int orderV, YrStatus* status) const;
    // Runs a lofting operation and binds the object to what it created.
    void runLoft(YrDocument* document, class LoftedOp& op, YrStatus* status);
};
