// The document object: one object is the automation document, the plug-in
// document interface YrDocument and the internal interface KvDocument at
// once. Documents are made, found and closed only by their collection
// (CDocuments); this class holds one document's state, its work-area
// records, its undo manager, its globals managers, its viewports and its
// caches of automation objects.
#pragma once

#include "automation/document/globals_manager.h"
#include "automation/document_model/kv_document.h"
#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "core/seams/automation_interfaces.h"
#include "model/plugin/yr_application.h"
#include "preview/automation_object_cache.h"
#include "preview/warea_registry.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDocuments;

// The prefix of a document's name before it is given one.
inline constexpr const char* kDocumentNamePlaceholder = "@(#) Kelvora API Object YrDocument";

// Brings a path to the extension of a file format: formats 0-3 append
// ".j5", ".igs", ".vda" or ".stp" unless the path already ends in it;
// formats 4-6 keep the path; any other format gives status 1004.
std::string forceExtension(const std::string& path, int format, YrStatus* status);

class CKVDocument : public KvDispatchStub<IDocument>, public YrDocument, public KvDocument, private WareaNotifier {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IDocument>, KvEntryVia<IDispatch, IDocument>>;
    // IUnknown of every face (one object identity, given by KvComObject).
    HRESULT QueryInterface(REFIID riid, void** ppv) override = 0;
    ULONG AddRef() override = 0;
    ULONG Release() override = 0;

    CKVDocument();
    ~CKVDocument();
    CKVDocument(const CKVDocument&) = delete;
    CKVDocument& operator=(const CKVDocument&) = delete;

    // A new document with a count of 0 (E_POINTER, E_OUTOFMEMORY).
    static HRESULT createInstance(CKVDocument** out);
    // Joins the collection: number, work areas, undo manager, globals
    // managers, viewports, placeholder name; kind 4 runs the first-document
    // initialisation. Returns its error code (0 on success).
    int attachToDocuments(CDocuments* collection, int kind, const char* path);
    void finalRelease();

    // The title the document keeps: its full name once it has one, else the
    // title given at preparation (kept as it is when that title is the
    // catalogue's evaluation text).
    YrString storedTitle(YrStatus* status);
    // The developer line of the document on the trace output (name: the
    // full name when empty), driven by the trace output's debug flags.
    void printStatusLine(const char* name);

    // Automation members that end a client's work with the document.
    HRESULT get_FullName(BSTR* out);
    HRESULT get_Name(BSTR* out);
    HRESULT get_Path(BSTR* out);
    HRESULT SaveAs(BSTR path);
    // Saves under the given file, or under the full name for a null one,
    // when saveChanges is set; a failed save keeps the document open
    // (E_FAIL). Then leaves the collection.
    HRESULT Close(VARIANT_BOOL saveChanges, BSTR fileName);
    // One variant per parameter code (integers as VT_I4; a code no reader
    // answers stays empty).
    HRESULT GetParameters(SAFEARRAY* codes, SAFEARRAY** values);

    // Fields the collection reads and writes.
    int activationNumber() const { return activationNumber_; }
    void setActivationNumber(int n) { activationNumber_ = n; }
    void setDocumentNumber(int n) { documentNumber_ = n; }
    void setClosed(int closed)
    {
        closed_ = closed;
        if (!closed)
            closeNotified_ = 0;
    }
    // Whether its listeners heard that it closed (once per close).
    int closeNotified() const { return closeNotified_; }
    void markCloseNotified() { closeNotified_ = 1; }
    int windowStatus() const { return windowStatus_; }
    void setWindowStatus(int status) { windowStatus_ = status; }
    const std::string& name() const { return name_; }
    int kindOf() const { return kind_; }
    // The collection went away before the document.
    void detachCollection() { collection_ = nullptr; }
    // Drops the automation wrappers it keeps for its entities.
    void releaseWrappers();
    // Whether every reference left on the document is one its own cached
    // and temporary wrappers hold.
    bool holdsOnlyCacheReferences();
    // When that holds, drops those wrappers, which may end the document.
    void releaseWrapperCaches();
    WareaRegistry& areaRecords() { return areaRecords_; }
    AutomationObjectCache& wrapperCache() { return wrapperCache_; }
    AutomationObjectCache& wrapperCache2() { return wrapperCache2_; }
    // Keeps an automation object made as temporary (one reference).
    void addTemporaryWrapper(IUnknown* object);
    std::size_t temporaryWrapperCount() const { return temporaryWrappers_.size(); }
    int scanPosition() const { return scanPosition_; }
    int scanRestart() const { return scanRestart_; }
    void setScanState(int position, int restart)
    {
        scanPosition_ = position;
        scanRestart_ = restart;
    }
    // The view of the document as the collection lists it.
    IDocument* asIDocument() { return static_cast<IDocument*>(this); }
    static CKVDocument* fromYr(YrDocument* document) { return dynamic_cast<CKVDocument*>(document); }
    static CKVDocument* fromKv(KvDocument* document) { return dynamic_cast<CKVDocument*>(document); }

    // KvDocument.
    UndoManager* undoManager() override { return undoManager_.get(); }
    void setModified(int kind, int status) override;
    yrw_area_s* workArea() override;
    int documentNumber() override { return documentNumber_; }
    int isClosed() override { return closed_; }

    // YrDocument: names, kind, save and clear.
    YrString fileName(YrStatus* status) override;
    int documentKind(YrStatus* status) override;
    void clear(int redisplay, YrStatus* status) override;
    void saveInPlace(YrStatus* status) override;
    void save(const YrString& path, int interactive, int format, YrStatus* status) override;
    void saveAs(const YrString& path, int format, YrStatus* status) override;
    void load(const YrString& path, int format, YrStatus* status) override;
    // Window, viewports.
    void boundingBox(double box[6], YrStatus* status) override;
    void showDocument(YrStatus* status) override;
    int isVisible(YrStatus* status) override;
    void refreshTree(YrStatus* status) override;
    void redisplay(YrStatus* status) override;
    void* windowHandle(YrStatus* status) override;
    int currentViewport(YrStatus* status) override;
    YrViewport* viewport(int index, YrStatus* status) override;
    void singleViewport(int index, YrStatus* status) override;
    int isSingleViewport(YrStatus* status) override;
    void manyViewports(int unused, YrStatus* status) override;
    int colourCount(YrStatus* status) override;
    // History, parameters, markers, undo.
    void regenerate(YrStatus* status) override;
    void profileOperation(YrStatus* status) override;
    void profileOperation2(YrStatus* status) override;
    int getInt(int code, YrStatus* status) override;
    void setInt(int code, int value, YrStatus* status) override;
    double getDouble(int code, YrStatus* status) override;
    void setDouble(int code, double value, YrStatus* status) override;
    YrString getString(int code, YrStatus* status) override;
    void setString(int code, const YrString& value, YrStatus* status) override;
    Gpoint getPoint(int code, YrStatus* status) override;
    void setPoint(int code, const Gpoint& value, YrStatus* status) override;
    Gvector getVector(int code, YrStatus* status) override;
    void setVector(int code, const Gvector& value, YrStatus* status) override;
    YrObj* getEntity(int code, YrStatus* status) override;
    void setEntity(int code, YrObj* value, YrStatus* status) override;
    void markVector(const Gpoint& point, const Gvector& vector, int colour, YrStatus* status) override;
    void markPoint(const Gpoint& point, int kind, int colour, YrStatus* status) override;
    void markText(const YrString& text, const Gpoint& point, int kind, int colour, YrStatus* status) override;
    void eraseVectorMark(const Gpoint& point, const Gvector& vector, YrStatus* status) override;
    void erasePointMark(const Gpoint& point, YrStatus* status) override;
    void eraseMarks(YrStatus* status) override;
    int beginUndoGroup(int kind, YrStatus* status) override;
    void forgetUndo(int handle, YrStatus* status) override;
    // Roles.
    int displayFlag() override { return displaySwitch_; }
    void setDisplayFlag(int flag) override { displaySwitch_ = flag; }
    void activateDocument(YrStatus* status) override;
    int isActivated(YrStatus* status) override;
    int isEmptyDocument(YrStatus* status) override;
    YrComponent* getActiveComponent(YrStatus* status) override;
    void setActiveComponent(YrComponent* component, YrStatus* status) override;
    void makeCurrent(int display) override;
    int isActive(int& displayCurrent, YrStatus* status) override;
    YrArs* arsByName(const YrString& name, YrStatus* status) override;
    void compress(YrStatus* status) override;
    YrSymbol* getActiveSymbol(YrStatus* status) override;
    void setActiveSymbol(YrSymbol* symbol, YrStatus* status) override;
    void selectColourSet(int index, YrStatus* status) override;

    // Operations of later subsystems: "not available" (-1) for now.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
    void selectInteractively(const YrString& prompt, const YrArray<int>& types, int options, YrArray<YrObjP>& selection, YrStatus* status) override { notBuilt(status); }
    void selectObjects(const YrArray<YrObjP>& objects, int append, YrStatus* status) override { notBuilt(status); }
    void deselectObjects(const YrArray<YrObjP>& objects, YrStatus* status) override { notBuilt(status); }
    void inputPoints(const YrString& prompt, int count, YrArray<GPpoint>& points, YrStatus* status) override { notBuilt(status); }
    YrObj* copyObject(YrObj* object, YrStatus* status) override { return notBuilt<YrObj*>(status); }
    void deleteObject(YrObj* object, YrStatus* status) override { notBuilt(status); }
    YrObj* scanObjects(YrObj* previous, const YrArray<int>& types, YrStatus* status) override { return notBuilt<YrObj*>(status); }
    int isLayerOn(int layer, YrStatus* status) override { return notBuilt<int>(status); }
    void setLayerOn(int layer, int on, YrStatus* status) override { notBuilt(status); }
    YrString layerDescription(int layer, YrStatus* status) override { return notBuilt<YrString>(status); }
    void setLayerDescription(int layer, const YrString& text, YrStatus* status) override { notBuilt(status); }
    YrString lightDescription(int light, YrStatus* status) override { return notBuilt<YrString>(status); }
    YrString colourDescription(int index, YrStatus* status) override { return notBuilt<YrString>(status); }
    void colourEntry(int index, YrString& name, int& value, YrStatus* status) override { notBuilt(status); }
    void setColourEntry(int index, const YrString& name, int value, YrStatus* status) override { notBuilt(status); }
    YrPoint* createPointObject(double x, double y, double z, double error, YrStatus* status) override { return notBuilt<YrPoint*>(status); }
    YrObj* addReferencePoint(const GPpoint& point, int kind, YrStatus* status) override { return notBuilt<YrObj*>(status); }
    YrObj* addReferenceOnFace(YrObj* face, const Gpoint& point, int kind, YrStatus* status) override { return notBuilt<YrObj*>(status); }
    YrObj* addReferenceWithValue(YrObj* reference, int kind, double value, YrStatus* status) override { return notBuilt<YrObj*>(status); }
    YrObj* addReferenceWithValue2(YrObj* faceOrCurve, int kind, double value, YrStatus* status) override { return notBuilt<YrObj*>(status); }
    YrCurve* addLine(const Gpoint& start, const Gpoint& end, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrCurve* addArc(const Gpoint& centre, const Gvector& normal, double radius, double startAngle, double endAngle, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrSurface* addSurfaceFromGrid(const YrArray<Gpoint>& points, int uCount, int vCount, const YrArray<double>& uParameters, const YrArray<double>& vParameters, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrCurve* addCurveFromPoints(const YrArray<Gpoint>& points, const YrArray<double>& parameters, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrCurve* addEllipse(const Gpoint& centre, const Gvector& normal, const Gvector& major, double a, double b, double startAngle, double endAngle, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrSurface* addOffsetSurface(YrSurface* surface, double distance, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrCurve* addOffsetCurve(YrCurve* curve, double distance, const Gvector& normal, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrSurface* addSurfaceFromWeightedGrid(const YrArray<Gpoint>& points, const YrArray<double>& weights, int uCount, int vCount, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrCurve* addCurveThroughPoints(const YrArray<Gpoint>& points, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrCurve* createCurve3dFromUV(YrCurve* curveOnSurface, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrCurve* addIsoparametricCurve(YrSurface* surface, int direction, double parameter, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrCurve* addCurveOnSurface(YrSurface* surface, const YrArray<Gpoint>& uvPoints, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrCurve* addCurveOnSurface2(YrSurface* surface, const YrArray<Gpoint>& uvPoints, const YrArray<double>& parameters, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrSurface* addPlane(const Gpoint& origin, const Gvector& normal, const Gvector& xDirection, double width, double height, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrSurface* addCylinder(const Gaxis& axis, double radius, double height, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrSurface* addExtrusionSurface(YrCurve* curve, const Gvector& direction, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrSurface* addRuledSurface(YrCurve* first, YrCurve* second, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrSurface* addLoft(const YrArray<YrCurveP>& sections, int options, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrSurface* addBoundarySurface(const YrArray<YrCurveP>& boundary, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrSurface* addLoftNetwork(const YrArray<YrCurveP>& uCurves, const YrArray<YrCurveP>& vCurves, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrSurface* addRevolutionSurface(YrCurve* curve, const Gaxis& axis, double startAngle, double endAngle, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrSolid* solidFromFaces(const YrArray<YrSurfaceP>& faces, YrStatus* status) override { return notBuilt<YrSolid*>(status); }
    YrSolid* solidFromSurfaces(const YrArray<YrSurfaceP>& surfaces, double tolerance, YrStatus* status) override { return notBuilt<YrSolid*>(status); }
    YrSolid* addLinearSweep(YrProfile* profile, const Gvector& direction, double length, YrStatus* status) override { return notBuilt<YrSolid*>(status); }
    YrSolid* addRotationalSweep(YrProfile* profile, const Gaxis& axis, double angle, YrStatus* status) override { return notBuilt<YrSolid*>(status); }
    YrSolid* addSpinedSweep(YrProfile* profile, YrCurve* spine, YrStatus* status) override { return notBuilt<YrSolid*>(status); }
    YrSolid* addPipeSweep(YrCurve* spine, double radius, YrStatus* status) override { return notBuilt<YrSolid*>(status); }
    YrGrid* addGrid(const YrArray<Gpoint>& nodes, const YrArray<int>& elements, YrStatus* status) override { return notBuilt<YrGrid*>(status); }
    YrGrid* addGrid2(const YrArray<Gpoint>& nodes, const YrArray<int>& elements, const YrArray<int>& elementSizes, YrStatus* status) override { return notBuilt<YrGrid*>(status); }
    YrGrid* addGrid3(const YrArray<Gpoint>& nodes, const YrArray<int>& elements, const YrArray<double>& values, YrStatus* status) override { return notBuilt<YrGrid*>(status); }
    YrGrid* addGridFromData(const YrArray<double>& coordinates, const YrArray<int>& elements, const YrArray<int>& kinds, YrStatus* status) override { return notBuilt<YrGrid*>(status); }
    YrGrid* addGrid4(const YrArray<Gpoint>& nodes, const YrArray<int>& elements, const YrArray<Gvector>& normals, YrStatus* status) override { return notBuilt<YrGrid*>(status); }
    YrGrid* addGrid5(const YrArray<Gpoint>& nodes, const YrArray<int>& elements, const YrArray<int>& groups, YrStatus* status) override { return notBuilt<YrGrid*>(status); }
    YrGrid* addGrid6(const YrArray<Gpoint>& nodes, const YrArray<int>& elements, const YrArray<double>& values, const YrArray<Gvector>& normals, YrStatus* status) override { return notBuilt<YrGrid*>(status); }
    YrProfile* addProfile(const YrArray<YrCurveP>& curves, YrStatus* status) override { return notBuilt<YrProfile*>(status); }
    YrComponent* addComponentFromEntities(const YrArray<YrEntityP>& entities, const YrString& name, YrStatus* status) override { return notBuilt<YrComponent*>(status); }
    YrComponent* addComponentFromFile(const YrString& path, const Gmatrix& placement, YrStatus* status) override { return notBuilt<YrComponent*>(status); }
    YrDimension* addDimension(int kind, const YrArray<YrObjP>& references, const Gpoint& position, YrStatus* status) override { return notBuilt<YrDimension*>(status); }
    YrNote* addNote(const YrString& text, const Gpoint& position, double height, YrStatus* status) override { return notBuilt<YrNote*>(status); }
    void setLinkedModel(const YrString& path, YrStatus* status) override { notBuilt(status); }
    YrDwgView* addDrawingView(const YrString& modelPath, int orientation, const Gpoint& position, double scale, YrStatus* status) override { return notBuilt<YrDwgView*>(status); }
    YrSection* addSection(YrDwgView* view, const YrArray<Gpoint>& points, YrStatus* status) override { return notBuilt<YrSection*>(status); }
    YrDwgView* addDrawingViewFrom(YrDwgView* parent, int kind, const Gpoint& position, YrStatus* status) override { return notBuilt<YrDwgView*>(status); }
    YrPropClass* addPropertyClass(const YrString& name, int valueType, YrStatus* status) override { return notBuilt<YrPropClass*>(status); }
    YrProperty* setStringPropertyValues(YrPropClass* propertyClass, const YrArray<YrString>& values, YrEntity* owner, YrStatus* status) override { return notBuilt<YrProperty*>(status); }
    YrProperty* setStringPropertyValue(YrPropClass* propertyClass, const YrString& value, YrEntity* owner, YrStatus* status) override { return notBuilt<YrProperty*>(status); }
    YrProperty* setDoublePropertyValues(YrPropClass* propertyClass, const YrArray<double>& values, YrEntity* owner, YrStatus* status) override { return notBuilt<YrProperty*>(status); }
    YrProperty* setDoublePropertyValue(YrPropClass* propertyClass, double value, YrEntity* owner, YrStatus* status) override { return notBuilt<YrProperty*>(status); }
    YrProperty* setIntPropertyValues(YrPropClass* propertyClass, const YrArray<int>& values, YrEntity* owner, YrStatus* status) override { return notBuilt<YrProperty*>(status); }
    YrProperty* setIntPropertyValue(YrPropClass* propertyClass, int value, YrEntity* owner, YrStatus* status) override { return notBuilt<YrProperty*>(status); }
    YrVariable* addVariableValue(const YrString& name, double value, YrStatus* status) override { return notBuilt<YrVariable*>(status); }
    YrVariable* addVariable(const YrString& name, const YrString& expression, YrStatus* status) override { return notBuilt<YrVariable*>(status); }
    YrCurve* addUserCurve(int kind, void* data, YrStatus* status) override { return notBuilt<YrCurve*>(status); }
    YrSurface* addUserSurface(int kind, void* data, YrStatus* status) override { return notBuilt<YrSurface*>(status); }
    YrArs* addArsFromPoints(const GPpoint& origin, const GPpoint& xPoint, const GPpoint& yPoint, const YrString& name, YrStatus* status) override { return notBuilt<YrArs*>(status); }
    YrArs* addArsFromEntities(YrEntity* origin, YrEntity* xDirection, YrEntity* plane, const YrString& name, YrStatus* status) override { return notBuilt<YrArs*>(status); }
    YrArs* currentArs(YrStatus* status) override { return notBuilt<YrArs*>(status); }
    void setCurrentArsByName(const YrString& name, YrStatus* status) override { notBuilt(status); }
    void setCurrentArs(YrArs* ars, YrStatus* status) override { notBuilt(status); }
    YrObj* getObject(int handle, YrStatus* status) override { return notBuilt<YrObj*>(status); }
    void objectsOfTypes(int typeMask, YrArray<YrObjP>& objects, YrStatus* status) override { notBuilt(status); }
    double distance(YrGeomEntity* first, YrGeomEntity* second, Gpoint& onFirst, Gpoint& onSecond, YrStatus* status) override { return notBuilt<double>(status); }
    void curveCurveIntersection(YrCurve* first, YrCurve* second, YrArray<Gpoint>& points, YrStatus* status) override { notBuilt(status); }
    void curveSurfaceIntersection(YrCurve* curve, YrSurface* surface, YrArray<Gpoint>& points, YrStatus* status) override { notBuilt(status); }
    void surfaceSurfaceIntersection(YrSurface* first, YrSurface* second, YrArray<YrCurveP>& curves, YrStatus* status) override { notBuilt(status); }
    YrSolid* combineSolids(YrSolid* first, YrSolid* second, int operation, YrStatus* status) override { return notBuilt<YrSolid*>(status); }
    void projectCurveOnSurface(YrCurve* curve, YrSurface* surface, YrArray<YrCurveP>& curves, YrStatus* status) override { notBuilt(status); }
    void projectCurveOnSurface2(YrCurve* curve, YrSurface* surface, const Gvector& direction, YrArray<YrCurveP>& curves, YrStatus* status) override { notBuilt(status); }
#pragma GCC diagnostic pop

private:
    template <class R = void> static R notBuilt(YrStatus* status)
    {
        if (status)
            status->value(YR_PLACEHOLDER);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

    // WareaNotifier.
    void areaGoes(YrWarea* record) override;
    YrWarea* ownRecord() override { return areaRecords_.current(); }
    void updateArea(yrw_area_s*) override {}

    // The top work area: the live one while current, else the saved one.
    yrw_area_s* topArea() const;
    void makeWorkAreas(int kind, const char* path);
    void disposeWorkAreas();
    void dropTemporaryWrappers();

    int documentNumber_ = 0;
    int activationNumber_ = 0;
    YrWarea* topAreaRecord_ = nullptr;
    WareaRegistry areaRecords_;
    std::unique_ptr<UndoManager> undoManager_;
    GlobalsManagers globalsManagers_;
    CDocuments* collection_ = nullptr;
    std::vector<IUnknown*> temporaryWrappers_;
    AutomationObjectCache wrapperCache_;
    AutomationObjectCache wrapperCache2_;
    int scanPosition_ = 0;
    int scanRestart_ = 1;
    std::array<YrViewport*, 4> viewports_{};
    int wrapperFlag_ = 1;
    int displaySwitch_ = 0;
    int closed_ = 0;
    int closeNotified_ = 0;
    int windowStatus_ = 0; // no document window yet: never shown
    std::string name_;
    IUnknown* linkedObject_ = nullptr;
    int kind_ = 0;

    // What the last status line showed; another line is printed only when
    // something in it changed (unless the debug flags ask for every one).
    struct PrintedState {
        bool printed = false;
        std::string name, tag;
        const void* active = nullptr;
        const void* current = nullptr;
        const void* mainRecord = nullptr;
        const void* currentArea = nullptr;
        int window = 0;
        int closed = 0;
        bool operator==(const PrintedState&) const = default;
    };
    PrintedState printed_;
};

using CKVDocumentObject = KvComObject<CKVDocument>;
