// Inquiries and setters of structure records, blanking, the scene
// container of the work area and the geometric objects of entities.
#include "model/edb/edb.h"
#include "model/edb/edb_internal.h"

#include "kernel/base/geom.h"
#include "model/seams/display_neighbours.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using edb::withOwnStruct;
using edb::withStruct;

constexpr std::uint32_t kEmptyMin = 0x7F7FFFFF; // largest float
constexpr std::uint32_t kEmptyMax = 0xFF7FFFFF; // its negative

void emptyBox(float box[6])
{
    float lo, hi;
    std::memcpy(&lo, &kEmptyMin, sizeof lo);
    std::memcpy(&hi, &kEmptyMax, sizeof hi);
    for (int i = 0; i < 6; i += 2) {
        box[i] = lo;
        box[i + 1] = hi;
    }
}

// Stores a value mask and value word: the change hook sees the old mask
// first, a kept-blanked entity stays blanked under a positive mask, and the
// work area is marked modified.
void storeValueMask(EdbStruct& s, int handle, int mask, std::uint32_t value)
{
    if (static_cast<std::int16_t>(mask) != s.mask)
        edb_change_notify(handle, s.mask);
    if ((s.value & EDB_VALUE_KEPT_BLANKED) && static_cast<std::int16_t>(mask) > 0)
        mask |= EDB_MASK_BLANKED;
    s.mask = static_cast<std::int16_t>(mask);
    s.value = value;
    edb_str_mark_modified(handle);
}

// The box of a structure's display structure: 529 without one or when empty.
int displayBox(const EdbStruct& s, float box[6])
{
    if (!s.display)
        return EDB_ERR_EMPTY_BOX;
    float b[6];
    s.display->getBox(b);
    if (b[0] > b[1])
        return EDB_ERR_EMPTY_BOX;
    std::memcpy(box, b, sizeof b);
    return 0;
}

} // namespace

// ---- inquiries ------------------------------------------------------------------------

int edb_str_inq_value_mask(int handle, short* mask, int* value)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        *mask = s.mask;
        *value = static_cast<int>(s.value);
        return 0;
    });
}

int edb_str_inq_value_mask_flags(int handle, short* mask, int* value, int* flags)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        *mask = s.mask;
        *value = static_cast<int>(s.value);
        *flags = static_cast<int>(s.dispFlags);
        return 0;
    });
}

int edb_str_inq_mask(int handle, short* mask)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        *mask = s.mask;
        return 0;
    });
}

int edb_str_inq_value(int handle, int* value)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        *value = static_cast<int>(s.value);
        return 0;
    });
}

int edb_str_inq_disp_flags(int handle, int* flags)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        *flags = static_cast<int>(s.dispFlags);
        return 0;
    });
}

int edb_str_inq_value_flags(int handle, int* value, int* flags)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        *value = static_cast<int>(s.value);
        *flags = static_cast<int>(s.dispFlags);
        return 0;
    });
}

int edb_inq_type(int handle)
{
    short mask = 0;
    int status = edb_str_inq_mask(handle, &mask);
    if (status) {
        check(&status);
        return -1;
    }
    return edb::typeCode(mask);
}

int edb_str_is_blanked(int handle, int kind)
{
    int answer = 0;
    withStruct(handle, [&](EdbStruct& s, int) {
        answer = kind == 1 ? (s.value & EDB_VALUE_KEPT_BLANKED) != 0 : s.mask > 512;
        return 0;
    });
    return answer;
}

int edb_str_is_shown(int handle)
{
    int answer = 0;
    withStruct(handle, [&](EdbStruct& s, int) {
        answer = (s.mask & EDB_MASK_HIDDEN) == 0;
        return 0;
    });
    return answer;
}

namespace {
int dispFlag(int handle, std::uint32_t flag)
{
    int answer = 0;
    withStruct(handle, [&](EdbStruct& s, int) {
        answer = (s.dispFlags & flag) != 0;
        return 0;
    });
    return answer;
}
} // namespace

int edb_str_is_on_top(int handle)
{
    return dispFlag(handle, EDB_FLAG_ON_TOP);
}

int edb_str_is_grouped(int handle)
{
    return dispFlag(handle, EDB_FLAG_GROUPED);
}

int edb_str_inq_skip_false_mirror(int handle)
{
    int answer = 0;
    withStruct(handle, [&](EdbStruct& s, int) {
        answer = eph_get_entity_skip_false_mirror(s.dispFlags);
        return 0;
    });
    return answer;
}

What* edb_str_inq_what(int handle)
{
    What* what = nullptr;
    withStruct(handle, [&](EdbStruct& s, int) {
        what = s.what;
        return 0;
    });
    return what;
}

int edb_str_inq_link(int handle, IYdlStruct** link)
{
    *link = nullptr;
    return withStruct(handle, [&](EdbStruct& s, int) {
        *link = s.link;
        return 0;
    });
}

int edb_str_is_linked(int handle)
{
    IYdlStruct* link = nullptr;
    edb_str_inq_link(handle, &link);
    return link != nullptr;
}

int edb_str_inq_bbox(int handle, float box[6])
{
    if (handle >= 1)
        return withOwnStruct(handle, [&](EdbStruct& s, int) { return displayBox(s, box); });
    EdbTable* t = edb_current_table();
    if (!t || !edb::validHandle(*t, handle))
        return EDB_ERR_HANDLE;
    AssyTempEnt* a = edb::assyTemp(handle);
    if (!a)
        return EDB_ERR_HANDLE;
    float leafBox[6];
    {
        edb::AreaSwitch inLeaf(a->getWarea());
        if (const int rc = withOwnStruct(a->getLeaf(), [&](EdbStruct& s, int) { return displayBox(s, leafBox); }))
            return rc;
    }
    double placement[16];
    if (const int rc = assyTempEntPlacement(a, placement))
        return rc;
    eph_mat_bbox(placement, leafBox, box);
    return 0;
}

int edb_str_inq_bbox_at(int index, float box[6])
{
    const EdbStruct* s = edb_str_at(index);
    if (!s || displayBox(*s, box)) {
        emptyBox(box);
        return EDB_ERR_HANDLE;
    }
    return 0;
}

IYdlStruct* edb_str_inq_element(int handle)
{
    if (handle >= 1) {
        const EdbStruct* s = edb::lookupCurrent(handle);
        return s ? s->display : nullptr;
    }
    if (IYdlStruct* element = docTempDisplayElement())
        return element;
    const EdbTable* t = edb_current_table();
    return t ? t->scene : nullptr;
}

// ---- setters --------------------------------------------------------------------------

int edb_str_set_value_mask(int handle, int mask, std::uint32_t value)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        storeValueMask(s, h, mask, value);
        return 0;
    });
}

int edb_str_set_mask(int handle, int mask)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        s.mask = static_cast<std::int16_t>(mask);
        edb_str_mark_modified(h);
        return 0;
    });
}

int edb_str_set_value(int handle, std::uint32_t value)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        s.value = value;
        edb_str_mark_modified(h);
        return 0;
    });
}

int edb_str_set_disp_flags(int handle, std::uint32_t flags)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        s.dispFlags = flags;
        edb_str_mark_modified(h);
        return 0;
    });
}

int edb_str_set_value_flags(int handle, std::uint32_t value, std::uint32_t flags)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        s.value = value;
        s.dispFlags = flags;
        edb_str_mark_modified(h);
        return 0;
    });
}

int edb_str_set_grouped(int handle)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        s.dispFlags |= EDB_FLAG_GROUPED;
        return 0;
    });
}

int edb_str_clear_grouped(int handle)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        if (s.dispFlags & EDB_FLAG_GROUPED) {
            s.dispFlags &= ~EDB_FLAG_GROUPED;
            edb_str_mark_modified(h);
        }
        return 0;
    });
}

int edb_str_set_on_top(int handle, int on)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        if (on)
            s.dispFlags |= EDB_FLAG_ON_TOP;
        else
            s.dispFlags &= ~EDB_FLAG_ON_TOP;
        return 0;
    });
}

int edb_str_set_skip_false_mirror(int handle, int on)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        eph_set_entity_skip_false_mirror(&s.dispFlags, on);
        edb_str_mark_modified(h);
        return 0;
    });
}

int edb_str_set_what(int handle, What* object)
{
    if (handle <= 0)
        return EDB_ERR_HANDLE;
    return withOwnStruct(handle, [&](EdbStruct& s, int) {
        s.what = object;
        return 0;
    });
}

int edb_str_set_display(int handle, IYdlStruct* display)
{
    if (handle <= 0)
        return EDB_ERR_HANDLE;
    return withOwnStruct(handle, [&](EdbStruct& s, int) {
        if (s.display != display) {
            if (display)
                display->addRef();
            if (s.display)
                s.display->release();
            s.display = display;
        }
        return 0;
    });
}

int edb_str_touch_display(int handle)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        if (!s.display)
            return 1;
        s.display->refresh();
        return 0;
    });
}

int edb_str_unlink(int handle)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        s.link = nullptr;
        const EdbTable* t = edb_current_table();
        if (t && t->scene && s.display)
            t->scene->remove(s.display);
        return 0;
    });
}

// Callers pass an offset that keeps flag bits such as 0x200 on the new mask
// (most pass 0).
int edb_ents_set_type_sign(int count, const int* handles, int offset, int sign)
{
    for (int i = 0; i < count; ++i)
        withStruct(handles[i], [&](EdbStruct& s, int h) {
            const int type = edb::typeCode(s.mask);
            storeValueMask(s, h, sign * type + (offset ? sign * offset : 0), s.value);
            return 0;
        });
    return 0;
}

// ---- blanking ---------------------------------------------------------------------------

int edb_str_blank(int handle, int flag)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        if (s.mask <= 0)
            return 0;
        if (flag == 0) {
            if (s.mask < 512)
                storeValueMask(s, h, s.mask | EDB_MASK_HIDDEN, s.value);
        } else if (s.mask & EDB_MASK_HIDDEN) {
            storeValueMask(s, h, s.mask & ~EDB_MASK_HIDDEN, s.value);
        }
        return 0;
    });
}

int edb_strs_blank(int n, const int* handles, int flag)
{
    int last = 0;
    for (int i = 0; i < n; ++i)
        if (const int rc = edb_str_blank(handles[i], flag))
            last = rc;
    return last;
}

int edb_str_set_blanked(int handle, int kind, int flag)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        if (kind == 1 && flag == 0) {
            s.value &= ~EDB_VALUE_KEPT_BLANKED;
            edb_str_mark_modified(h);
            return 0;
        }
        if (kind == 1)
            s.value |= EDB_VALUE_KEPT_BLANKED;
        if (s.mask <= 0)
            return 0;
        if (flag)
            storeValueMask(s, h, (s.mask & ~EDB_MASK_HIDDEN) | EDB_MASK_BLANKED, s.value);
        else if (!(s.value & EDB_VALUE_KEPT_BLANKED))
            storeValueMask(s, h, s.mask & ~(EDB_MASK_HIDDEN | EDB_MASK_BLANKED), s.value);
        return 0;
    });
}

int edb_strs_set_blanked(int n, const int* handles, int kind, int flag)
{
    int last = 0;
    for (int i = 0; i < n; ++i)
        if (const int rc = edb_str_set_blanked(handles[i], kind, flag))
            last = rc;
    return last;
}

// ---- work area and scene container --------------------------------------------------------

IYdlStruct* edb_area_scene(yrw_area_s* area)
{
    return area && area->edbTable ? area->edbTable->scene : nullptr;
}

int edb_area_inq_bbox(yrw_area_s* area, float box[6])
{
    IYdlStruct* scene = edb_area_scene(area);
    if (!area)
        return 0;
    if (!scene) {
        emptyBox(box);
        return EDB_ERR_EMPTY_BOX;
    }
    scene->getBox(box);
    return box[0] > box[1] ? EDB_ERR_EMPTY_BOX : 0;
}

int edb_inq_bbox(float box[6])
{
    return edb_area_inq_bbox(yrw_area_inquire(), box);
}

void edb_area_rebind(yrw_area_s* area)
{
    if (!area || !area->edbTable)
        return;
    edb::AreaSwitch current(area);
    if (IYdlStruct* scene = area->edbTable->scene)
        if (YdlOwner* owner = scene->owner())
            owner->area = area;
    for (int i = 1; i <= area->edbTable->count; ++i)
        if (IYdlStruct* display = edb_str_at(i)->display)
            if (YdlOwner* owner = display->owner())
                owner->area = area;
}

void edb_area_swap_scenes(yrw_area_s* a, yrw_area_s* b)
{
    IYdlStruct* fromA = edb_area_scene(a);
    IYdlStruct* fromB = edb_area_scene(b);
    if (!fromA || !fromB)
        return;
    a->edbTable->scene = fromB;
    b->edbTable->scene = fromA;
    // fromB (now a's) holds b's elements and fromA (now b's) holds a's.
    std::vector<IYdlStruct*> saved;
    for (int i = 0; i < fromB->count(); ++i)
        saved.push_back(fromB->elementAt(i));
    for (IYdlStruct* e : saved)
        e->addRef(); // kept alive while no container holds them
    fromB->clear();
    for (int i = 0; i < fromA->count(); ++i)
        fromB->add(fromA->elementAt(i));
    fromA->clear();
    for (IYdlStruct* e : saved) {
        fromA->add(e);
        e->release();
    }
}

int edb_mid_get_n()
{
    IYdlStruct* scene = edb_area_scene(yrw_area_inquire());
    return scene ? scene->count() : 0;
}

int edb_mid_get(int* i, short* kind, float box[6])
{
    IYdlStruct* scene = edb_area_scene(yrw_area_inquire());
    IYdlStruct* element = scene ? scene->elementAt(*i - 1) : nullptr;
    if (!element) {
        *kind = 0;
        emptyBox(box);
        return 0;
    }
    *kind = static_cast<short>(element->kind());
    element->getBox(box);
    return 0;
}

int edb_mid_ent_get(int* i, short* j, int* handle, short* mask, int* value, float box[6])
{
    IYdlStruct* scene = edb_area_scene(yrw_area_inquire());
    IYdlStruct* top = scene ? scene->elementAt(*i - 1) : nullptr;
    IYdlStruct* element = top ? top->elementAt(*j - 1) : nullptr;
    const YdlOwner* owner = element && element->kind() == YDL_ENTITY_ELEMENT ? element->owner() : nullptr;
    const EdbStruct* s = owner ? owner->structure : nullptr;
    if (!s || edb::lookupCurrent(s->handle) != s) {
        *handle = 0;
        emptyBox(box);
        return 0;
    }
    *handle = s->handle;
    *mask = s->mask;
    *value = static_cast<int>(s->value);
    element->getBox(box);
    return 0;
}

// ---- geometric objects ---------------------------------------------------------------------

int yr_get_obj_id(const Geom* object)
{
    if (!object)
        return 0;
    if (const auto own = static_cast<int>(reinterpret_cast<std::intptr_t>(object->applPtr())))
        return own;
    const What* what = object;
    for (int i = 1; i <= edb_inq_n_ptabind(); ++i)
        if (const EdbStruct* s = edb_str_at(i); s->what == what)
            return s->handle;
    return 0;
}
