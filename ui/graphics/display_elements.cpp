#include "ui/graphics/display_elements.h"
#include "ui/seams/document_display.h"

#include "model/edb/edb.h"
#include "model/params/yrp_store.h"
#include "model/seams/undo_neighbours.h"
#include "model/seams/work_area.h"

#include <algorithm>

namespace {

constexpr yrParameterCode EP_FORCE_BACKCULL = 6082;

DrawPathEntry gPath[DRAW_PATH_MAX];
short gPathCount = 0;
EdbPostHook gPostHook = nullptr;

// The type code of a value mask, whatever its sign (a deleted entity's
// mask is negative).
int absType(int mask)
{
    return (mask < 0 ? -mask : mask) % 256;
}

} // namespace

// ---- shared drawable ---------------------------------------------------------------------

KvGenericGra::KvGenericGra(yrw_area_s* area)
{
    own_.area = area;
}

KvGenericGra::~KvGenericGra()
{
    if (struct_) {
        struct_->setDrawAble(nullptr);
        struct_->Release();
    }
}

void KvGenericGra::beginTraverse()
{
    if (depth_ >= 2)
        return;
    saved_[depth_++] = yrw_area_inquire();
    yrw_area_select(own_.area);
}

void KvGenericGra::endTraverse()
{
    if (depth_ <= 0)
        return;
    yrw_area_select(saved_[--depth_]);
}

void KvGenericGra::getBox(float box[6])
{
    if (struct_)
        struct_->boundingBox(box);
    else
        ydlBoxEmpty(box);
}

void KvGenericGra::refresh()
{
    if (struct_)
        struct_->touch();
}

// ---- entity drawable ----------------------------------------------------------------------

int KvEdbElement::inqInfo(int info[4])
{
    const EdbStruct* s = own_.structure;
    if (!s)
        return 1;
    info[0] = s->handle;
    info[1] = s->mask;
    info[2] = static_cast<int>(s->value);
    std::uint32_t flags = s->dispFlags;
    const int type = absType(s->mask);
    if (type == 151 || type == 81 || type == 85)
        flags |= 0x10000;
    if (type == 151 && yrp_giv(EP_FORCE_BACKCULL) != 0)
        flags |= 0x8000;
    info[3] = static_cast<int>(flags);
    return 0;
}

void KvEdbElement::enterDraw()
{
    if (gPathCount < DRAW_PATH_MAX)
        gPath[gPathCount++] = DrawPathEntry{own_.structure, own_.area};
}

void KvEdbElement::leaveDraw()
{
    if (gPathCount > 0)
        --gPathCount;
}

YdlStruct* KvEdbElement::getStruct()
{
    if (!struct_) {
        struct_ = YdlFactory::createStruct();
        if (struct_) {
            struct_->AddRef();
            struct_->setDrawAble(this);
        }
    }
    return struct_;
}

int KvEdbElement::count()
{
    return struct_ ? struct_->count() : 0;
}

IYdlStruct* KvEdbElement::elementAt(int position)
{
    YdlElement* e = struct_ ? struct_->element(position) : nullptr;
    auto* inst = dynamic_cast<YdlInstance*>(e);
    YdlStruct* target = inst ? inst->referencedStruct() : nullptr;
    return target ? dynamic_cast<KvEdbElement*>(target->drawAble()) : nullptr;
}

void KvEdbElement::add(IYdlStruct* element)
{
    KvEdbElement* e = kvEdbElementOf(element);
    YdlStruct* inner = e ? e->getStruct() : nullptr;
    YdlInstance* inst = inner ? YdlFactory::createInstance(YDL_D_INSTANCE) : nullptr;
    if (inst && getStruct()) {
        inst->setStruct(inner);
        struct_->append(inst);
    } else if (inst) {
        inst->AddRef();
        inst->Release();
    }
}

void KvEdbElement::remove(IYdlStruct* element)
{
    for (int i = count() - 1; i >= 0; --i)
        if (elementAt(i) == element)
            struct_->remove(i);
}

void KvEdbElement::clear()
{
    if (struct_)
        struct_->removeAll();
}

// ---- scene container -----------------------------------------------------------------------

KvWAreaGRA::~KvWAreaGRA()
{
    for (IYdlStruct* e : posted_)
        e->release();
}

YdlStruct* KvWAreaGRA::getStruct()
{
    if (!struct_) {
        struct_ = YdlFactory::createMidStruct();
        if (struct_) {
            struct_->AddRef();
            struct_->setDrawAble(this);
        }
    }
    return struct_;
}

int KvWAreaGRA::count()
{
    return static_cast<int>(posted_.size());
}

IYdlStruct* KvWAreaGRA::elementAt(int position)
{
    return position >= 0 && position < count() ? posted_[static_cast<std::size_t>(position)] : nullptr;
}

void KvWAreaGRA::add(IYdlStruct* element)
{
    if (!element)
        return;
    element->addRef();
    posted_.push_back(element);
    lastToken_ = 0;
    if (KvEdbElement* e = kvEdbElementOf(element))
        if (YdlStruct* inner = e->getStruct(); inner && getStruct()) {
            struct_->append(inner);
            lastToken_ = mid()->registerPosted(inner);
        }
}

void KvWAreaGRA::remove(IYdlStruct* element)
{
    auto it = std::find(posted_.begin(), posted_.end(), element);
    if (it == posted_.end())
        return;
    posted_.erase(it);
    if (KvEdbElement* e = kvEdbElementOf(element))
        if (struct_ && e->getStruct())
            struct_->removeElement(e->getStruct());
    element->release();
}

void KvWAreaGRA::clear()
{
    std::vector<IYdlStruct*> old;
    old.swap(posted_);
    if (struct_)
        struct_->removeAll();
    for (IYdlStruct* e : old)
        e->release();
}

// ---- lookups and posting ----------------------------------------------------------------------

KvEdbElement* kvEdbElementOf(IYdlStruct* display)
{
    return dynamic_cast<KvEdbElement*>(display);
}

EdbStruct* recordOfStruct(YdlStruct* s, yrw_area_s** area)
{
    auto* e = s ? dynamic_cast<KvEdbElement*>(s->drawAble()) : nullptr;
    if (area)
        *area = e ? e->owner()->area : nullptr;
    return e ? e->record() : nullptr;
}

KvWAreaGRA* edbSceneContainer()
{
    EdbTable* t = edb_current_table();
    if (!t)
        return nullptr;
    if (!t->scene) {
        auto* scene = new IUNKIMPL<KvWAreaGRA>(yrw_area_inquire());
        scene->AddRef();
        if (!scene->getStruct()) {
            scene->Release();
            return nullptr;
        }
        t->scene = scene;
    }
    return dynamic_cast<KvWAreaGRA*>(t->scene);
}

int edbEnsureDisplay(EdbStruct* record)
{
    if (!record->display) {
        auto* e = new IUNKIMPL<KvEdbElement>(yrw_area_inquire());
        e->AddRef();
        e->bind(record);
        if (!e->getStruct()) {
            e->Release();
            return 274;
        }
        record->display = e;
    }
    return 0;
}

YdlStruct* edbRecordStruct(EdbStruct* record)
{
    KvEdbElement* e = record ? kvEdbElementOf(record->display) : nullptr;
    return e ? e->getStruct() : nullptr;
}

IYdlStruct* ydl_new_entity_element(EdbStruct* structure)
{
    if (edbEnsureDisplay(structure) != 0)
        return nullptr;
    return structure->display;
}

void edb_set_post_display_hook(EdbPostHook hook)
{
    gPostHook = hook;
}

namespace {

// The record of a handle, through its table index when one is given; null
// when they do not agree.
EdbStruct* recordOf(int handle, int index)
{
    EdbStruct* s = index > 0 ? edb_str_at(index) : edb_str_find(handle);
    return s && (index <= 0 || s->handle == handle) ? s : nullptr;
}

} // namespace

int edb_str_post_display(int handle, int index)
{
    EdbStruct* s = recordOf(handle, index);
    if (!s)
        return EDB_ERR_HANDLE;
    if (s->link)
        edb_str_unlink(s->handle);
    KvWAreaGRA* scene = edbSceneContainer();
    if (!scene)
        return 274;
    if (const int rc = edbEnsureDisplay(s))
        return rc;
    scene->add(s->display);
    s->link = scene;
    if (gPostHook)
        gPostHook(s->handle);
    return 0;
}

int edb_build_document_display_root(int handle, int index)
{
    EdbStruct* s = recordOf(handle, index);
    if (!s)
        return EDB_ERR_HANDLE;
    YdlStruct* root = YdlFactory::createStruct();
    if (!root)
        return 274;
    root->AddRef();
    int rc = yrActiveDocumentSetAuxDisplay(root) == 0 ? 0 : YDL_DOC_NO_ACTIVE;
    if (rc == 0)
        rc = edbEnsureDisplay(s);
    if (rc == 0) {
        root->append(edbRecordStruct(s));
        KvWAreaGRA* scene = edbSceneContainer();
        root->append(scene ? scene->getStruct() : nullptr);
    }
    root->Release();
    return rc;
}

// ---- draw path -------------------------------------------------------------------------------

void drawPathReset()
{
    gPathCount = 0;
}

void drawPathPushEntity(int handle)
{
    EdbStruct* s = handle > 0 ? edb_str_find(handle) : nullptr;
    if (s && gPathCount < DRAW_PATH_MAX)
        gPath[gPathCount++] = DrawPathEntry{s, yrw_area_inquire()};
}

int drawPathCopy(DrawPathEntry* out)
{
    std::copy(gPath, gPath + gPathCount, out);
    return gPathCount;
}

int drawPathCount()
{
    return gPathCount;
}

int drawPathMask(int i)
{
    return i >= 0 && i < gPathCount && gPath[i].record ? gPath[i].record->mask : 0;
}

int drawPathHandle(int i)
{
    return i >= 0 && i < gPathCount && gPath[i].record ? gPath[i].record->handle : 0;
}
