// The plug-in interfaces of the application, of the collection of open
// documents and of one document. Plug-ins call them by slot position: the
// three operations of IUnknown are slots 0 to 2 and the operations below
// follow in the order given (the slot number is noted beside each). None of
// them declares a virtual destructor, which would add slots.
//
// Conventions: every operation takes a YrStatus* last (except the three of
// YrDocument marked as such) and sets it to 0 on entry unless it is said not
// to touch it; an interface returned is a counted reference for the caller,
// an interface passed in is borrowed for the call. Reserved slots answer
// YR_PLACEHOLDER and do nothing. Codes of 100000 and above given to the
// parameter operations of YrApplication are interface codes the application
// translates; the others are the parameter store's own codes.
#pragma once

#include "com/com_object.h"
#include "model/plugin/yr_array.h"
#include "model/plugin/yr_geometry.h"
#include "model/plugin/yr_object_interfaces.h"
#include "model/plugin/yr_status.h"

class GPpoint;   // entity-bound point
class YrDialog;  // dialog widget

struct YrDocument;
struct YrDocuments;
using YrDocumentList = YrArray<KvComPtr<YrDocument>>;

// The answer of a reserved slot.
inline void yrPlaceholder(YrStatus* status)
{
    if (status)
        status->value(YR_PLACEHOLDER);
}

struct YrApplication : IUnknown {
    virtual YrDocument* activeDocument(YrStatus* status) = 0;  // 3
    virtual YrDocuments* getDocuments(YrStatus* status) = 0;  // 4
    // 5
    virtual void defineUserCurveKind(int kind, void* evaluator, void* data1, void* data2,
                                     void* data3, void* data4, YrStatus* status) = 0;
    // 6
    virtual void defineUserSurfaceKind(int kind, void* evaluator, void* data1, void* data2,
                                       void* data3, void* data4, YrStatus* status) = 0;
    // 7
    virtual void menu(const YrString& title, const YrArray<YrString>& items, int& index,
                      YrStatus* status) = 0;
    // 8
    virtual void runDialog(YrDialog* dialog, const YrString& okName, const YrString& cancelName,
                           YrStatus* status) = 0;
    // 9
    virtual void dataForm(const YrString& title, const YrArray<YrString>& labels,
                          const YrArray<int>& kinds, YrArray<eInputData>& values,
                          YrStatus* status) = 0;
    virtual void messageLine(const YrString& text, YrStatus* status) = 0;  // 10
    virtual void message(const YrString& text, YrStatus* status) = 0;  // 11
    virtual void question(const YrString& text, int& answer, YrStatus* status) = 0;  // 12
    virtual void print(const YrString& text, YrStatus* status) = 0;  // 13
    // 14
    virtual void fileDialog(const YrString& title, YrString& file, int mode,
                            const YrString& extension, YrString* folder, YrStatus* status) = 0;
    // 15
    virtual void folderDialog(const YrString& title, const YrString& start, YrString& folder,
                              int flag, YrStatus* status) = 0;
    virtual void loadPlugInModule(const YrString& path, int show, YrStatus* status) = 0;  // 16
    virtual void unloadPlugInModule(const YrString& name, YrStatus* status) = 0;  // 17
    virtual int getInt(int code, YrStatus* status) = 0;  // 18
    virtual void setInt(int code, int value, YrStatus* status) = 0;  // 19
    virtual double getDouble(int code, YrStatus* status) = 0;  // 20
    virtual void setDouble(int code, double value, YrStatus* status) = 0;  // 21
    virtual YrString getString(int code, YrStatus* status) = 0;  // 22
    virtual void setString(int code, const YrString& value, YrStatus* status) = 0;  // 23
    virtual Gpoint getPoint(int code, YrStatus* status) = 0;  // 24
    virtual void setPoint(int code, const Gpoint& value, YrStatus* status) = 0;  // 25
    virtual Gvector getVector(int code, YrStatus* status) = 0;  // 26
    virtual void setVector(int code, const Gvector& value, YrStatus* status) = 0;  // 27
    virtual YrObj* getEntity(int code, YrStatus* status) = 0;  // 28
    virtual void setEntity(int code, YrObj* value, YrStatus* status) = 0;  // 29

protected:
    ~YrApplication() = default;
};

struct YrDocuments : IUnknown {
    virtual void setAttribute(int value, YrStatus* status) = 0;  // 3
    virtual int attribute(YrStatus* status) = 0;  // 4
    virtual YrDocument* previousActive(YrStatus* status) = 0;  // 5
    virtual void allDocuments(YrDocumentList& documents, YrStatus* status) = 0;  // 6
    virtual YrDocument* findDocument(const YrString& name, YrStatus* status) = 0;  // 7
    virtual YrDocument* openDocument(const YrString& path, int mode, YrStatus* status) = 0;  // 8
    virtual void closeDocument(YrDocument* document, YrStatus* status) = 0;  // 9
    virtual void closeAll(YrStatus* status) = 0;  // 10
    virtual YrDocument* newDocument(int kind, const YrString& name, YrStatus* status) = 0;  // 11
    virtual void reserved12(YrStatus* status) { yrPlaceholder(status); }  // 12
    virtual void reserved13(YrStatus* status) { yrPlaceholder(status); }  // 13

protected:
    ~YrDocuments() = default;
};

// Object results are the plug-in objects of the new or found entity; a
// creating operation makes the entity in this document, records it for undo
// and returns its object, or null with a failure status.
struct YrDocument : IUnknown {
    virtual YrString fileName(YrStatus* status) = 0;  // 3
    virtual int documentKind(YrStatus* status) = 0;  // 4
    virtual void clear(int flag, YrStatus* status) = 0;  // 5
    virtual void saveInPlace(YrStatus* status) = 0;  // 6
    // 7
    virtual void save(const YrString& path, int interactive, int format, YrStatus* status) = 0;
    virtual void saveAs(const YrString& path, int format, YrStatus* status) = 0;  // 8
    virtual void load(const YrString& path, int mode, YrStatus* status) = 0;  // 9
    virtual void boundingBox(double box[6], YrStatus* status) = 0;  // 10
    virtual void showDocument(YrStatus* status) = 0;  // 11
    virtual int isVisible(YrStatus* status) = 0;  // 12
    virtual void refreshTree(YrStatus* status) = 0;  // 13
    virtual void redisplay(YrStatus* status) = 0;  // 14
    virtual void* windowHandle(YrStatus* status) = 0;  // 15
    virtual int currentViewport(YrStatus* status) = 0;  // 16
    virtual YrViewport* viewport(int index, YrStatus* status) = 0;  // 17
    virtual void singleViewport(int index, YrStatus* status) = 0;  // 18
    virtual int isSingleViewport(YrStatus* status) = 0;  // 19
    virtual void manyViewports(int unused, YrStatus* status) = 0;  // 20
    // 21
    virtual void selectInteractively(const YrString& prompt, const YrArray<int>& types, int options,
                                     YrArray<YrObjP>& selection, YrStatus* status) = 0;
    // 22
    virtual void selectObjects(const YrArray<YrObjP>& objects, int append, YrStatus* status) = 0;
    virtual void deselectObjects(const YrArray<YrObjP>& objects, YrStatus* status) = 0;  // 23
    // 24
    virtual void inputPoints(const YrString& prompt, int count, YrArray<GPpoint>& points,
                             YrStatus* status) = 0;
    virtual YrObj* copyObject(YrObj* object, YrStatus* status) = 0;  // 25
    virtual void deleteObject(YrObj* object, YrStatus* status) = 0;  // 26
    // 27
    virtual YrObj* scanObjects(YrObj* previous, const YrArray<int>& types, YrStatus* status) = 0;
    virtual int isLayerOn(int layer, YrStatus* status) = 0;  // 28
    virtual void setLayerOn(int layer, int on, YrStatus* status) = 0;  // 29
    virtual YrString layerDescription(int layer, YrStatus* status) = 0;  // 30
    virtual void setLayerDescription(int layer, const YrString& text, YrStatus* status) = 0;  // 31
    virtual YrString lightDescription(int light, YrStatus* status) = 0;  // 32
    virtual int colourCount(YrStatus* status) = 0;  // 33
    virtual YrString colourDescription(int index, YrStatus* status) = 0;  // 34
    virtual void colourEntry(int index, YrString& name, int& value, YrStatus* status) = 0;  // 35
    // 36
    virtual void setColourEntry(int index, const YrString& name, int value, YrStatus* status) = 0;
    // 37
    virtual YrPoint* createPointObject(double x, double y, double z, double error,
                                       YrStatus* status) = 0;
    virtual void reserved38(YrStatus* status) { yrPlaceholder(status); }  // 38
    virtual YrObj* addReferencePoint(const GPpoint& point, int kind, YrStatus* status) = 0;  // 39
    // 40
    virtual YrObj* addReferenceOnFace(YrObj* face, const Gpoint& point, int kind,
                                      YrStatus* status) = 0;
    virtual void reserved41(YrStatus* status) { yrPlaceholder(status); }  // 41
    // 42
    virtual YrObj* addReferenceWithValue(YrObj* reference, int kind, double value,
                                         YrStatus* status) = 0;
    // 43
    virtual YrObj* addReferenceWithValue2(YrObj* faceOrCurve, int kind, double value,
                                          YrStatus* status) = 0;
    virtual void reserved44(YrStatus* status) { yrPlaceholder(status); }  // 44
    virtual void reserved45(YrStatus* status) { yrPlaceholder(status); }  // 45
    virtual YrCurve* addLine(const Gpoint& start, const Gpoint& end, YrStatus* status) = 0;  // 46
    virtual void reserved47(YrStatus* status) { yrPlaceholder(status); }  // 47
    virtual void reserved48(YrStatus* status) { yrPlaceholder(status); }  // 48
    virtual void reserved49(YrStatus* status) { yrPlaceholder(status); }  // 49
    // 50
    virtual YrCurve* addArc(const Gpoint& centre, const Gvector& normal, double radius,
                            double startAngle, double endAngle, YrStatus* status) = 0;
    // 51
    virtual YrSurface* addSurfaceFromGrid(const YrArray<Gpoint>& points, int uCount, int vCount,
                                          const YrArray<double>& uParameters,
                                          const YrArray<double>& vParameters, YrStatus* status) = 0;
    // 52
    virtual YrCurve* addCurveFromPoints(const YrArray<Gpoint>& points,
                                        const YrArray<double>& parameters, YrStatus* status) = 0;
    // 53
    virtual YrCurve* addEllipse(const Gpoint& centre, const Gvector& normal, const Gvector& major,
                                double a, double b, double startAngle, double endAngle,
                                YrStatus* status) = 0;
    // 54
    virtual YrSurface* addOffsetSurface(YrSurface* surface, double distance, YrStatus* status) = 0;
    // 55
    virtual YrCurve* addOffsetCurve(YrCurve* curve, double distance, const Gvector& normal,
                                    YrStatus* status) = 0;
    // 56
    virtual YrSurface* addSurfaceFromWeightedGrid(const YrArray<Gpoint>& points,
                                                  const YrArray<double>& weights, int uCount,
                                                  int vCount, YrStatus* status) = 0;
    // 57
    virtual YrCurve* addCurveThroughPoints(const YrArray<Gpoint>& points, YrStatus* status) = 0;
    virtual YrCurve* createCurve3dFromUV(YrCurve* curveOnSurface, YrStatus* status) = 0;  // 58
    // 59
    virtual YrCurve* addIsoparametricCurve(YrSurface* surface, int direction, double parameter,
                                           YrStatus* status) = 0;
    // 60
    virtual YrCurve* addCurveOnSurface(YrSurface* surface, const YrArray<Gpoint>& uvPoints,
                                       YrStatus* status) = 0;
    // 61
    virtual YrCurve* addCurveOnSurface2(YrSurface* surface, const YrArray<Gpoint>& uvPoints,
                                        const YrArray<double>& parameters, YrStatus* status) = 0;
    // 62
    virtual YrSurface* addPlane(const Gpoint& origin, const Gvector& normal,
                                const Gvector& xDirection, double width, double height,
                                YrStatus* status) = 0;
    virtual void reserved63(YrStatus* status) { yrPlaceholder(status); }  // 63
    virtual void reserved64(YrStatus* status) { yrPlaceholder(status); }  // 64
    // 65
    virtual YrSurface* addCylinder(const Gaxis& axis, double radius, double height,
                                   YrStatus* status) = 0;
    // 66
    virtual YrSurface* addExtrusionSurface(YrCurve* curve, const Gvector& direction,
                                           YrStatus* status) = 0;
    // 67
    virtual YrSurface* addRuledSurface(YrCurve* first, YrCurve* second, YrStatus* status) = 0;
    // 68
    virtual YrSurface* addLoft(const YrArray<YrCurveP>& sections, int options,
                               YrStatus* status) = 0;
    // 69
    virtual YrSurface* addBoundarySurface(const YrArray<YrCurveP>& boundary, YrStatus* status) = 0;
    // 70
    virtual YrSurface* addLoftNetwork(const YrArray<YrCurveP>& uCurves,
                                      const YrArray<YrCurveP>& vCurves, YrStatus* status) = 0;
    // 71
    virtual YrSurface* addRevolutionSurface(YrCurve* curve, const Gaxis& axis, double startAngle,
                                            double endAngle, YrStatus* status) = 0;
    virtual void reserved72(YrStatus* status) { yrPlaceholder(status); }  // 72
    virtual void reserved73(YrStatus* status) { yrPlaceholder(status); }  // 73
    virtual YrSolid* solidFromFaces(const YrArray<YrSurfaceP>& faces, YrStatus* status) = 0;  // 74
    // 75
    virtual YrSolid* solidFromSurfaces(const YrArray<YrSurfaceP>& surfaces, double tolerance,
                                       YrStatus* status) = 0;
    // 76
    virtual YrSolid* addLinearSweep(YrProfile* profile, const Gvector& direction, double length,
                                    YrStatus* status) = 0;
    // 77
    virtual YrSolid* addRotationalSweep(YrProfile* profile, const Gaxis& axis, double angle,
                                        YrStatus* status) = 0;
    // 78
    virtual YrSolid* addSpinedSweep(YrProfile* profile, YrCurve* spine, YrStatus* status) = 0;
    virtual YrSolid* addPipeSweep(YrCurve* spine, double radius, YrStatus* status) = 0;  // 79
    // 80
    virtual YrGrid* addGrid(const YrArray<Gpoint>& nodes, const YrArray<int>& elements,
                            YrStatus* status) = 0;
    // 81
    virtual YrGrid* addGrid2(const YrArray<Gpoint>& nodes, const YrArray<int>& elements,
                             const YrArray<int>& elementSizes, YrStatus* status) = 0;
    // 82
    virtual YrGrid* addGrid3(const YrArray<Gpoint>& nodes, const YrArray<int>& elements,
                             const YrArray<double>& values, YrStatus* status) = 0;
    // 83
    virtual YrGrid* addGridFromData(const YrArray<double>& coordinates,
                                    const YrArray<int>& elements, const YrArray<int>& kinds,
                                    YrStatus* status) = 0;
    // 84
    virtual YrGrid* addGrid4(const YrArray<Gpoint>& nodes, const YrArray<int>& elements,
                             const YrArray<Gvector>& normals, YrStatus* status) = 0;
    // 85
    virtual YrGrid* addGrid5(const YrArray<Gpoint>& nodes, const YrArray<int>& elements,
                             const YrArray<int>& groups, YrStatus* status) = 0;
    // 86
    virtual YrGrid* addGrid6(const YrArray<Gpoint>& nodes, const YrArray<int>& elements,
                             const YrArray<double>& values, const YrArray<Gvector>& normals,
                             YrStatus* status) = 0;
    virtual YrProfile* addProfile(const YrArray<YrCurveP>& curves, YrStatus* status) = 0;  // 87
    // 88
    virtual YrComponent* addComponentFromEntities(const YrArray<YrEntityP>& entities,
                                                  const YrString& name, YrStatus* status) = 0;
    // 89
    virtual YrComponent* addComponentFromFile(const YrString& path, const Gmatrix& placement,
                                              YrStatus* status) = 0;
    // 90
    virtual YrDimension* addDimension(int kind, const YrArray<YrObjP>& references,
                                      const Gpoint& position, YrStatus* status) = 0;
    // 91
    virtual YrNote* addNote(const YrString& text, const Gpoint& position, double height,
                            YrStatus* status) = 0;
    virtual void reserved92(YrStatus* status) { yrPlaceholder(status); }  // 92
    virtual void setLinkedModel(const YrString& path, YrStatus* status) = 0;  // 93
    // 94
    virtual YrDwgView* addDrawingView(const YrString& modelPath, int orientation,
                                      const Gpoint& position, double scale, YrStatus* status) = 0;
    // 95
    virtual YrSection* addSection(YrDwgView* view, const YrArray<Gpoint>& points,
                                  YrStatus* status) = 0;
    // 96
    virtual YrDwgView* addDrawingViewFrom(YrDwgView* parent, int kind, const Gpoint& position,
                                          YrStatus* status) = 0;
    // 97
    virtual YrPropClass* addPropertyClass(const YrString& name, int valueType,
                                          YrStatus* status) = 0;
    // 98
    virtual YrProperty* setStringPropertyValues(YrPropClass* propertyClass,
                                                const YrArray<YrString>& values, YrEntity* owner,
                                                YrStatus* status) = 0;
    // 99
    virtual YrProperty* setStringPropertyValue(YrPropClass* propertyClass, const YrString& value,
                                               YrEntity* owner, YrStatus* status) = 0;
    // 100
    virtual YrProperty* setDoublePropertyValues(YrPropClass* propertyClass,
                                                const YrArray<double>& values, YrEntity* owner,
                                                YrStatus* status) = 0;
    // 101
    virtual YrProperty* setDoublePropertyValue(YrPropClass* propertyClass, double value,
                                               YrEntity* owner, YrStatus* status) = 0;
    // 102
    virtual YrProperty* setIntPropertyValues(YrPropClass* propertyClass, const YrArray<int>& values,
                                             YrEntity* owner, YrStatus* status) = 0;
    // 103
    virtual YrProperty* setIntPropertyValue(YrPropClass* propertyClass, int value, YrEntity* owner,
                                            YrStatus* status) = 0;
    // 104
    virtual YrVariable* addVariableValue(const YrString& name, double value, YrStatus* status) = 0;
    // 105
    virtual YrVariable* addVariable(const YrString& name, const YrString& expression,
                                    YrStatus* status) = 0;
    virtual YrCurve* addUserCurve(int kind, void* data, YrStatus* status) = 0;  // 106
    virtual YrSurface* addUserSurface(int kind, void* data, YrStatus* status) = 0;  // 107
    // 108
    virtual YrArs* addArsFromPoints(const GPpoint& origin, const GPpoint& xPoint,
                                    const GPpoint& yPoint, const YrString& name,
                                    YrStatus* status) = 0;
    // 109
    virtual YrArs* addArsFromEntities(YrEntity* origin, YrEntity* xDirection, YrEntity* plane,
                                      const YrString& name, YrStatus* status) = 0;
    virtual YrArs* currentArs(YrStatus* status) = 0;  // 110
    virtual void setCurrentArsByName(const YrString& name, YrStatus* status) = 0;  // 111
    virtual void setCurrentArs(YrArs* ars, YrStatus* status) = 0;  // 112
    virtual YrObj* getObject(int handle, YrStatus* status) = 0;  // 113
    // 114
    virtual void objectsOfTypes(int typeMask, YrArray<YrObjP>& objects, YrStatus* status) = 0;
    // 115
    virtual double distance(YrGeomEntity* first, YrGeomEntity* second, Gpoint& onFirst,
                            Gpoint& onSecond, YrStatus* status) = 0;
    virtual void reserved116(YrStatus* status) { yrPlaceholder(status); }  // 116
    // 117
    virtual void curveCurveIntersection(YrCurve* first, YrCurve* second, YrArray<Gpoint>& points,
                                        YrStatus* status) = 0;
    // 118
    virtual void curveSurfaceIntersection(YrCurve* curve, YrSurface* surface,
                                          YrArray<Gpoint>& points, YrStatus* status) = 0;
    // 119
    virtual void surfaceSurfaceIntersection(YrSurface* first, YrSurface* second,
                                            YrArray<YrCurveP>& curves, YrStatus* status) = 0;
    // 120
    virtual YrSolid* combineSolids(YrSolid* first, YrSolid* second, int operation,
                                   YrStatus* status) = 0;
    // 121
    virtual void projectCurveOnSurface(YrCurve* curve, YrSurface* surface,
                                       YrArray<YrCurveP>& curves, YrStatus* status) = 0;
    // 122
    virtual void projectCurveOnSurface2(YrCurve* curve, YrSurface* surface,
                                        const Gvector& direction, YrArray<YrCurveP>& curves,
                                        YrStatus* status) = 0;
    virtual void regenerate(YrStatus* status) = 0;  // 123
    virtual void reserved124(YrStatus* status) { yrPlaceholder(status); }  // 124
    virtual void reserved125(YrStatus* status) { yrPlaceholder(status); }  // 125
    virtual void profileOperation(YrStatus* status) = 0;  // 126
    virtual void profileOperation2(YrStatus* status) = 0;  // 127
    virtual int getInt(int code, YrStatus* status) = 0;  // 128
    virtual void setInt(int code, int value, YrStatus* status) = 0;  // 129
    virtual double getDouble(int code, YrStatus* status) = 0;  // 130
    virtual void setDouble(int code, double value, YrStatus* status) = 0;  // 131
    virtual YrString getString(int code, YrStatus* status) = 0;  // 132
    virtual void setString(int code, const YrString& value, YrStatus* status) = 0;  // 133
    virtual Gpoint getPoint(int code, YrStatus* status) = 0;  // 134
    virtual void setPoint(int code, const Gpoint& value, YrStatus* status) = 0;  // 135
    virtual Gvector getVector(int code, YrStatus* status) = 0;  // 136
    virtual void setVector(int code, const Gvector& value, YrStatus* status) = 0;  // 137
    virtual YrObj* getEntity(int code, YrStatus* status) = 0;  // 138
    virtual void setEntity(int code, YrObj* value, YrStatus* status) = 0;  // 139
    // 140
    virtual void markVector(const Gpoint& point, const Gvector& vector, int colour,
                            YrStatus* status) = 0;
    virtual void markPoint(const Gpoint& point, int kind, int colour, YrStatus* status) = 0;  // 141
    // 142
    virtual void markText(const YrString& text, const Gpoint& point, int kind, int colour,
                          YrStatus* status) = 0;
    // 143
    virtual void eraseVectorMark(const Gpoint& point, const Gvector& vector, YrStatus* status) = 0;
    virtual void erasePointMark(const Gpoint& point, YrStatus* status) = 0;  // 144
    virtual void eraseMarks(YrStatus* status) = 0;  // 145
    virtual int beginUndoGroup(int kind, YrStatus* status) = 0;  // 146
    virtual void forgetUndo(int handle, YrStatus* status) = 0;  // 147
    virtual int displayFlag() = 0;  // 148
    virtual void setDisplayFlag(int flag) = 0;  // 149
    virtual void activateDocument(YrStatus* status) = 0;  // 150
    virtual int isActivated(YrStatus* status) = 0;  // 151
    virtual int isEmptyDocument(YrStatus* status) = 0;  // 152
    virtual YrComponent* getActiveComponent(YrStatus* status) = 0;  // 153
    virtual void setActiveComponent(YrComponent* component, YrStatus* status) = 0;  // 154
    virtual void makeCurrent(int flag) = 0;  // 155
    virtual int isActive(int& userInterfaceCurrent, YrStatus* status) = 0;  // 156
    virtual YrArs* arsByName(const YrString& name, YrStatus* status) = 0;  // 157
    virtual void compress(YrStatus* status) = 0;  // 158
    virtual YrSymbol* getActiveSymbol(YrStatus* status) = 0;  // 159
    virtual void setActiveSymbol(YrSymbol* symbol, YrStatus* status) = 0;  // 160
    virtual void selectColourSet(int colourSet, YrStatus* status) = 0;  // 161

protected:
    ~YrDocument() = default;
};

extern template class YrArray<KvComPtr<YrDocument>>;

// Document kinds.
constexpr int YR_DOC_MODEL = 0;
constexpr int YR_DOC_DRAWING = 1;
constexpr int YR_DOC_NONE = 3;

// How a file opens, from its name: YR_DOC_MODEL, YR_DOC_DRAWING, or
// YR_DOC_NONE when it is no document. Sets the status to 0.
int documentKindOfPath(const char* fileName, YrStatus* status);
