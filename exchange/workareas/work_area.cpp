// Work-area records: allocation in a fixed order, initialisation, clearing,
// release, the four global roles, lock and change counting, the plug-in
// storage list and the index that finds the object of a record.
#include "exchange/workareas/work_area.h"
#include "model/seams/storage_neighbours.h"

#include "exchange/seams/work_area_neighbours.h"
#include "exchange/workareas/work_area_identity.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/xref_binding.h"
#include "kernel/base/geom.h"
#include "platform/ole/ole.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

yrw_area_s* gCurrent = nullptr;
yrw_area_s* gTop = nullptr;
yrw_area_s* gDraw = nullptr;
yrw_area_s* gPick = nullptr;
float gEnvPlacement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
int gEnvFlag = 0;
int gNewSave = 0;
int gSerial = 0;
int gFailAfter = 0; // the n-th allocation from now fails
int gKeptCount = 0;

void resetEnvPlacement()
{
    static const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(gEnvPlacement, identity, sizeof gEnvPlacement);
    gEnvFlag = 0;
}

template <class T> T* allocBlock()
{
    if (gFailAfter > 0 && --gFailAfter == 0)
        return nullptr;
    return new (std::nothrow) T();
}

template <class T> void freeBlock(T*& p)
{
    delete p;
    p = nullptr;
}

// Every block the record owns, in allocation order; the entity table and
// the display and topology words are created by their modules and freed here.
void freeBlocks(yrw_area_s* a)
{
    freeBlock(a->view);
    freeBlock(a->tolerances);
    for (auto*& b : a->settings)
        freeBlock(b);
    freeBlock(a->documentBlock);
    freeBlock(a->historyItems);
    freeBlock(a->referenceSystems);
    freeBlock(a->variablesPointer);
    freeBlock(a->variables);
    freeBlock(a->historyEvents);
    freeBlock(a->drafting);
    freeBlock(a->historyTree);
    freeBlock(a->fileErrors);
    freeBlock(a->listOfLists);
    freeBlock(a->eventSupport);
    freeBlock(a->displayState);
    freeBlock(a->topology);
}

bool allocBlocks(yrw_area_s* a)
{
    if (!(a->view = allocBlock<yrw_view_settings>()) || !(a->tolerances = allocBlock<yrw_tolerance_settings>()))
        return false;
    for (auto*& b : a->settings)
        if (!(b = allocBlock<yrw_area_block>()))
            return false;
    yrw_area_block** words[] = {&a->documentBlock, &a->historyItems, &a->referenceSystems, &a->variablesPointer,
                                &a->variables, &a->historyEvents, &a->drafting, &a->historyTree,
                                &a->fileErrors, &a->listOfLists, &a->eventSupport};
    for (yrw_area_block** w : words)
        if (!(*w = allocBlock<yrw_area_block>()))
            return false;
    return true;
}

// Object index: 32 buckets of object pointers sorted by area address.
struct IndexEntry {
    const yrw_area_s* area;
    YrWarea* object;
};
struct Bucket {
    std::vector<IndexEntry> items; // size() is the element count
    int capacity = 0;
};
Bucket gBuckets[32];
int gIndexCount = 0;

bool lessAddr(const IndexEntry& e, const yrw_area_s* a)
{
    return reinterpret_cast<uintptr_t>(e.area) < reinterpret_cast<uintptr_t>(a);
}

yrw_area_step_entry gInitSteps[] = {
    {"measure units", yrw_module_measure_units_init, false},
    {"reference-system display", yrw_module_rs_display_init, false},
    {"geometry settings", yrw_module_geometry_settings_init, false},
    {"drafting presets", yrw_module_drafting_presets_init, false},
    {"design variables", yrw_module_variables_init, false},
    {"standard views", yrw_module_views_init, false},
    {"drafting defaults", yrw_module_drafting_defaults_init, false},
    {"surface analysis", yrw_module_surface_analysis_init, false},
    {"entity table", yrw_module_entity_table_init, false},
    {"display state", yrw_module_display_state_init, true},
    {"topology tags", yrw_module_topology_tags_init, false},
    {"history items", yrw_module_history_items_init, false},
    {"reference systems", yrw_module_reference_systems_init, false},
    {"topology", yrw_module_topology_init, false},
    {"history event support", yrw_module_event_support_init, false},
    {"drawing rebuild", yrw_module_drawing_rebuild_init, true},
};

yrw_area_step_entry gClearSteps[] = {
    {"profile and editing state", yrw_release_editing_state, false},
    {"display state", yrw_release_display_state, false},
    {"history tree", yrw_release_history_tree, false},
    {"scene object", yrw_release_scene_object, false},
    {"topology tables", yrw_release_topology_tables, false},
    {"tree view", yrw_release_tree_view, false},
    {"reference systems and variables", yrw_release_reference_systems, false},
    {"history event support", yrw_release_event_support, false},
    {"drafting list", yrw_release_drafting_list, false},
    {"drafting state", yrw_release_drafting_state, false},
};

} // namespace

void yrw_area_fail_allocation(int n)
{
    gFailAfter = n;
}

yrw_area_step_entry* yrw_area_init_steps(int* count)
{
    *count = static_cast<int>(std::size(gInitSteps));
    return gInitSteps;
}

yrw_area_step_entry* yrw_area_clear_steps(int* count)
{
    *count = static_cast<int>(std::size(gClearSteps));
    return gClearSteps;
}

// ---- roles ---------------------------------------------------------------------

yrw_area_s* yrw_area_inquire()
{
    return gCurrent;
}

yrw_area_s* yrw_area_top() { return gTop; }
yrw_area_s* yrw_area_draw() { return gDraw; }
yrw_area_s* yrw_area_pick() { return gPick; }

int yrw_area_set_top(yrw_area_s* area)
{
    if (!area)
        return 1;
    gTop = area;
    return 0;
}

int yrw_area_set_draw(yrw_area_s* area)
{
    if (!area)
        return 1;
    gDraw = area;
    return 0;
}

int yrw_area_set_pick(yrw_area_s* area)
{
    if (!area)
        return 1;
    gPick = area;
    return 0;
}

const float* yrw_env_placement(int* flag)
{
    if (flag)
        *flag = gEnvFlag;
    return gEnvPlacement;
}

void yrw_env_placement_set(const float m[12], int flag)
{
    std::memcpy(gEnvPlacement, m, sizeof gEnvPlacement);
    gEnvFlag = flag;
}

void yrw_area_roles_clear()
{
    gCurrent = gTop = gDraw = gPick = nullptr;
    resetEnvPlacement();
}

int yrw_area_switch(yrw_area_s* area)
{
    if (!area)
        return 1;
    if (area == gCurrent) {
        yrw_document_make_current(area);
        return 0;
    }
    if (gCurrent && gCurrent->view)
        gCurrent->view->rememberedProfile = yrw_profile_unload();
    if (yrw_document_make_current(area) != 0 || gCurrent != area)
        gCurrent = area; // an orphan (or a record without document side) sets itself current
    if (area->tolerances) {
        Geom::tol(static_cast<double>(area->tolerances->tolerance));
        yrw_kernel_set_ssi_table_size(area->tolerances->ssiTableSize);
    }
    if (yrw_profile_loaded() == 0 && area->view && area->view->rememberedProfile)
        yrw_profile_load(area->view->rememberedProfile);
    return 0;
}

int yrw_area_select(yrw_area_s* area)
{
    if (!area)
        return 1;
    if (!yrw_pair_manager_switch(area))
        yrw_area_switch(area);
    gDraw = gPick = area;
    resetEnvPlacement();
    return 0;
}

int yrw_area_make_current(yrw_area_s* area)
{
    if (!area)
        return 1;
    if (yrw_pair_manager_switch(area))
        return 0;
    return yrw_area_switch(area);
}

int yrw_area_make_top()
{
    gTop = gDraw = gPick = gCurrent;
    resetEnvPlacement();
    if (gCurrent)
        yrw_style_manager_take_identity(gCurrent->styleIdentity);
    return 0;
}

// ---- life cycle ----------------------------------------------------------------

int yrw_area_alloc(int kind, yrw_area_s** out)
{
    auto* a = allocBlock<yrw_area_s>();
    if (!a)
        return 65577;
    if (!allocBlocks(a)) {
        // Nothing half-made survives a refused allocation.
        freeBlocks(a);
        delete a;
        return 65577;
    }
    if (const int rc = yrw_assembly_area_init(a)) {
        freeBlocks(a);
        delete a;
        return rc;
    }
    a->versionManager = a->xrefHelper = a->currentXref = nullptr;
    gCurrent = gDraw = gPick = a;
    if (out)
        *out = a;
    resetEnvPlacement();
    return yrw_area_init(kind, 0);
}

int yrw_area_init(int kind, int keep)
{
    yrw_area_s* a = gCurrent;
    if (!a)
        return 1;
    a->version = a->programVersion = kYrwProgramVersion;
    a->kind = kind;
    a->header = WareaHeader{};
    yrw_area_header_for_write(a);
    a->flags = 0;
    a->tag[0] = 0;
    a->name[0] = 0;
    doc_id_new(a->identity);
    a->modifiedCount = a->savedMarker = a->buildStamp = a->reserved1 = a->reserved2 = 0;
    for (auto& t : a->texts)
        t[0] = 0;
    std::memset(a->styleIdentity, 0, sizeof a->styleIdentity);
    a->representationLevel = a->representationBase = 0;
    yrw_style_init_area(a);
    a->state = 1;
    yrw_module_set_keep(keep);
    for (const auto& step : gInitSteps) {
        const int rc = step.run(a);
        if (rc && step.stops)
            return rc;
    }
    a->storages = nullptr;
    a->word13 = a->word14 = 0;
    a->lockCount = 0;
    vm_area_init(a);
    return 0;
}

void yr_release_entity_objects()
{
    yrw_release_entity_objects_of(gCurrent);
}

int yrw_area_clear()
{
    yrw_area_s* a = gCurrent;
    if (!a)
        return 1;
    yr_release_entity_objects();
    if (a->styleIdentity[0])
        yrw_style_manager_take_identity(a->styleIdentity);
    // Every release step runs so that no area is left partly cleared; the
    // first error is the answer.
    int first = 0;
    for (const auto& step : gClearSteps) {
        const int rc = step.run(a);
        if (rc && !first)
            first = rc;
    }
    a->word13 = a->word14 = 0;
    a->lockCount = 0;
    vm_area_release(a);
    xref_area_release(a);
    if (a->view && a->view->lighting) {
        a->view->lighting->Release();
        a->view->lighting = nullptr;
    }
    yrw_srep_drop(a);
    yrw_area_release_storages(a);
    if (a->wrapped)
        yrw_document_drop_wrappers(a);
    return first;
}

int yrw_area_reset()
{
    yrw_area_s* a = gCurrent;
    if (!a)
        return 1;
    const int locks = a->lockCount;
    IUnknown* lighting = nullptr;
    if (a->view && a->view->lighting) {
        lighting = a->view->lighting; // kept across the reset
        a->view->lighting = nullptr;
    }
    const int cleared = yrw_area_clear();
    const int rc = yrw_area_init(a->kind, 1);
    if (lighting && a->view)
        a->view->lighting = lighting;
    a->lockCount = locks;
    return rc ? rc : cleared;
}

int yrw_area_setup()
{
    yrw_area_s* a = gCurrent;
    if (!a)
        return 1;
    if (a->state != 1)
        if (const int rc = yrw_area_reset())
            return rc;
    if (a->kind == 1)
        yrw_drawing_prepare_sheets(a);
    if (const int rc = yrw_display_prepare_area(a))
        return rc;
    if (const int rc = yrw_fonts_load(a))
        return rc;
    yrw_create_absolute_reference_system(a);
    yrw_variables_reset(a);
    a->state = 2;
    a->modifiedCount = 0;
    a->flags = 0;
    yrw_document_refresh_state();
    yrw_select_colour_set(a);
    return 0;
}

int yrw_area_free(yrw_area_s* area)
{
    if (!area || area == gCurrent)
        return 1;
    yrw_area_s* current = gCurrent;
    yrw_area_s* draw = gDraw;
    yrw_area_s* pick = gPick;
    gCurrent = area;
    if (area->view && area->view->lighting) {
        area->view->lighting->Release();
        area->view->lighting = nullptr;
    }
    yrw_area_clear();
    yrw_style_drop_area(area);
    freeBlocks(area);
    yrw_entity_table_free(area);
    yrw_assembly_area_free(area);
    gCurrent = current;
    gDraw = draw;
    gPick = pick;
    yrw_colour_set_forget(area);
    delete area;
    return 0;
}

int yrw_area_release(yrw_area_s* area)
{
    YrWarea* object = yrw_warea_of(area);
    if (!object)
        return 1;
    IUnknown* document = object->document();
    if (document) {
        document->Release();
        return yrw_document_remove_area(object);
    }
    if (area->lockCount == 0)
        delete object;
    return 0;
}

// ---- display lists ------------------------------------------------------------------

int yrw_area_crea_dl()
{
    yrw_area_s* a = gCurrent;
    if (!a)
        return 1;
    if (const int rc = yrw_fonts_load(a))
        return rc;
    if (const int rc = yrw_display_build_structures(a))
        return rc;
    yrw_display_posting_on();
    const int count = yrw_entity_count(a);
    for (int i = a->baseIndex + 1; i <= count; ++i)
        if (yrw_display_post_entity(i) != 0)
            return 65589;
    return 0;
}

int yrw_area_redisplay()
{
    yrw_area_s* a = gCurrent;
    if (!a)
        return 1;
    if (const int rc = yrw_scene_release(a))
        return rc;
    if (const int rc = yrw_display_state_reset(a))
        return rc;
    return yrw_area_crea_dl();
}

int yrw_area_init_display()
{
    yrw_area_s* a = gCurrent;
    if (!a)
        return 1;
    if (const int rc = yrw_views_init(a))
        return rc;
    a->state = 3;
    return 0;
}

int yrw_area_refresh()
{
    if (const int rc = yrw_area_init_display())
        return rc;
    yrw_area_s* a = gCurrent;
    yrw_display_refresh(a);
    if (a->kind == 1)
        yrw_drawing_views_refresh(a);
    yrw_parameters_reapply_display();
    yrw_drafting_refresh_and_redraw();
    if (yrw_ars_visible())
        yrw_reference_systems_show();
    yrw_styles_refresh_display();
    return 0;
}

int yrw_area_refresh_windows()
{
    return yrw_document_refresh_windows();
}

// ---- locks -------------------------------------------------------------------------

int yrw_area_lock(yrw_area_s* area)
{
    if (!area)
        return 1;
    ++area->lockCount;
    return 0;
}

int yrw_area_unlock(yrw_area_s* area)
{
    if (!area)
        return 1;
    if (area->lockCount == 0)
        return 2;
    --area->lockCount;
    return 0;
}

int yrw_area_lock_count(yrw_area_s* area)
{
    return area ? area->lockCount : -1;
}

// ---- change counting ------------------------------------------------------------------

void yrw_set_new_save(int on) { gNewSave = on; }
int yrw_new_save() { return gNewSave; }

int yrw_area_touch()
{
    if (!gNewSave && gCurrent && gCurrent->state > 1)
        ++gCurrent->modifiedCount;
    return 0;
}

int yrw_area_next_change()
{
    return gCurrent ? gCurrent->modifiedCount + 1 : 1;
}

void yrw_area_keep_modif()
{
    if (gNewSave || !gCurrent)
        return;
    yrw_wa_modif_keep();
    gKeptCount = gCurrent->modifiedCount;
}

void yrw_area_restore_modif()
{
    if (gNewSave || !gCurrent)
        return;
    yrw_wa_modif_restore();
    gCurrent->modifiedCount = gKeptCount;
}

int yrw_area_mark_saved()
{
    if (!gCurrent)
        return 1;
    gCurrent->flags &= static_cast<int>(0xFFF00000u);
    yrw_document_refresh_state();
    const int rc = yrw_application_save_hook();
    if (rc == 0)
        gCurrent->savedMarker = 0;
    return rc;
}

int yrw_area_clear_flags()
{
    if (!gCurrent)
        return 1;
    gCurrent->flags = 0;
    yrw_document_refresh_state();
    return 0;
}

void yrw_area_entity_changed(int entity, int valueMask)
{
    yrw_area_s* a = gCurrent;
    if (!a || entity <= a->baseIndex)
        return;
    const int rest = static_cast<int16_t>(valueMask) % 256;
    if (rest == 255 || rest == -255)
        return;
    a->flags |= 4;
    yrw_area_touch();
}

int yrw_area_build_stamp(int value)
{
    yrw_area_s* a = gCurrent;
    if (a && a->buildStamp)
        return a->buildStamp;
    const int build = 32, month = 2, year = 2005;
    const int y = year >= 2000 ? year - 1900 : year;
    const int stamp = build | (month << 7) | (y << 14) | (value << 21);
    if (a)
        a->buildStamp = stamp;
    return stamp;
}

int yrw_area_set_wrapped(yrw_area_s* area, int flag)
{
    if (area)
        area->wrapped = static_cast<short>(flag);
    return 0;
}

int yrw_area_get_wrapped(yrw_area_s* area, int* out)
{
    if (out)
        *out = area ? area->wrapped : 0;
    return 0;
}

// ---- plug-in storages ----------------------------------------------------------

namespace {
bool classOf(IUnknown* object, CLSID* out)
{
    IPersistStorage* ps = nullptr;
    if (FAILED(object->QueryInterface(kv_iid_of<IPersistStorage>, reinterpret_cast<void**>(&ps))) || !ps)
        return false;
    const HRESULT hr = ps->GetClassID(out);
    ps->Release();
    return SUCCEEDED(hr);
}
} // namespace

yrw_storage_node* yrw_area_storages(yrw_area_s* area)
{
    return area ? area->storages : nullptr;
}

int yrw_area_add_storage(yrw_area_s* area, IUnknown* storage)
{
    CLSID cls{};
    if (!area || !storage || !classOf(storage, &cls))
        return 1;
    for (yrw_storage_node* n = area->storages; n; n = n->next) {
        CLSID other{};
        if (classOf(n->object, &other) && other == cls)
            return 1;
    }
    auto* node = new (std::nothrow) yrw_storage_node{storage, area->storages};
    if (!node)
        return 1;
    storage->AddRef();
    area->storages = node;
    return 0;
}

int yrw_area_find_storage(yrw_area_s* area, const GUID& classId, IUnknown** out)
{
    if (!area)
        return 1;
    for (yrw_storage_node* n = area->storages; n; n = n->next) {
        CLSID cls{};
        if (classOf(n->object, &cls) && cls == classId)
            return n->object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    }
    return 1;
}

int yrw_area_remove_storage(yrw_area_s* area, IUnknown* storage)
{
    if (!area)
        return 0;
    for (yrw_storage_node** link = &area->storages; *link; link = &(*link)->next) {
        if ((*link)->object == storage) {
            yrw_storage_node* dead = *link;
            *link = dead->next;
            dead->object->Release();
            delete dead;
            break;
        }
    }
    return 0;
}

int yrw_area_release_storages(yrw_area_s* area)
{
    if (!area)
        return 0;
    while (yrw_storage_node* n = area->storages) {
        area->storages = n->next;
        n->object->Release();
        delete n;
    }
    return 0;
}

// ---- object index ------------------------------------------------------------------

int yrw_warea_bucket_of(const yrw_area_s* area)
{
    const auto a = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(area));
    return static_cast<int>((a / 8 + a / 128 + a / 4096 + a / (1ull << 25) + a / (1ull << 18)) % 32);
}

void yrw_warea_index_add(YrWarea* object, const yrw_area_s* area)
{
    Bucket& b = gBuckets[yrw_warea_bucket_of(area)];
    auto it = std::lower_bound(b.items.begin(), b.items.end(), area, lessAddr);
    if (it != b.items.end() && it->area == area)
        return;
    if (static_cast<int>(b.items.size()) == b.capacity) {
        b.capacity += b.capacity / 4 + 2;
        b.items.reserve(static_cast<size_t>(b.capacity));
        it = std::lower_bound(b.items.begin(), b.items.end(), area, lessAddr);
    }
    b.items.insert(it, IndexEntry{area, object});
    ++gIndexCount;
}

void yrw_warea_index_remove(const yrw_area_s* area)
{
    Bucket& b = gBuckets[yrw_warea_bucket_of(area)];
    auto it = std::lower_bound(b.items.begin(), b.items.end(), area, lessAddr);
    if (it == b.items.end() || it->area != area)
        return;
    b.items.erase(it);
    --gIndexCount;
    if (static_cast<int>(b.items.size()) < b.capacity / 2 && b.capacity > 4) {
        b.capacity /= 2;
        b.items.shrink_to_fit();
        b.items.reserve(static_cast<size_t>(b.capacity));
    }
}

YrWarea* yrw_warea_of(const yrw_area_s* area)
{
    if (!area)
        return nullptr;
    const Bucket& b = gBuckets[yrw_warea_bucket_of(area)];
    auto it = std::lower_bound(b.items.begin(), b.items.end(), area, lessAddr);
    return it != b.items.end() && it->area == area ? it->object : nullptr;
}

int yrw_warea_index_count()
{
    return gIndexCount;
}

int yrw_warea_bucket_capacity(int bucket)
{
    return bucket >= 0 && bucket < 32 ? gBuckets[bucket].capacity : -1;
}

// ---- YrWarea --------------------------------------------------------------------------

YrWarea::YrWarea(IUnknown* document, int kind, const char* name, int* error) : document_(document)
{
    yrw_area_s* area = nullptr;
    const int rc = yrw_area_alloc(kind, &area);
    if (rc) {
        if (error)
            *error = rc;
        area_ = area;
        return;
    }
    area_ = area;
    id_ = ++gSerial;
    if (name) {
        std::strncpy(area_->name, name, sizeof area_->name - 1);
        area_->name[sizeof area_->name - 1] = 0;
    }
    yrw_warea_index_add(this, area_);
    valid_ = 1;
    yrw_area_trace("YrWarea", this);
}

YrWarea::~YrWarea()
{
    yrw_area_trace("~YrWarea", this);
    valid_ = 0;
    if (area_) {
        yrw_warea_index_remove(area_);
        if (area_ == gCurrent)
            gCurrent = nullptr; // a destroyed record is never left current
        if (gDraw == area_)
            gDraw = nullptr;
        if (gPick == area_)
            gPick = nullptr;
        if (gTop == area_)
            gTop = nullptr;
        yrw_area_free(area_);
    }
    document_ = nullptr;
    id_ = 0;
    area_ = nullptr;
}

void YrWarea::setCurrent()
{
    gCurrent = area_;
    yrw_area_trace("setCurrent", this);
}

bool YrWarea::isCurrent() const
{
    return area_ && area_ == gCurrent;
}

IUnknown* YrWarea::document() const
{
    if (document_)
        document_->AddRef();
    return document_;
}

// ---- the archive header ----------------------------------------------------------------

namespace {
WareaHeader* pinnedHeader = nullptr;
}

void yrw_area_header_for_write(yrw_area_s* area)
{
    if (!area)
        return;
    WareaHeader& h = area->header;
    std::memcpy(h.magic, area->kind == 1 ? "YR_DRAW " : "YR_MODEL", sizeof h.magic);
    std::snprintf(h.name, sizeof h.name, "%s", area->name);
    h.kind = area->kind;
    h.formatVersion = kYrwProgramVersion;
    h.fileVersion = kYrwProgramVersion;
    h.state = area->state;
}

WareaHeader* wa_current_header()
{
    if (pinnedHeader)
        return pinnedHeader;
    return gCurrent ? &gCurrent->header : nullptr;
}

void wa_pin_current_header(WareaHeader* header)
{
    pinnedHeader = header;
}
