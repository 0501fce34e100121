// Doubles for the tests of the internal API objects: documents with their
// own work area and undo manager, plug-in objects standing for the
// wrappers, and one double of the assembly, history, topology and
// property-class layers.
#pragma once

#include "automation/document_model/kv_document.h"
#include "core/tests/edb_test_support.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/transf3d.h"
#include "model/plugin/doc_context_switch.h"
#include "model/seams/object_model_neighbours.h"
#include "model/seams/undo_neighbours.h"
#include "model/undo/undo.h"
#include "model/undo/undo_manager.h"
#include "null_objects.h"
#include "slot_recorders.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The plug-in object a document hands out for an entity.
struct FakeObject : Counted<NullEntity<YrEntity>> {
    int handle = 0;
    int getId(YrStatus* s) override
    {
        nullClear(s);
        return handle;
    }
};

// The plug-in object a document hands out for a history item.
struct FakeFeatureObject : Counted<NullFeature> {
    int item = 0;
};

// A document with its own work area and undo manager; it hands out one
// FakeObject per entity handle and one FakeFeatureObject per item.
class ObjTestDocument : public RecordingDocument, public KvDocument {
public:
    TestArea area;
    UndoManager manager{this};
    int display = 0;
    int colours = 16;
    int makeCurrentCalls = 0;
    bool refuseActivation = false;
    std::map<int, std::unique_ptr<FakeObject>> objects;
    std::map<int, std::unique_ptr<FakeFeatureObject>> features;
    // Objects a test puts in place for particular handles.
    std::map<int, YrObj*> placed;

    UndoManager* undoManager() override { return &manager; }
    void setModified(int, int) override {}
    void makeCurrent(int flag) override
    {
        ++makeCurrentCalls;
        if (refuseActivation)
            return;
        KvDocument::makeCurrent(flag);
        yrw_area_select(&area.area);
    }
    int isActive(int& ui, YrStatus* s) override
    {
        if (s)
            s->value(0);
        ui = currentUiDocument() == this;
        return kvCurrentDocument() == this;
    }
    int displayFlag() override { return display; }
    int colourCount(YrStatus* s) override
    {
        if (s)
            s->value(0);
        return colours;
    }
    int isVisible(YrStatus* s) override
    {
        if (s)
            s->value(0);
        return 0;
    }
    yrw_area_s* workArea() override { return &area.area; }
    YrObj* objectForEntity(int handle) override
    {
        if (handle <= 0)
            return nullptr;
        if (auto it = placed.find(handle); it != placed.end()) {
            it->second->AddRef();
            return it->second;
        }
        auto& o = objects[handle];
        if (!o) {
            o = std::make_unique<FakeObject>();
            o->handle = handle;
        }
        o->AddRef();
        return o.get();
    }
    YrFeature* objectForHistItem(int item) override
    {
        auto& o = features[item];
        if (!o) {
            o = std::make_unique<FakeFeatureObject>();
            o->item = item;
        }
        o->AddRef();
        return o.get();
    }
};

// Doubles of the neighbouring layers: components with placements, a
// working profile, history items with int and double attributes, item
// classes, collections, cells, and a property-class store.
class FakeNeighbours : public ObjectModelNeighbours {
public:
    // ---- assembly: the current chain and each component's placement in
    // its parent
    std::vector<int> currentPath;
    std::map<int, Mot3d> placements;
    int refuseComponent = 0;
    int profile = 0;
    int profileQueries = 0;

    int assyGetCurrentCompPath(int* count, int* list) override
    {
        *count = static_cast<int>(currentPath.size());
        for (std::size_t i = 0; i < currentPath.size(); ++i)
            list[i] = currentPath[i];
        return 0;
    }
    int assySetCurrentComp(int component) override
    {
        currentPath.clear();
        if (component)
            currentPath.push_back(component);
        return 0;
    }
    int assySetComp(int component, int) override
    {
        if (component == refuseComponent)
            return 77;
        currentPath.push_back(component);
        return 0;
    }
    void assyGetCurrentCompMot(Mot3d& out) override
    {
        out = Mot3d();
        for (int c : currentPath)
            out = out(placements[c]);
    }
    int prof_get_current() override
    {
        ++profileQueries;
        return profile;
    }
    int prof_make_current(int p) override
    {
        profile = p;
        return 0;
    }

    // ---- display
    int blankEntity(int handle, int blank) override { return edb_str_set_blanked(handle, 0, blank); }

    // ---- history
    std::map<int, int> relItem;                       // entity -> item
    std::map<std::pair<int, int>, int> ints;          // (item, attribute)
    std::map<std::pair<int, int>, double> dims;       // (item, attribute)
    std::map<int, std::vector<int>> itemClasses;      // item -> types it is
    std::map<int, std::vector<int>> dependentOwners;  // item -> owners
    std::map<int, std::vector<int>> refOwners;
    std::map<int, std::vector<int>> dependents;
    std::map<int, int> compRoot;
    std::vector<int> queued;
    std::vector<std::vector<int>> regenerated;

    int sget_rel_hev(int handle) override
    {
        auto it = relItem.find(handle);
        return it == relItem.end() ? 0 : it->second;
    }
    int HistGetValue(int item, int attribute, int* out) override
    {
        *out = 0;
        if (!itemClasses.count(item))
            return 1040;
        auto it = ints.find({item, attribute});
        if (it != ints.end())
            *out = it->second;
        return 0;
    }
    int hparDimValue(int item, int attribute, double* out) override
    {
        auto it = dims.find({item, attribute});
        if (it == dims.end())
            return 1040;
        *out = it->second;
        return 0;
    }
    int histItemIsA(int item, int type) override
    {
        auto it = itemClasses.find(item);
        if (it == itemClasses.end())
            return 0;
        for (int t : it->second)
            if (t == type)
                return 1;
        return 0;
    }
    static int collect(const std::map<int, std::vector<int>>& from, int item, std::vector<int>& out)
    {
        auto it = from.find(item);
        out = it == from.end() ? std::vector<int>{} : it->second;
        return 0;
    }
    int HistCollectDependentOwnersAll(int item, int, std::vector<int>& out) override
    {
        return collect(dependentOwners, item, out);
    }
    int HistCollectDependentOwners(int item, int, std::vector<int>& out) override
    {
        return collect(dependentOwners, item, out);
    }
    int HistCollectDependents(int item, int, std::vector<int>& out) override
    {
        return collect(dependents, item, out);
    }
    int HistCollectRefOwners(int item, std::vector<int>& out) override { return collect(refOwners, item, out); }
    int HistGetCompRoot(int item) override
    {
        auto it = compRoot.find(item);
        return it == compRoot.end() ? item : it->second;
    }
    int HistSetInactive(int item, int flag) override
    {
        if (!itemClasses.count(item))
            return 1040;
        ints[{item, 9}] = flag;
        return 0;
    }
    void HistQueueUpdate(int item) override { queued.push_back(item); }
    int HistRegenerateList(const std::vector<int>& items) override
    {
        regenerated.push_back(items);
        return 0;
    }

    // ---- topology cells: each cell's values, a body's faces
    std::map<std::pair<int, int>, int> cellValues; // (cell, selector)
    std::map<int, std::vector<int>> faces;         // body -> faces
    std::map<int, int> currentBody;                // cell -> body
    int EclGetCurrentBody(int cell) override
    {
        auto it = currentBody.find(cell);
        return it == currentBody.end() ? cell : it->second;
    }
    int EclGetLowerCells(int cell, int, std::vector<int>& out) override { return collect(faces, cell, out); }
    int EclGetValue(int cell, int selector, int* out) override
    {
        auto it = cellValues.find({cell, selector});
        *out = it == cellValues.end() ? 0 : it->second;
        return 0;
    }
};

// Two documents, the first one active (also in the user interface) at the
// start, and the doubles
// installed; everything is put back at the end.
struct ObjectFixture : ::testing::Test {
    ObjTestDocument docA;
    ObjTestDocument docB;
    FakeNeighbours layers;

    void SetUp() override
    {
        ydl_context_reset();
        edb_set_change_hook(nullptr);
        setObjectModelNeighbours(&layers);
        setDocContextWorkAreaMode(0);
        eph_set_no_output(0);
        docA.makeCurrent(1);
    }
    void TearDown() override
    {
        setObjectModelNeighbours(nullptr);
        kvSetCurrentDocument(nullptr);
        setCurrentUiDocument(nullptr);
        yrw_area_roles_clear();
        eph_set_no_output(0);
        setDocContextWorkAreaMode(0);
        ydl_context_reset();
    }
};
