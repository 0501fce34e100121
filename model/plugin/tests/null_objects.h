// Plug-in object interfaces whose operations answer nothing (status 0,
// zero results), for tests that only need an object to hold, count or
// partly answer.
#pragma once

#include "model/plugin/yr_application.h"

inline void nullClear(YrStatus* s)
{
    if (s)
        s->value(0);
}

// The YrObj operations of any object interface I.
template <class I>
struct NullObj : I {
    int isValid() override { return 1; }
    int isA(objType, YrStatus* s) override { return nullClear(s), 0; }
    objType getDesc(YrStatus* s) override { return nullClear(s), KV_OBJECT; }
    int getInt(int, YrStatus* s) override { return nullClear(s), 0; }
    void setInt(int, int, YrStatus* s) override { nullClear(s); }
    double getDouble(int, YrStatus* s) override { return nullClear(s), 0.0; }
    void setDouble(int, double, YrStatus* s) override { nullClear(s); }
    YrString getString(int, YrStatus* s) override { return nullClear(s), YrString(); }
    void setString(int, const YrString&, YrStatus* s) override { nullClear(s); }
    Gpoint getPoint(int, YrStatus* s) override { return nullClear(s), Gpoint(); }
    void setPoint(int, Gpoint, YrStatus* s) override { nullClear(s); }
    Gvector getVector(int, YrStatus* s) override { return nullClear(s), Gvector(); }
    void setVector(int, Gvector, YrStatus* s) override { nullClear(s); }
    YrEntityP getEntity(int, YrStatus* s) override { return nullClear(s), YrEntityP(); }
    void setEntity(int, YrEntityP, YrStatus* s) override { nullClear(s); }
    void getProperties(YrArray<YrPropertyP>&, YrStatus* s) override { nullClear(s); }
    KvComPtr<YrDocument> getDocument(YrStatus* s) override { return nullClear(s), KvComPtr<YrDocument>(); }
    int isCurrent(YrStatus* s) override { return nullClear(s), 0; }
};

// An entity interface I (YrEntity or one derived from it).
template <class I>
struct NullEntity : NullObj<I> {
    int isStatic(YrStatus* s) override { return nullClear(s), 0; }
    void getDrivingDimensions(YrArray<YrDimensionP>&, YrStatus* s) override { nullClear(s); }
    void update(YrStatus* s) override { nullClear(s); }
    void setMove(Gmatrix, YrStatus* s) override { nullClear(s); }
    void draw(YrStatus* s) override { nullClear(s); }
    void highlight(int, YrStatus* s) override { nullClear(s); }
    int isBlanked(YrStatus* s) override { return nullClear(s), 0; }
    void blank(int, YrStatus* s) override { nullClear(s); }
    int getColor(YrStatus* s) override { return nullClear(s), 0; }
    void setColor(int, YrStatus* s) override { nullClear(s); }
    int getLayer(YrStatus* s) override { return nullClear(s), 0; }
    void setLayer(int, YrStatus* s) override { nullClear(s); }
    int getLineType(YrStatus* s) override { return nullClear(s), 0; }
    void setLineType(int, YrStatus* s) override { nullClear(s); }
    int getLineWidth(YrStatus* s) override { return nullClear(s), 0; }
    void setLineWidth(int, YrStatus* s) override { nullClear(s); }
    void getBbox(double box[6], YrStatus* s) override
    {
        nullClear(s);
        for (int i = 0; i < 6; ++i)
            box[i] = 0.0;
    }
    int getId(YrStatus* s) override { return nullClear(s), 0; }
};

// A geometric entity interface I (YrGeomEntity or one derived from it).
template <class I>
struct NullGeom : NullEntity<I> {
    int isReferenced(YrStatus* s) override { return nullClear(s), 0; }
    void getBounds(YrArray<YrObjP>&, int*, YrStatus* s) override { nullClear(s); }
    void getStars(YrArray<YrObjP>&, int*, YrStatus* s) override { nullClear(s); }
};

struct NullPoint : NullGeom<YrPoint> {
    Gpoint getCoord(YrStatus* s) override { return nullClear(s), Gpoint(); }
    void setCoord(Gpoint, YrStatus* s) override { nullClear(s); }
};

struct NullCurve : NullGeom<YrCurve> {
    int getCurveType(YrStatus* s) override { return nullClear(s), 0; }
    void getEndPoints(Gpoint&, Gpoint&, YrStatus* s) override { nullClear(s); }
    double getLengthBetween(double, double, YrStatus* s) override { return nullClear(s), 0.0; }
    double getLength(YrStatus* s) override { return nullClear(s), 0.0; }
    void evaluate(double, Gpoint*, Gvector*, Gvector*, YrStatus* s) override { nullClear(s); }
    Gvector evaluateDerivative(double, int, YrStatus* s) override { return nullClear(s), Gvector(); }
    int isLinear(Gvector*, YrStatus* s) override { return nullClear(s), 0; }
    int isPlanar(Gpoint*, Gvector*, YrStatus* s) override { return nullClear(s), 0; }
    int isClosed(YrStatus* s) override { return nullClear(s), 0; }
    int isOnSurface(YrStatus* s) override { return nullClear(s), 0; }
    int isIsoparametric(int&, double&, YrStatus* s) override { return nullClear(s), 0; }
    void reverse(YrStatus* s) override { nullClear(s); }
    void trim(double, double, YrStatus* s) override { nullClear(s); }
    void extend(double, double, YrStatus* s) override { nullClear(s); }
    void project(const Gpoint&, Gpoint&, double&, int, YrStatus* s) override { nullClear(s); }
    void projectAlong(const Gpoint&, const Gvector&, Gpoint&, double&, int, YrStatus* s) override { nullClear(s); }
    void convertToNurbs(int, YrStatus* s) override { nullClear(s); }
    void convertToNurbs(YrStatus* s) override { nullClear(s); }
    void fitSpline(YrStatus* s) override { nullClear(s); }
    void setNurbsData(int, int, const YrArray<double>&, int, const YrArray<double>&, const YrArray<double>&,
                      YrStatus* s) override
    {
        nullClear(s);
    }
    void getNurbsData(int&, int&, YrArray<double>&, int&, YrArray<double>&, YrArray<double>&, YrStatus* s) override
    {
        nullClear(s);
    }
    void getBezierSegment(int, int&, YrArray<double>&, int, YrStatus* s) override { nullClear(s); }
    void getBezierSegments(int&, int&, YrArray<double>&, int, YrStatus* s) override { nullClear(s); }
    void getSharpJoints(YrArray<int>&, YrArray<double>&, YrStatus* s) override { nullClear(s); }
    void raiseDegree(YrStatus* s) override { nullClear(s); }
    void insertKnots(const YrArray<double>&, YrStatus* s) override { nullClear(s); }
    int getUserType(YrStatus* s) override { return nullClear(s), 0; }
    void* getUserData(Gmatrix&, YrStatus* s) override { return nullClear(s), nullptr; }
    void setUserData(void*, YrStatus* s) override { nullClear(s); }
    YrObjP getReferencingEntity(YrStatus* s) override { return nullClear(s), YrObjP(); }
    void getPolyline(double, YrArray<Gpoint>&, YrStatus* s) override { nullClear(s); }
    void getVertexParameters(YrEntityP, YrArray<double>&, YrStatus* s) override { nullClear(s); }
    void getLoopPosition(int&, int&, YrStatus* s) override { nullClear(s); }
};

struct NullSurface : NullGeom<YrSurface> {
    int getSurfaceType(YrStatus* s) override { return nullClear(s), 0; }
    bool isTrimmed(YrStatus* s) override { return nullClear(s), false; }
    double getPartialArea(double, double, double, double, YrStatus* s) override { return nullClear(s), 0.0; }
    double getArea(YrStatus* s) override { return nullClear(s), 0.0; }
    Gpoint getCentroid(YrStatus* s) override { return nullClear(s), Gpoint(); }
    bool isClosedU(YrStatus* s) override { return nullClear(s), false; }
    bool isClosedV(YrStatus* s) override { return nullClear(s), false; }
    bool isPlanar(Gpoint*, Gvector*, YrStatus* s) override { return nullClear(s), false; }
    bool isDegenU0(YrStatus* s) override { return nullClear(s), false; }
    bool isDegenV0(YrStatus* s) override { return nullClear(s), false; }
    bool isDegenU1(YrStatus* s) override { return nullClear(s), false; }
    bool isDegenV1(YrStatus* s) override { return nullClear(s), false; }
    bool getAxis(Gvector*, YrStatus* s) override { return nullClear(s), false; }
    int getBoundarySense(YrEntityP, YrStatus* s) override { return nullClear(s), 0; }
    void getEdgeUses(YrEntityP, YrArray<YrCurveP>&, YrArray<int>&, YrStatus* s) override { nullClear(s); }
    void getLoops(YrArray<int>&, YrArray<YrCurveP>&, YrStatus* s) override { nullClear(s); }
    void getCornerPoints(YrArray<Gpoint>&, YrStatus* s) override { nullClear(s); }
    void evaluate(double, double, Gpoint*, Gvector*, Gvector*, Gvector*, YrStatus* s) override { nullClear(s); }
    Gvector getDerivativeU(double, double, int, YrStatus* s) override { return nullClear(s), Gvector(); }
    Gvector getDerivativeV(double, double, int, YrStatus* s) override { return nullClear(s), Gvector(); }
    void getCurvature(double, double, double&, Gvector*, double&, Gvector*, double*, double&, double&,
                      YrStatus* s) override
    {
        nullClear(s);
    }
    void reverseU(YrStatus* s) override { nullClear(s); }
    void reverseV(YrStatus* s) override { nullClear(s); }
    void exchangeUV(YrStatus* s) override { nullClear(s); }
    int getUserType(YrStatus* s) override { return nullClear(s), 0; }
    void* getUserData(Gmatrix&, YrStatus* s) override { return nullClear(s), nullptr; }
    void setUserData(void*, YrStatus* s) override { nullClear(s); }
    void trimByCurves(Gpoint, const YrArray<YrCurveP>&, YrStatus* s) override { nullClear(s); }
    void trim(double, double, double, double, YrStatus* s) override { nullClear(s); }
    void extend(double, double, double, double, YrStatus* s) override { nullClear(s); }
    void addLoop(const YrArray<YrCurveP>&, YrStatus* s) override { nullClear(s); }
    void trimToBoundary(YrArray<YrCurveP>&, YrStatus* s) override { nullClear(s); }
    void untrim(YrStatus* s) override { nullClear(s); }
    void projectPoint(double, double, double, double, Gpoint&, double&, double&, int, YrStatus* s) override
    {
        nullClear(s);
    }
    void projectPointAlong(double, double, double, double, double, double, double, Gpoint&, double&, double&, int,
                           YrStatus* s) override
    {
        nullClear(s);
    }
    void setNurbsData(int, int, int, int, const YrArray<double>&, int, const YrArray<double>&, int,
                      const YrArray<double>&, const YrArray<double>&, YrStatus* s) override
    {
        nullClear(s);
    }
    void getNurbsData(int&, int&, int&, int&, YrArray<double>&, int&, YrArray<double>&, int&, YrArray<double>&,
                      YrArray<double>&, YrStatus* s) override
    {
        nullClear(s);
    }
    void getBezierPatch(int, int, int&, int&, YrArray<double>&, int, int, YrStatus* s) override { nullClear(s); }
    void getBezierPatches(int&, int&, int&, int&, YrArray<double>&, int, int, YrStatus* s) override { nullClear(s); }
    void getDiscontinuities(YrArray<int>&, YrArray<double>&, YrArray<int>&, YrArray<double>&, YrStatus* s) override
    {
        nullClear(s);
    }
    void convertToNurbs(int, int, int, YrStatus* s) override { nullClear(s); }
    void getMesh(int&, YrArray<Gpoint>&, YrArray<Gvector>&, YrStatus* s) override { nullClear(s); }
    void tessellate(int&, YrArray<Gpoint>&, YrArray<Gvector>&, YrArray<Gpoint>&, YrStatus* s) override { nullClear(s); }
    void split(YrArray<YrSurfaceP>&, double, int, YrStatus* s) override { nullClear(s); }
};

// A feature interface.
struct NullFeature : NullObj<YrFeature> {
    void update(YrStatus* s) override { nullClear(s); }
    int getFeatureType(YrStatus* s) override { return nullClear(s), 0; }
    void getSurfaces(YrArray<YrSurfaceP>&, YrStatus* s) override { nullClear(s); }
    bool isActive(YrStatus* s) override { return nullClear(s), true; }
    void activate(YrStatus* s) override { nullClear(s); }
    void deactivate(YrStatus* s) override { nullClear(s); }
    void getReserved(YrStatus* s) override { nullClear(s); }
    YrProfileP getProfile(YrStatus* s) override { return nullClear(s), YrProfileP(); }
    YrSolidP getSolid(YrStatus* s) override { return nullClear(s), YrSolidP(); }
    void showDimensions(int, YrStatus* s) override { nullClear(s); }
};

// Reference counting that never deletes, so that counts stay readable.
template <class Base>
struct Counted : Base {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};
