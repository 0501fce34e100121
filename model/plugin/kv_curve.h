// The internal object of a curve entity: one view of 3D curves and curves
// on surfaces with parameters normalised to [0, 1] of the curve's
// interval, properties by id, evaluation, lengths, projection, edits that
// each make one undo step, and the NURBS form of the curve.
#pragma once

#include "model/plugin/kv_geom_entity.h"

#include <functional>

class ParamCv3d;
class ParamCvUV;
class ParamCv2d;
class CPntCv3d;

// Whether parameter-plane values of curves on surfaces are given out
// normalised to the unit square of the surface's domain (initially 1).
extern "C" int mapUV01;

// Curve property ids.
constexpr int kPropCurveRadius = 100117;
constexpr int kPropCurveStart = 100121;
constexpr int kPropCurveEnd = 100122;
constexpr int kPropCurveCont = 100128;
constexpr int kPropCurveCentre = 100118;
constexpr int kPropCurveAxisI = 100119;
constexpr int kPropCurveAxisJ = 100120;
constexpr int kPropCurveBase = 100126;
constexpr int kPropCurveSupport = 100127;
constexpr int kPropCurveOffset = 100125;
constexpr int kPropCurveUserStart = 100188;
constexpr int kPropCurveUserEnd = 100189;
constexpr int kPropCurveReversed = 100190;

class KvCurve : public KvGeomEntity {
public:
    // ---- KvObj and KvEntity slots ----
    int isA(objType type, YrStatus* status) override;
    objType getDesc(YrStatus* status) override;
    int getInt(int id, YrStatus* status) override;
    void setInt(int id, int value, YrStatus* status) override;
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
    void getBbox(double box[6], YrStatus* status) override;

    // ---- curve operations ----
    int getCurveType(YrStatus* status);
    void getEndPoints(Gpoint& start, Gpoint& end, YrStatus* status);
    double getLengthBetween(double s1, double s2, YrStatus* status);
    double getLength(YrStatus* status);
    void evaluate(double s, Gpoint* point, Gvector* first, Gvector* second, YrStatus* status);
    Gvector evaluateDerivative(double s, int order, YrStatus* status);
    int isLinear(Gvector* direction, YrStatus* status);
    int isClosed(YrStatus* status);
    int isOnSurface(YrStatus* status);
    void reverse(YrStatus* status);
    void trim(double s1, double s2, YrStatus* status);
    void extend(double s1, double s2, YrStatus* status);
    void project(const Gpoint& point, Gpoint& foot, double& s, int mode, YrStatus* status);
    void setNurbsData(int degree, int count, const YrArray<double>& coordinates, int knotCount,
                      const YrArray<double>& knots, const YrArray<double>& weights, YrStatus* status);
    void getNurbsData(int& degree, int& count, YrArray<double>& coordinates, int& knotCount, YrArray<double>& knots,
                      YrArray<double>& weights, YrStatus* status);
    void getBezierSegments(int& segmentCount, int& pointCount, YrArray<double>& coordinates, int degree,
                           YrStatus* status);
    void raiseDegree(YrStatus* status);
    void projectAlong(const Gpoint& point, const Gvector& direction, Gpoint& foot, double& s, int mode,
                      YrStatus* status);
    int isPlanar(Gpoint* origin, Gvector* normal, YrStatus* status);
    int isIsoparametric(int& inU, double& value, YrStatus* status);
    void convertToNurbs(int count, YrStatus* status);
    void convertToNurbs(YrStatus* status);
    void fitSpline(YrStatus* status);
    void getBezierSegment(int index, int& pointCount, YrArray<double>& coordinates, int degree, YrStatus* status);
    void getSharpJoints(YrArray<int>& indices, YrArray<double>& parameters, YrStatus* status);
    void insertKnots(const YrArray<double>& parameters, YrStatus* status);
    YrObjP getReferencingEntity(YrStatus* status);
    void getPolyline(double tolerance, YrArray<Gpoint>& points, YrStatus* status);
    void getVertexParameters(YrEntityP vertex, YrArray<double>& parameters, YrStatus* status);
    void getLoopPosition(int& loop, int& index, YrStatus* status);
    int getUserType(YrStatus* status);
    void* getUserData(Gmatrix& placement, YrStatus* status);
    void setUserData(void* data, YrStatus* status);

private:
    // The 3D curve of the entity; null (status 1000, or -1 for a curve on
    // a surface when onSurface is given) otherwise.
    ParamCv3d* curve3d(YrStatus* status) const;
    // The NURBS curve of the entity; null with wrongType (another curve
    // type) or the fetch's status otherwise.
    const CPntCv3d* nurbsCurve(int wrongType, YrStatus* status) const;
    // The conic (3D, or the 2D curve of a curve on a surface) of the centre
    // and axis ids; null with the status set.
    const What* conicOf(YrStatus* status) const;
    // The same for a change: a curve on a surface is read-only (1013).
    const What* writableConic(YrStatus* status) const;
    // The type without a context switch.
    int curveType(YrStatus* status) const;
    // The geometry when the curve is of the type (1003 otherwise, or the
    // type's own status); null with the status set.
    What* geometryOfType(int type, YrStatus* status) const;
    // The user-defined curve of a curve of type 100; null with notUser for
    // another geometry of that type, or the type's status.
    const class UDCv* userCurve(int notUser, YrStatus* status) const;
    // The NURBS curve of the entity, cut to its interval, as a new working
    // copy the caller deletes; null with the status set.
    CPntCv3d* workingNurbs(YrStatus* status, int wrongType = YR_NOT_APPLICABLE) const;
    // The arc (or, for the angles, ellipse) of a conic property id; null
    // with 1003 for another curve type.
    const ParamCv3d* conicCurve(int id, YrStatus* status) const;
    // Trims or extends a copy to the normalised interval and stores it.
    void changeInterval(double s1, double s2, YrStatus* status);
    // The entity's curve on a surface; null for any other geometry.
    const ParamCvUV* curveUV() const;
    // Evaluation of a curve on a surface under the mapping switch.
    void evaluateUV(const ParamCvUV& uv, double s, Gpoint* point, Gvector* first, Gvector* second,
                    YrStatus* status) const;
    // A derivative of order 3 or more of a curve on a surface, from its 2D
    // curve (scaled to the unit square under the mapping).
    Gvector derivativeUV(const ParamCvUV& uv, double s, int order, YrStatus* status) const;
    // Projection onto a curve on a surface of a point given in the unit
    // square, normally or along dir.
    void projectUV(const ParamCvUV& uv, const Gpoint& point, const class Vers2d* dir, Gpoint& foot, double& s,
                   int mode, YrStatus* status) const;
    // The NURBS data of a curve on a surface (its 2D NURBS curve).
    void nurbsDataUV(const ParamCvUV& uv, int& degree, int& count, YrArray<double>& coordinates, int& knotCount,
                     YrArray<double>& knots, YrArray<double>& weights, YrStatus* status) const;
    // A new curve on the same support from its 2D curve (or the line along
    // its side) made again by make; null with 1007 and the kernel's status,
    // or 1000 without a 2D curve.
    ParamCvUV* rebuiltUV(const ParamCvUV& uv, YrStatus* status,
                         const std::function<ParamCv2d*(const ParamCv2d&, Status&)>& make) const;
    // Stores a changed curve on a surface as one undo step.
    void storeUV(ParamCvUV* copy, YrStatus* status);
    // Stores a changed copy as one undo step (entity kind 9).
    bool store(ParamCv3d* copy, YrStatus* status);
};
