// Recording implementations of the application, documents and document
// interfaces: every operation appends its slot number to a log and, when it
// takes a status, sets the value 0 and puts the slot number in yrError;
// operations with a number result return the slot number. The reserved
// slots keep the interfaces' own answer.
#pragma once

#include "model/plugin/yr_application.h"

#include <set>
#include <type_traits>
#include <vector>

struct SlotRecorder {
    std::vector<int> log;
    ULONG refs = 1;

    template <class R> R hit(int slot, YrStatus* status) {
        log.push_back(slot);
        if (status) {
            status->value(0);
            status->yrError(slot);
        }
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_arithmetic_v<R>)
            return R(slot);
        else
            return R{};
    }
};

#define KV_RECORDING_UNKNOWN                                                                                 \
    HRESULT QueryInterface(REFIID, void** out) override {                                                    \
        *out = nullptr;                                                                                      \
        return E_NOINTERFACE;                                                                                \
    }                                                                                                        \
    ULONG AddRef() override { return ++refs; }                                                               \
    ULONG Release() override { return --refs; }

struct RecordingApplication : YrApplication, SlotRecorder {
    KV_RECORDING_UNKNOWN
    YrDocument* activeDocument(YrStatus* status) override { return hit<YrDocument*>(3, status); }
    YrDocuments* getDocuments(YrStatus*) override { return hit<YrDocuments*>(4, nullptr); }
    void defineUserCurveKind(int, void*, void*, void*, void*, void*, YrStatus* status) override {
        return hit<void>(5, status);
    }
    void defineUserSurfaceKind(int, void*, void*, void*, void*, void*, YrStatus* status) override {
        return hit<void>(6, status);
    }
    void menu(const YrString&, const YrArray<YrString>&, int&, YrStatus* status) override {
        return hit<void>(7, status);
    }
    void runDialog(YrDialog*, const YrString&, const YrString&, YrStatus* status) override {
        return hit<void>(8, status);
    }
    void dataForm(const YrString&, const YrArray<YrString>&, const YrArray<int>&, YrArray<eInputData>&,
                  YrStatus* status) override {
        return hit<void>(9, status);
    }
    void messageLine(const YrString&, YrStatus* status) override { return hit<void>(10, status); }
    void message(const YrString&, YrStatus* status) override { return hit<void>(11, status); }
    void question(const YrString&, int&, YrStatus* status) override { return hit<void>(12, status); }
    void print(const YrString&, YrStatus* status) override { return hit<void>(13, status); }
    void fileDialog(const YrString&, YrString&, int, const YrString&, YrString*, YrStatus* status) override {
        return hit<void>(14, status);
    }
    void folderDialog(const YrString&, const YrString&, YrString&, int, YrStatus* status) override {
        return hit<void>(15, status);
    }
    void loadPlugInModule(const YrString&, int, YrStatus* status) override { return hit<void>(16, status); }
    void unloadPlugInModule(const YrString&, YrStatus* status) override { return hit<void>(17, status); }
    int getInt(int, YrStatus* status) override { return hit<int>(18, status); }
    void setInt(int, int, YrStatus* status) override { return hit<void>(19, status); }
    double getDouble(int, YrStatus* status) override { return hit<double>(20, status); }
    void setDouble(int, double, YrStatus* status) override { return hit<void>(21, status); }
    YrString getString(int, YrStatus* status) override { return hit<YrString>(22, status); }
    void setString(int, const YrString&, YrStatus* status) override { return hit<void>(23, status); }
    Gpoint getPoint(int, YrStatus* status) override { return hit<Gpoint>(24, status); }
    void setPoint(int, const Gpoint&, YrStatus* status) override { return hit<void>(25, status); }
    Gvector getVector(int, YrStatus* status) override { return hit<Gvector>(26, status); }
    void setVector(int, const Gvector&, YrStatus* status) override { return hit<void>(27, status); }
    YrObj* getEntity(int, YrStatus* status) override { return hit<YrObj*>(28, status); }
    void setEntity(int, YrObj*, YrStatus* status) override { return hit<void>(29, status); }
};

struct RecordingDocuments : YrDocuments, SlotRecorder {
    KV_RECORDING_UNKNOWN
    void setAttribute(int, YrStatus*) override { return hit<void>(3, nullptr); }
    int attribute(YrStatus*) override { return hit<int>(4, nullptr); }
    YrDocument* previousActive(YrStatus* status) override { return hit<YrDocument*>(5, status); }
    void allDocuments(YrDocumentList&, YrStatus* status) override { return hit<void>(6, status); }
    YrDocument* findDocument(const YrString&, YrStatus* status) override {
        return hit<YrDocument*>(7, status);
    }
    YrDocument* openDocument(const YrString&, int, YrStatus* status) override {
        return hit<YrDocument*>(8, status);
    }
    void closeDocument(YrDocument*, YrStatus* status) override { return hit<void>(9, status); }
    void closeAll(YrStatus* status) override { return hit<void>(10, status); }
    YrDocument* newDocument(int, const YrString&, YrStatus* status) override {
        return hit<YrDocument*>(11, status);
    }
};

struct RecordingDocument : YrDocument, SlotRecorder {
    KV_RECORDING_UNKNOWN
    YrString fileName(YrStatus* status) override { return hit<YrString>(3, status); }
    int documentKind(YrStatus* status) override { return hit<int>(4, status); }
    void clear(int, YrStatus* status) override { return hit<void>(5, status); }
    void saveInPlace(YrStatus* status) override { return hit<void>(6, status); }
    void save(const YrString&, int, int, YrStatus* status) override { return hit<void>(7, status); }
    void saveAs(const YrString&, int, YrStatus* status) override { return hit<void>(8, status); }
    void load(const YrString&, int, YrStatus* status) override { return hit<void>(9, status); }
    void boundingBox(double[6], YrStatus* status) override { return hit<void>(10, status); }
    void showDocument(YrStatus* status) override { return hit<void>(11, status); }
    int isVisible(YrStatus* status) override { return hit<int>(12, status); }
    void refreshTree(YrStatus* status) override { return hit<void>(13, status); }
    void redisplay(YrStatus* status) override { return hit<void>(14, status); }
    void* windowHandle(YrStatus* status) override { return hit<void*>(15, status); }
    int currentViewport(YrStatus* status) override { return hit<int>(16, status); }
    YrViewport* viewport(int, YrStatus* status) override { return hit<YrViewport*>(17, status); }
    void singleViewport(int, YrStatus* status) override { return hit<void>(18, status); }
    int isSingleViewport(YrStatus* status) override { return hit<int>(19, status); }
    void manyViewports(int, YrStatus* status) override { return hit<void>(20, status); }
    void selectInteractively(const YrString&, const YrArray<int>&, int, YrArray<YrObjP>&,
                             YrStatus* status) override {
        return hit<void>(21, status);
    }
    void selectObjects(const YrArray<YrObjP>&, int, YrStatus* status) override {
        return hit<void>(22, status);
    }
    void deselectObjects(const YrArray<YrObjP>&, YrStatus* status) override { return hit<void>(23, status); }
    void inputPoints(const YrString&, int, YrArray<GPpoint>&, YrStatus* status) override {
        return hit<void>(24, status);
    }
    YrObj* copyObject(YrObj*, YrStatus* status) override { return hit<YrObj*>(25, status); }
    void deleteObject(YrObj*, YrStatus* status) override { return hit<void>(26, status); }
    YrObj* scanObjects(YrObj*, const YrArray<int>&, YrStatus* status) override {
        return hit<YrObj*>(27, status);
    }
    int isLayerOn(int, YrStatus* status) override { return hit<int>(28, status); }
    void setLayerOn(int, int, YrStatus* status) override { return hit<void>(29, status); }
    YrString layerDescription(int, YrStatus* status) override { return hit<YrString>(30, status); }
    void setLayerDescription(int, const YrString&, YrStatus* status) override {
        return hit<void>(31, status);
    }
    YrString lightDescription(int, YrStatus* status) override { return hit<YrString>(32, status); }
    int colourCount(YrStatus* status) override { return hit<int>(33, status); }
    YrString colourDescription(int, YrStatus* status) override { return hit<YrString>(34, status); }
    void colourEntry(int, YrString&, int&, YrStatus* status) override { return hit<void>(35, status); }
    void setColourEntry(int, const YrString&, int, YrStatus* status) override {
        return hit<void>(36, status);
    }
    YrPoint* createPointObject(double, double, double, double, YrStatus* status) override {
        return hit<YrPoint*>(37, status);
    }
    YrObj* addReferencePoint(const GPpoint&, int, YrStatus* status) override {
        return hit<YrObj*>(39, status);
    }
    YrObj* addReferenceOnFace(YrObj*, const Gpoint&, int, YrStatus* status) override {
        return hit<YrObj*>(40, status);
    }
    YrObj* addReferenceWithValue(YrObj*, int, double, YrStatus* status) override {
        return hit<YrObj*>(42, status);
    }
    YrObj* addReferenceWithValue2(YrObj*, int, double, YrStatus* status) override {
        return hit<YrObj*>(43, status);
    }
    YrCurve* addLine(const Gpoint&, const Gpoint&, YrStatus* status) override {
        return hit<YrCurve*>(46, status);
    }
    YrCurve* addArc(const Gpoint&, const Gvector&, double, double, double, YrStatus* status) override {
        return hit<YrCurve*>(50, status);
    }
    YrSurface* addSurfaceFromGrid(const YrArray<Gpoint>&, int, int, const YrArray<double>&,
                                  const YrArray<double>&, YrStatus* status) override {
        return hit<YrSurface*>(51, status);
    }
    YrCurve* addCurveFromPoints(const YrArray<Gpoint>&, const YrArray<double>&, YrStatus* status) override {
        return hit<YrCurve*>(52, status);
    }
    YrCurve* addEllipse(const Gpoint&, const Gvector&, const Gvector&, double, double, double, double,
                        YrStatus* status) override {
        return hit<YrCurve*>(53, status);
    }
    YrSurface* addOffsetSurface(YrSurface*, double, YrStatus* status) override {
        return hit<YrSurface*>(54, status);
    }
    YrCurve* addOffsetCurve(YrCurve*, double, const Gvector&, YrStatus* status) override {
        return hit<YrCurve*>(55, status);
    }
    YrSurface* addSurfaceFromWeightedGrid(const YrArray<Gpoint>&, const YrArray<double>&, int, int,
                                          YrStatus* status) override {
        return hit<YrSurface*>(56, status);
    }
    YrCurve* addCurveThroughPoints(const YrArray<Gpoint>&, YrStatus* status) override {
        return hit<YrCurve*>(57, status);
    }
    YrCurve* createCurve3dFromUV(YrCurve*, YrStatus* status) override { return hit<YrCurve*>(58, status); }
    YrCurve* addIsoparametricCurve(YrSurface*, int, double, YrStatus* status) override {
        return hit<YrCurve*>(59, status);
    }
    YrCurve* addCurveOnSurface(YrSurface*, const YrArray<Gpoint>&, YrStatus* status) override {
        return hit<YrCurve*>(60, status);
    }
    YrCurve* addCurveOnSurface2(YrSurface*, const YrArray<Gpoint>&, const YrArray<double>&,
                                YrStatus* status) override {
        return hit<YrCurve*>(61, status);
    }
    YrSurface* addPlane(const Gpoint&, const Gvector&, const Gvector&, double, double,
                        YrStatus* status) override {
        return hit<YrSurface*>(62, status);
    }
    YrSurface* addCylinder(const Gaxis&, double, double, YrStatus* status) override {
        return hit<YrSurface*>(65, status);
    }
    YrSurface* addExtrusionSurface(YrCurve*, const Gvector&, YrStatus* status) override {
        return hit<YrSurface*>(66, status);
    }
    YrSurface* addRuledSurface(YrCurve*, YrCurve*, YrStatus* status) override {
        return hit<YrSurface*>(67, status);
    }
    YrSurface* addLoft(const YrArray<YrCurveP>&, int, YrStatus* status) override {
        return hit<YrSurface*>(68, status);
    }
    YrSurface* addBoundarySurface(const YrArray<YrCurveP>&, YrStatus* status) override {
        return hit<YrSurface*>(69, status);
    }
    YrSurface* addLoftNetwork(const YrArray<YrCurveP>&, const YrArray<YrCurveP>&, YrStatus* status) override {
        return hit<YrSurface*>(70, status);
    }
    YrSurface* addRevolutionSurface(YrCurve*, const Gaxis&, double, double, YrStatus* status) override {
        return hit<YrSurface*>(71, status);
    }
    YrSolid* solidFromFaces(const YrArray<YrSurfaceP>&, YrStatus* status) override {
        return hit<YrSolid*>(74, status);
    }
    YrSolid* solidFromSurfaces(const YrArray<YrSurfaceP>&, double, YrStatus* status) override {
        return hit<YrSolid*>(75, status);
    }
    YrSolid* addLinearSweep(YrProfile*, const Gvector&, double, YrStatus* status) override {
        return hit<YrSolid*>(76, status);
    }
    YrSolid* addRotationalSweep(YrProfile*, const Gaxis&, double, YrStatus* status) override {
        return hit<YrSolid*>(77, status);
    }
    YrSolid* addSpinedSweep(YrProfile*, YrCurve*, YrStatus* status) override {
        return hit<YrSolid*>(78, status);
    }
    YrSolid* addPipeSweep(YrCurve*, double, YrStatus* status) override { return hit<YrSolid*>(79, status); }
    YrGrid* addGrid(const YrArray<Gpoint>&, const YrArray<int>&, YrStatus* status) override {
        return hit<YrGrid*>(80, status);
    }
    YrGrid* addGrid2(const YrArray<Gpoint>&, const YrArray<int>&, const YrArray<int>&,
                     YrStatus* status) override {
        return hit<YrGrid*>(81, status);
    }
    YrGrid* addGrid3(const YrArray<Gpoint>&, const YrArray<int>&, const YrArray<double>&,
                     YrStatus* status) override {
        return hit<YrGrid*>(82, status);
    }
    YrGrid* addGridFromData(const YrArray<double>&, const YrArray<int>&, const YrArray<int>&,
                            YrStatus* status) override {
        return hit<YrGrid*>(83, status);
    }
    YrGrid* addGrid4(const YrArray<Gpoint>&, const YrArray<int>&, const YrArray<Gvector>&,
                     YrStatus* status) override {
        return hit<YrGrid*>(84, status);
    }
    YrGrid* addGrid5(const YrArray<Gpoint>&, const YrArray<int>&, const YrArray<int>&,
                     YrStatus* status) override {
        return hit<YrGrid*>(85, status);
    }
    YrGrid* addGrid6(const YrArray<Gpoint>&, const YrArray<int>&, const YrArray<double>&,
                     const YrArray<Gvector>&, YrStatus* status) override {
        return hit<YrGrid*>(86, status);
    }
    YrProfile* addProfile(const YrArray<YrCurveP>&, YrStatus* status) override {
        return hit<YrProfile*>(87, status);
    }
    YrComponent* addComponentFromEntities(const YrArray<YrEntityP>&, const YrString&,
                                          YrStatus* status) override {
        return hit<YrComponent*>(88, status);
    }
    YrComponent* addComponentFromFile(const YrString&, const Gmatrix&, YrStatus* status) override {
        return hit<YrComponent*>(89, status);
    }
    YrDimension* addDimension(int, const YrArray<YrObjP>&, const Gpoint&, YrStatus* status) override {
        return hit<YrDimension*>(90, status);
    }
    YrNote* addNote(const YrString&, const Gpoint&, double, YrStatus* status) override {
        return hit<YrNote*>(91, status);
    }
    void setLinkedModel(const YrString&, YrStatus* status) override { return hit<void>(93, status); }
    YrDwgView* addDrawingView(const YrString&, int, const Gpoint&, double, YrStatus* status) override {
        return hit<YrDwgView*>(94, status);
    }
    YrSection* addSection(YrDwgView*, const YrArray<Gpoint>&, YrStatus* status) override {
        return hit<YrSection*>(95, status);
    }
    YrDwgView* addDrawingViewFrom(YrDwgView*, int, const Gpoint&, YrStatus* status) override {
        return hit<YrDwgView*>(96, status);
    }
    YrPropClass* addPropertyClass(const YrString&, int, YrStatus* status) override {
        return hit<YrPropClass*>(97, status);
    }
    YrProperty* setStringPropertyValues(YrPropClass*, const YrArray<YrString>&, YrEntity*,
                                        YrStatus* status) override {
        return hit<YrProperty*>(98, status);
    }
    YrProperty* setStringPropertyValue(YrPropClass*, const YrString&, YrEntity*, YrStatus* status) override {
        return hit<YrProperty*>(99, status);
    }
    YrProperty* setDoublePropertyValues(YrPropClass*, const YrArray<double>&, YrEntity*,
                                        YrStatus* status) override {
        return hit<YrProperty*>(100, status);
    }
    YrProperty* setDoublePropertyValue(YrPropClass*, double, YrEntity*, YrStatus* status) override {
        return hit<YrProperty*>(101, status);
    }
    YrProperty* setIntPropertyValues(YrPropClass*, const YrArray<int>&, YrEntity*,
                                     YrStatus* status) override {
        return hit<YrProperty*>(102, status);
    }
    YrProperty* setIntPropertyValue(YrPropClass*, int, YrEntity*, YrStatus* status) override {
        return hit<YrProperty*>(103, status);
    }
    YrVariable* addVariableValue(const YrString&, double, YrStatus* status) override {
        return hit<YrVariable*>(104, status);
    }
    YrVariable* addVariable(const YrString&, const YrString&, YrStatus* status) override {
        return hit<YrVariable*>(105, status);
    }
    YrCurve* addUserCurve(int, void*, YrStatus* status) override { return hit<YrCurve*>(106, status); }
    YrSurface* addUserSurface(int, void*, YrStatus* status) override { return hit<YrSurface*>(107, status); }
    YrArs* addArsFromPoints(const GPpoint&, const GPpoint&, const GPpoint&, const YrString&,
                            YrStatus* status) override {
        return hit<YrArs*>(108, status);
    }
    YrArs* addArsFromEntities(YrEntity*, YrEntity*, YrEntity*, const YrString&, YrStatus* status) override {
        return hit<YrArs*>(109, status);
    }
    YrArs* currentArs(YrStatus* status) override { return hit<YrArs*>(110, status); }
    void setCurrentArsByName(const YrString&, YrStatus* status) override { return hit<void>(111, status); }
    void setCurrentArs(YrArs*, YrStatus* status) override { return hit<void>(112, status); }
    YrObj* getObject(int, YrStatus* status) override { return hit<YrObj*>(113, status); }
    void objectsOfTypes(int, YrArray<YrObjP>&, YrStatus* status) override { return hit<void>(114, status); }
    double distance(YrGeomEntity*, YrGeomEntity*, Gpoint&, Gpoint&, YrStatus* status) override {
        return hit<double>(115, status);
    }
    void curveCurveIntersection(YrCurve*, YrCurve*, YrArray<Gpoint>&, YrStatus* status) override {
        return hit<void>(117, status);
    }
    void curveSurfaceIntersection(YrCurve*, YrSurface*, YrArray<Gpoint>&, YrStatus* status) override {
        return hit<void>(118, status);
    }
    void surfaceSurfaceIntersection(YrSurface*, YrSurface*, YrArray<YrCurveP>&, YrStatus* status) override {
        return hit<void>(119, status);
    }
    YrSolid* combineSolids(YrSolid*, YrSolid*, int, YrStatus* status) override {
        return hit<YrSolid*>(120, status);
    }
    void projectCurveOnSurface(YrCurve*, YrSurface*, YrArray<YrCurveP>&, YrStatus* status) override {
        return hit<void>(121, status);
    }
    void projectCurveOnSurface2(YrCurve*, YrSurface*, const Gvector&, YrArray<YrCurveP>&,
                                YrStatus* status) override {
        return hit<void>(122, status);
    }
    void regenerate(YrStatus* status) override { return hit<void>(123, status); }
    void profileOperation(YrStatus* status) override { return hit<void>(126, status); }
    void profileOperation2(YrStatus* status) override { return hit<void>(127, status); }
    int getInt(int, YrStatus* status) override { return hit<int>(128, status); }
    void setInt(int, int, YrStatus* status) override { return hit<void>(129, status); }
    double getDouble(int, YrStatus* status) override { return hit<double>(130, status); }
    void setDouble(int, double, YrStatus* status) override { return hit<void>(131, status); }
    YrString getString(int, YrStatus* status) override { return hit<YrString>(132, status); }
    void setString(int, const YrString&, YrStatus* status) override { return hit<void>(133, status); }
    Gpoint getPoint(int, YrStatus* status) override { return hit<Gpoint>(134, status); }
    void setPoint(int, const Gpoint&, YrStatus* status) override { return hit<void>(135, status); }
    Gvector getVector(int, YrStatus* status) override { return hit<Gvector>(136, status); }
    void setVector(int, const Gvector&, YrStatus* status) override { return hit<void>(137, status); }
    YrObj* getEntity(int, YrStatus* status) override { return hit<YrObj*>(138, status); }
    void setEntity(int, YrObj*, YrStatus* status) override { return hit<void>(139, status); }
    void markVector(const Gpoint&, const Gvector&, int, YrStatus* status) override {
        return hit<void>(140, status);
    }
    void markPoint(const Gpoint&, int, int, YrStatus* status) override { return hit<void>(141, status); }
    void markText(const YrString&, const Gpoint&, int, int, YrStatus* status) override {
        return hit<void>(142, status);
    }
    void eraseVectorMark(const Gpoint&, const Gvector&, YrStatus* status) override {
        return hit<void>(143, status);
    }
    void erasePointMark(const Gpoint&, YrStatus* status) override { return hit<void>(144, status); }
    void eraseMarks(YrStatus* status) override { return hit<void>(145, status); }
    int beginUndoGroup(int, YrStatus* status) override { return hit<int>(146, status); }
    void forgetUndo(int, YrStatus* status) override { return hit<void>(147, status); }
    int displayFlag() override { return hit<int>(148, nullptr); }
    void setDisplayFlag(int) override { return hit<void>(149, nullptr); }
    void activateDocument(YrStatus* status) override { return hit<void>(150, status); }
    int isActivated(YrStatus*) override { return hit<int>(151, nullptr); }
    int isEmptyDocument(YrStatus* status) override { return hit<int>(152, status); }
    YrComponent* getActiveComponent(YrStatus* status) override { return hit<YrComponent*>(153, status); }
    void setActiveComponent(YrComponent*, YrStatus* status) override { return hit<void>(154, status); }
    void makeCurrent(int) override { return hit<void>(155, nullptr); }
    int isActive(int&, YrStatus*) override { return hit<int>(156, nullptr); }
    YrArs* arsByName(const YrString&, YrStatus* status) override { return hit<YrArs*>(157, status); }
    void compress(YrStatus* status) override { return hit<void>(158, status); }
    YrSymbol* getActiveSymbol(YrStatus* status) override { return hit<YrSymbol*>(159, status); }
    void setActiveSymbol(YrSymbol*, YrStatus* status) override { return hit<void>(160, status); }
    void selectColourSet(int, YrStatus* status) override { return hit<void>(161, status); }
};

#undef KV_RECORDING_UNKNOWN

// The reserved slots, and the slots that take no status or leave it alone.
inline const std::set<int> documentsReserved = {12, 13};
inline const std::set<int> documentReserved = {38, 41, 44, 45, 47, 48, 49, 63, 64, 72, 73, 92, 116, 124, 125};
inline const std::set<int> applicationUntouched = {4};
inline const std::set<int> documentsUntouched = {3, 4};
inline const std::set<int> documentUntouched = {148, 149, 151, 155, 156};
