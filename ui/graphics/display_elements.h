// The drawables that own display-list structures: one per entity record
// and one per work area's scene container; the reference-counting template
// that makes them concrete objects; posting entities into the scene
// container; the draw-path stack of nested entities being drawn.
#pragma once

#include "model/seams/display_neighbours.h"
#include "scenelib/ydl.h"

#include <cstdint>
#include <vector>

struct EdbStruct;
struct yrw_area_s;

constexpr long YDL_E_NOTIMPL = static_cast<long>(0x80004001L);

// A concrete object of a drawable or proxy class T: a plain reference
// count, starting at 0; the object is destroyed when it drops to 0.
template <class T>
class IUNKIMPL final : public T {
public:
    template <class... A>
    explicit IUNKIMPL(A&&... args) : T(static_cast<A&&>(args)...) {}
    long QueryInterface(const void*, void**) { return YDL_E_NOTIMPL; }
    unsigned AddRef() override { return ++count_; }
    unsigned Release() override
    {
        if (--count_ == 0) {
            delete this;
            return 0;
        }
        return count_;
    }
    unsigned addRef() override { return AddRef(); }
    unsigned release() override { return Release(); }

private:
    unsigned count_ = 0;
};

// The shared part of the drawables: the structure (one reference, made on
// first use), the work area current when the drawable was made, and the
// work-area switch around a traversal.
class KvGenericGra : public IDrawAble, public IYdlStruct {
public:
    explicit KvGenericGra(yrw_area_s* area);
    virtual ~KvGenericGra();
    KvGenericGra(const KvGenericGra&) = delete;
    KvGenericGra& operator=(const KvGenericGra&) = delete;

    // Makes the drawable's work area current, saving the current one; a
    // third nested begin is refused (nothing switched, depth unchanged).
    void beginTraverse() override;
    // Restores the work area saved by the matching begin.
    void endTraverse() override;
    void enterDraw() override {}
    void leaveDraw() override {}
    virtual bool isWorkArea() const = 0;
    int depth() const { return depth_; }

    // ---- the entity database's view of the structure ----
    void getBox(float box[6]) override;
    void refresh() override;
    YdlOwner* owner() override { return &own_; }

protected:
    YdlStruct* struct_ = nullptr;
    YdlOwner own_;
    int depth_ = 0;
    yrw_area_s* saved_[2] = {nullptr, nullptr};
};

// The drawable of one entity, bound to its structure record.
class KvEdbElement : public KvGenericGra {
public:
    explicit KvEdbElement(yrw_area_s* area) : KvGenericGra(area) {}
    void bind(EdbStruct* record) { own_.structure = record; }
    EdbStruct* record() const { return own_.structure; }
    // Handle, mask (sign-extended), value word, display flags (bit 0x10000
    // added for solids and surfaces, 0x8000 for solids while FORCE_BACKCULL
    // is on); 1 without a record.
    int inqInfo(int info[4]) override;
    // Pushes (record, area) on the draw-path stack / pops it.
    void enterDraw() override;
    void leaveDraw() override;
    YdlStruct* getStruct() override;
    bool isWorkArea() const override { return false; }

    int count() override;
    // The entity display of an instanced entity at a position, or null.
    IYdlStruct* elementAt(int position) override;
    void add(IYdlStruct* element) override;
    void remove(IYdlStruct* element) override;
    void clear() override;
    int kind() override { return YDL_ENTITY_ELEMENT; }
};

// The drawable of a work area's scene container; the posted entity
// displays are its elements.
class KvWAreaGRA : public KvGenericGra {
public:
    explicit KvWAreaGRA(yrw_area_s* area) : KvGenericGra(area) {}
    ~KvWAreaGRA() override;
    int inqInfo(int[4]) override { return 1; }
    YdlStruct* getStruct() override;
    YdlMidStruct* mid() { return static_cast<YdlMidStruct*>(getStruct()); }
    bool isWorkArea() const override { return true; }

    int count() override;
    IYdlStruct* elementAt(int position) override;
    // Posts an entity display (one reference) and answers nothing.
    void add(IYdlStruct* element) override;
    void remove(IYdlStruct* element) override;
    void clear() override;
    int kind() override { return 0; }
    // The token of the last add.
    int lastToken() const { return lastToken_; }

private:
    std::vector<IYdlStruct*> posted_;
    int lastToken_ = 0;
};

// The entity display of a model-side structure, or null.
KvEdbElement* kvEdbElementOf(IYdlStruct* display);
// The record that owns a scenelib structure (through its drawable), or null.
EdbStruct* recordOfStruct(YdlStruct* s, yrw_area_s** area = nullptr);

// Makes the scene container of the current work area and the display of a
// record when missing; 274 when the engine cannot make a structure.
int edbEnsureDisplay(EdbStruct* record);
// The scenelib structure of a record's display, or null.
YdlStruct* edbRecordStruct(EdbStruct* record);
// The scene container of the current work area (made when missing).
KvWAreaGRA* edbSceneContainer();

// Shows an entity: index 0 looks the handle up. 517 when no record is
// found; an entity already posted is unposted first; 274 when the engine
// cannot make a structure.
int edb_str_post_display(int handle, int index);

// The display root of the active document: a new structure holding the
// entity's display and then the work area's scene container, handed to the
// document as its auxiliary display structure. 517 when no record is
// found, 274 when the engine cannot make a structure, 260 when there is no
// active document to take it.
constexpr int YDL_DOC_NO_ACTIVE = 260;
int edb_build_document_display_root(int handle, int index);

// Post-display hook: called with each newly posted handle.
using EdbPostHook = void (*)(int handle);
void edb_set_post_display_hook(EdbPostHook hook);

// ---- draw-path stack --------------------------------------------------------------------
struct DrawPathEntry {
    EdbStruct* record;
    yrw_area_s* area;
};
constexpr int DRAW_PATH_MAX = 514;
void drawPathReset();
// Pushes the entity of a handle of the current work area (nothing for an
// unknown handle or a full stack).
void drawPathPushEntity(int handle);
// Copies the stack; the entry count.
int drawPathCopy(DrawPathEntry* out);
int drawPathCount();
int drawPathMask(int i);
int drawPathHandle(int i);
