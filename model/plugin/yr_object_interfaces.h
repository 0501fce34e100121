// The plug-in interfaces of the objects inside a document, and their
// counted holders YrXxxP. Every plug-in interface derives from IUnknown and
// declares no virtual destructor, so that slot positions stay those of the
// interface tables: IUnknown's three operations are slots 0 to 2, YrObj's
// 3 to 20, YrEntity's 21 to 38, and each derived interface continues after
// its base. Interfaces whose operations are not declared yet are bare roots
// the holders, the arrays and the document interface refer to.
#pragma once

#include "com/com_object.h"
#include "com/unknown.h"

#include <string>

class YrStatus;
class Gpoint;
class Gvector;
class Gmatrix;
template <class T>
class YrArray;
template <class T>
struct YrAlloc;
using YrString = std::basic_string<char, std::char_traits<char>, YrAlloc<char>>;

struct YrDocument;
struct YrObj;
struct YrEntity;
struct YrGeomEntity;
struct YrCurve;
struct YrSurface;
struct YrPoint;
struct YrSolid;
struct YrGrid;
struct YrDimension;
struct YrProfile;
struct YrDwgView;
struct YrSection;
struct YrNote;
struct YrXhatch;
struct YrComponent;
struct YrSymbol;
struct YrFeature;
struct YrVariable;
struct YrCell;
struct YrProperty;
struct YrPropClass;
struct YrArs;
struct YrViewport;

// A counted pointer to one plug-in interface: copying takes a reference,
// destruction releases it. Assignment takes the new reference before it
// releases the old one, so that assigning an object that only the old
// reference keeps alive does not destroy it on the way.
template <class I>
class YrInterfaceP {
public:
    YrInterfaceP() = default;
    YrInterfaceP(I* p) : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    YrInterfaceP(const YrInterfaceP& o) : YrInterfaceP(o.p_) {}
    ~YrInterfaceP()
    {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }
    YrInterfaceP& operator=(const YrInterfaceP& o) { return *this = o.p_; }
    YrInterfaceP& operator=(I* p)
    {
        if (p_ == p)
            return *this;
        if (p)
            p->AddRef();
        I* old = p_;
        p_ = p;
        if (old)
            old->Release();
        return *this;
    }

    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    I* p_ = nullptr;
};

using YrObjP = YrInterfaceP<YrObj>;
using YrEntityP = YrInterfaceP<YrEntity>;
using YrGeomEntityP = YrInterfaceP<YrGeomEntity>;
using YrCurveP = YrInterfaceP<YrCurve>;
using YrSurfaceP = YrInterfaceP<YrSurface>;
using YrPointP = YrInterfaceP<YrPoint>;
using YrDimensionP = YrInterfaceP<YrDimension>;
using YrProfileP = YrInterfaceP<YrProfile>;
using YrDwgViewP = YrInterfaceP<YrDwgView>;
using YrFeatureP = YrInterfaceP<YrFeature>;
using YrVariableP = YrInterfaceP<YrVariable>;
using YrSolidP = YrInterfaceP<YrSolid>;
using YrComponentP = YrInterfaceP<YrComponent>;
using YrSymbolP = YrInterfaceP<YrSymbol>;
using YrCellP = YrInterfaceP<YrCell>;
using YrPropertyP = YrInterfaceP<YrProperty>;
using YrArsP = YrInterfaceP<YrArs>;
using YrPropClassP = YrInterfaceP<YrPropClass>;

// The type codes of the objects inside a document (the automation type
// library's KV_OBJECT_TYPE, passed through unchanged).
enum objType : int {
    KV_APPLICATION = 0,
    KV_VIEWPORT = 1,
    KV_DOCUMENT = 2,
    KV_OBJECT = 3,
    KV_ENTITY = 4,
    KV_FEATURE = 5,
    KV_VARIABLE = 6,
    KV_ARS = 7,
    KV_PROPCLASS = 8,
    KV_PROPERTY = 9,
    KV_COMPONENT = 10,
    KV_DWGVIEW = 11,
    KV_SECTION = 12,
    KV_GEOMENTITY = 13,
    KV_DIMENSION = 14,
    KV_NOTE = 15,
    KV_XHATCH = 16,
    KV_PROFILE = 17,
    KV_POINT = 18,
    KV_CURVE = 19,
    KV_SURFACE = 20,
    KV_SOLID = 21,
    KV_GRID = 22,
    KV_COMPONENT_DEF = 23,
    KV_GROUP = 24,
    KV_CELL = 25,
    KV_SYMBOL = 26,
};

// Every operation but isValid takes a YrStatus* last, sets it to 0 on entry
// and to the failure code on failure, and still returns a defined result.
struct YrObj : IUnknown {
    virtual int isValid() = 0;  // 3
    virtual int isA(objType type, YrStatus* status) = 0;  // 4
    virtual objType getDesc(YrStatus* status) = 0;  // 5
    virtual int getInt(int id, YrStatus* status) = 0;  // 6
    virtual void setInt(int id, int value, YrStatus* status) = 0;  // 7
    virtual double getDouble(int id, YrStatus* status) = 0;  // 8
    virtual void setDouble(int id, double value, YrStatus* status) = 0;  // 9
    virtual YrString getString(int id, YrStatus* status) = 0;  // 10
    virtual void setString(int id, const YrString& value, YrStatus* status) = 0;  // 11
    virtual Gpoint getPoint(int id, YrStatus* status) = 0;  // 12
    virtual void setPoint(int id, Gpoint value, YrStatus* status) = 0;  // 13
    virtual Gvector getVector(int id, YrStatus* status) = 0;  // 14
    virtual void setVector(int id, Gvector value, YrStatus* status) = 0;  // 15
    virtual YrEntityP getEntity(int id, YrStatus* status) = 0;  // 16
    // The callee releases the by-value holder on return.
    virtual void setEntity(int id, YrEntityP value, YrStatus* status) = 0;  // 17
    virtual void getProperties(YrArray<YrPropertyP>& out, YrStatus* status) = 0;  // 18
    virtual KvComPtr<YrDocument> getDocument(YrStatus* status) = 0;  // 19
    virtual int isCurrent(YrStatus* status) = 0;  // 20

protected:
    ~YrObj() = default;
};

struct YrEntity : YrObj {
    virtual int isStatic(YrStatus* status) = 0;  // 21
    virtual void getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* status) = 0;  // 22
    virtual void update(YrStatus* status) = 0;  // 23
    virtual void setMove(Gmatrix move, YrStatus* status) = 0;  // 24
    virtual void draw(YrStatus* status) = 0;  // 25
    virtual void highlight(int on, YrStatus* status) = 0;  // 26
    virtual int isBlanked(YrStatus* status) = 0;  // 27
    virtual void blank(int blank, YrStatus* status) = 0;  // 28
    virtual int getColor(YrStatus* status) = 0;  // 29
    virtual void setColor(int colour, YrStatus* status) = 0;  // 30
    virtual int getLayer(YrStatus* status) = 0;  // 31
    virtual void setLayer(int layer, YrStatus* status) = 0;  // 32
    virtual int getLineType(YrStatus* status) = 0;  // 33
    virtual void setLineType(int lineType, YrStatus* status) = 0;  // 34
    virtual int getLineWidth(YrStatus* status) = 0;  // 35
    virtual void setLineWidth(int width, YrStatus* status) = 0;  // 36
    // xmin, xmax, ymin, ymax, zmin, zmax, as the entity database keeps them.
    virtual void getBbox(double box[6], YrStatus* status) = 0;  // 37
    virtual int getId(YrStatus* status) = 0;  // 38

protected:
    ~YrEntity() = default;
};

// Entities that carry geometry: the referenced test and the entities of
// the topological cells that bound this one and that it bounds.
struct YrGeomEntity : YrEntity {
    virtual int isReferenced(YrStatus* status) = 0;  // 39
    // missing may be null; it counts the cells that have no entity.
    virtual void getBounds(YrArray<YrObjP>& objects, int* missing, YrStatus* status) = 0;  // 40
    virtual void getStars(YrArray<YrObjP>& objects, int* missing, YrStatus* status) = 0;  // 41

protected:
    ~YrGeomEntity() = default;
};

#define YR_DECLARE_INTERFACE(Name, Base) \
    struct Name : Base {                 \
    protected:                           \
        ~Name() = default;               \
    }

YR_DECLARE_INTERFACE(YrSolid, YrGeomEntity);
YR_DECLARE_INTERFACE(YrGrid, YrGeomEntity);
YR_DECLARE_INTERFACE(YrDimension, YrEntity);
YR_DECLARE_INTERFACE(YrProfile, YrEntity);
YR_DECLARE_INTERFACE(YrDwgView, YrEntity);
YR_DECLARE_INTERFACE(YrSection, YrEntity);
YR_DECLARE_INTERFACE(YrNote, YrEntity);
YR_DECLARE_INTERFACE(YrXhatch, YrEntity);
YR_DECLARE_INTERFACE(YrComponent, YrEntity);
YR_DECLARE_INTERFACE(YrSymbol, YrEntity);
YR_DECLARE_INTERFACE(YrVariable, YrObj);
YR_DECLARE_INTERFACE(YrCell, YrObj);
YR_DECLARE_INTERFACE(YrArs, YrObj);
YR_DECLARE_INTERFACE(YrViewport, YrObj);

#undef YR_DECLARE_INTERFACE

struct YrPoint : YrGeomEntity {
    virtual Gpoint getCoord(YrStatus* status) = 0;  // 42
    virtual void setCoord(Gpoint point, YrStatus* status) = 0;  // 43

protected:
    ~YrPoint() = default;
};

// Curve parameters are normalised to [0, 1] of the curve's interval.
struct YrCurve : YrGeomEntity {
    virtual int getCurveType(YrStatus* status) = 0;  // 42
    virtual void getEndPoints(Gpoint& start, Gpoint& end, YrStatus* status) = 0;  // 43
    virtual double getLengthBetween(double s1, double s2, YrStatus* status) = 0;  // 44
    virtual double getLength(YrStatus* status) = 0;  // 45
    virtual void evaluate(double s, Gpoint* point, Gvector* first, Gvector* second, YrStatus* status) = 0;  // 46
    virtual Gvector evaluateDerivative(double s, int order, YrStatus* status) = 0;  // 47
    virtual int isLinear(Gvector* direction, YrStatus* status) = 0;  // 48
    virtual int isPlanar(Gpoint* origin, Gvector* normal, YrStatus* status) = 0;  // 49
    virtual int isClosed(YrStatus* status) = 0;  // 50
    virtual int isOnSurface(YrStatus* status) = 0;  // 51
    virtual int isIsoparametric(int& inU, double& value, YrStatus* status) = 0;  // 52
    virtual void reverse(YrStatus* status) = 0;  // 53
    virtual void trim(double s1, double s2, YrStatus* status) = 0;  // 54
    virtual void extend(double s1, double s2, YrStatus* status) = 0;  // 55
    virtual void project(const Gpoint& point, Gpoint& foot, double& s, int mode, YrStatus* status) = 0;  // 56
    virtual void projectAlong(const Gpoint& point, const Gvector& direction, Gpoint& foot, double& s, int mode,
                              YrStatus* status) = 0;  // 57
    virtual void convertToNurbs(int count, YrStatus* status) = 0;  // 58
    virtual void convertToNurbs(YrStatus* status) = 0;  // 59
    virtual void fitSpline(YrStatus* status) = 0;  // 60
    virtual void setNurbsData(int degree, int count, const YrArray<double>& coordinates, int knotCount,
                              const YrArray<double>& knots, const YrArray<double>& weights,
                              YrStatus* status) = 0;  // 61
    virtual void getNurbsData(int& degree, int& count, YrArray<double>& coordinates, int& knotCount,
                              YrArray<double>& knots, YrArray<double>& weights, YrStatus* status) = 0;  // 62
    virtual void getBezierSegment(int index, int& pointCount, YrArray<double>& coordinates, int degree,
                                  YrStatus* status) = 0;  // 63
    virtual void getBezierSegments(int& segmentCount, int& pointCount, YrArray<double>& coordinates, int degree,
                                   YrStatus* status) = 0;  // 64
    virtual void getSharpJoints(YrArray<int>& indices, YrArray<double>& parameters, YrStatus* status) = 0;  // 65
    virtual void raiseDegree(YrStatus* status) = 0;  // 66
    virtual void insertKnots(const YrArray<double>& parameters, YrStatus* status) = 0;  // 67
    virtual int getUserType(YrStatus* status) = 0;  // 68
    virtual void* getUserData(Gmatrix& placement, YrStatus* status) = 0;  // 69
    virtual void setUserData(void* data, YrStatus* status) = 0;  // 70
    virtual YrObjP getReferencingEntity(YrStatus* status) = 0;  // 71
    virtual void getPolyline(double tolerance, YrArray<Gpoint>& points, YrStatus* status) = 0;  // 72
    virtual void getVertexParameters(YrEntityP vertex, YrArray<double>& parameters, YrStatus* status) = 0;  // 73
    virtual void getLoopPosition(int& loop, int& index, YrStatus* status) = 0;  // 74

protected:
    ~YrCurve() = default;
};

// Surface parameters are normalised to the unit square of the domain.
struct YrSurface : YrGeomEntity {
    virtual int getSurfaceType(YrStatus* status) = 0;  // 42
    virtual bool isTrimmed(YrStatus* status) = 0;  // 43
    virtual double getPartialArea(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status) = 0;  // 44
    virtual double getArea(YrStatus* status) = 0;  // 45
    virtual Gpoint getCentroid(YrStatus* status) = 0;  // 46
    virtual bool isClosedU(YrStatus* status) = 0;  // 47
    virtual bool isClosedV(YrStatus* status) = 0;  // 48
    virtual bool isPlanar(Gpoint* origin, Gvector* normal, YrStatus* status) = 0;  // 49
    virtual bool isDegenU0(YrStatus* status) = 0;  // 50
    virtual bool isDegenV0(YrStatus* status) = 0;  // 51
    virtual bool isDegenU1(YrStatus* status) = 0;  // 52
    virtual bool isDegenV1(YrStatus* status) = 0;  // 53
    virtual bool getAxis(Gvector* direction, YrStatus* status) = 0;  // 54
    virtual int getBoundarySense(YrEntityP curve, YrStatus* status) = 0;  // 55
    virtual void getEdgeUses(YrEntityP edge, YrArray<YrCurveP>& uses, YrArray<int>& senses,
                             YrStatus* status) = 0;  // 56
    virtual void getLoops(YrArray<int>& curvesPerLoop, YrArray<YrCurveP>& curves, YrStatus* status) = 0;  // 57
    virtual void getCornerPoints(YrArray<Gpoint>& points, YrStatus* status) = 0;  // 58
    virtual void evaluate(double u, double v, Gpoint* point, Gvector* du, Gvector* dv, Gvector* normal,
                          YrStatus* status) = 0;  // 59
    virtual Gvector getDerivativeU(double u, double v, int order, YrStatus* status) = 0;  // 60
    virtual Gvector getDerivativeV(double u, double v, int order, YrStatus* status) = 0;  // 61
    virtual void getCurvature(double u, double v, double& k1, Gvector* dir1, double& k2, Gvector* dir2,
                              double* gaussian, double& kU, double& kV, YrStatus* status) = 0;  // 62
    virtual void reverseU(YrStatus* status) = 0;  // 63
    virtual void reverseV(YrStatus* status) = 0;  // 64
    virtual void exchangeUV(YrStatus* status) = 0;  // 65
    virtual int getUserType(YrStatus* status) = 0;  // 66
    virtual void* getUserData(Gmatrix& placement, YrStatus* status) = 0;  // 67
    virtual void setUserData(void* data, YrStatus* status) = 0;  // 68
    virtual void trimByCurves(Gpoint keep, const YrArray<YrCurveP>& curves, YrStatus* status) = 0;  // 69
    virtual void trim(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status) = 0;  // 70
    virtual void extend(double uFrom, double uTo, double vFrom, double vTo, YrStatus* status) = 0;  // 71
    virtual void addLoop(const YrArray<YrCurveP>& curves, YrStatus* status) = 0;  // 72
    virtual void trimToBoundary(YrArray<YrCurveP>& curves, YrStatus* status) = 0;  // 73
    virtual void untrim(YrStatus* status) = 0;  // 74
    virtual void projectPoint(double x, double y, double z, double error, Gpoint& foot, double& u, double& v,
                              int onSurfaceOnly, YrStatus* status) = 0;  // 75
    virtual void projectPointAlong(double x, double y, double z, double error, double dx, double dy, double dz,
                                   Gpoint& foot, double& u, double& v, int onSurfaceOnly,
                                   YrStatus* status) = 0;  // 76
    virtual void setNurbsData(int orderV, int orderU, int npV, int npU, const YrArray<double>& poles, int nkV,
                              const YrArray<double>& knotsV, int nkU, const YrArray<double>& knotsU,
                              const YrArray<double>& weights, YrStatus* status) = 0;  // 77
    virtual void getNurbsData(int& orderV, int& orderU, int& npV, int& npU, YrArray<double>& poles, int& nkV,
                              YrArray<double>& knotsV, int& nkU, YrArray<double>& knotsU, YrArray<double>& weights,
                              YrStatus* status) = 0;  // 78
    virtual void getBezierPatch(int i, int j, int& columns, int& rows, YrArray<double>& poles, int orderU,
                                int orderV, YrStatus* status) = 0;  // 79
    virtual void getBezierPatches(int& naU, int& naV, int& columns, int& rows, YrArray<double>& poles, int orderU,
                                  int orderV, YrStatus* status) = 0;  // 80
    virtual void getDiscontinuities(YrArray<int>& kindsU, YrArray<double>& paramsU, YrArray<int>& kindsV,
                                    YrArray<double>& paramsV, YrStatus* status) = 0;  // 81
    virtual void convertToNurbs(int force, int nU, int nV, YrStatus* status) = 0;  // 82
    virtual void getMesh(int& triangles, YrArray<Gpoint>& points, YrArray<Gvector>& normals,
                         YrStatus* status) = 0;  // 83
    virtual void tessellate(int& triangles, YrArray<Gpoint>& points, YrArray<Gvector>& normals,
                            YrArray<Gpoint>& parameters, YrStatus* status) = 0;  // 84
    virtual void split(YrArray<YrSurfaceP>& pieces, double t, int inU, YrStatus* status) = 0;  // 85

protected:
    ~YrSurface() = default;
};


struct YrFeature : YrObj {
    virtual void update(YrStatus* status) = 0;  // 21
    virtual int getFeatureType(YrStatus* status) = 0;  // 22
    virtual void getSurfaces(YrArray<YrSurfaceP>& out, YrStatus* status) = 0;  // 23
    virtual bool isActive(YrStatus* status) = 0;  // 24
    virtual void activate(YrStatus* status) = 0;  // 25
    virtual void deactivate(YrStatus* status) = 0;  // 26
    virtual void getReserved(YrStatus* status) = 0;  // 27
    virtual YrProfileP getProfile(YrStatus* status) = 0;  // 28
    virtual YrSolidP getSolid(YrStatus* status) = 0;  // 29
    virtual void showDimensions(int show, YrStatus* status) = 0;  // 30

protected:
    ~YrFeature() = default;
};

struct YrPropClass : YrObj {
    virtual YrString getName(YrStatus* status) = 0;  // 21
    // 0 integer, 1 double, 2 text.
    virtual void setValueType(int type, YrStatus* status) = 0;  // 22
    virtual int getValueType(YrStatus* status) = 0;  // 23
    virtual void getUsedBy(YrArray<YrPropertyP>& out, YrStatus* status) = 0;  // 24

protected:
    ~YrPropClass() = default;
};

struct YrProperty : YrObj {
    virtual int getCount(YrStatus* status) = 0;  // 21
    virtual void getStringValues(YrArray<YrString>& out, YrStatus* status) = 0;  // 22
    virtual void getDoubleValues(YrArray<double>& out, YrStatus* status) = 0;  // 23
    virtual void getIntValues(YrArray<int>& out, YrStatus* status) = 0;  // 24
    virtual void setStringValues(const YrArray<YrString>& values, YrStatus* status) = 0;  // 25
    virtual void setDoubleValues(const YrArray<double>& values, YrStatus* status) = 0;  // 26
    virtual void setIntValues(const YrArray<int>& values, YrStatus* status) = 0;  // 27
    virtual YrPropClassP getPropClass(YrStatus* status) = 0;  // 28
    virtual YrObjP getOwner(YrStatus* status) = 0;  // 29

protected:
    ~YrProperty() = default;
};
