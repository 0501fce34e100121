// Entity marking for saving and copying.
#include "model/edb/ent_mark.h"

#include "model/edb/edb.h"
#include "model/seams/work_area.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

extern const ent_mark_services kEntMarkSeams;

namespace {

ent_mark_services gServices = kEntMarkSeams;

bool oneOf(int v, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

int typeOf(short mask)
{
    return ent_type_from_mask(mask);
}

bool isDimension(int type)
{
    return oneOf(type, {170, 172, 173, 174, 175, 176, 178, 180, 182, 184, 185, 187, 189});
}

void markOne(int mark, int entity)
{
    int flags = 0;
    if (edb_str_inq_disp_flags(entity, &flags) == 0)
        edb_str_set_disp_flags(entity, std::uint32_t(flags) | std::uint32_t(mark));
}

bool isMarked(int mark, int entity)
{
    int flags = 0;
    return edb_str_inq_disp_flags(entity, &flags) == 0 && (std::uint32_t(flags) & std::uint32_t(mark)) != 0;
}

// A dimension lives on while one of its relations of type 5 or 6 leads to a
// live entity, or while it has a relation of type 8.
bool dimensionAlive(int entity)
{
    int n = 0;
    int* handles = nullptr;
    char* types = nullptr;
    if (edb_relationt_read(entity, &n, &handles, &types) != 0)
        return false;
    for (int i = 0; i < n; ++i) {
        if (types[i] == 8)
            return true;
        short mask = 0;
        if ((types[i] == 5 || types[i] == 6) && edb_str_inq_mask(handles[i], &mask) == 0 && mask > 0 && mask < 768)
            return true;
    }
    return false;
}

// Whether a deleted entity takes part (step 4).
bool takeDeleted(int entity, int type, int mode)
{
    if (!oneOf(mode, {-1, 0, 3, 4, 5, 7, 10}))
        return false;
    const int item = gServices.histItem(entity);
    if (oneOf(type, {41, 81, 85, 151})) {
        if (type == 41 && item && gServices.histAttr(item, HistEvNType) == 17)
            return true;
        const int s = type == 151 ? gServices.solidState(entity) : ent_hist_state(entity);
        const bool undone = item && gServices.histAttr(item, HistEvNundone) != 0;
        switch (s) {
        case -1:
            return false;
        case 0:
            return mode == -1 || !undone;
        case 1:
            return mode >= 1 && !undone;
        default:
            return true;
        }
    }
    if (type == 165) {
        if (item && !gServices.histAttr(item, HistEvNundone) && !gServices.histAttr(item, HistEvNdel_flag))
            gServices.componentDefinitionMark(0, entity);
        // and then as any other type
    } else if (isDimension(type)) {
        return dimensionAlive(entity);
    }
    return mode == -1 && item &&
           (gServices.histAttr(item, HistEvNundone) != 0 || gServices.histAttr(item, HistEvNinact) != 0);
}

// Modes 5 and 7 choose only entities that belong to the copied history.
bool chosenByHistory(int entity, int type, int mode, bool inList)
{
    const int item = gServices.histItem(entity);
    if (item) {
        const bool sign = gServices.histAttr(item, HistEvNsign1) != 0;
        if (sign)
            return mode != 7 || gServices.smartFilter(entity);
        const yrw_area_s* area = yrw_area_inquire();
        return area && area->kind == 1 && (type == 121 || isDimension(type) || oneOf(type, {186, 188, 190}));
    }
    const int last = gServices.lastRelatedItem(entity);
    if (last)
        return gServices.histAttr(last, HistEvNsign1) != 0;
    return inList;
}

// Marks one entity by its type (step 7); the profile module's result or 0.
int markByType(int mark, int mode, int entity, int type)
{
    const yrw_area_s* area = yrw_area_inquire();
    const bool drawing = area && area->kind == 1;
    if (oneOf(type, {1, 41, 81, 121, 170, 172, 173, 174, 175, 176, 178, 180, 182, 184, 185, 186, 187, 188, 189, 190,
                     192, 201})) {
        markOne(mark, entity);
    } else if (type == 85) {
        if (gServices.trimCurvesMark(mark, entity) == 0)
            markOne(mark, entity);
    } else if (type == 151) {
        gServices.solidCellsMark(mark, entity);
        markOne(mark, entity);
    } else if (type == 161) {
        const int rc = gServices.profileMark(mark, entity);
        markOne(mark, entity);
        return rc;
    } else if (type == 164 || type == 165) {
        if (gServices.componentDefinitionMark(mark, entity) == 0)
            markOne(mark, entity);
    } else if (type == 167) {
        if (mode == -1 || mode == 0)
            markOne(mark, entity);
    } else if (type == 194) {
        gServices.hatchBorderMark(mark, entity);
        markOne(mark, entity);
    } else if (type == 197 || type == 198) {
        if (drawing)
            markOne(mark, entity);
        else
            edb_str_set_mask(entity, -type); // a model never keeps them
    } else if (type == 202) {
        gServices.groupMarkMembers(mark, mode, entity);
        markOne(mark, entity);
    }
    return 0;
}

} // namespace

ent_mark_services& ent_mark_neighbours()
{
    return gServices;
}

void ent_mark_neighbours_reset()
{
    gServices = kEntMarkSeams;
}

int ent_hist_state(int entity)
{
    const int item = gServices.histItem(entity);
    if (!item || gServices.histClassMissing(item) || gServices.histAttr(item, HistEvCreaNstr_id) != entity)
        return -1;
    if (gServices.histAttr(item, HistEvNnrelev) || gServices.histAttr(item, HistEvNundone) ||
        gServices.histAttr(item, HistEvNinact)) {
        if (gServices.histAttr(item, HistEvNdel_flag))
            return -1;
        return gServices.replaySwitch() && !gServices.histAttr(item, HistEvNpardead) ? 1 : 0;
    }
    if (gServices.surfaceUses(item))
        return 0;
    gServices.histSetAttr(item, HistEvNdel_flag, 1);
    return -1;
}

void ent_mark_type167(int mark, int mode)
{
    if (mode != 0 && mode != -1)
        return;
    const int n = edb_inq_n_ptabind();
    for (int i = 1; i <= n; ++i) {
        const int e = edb_str_inq_id(i);
        short mask = 0;
        if (e > 0 && edb_str_inq_mask(e, &mask) == 0 && mask > 0 && typeOf(mask) == 167)
            markOne(mark, e);
    }
}

void ent_mark_type166(int mark, int mode)
{
    if (!oneOf(mode, {-1, 0, 4, 5, 7}))
        return;
    const int n = edb_inq_n_ptabind();
    for (int i = 1; i <= n; ++i) {
        const int e = edb_str_inq_id(i);
        short mask = 0;
        if (e <= 0 || edb_str_inq_mask(e, &mask) != 0 || typeOf(mask) != 166 || isMarked(mark, e))
            continue;
        const int item = gServices.histItem(e);
        if (!item)
            continue;
        auto alive = [](int it) {
            return !gServices.histAttr(it, HistEvNdel_flag) && !gServices.histAttr(it, HistEvNundone);
        };
        bool live = false;
        if ((mode == -1 || mode == 0) && gServices.plainKind(e)) {
            live = alive(item);
        } else {
            std::vector<int> related;
            gServices.relatedItems(item, related);
            for (int r : related)
                live = live || (gServices.isComponentDefinitionItem(r) && alive(r));
        }
        if (live)
            markOne(mark, e);
    }
}

int ent_mark(int mark, int mode, int count, const int* list)
{
    if (mode == 11)
        mode = 3;
    if (count < 0 || (count > 0 && !list))
        count = 0;
    gServices.degenerateReporting(1);
    std::vector<int> groups;
    if (mode == 3)
        for (int i = 0; i < count; ++i) {
            short mask = 0;
            if (edb_str_inq_mask(list[i], &mask) == 0 && typeOf(mask) == 202)
                groups.push_back(list[i]);
        }
    const bool walkAll = oneOf(mode, {-1, 0, 1, 4, 5, 7, 10});
    std::vector<int> entities;
    if (walkAll) {
        const int n = edb_inq_n_ptabind();
        for (int i = 1; i <= n; ++i)
            entities.push_back(edb_str_inq_id(i));
    } else {
        entities.assign(list, list + count);
    }
    auto inList = [&](int e) { return std::find(list, list + count, e) != list + count; };

    int result = 0;
    for (int e : entities) {
        short mask = 0;
        if (e <= 0 || edb_str_inq_mask(e, &mask) != 0)
            continue;
        if (!walkAll && mode == 3 && gServices.groupAncestorIn(e, groups))
            continue; // it comes with its group
        if (walkAll) {
            if (mode != 5)
                gServices.groupMarkHolder(mark, e);
            if ((mode == 5 || mode == 7) && !chosenByHistory(e, typeOf(mask), mode, count > 0 && inList(e)))
                continue;
        }
        if (mask > 767) {
            mask = static_cast<short>(mask & ~0x200);
            edb_str_set_mask(e, mask);
        }
        const int type = typeOf(mask);
        if ((mask < 0 || mask > 767) && !takeDeleted(e, type, mode))
            continue;
        if (mask >= 257 && mask <= 511) {
            mask = static_cast<short>(mask & ~0x100);
            edb_str_set_mask(e, mask);
        }
        if (mode == 10 && type != 165 && type != 166)
            continue;
        if (const int rc = markByType(mark, mode, e, type))
            result = rc;
    }
    gServices.degenerateReporting(0);
    if (mode != 10) {
        gServices.groupMarkAll(mark, mode, count, list);
        gServices.previewMark(mark, mode);
        gServices.sketchMark(mark, mode);
    }
    if (mode == -1 || mode == 0)
        gServices.primitivesMark(mark, mode);
    ent_mark_type167(mark, mode);
    ent_mark_type166(mark, mode);
    return result;
}

int ent_mark_clear(int mark)
{
    const int n = edb_inq_n_ptabind();
    for (int i = 1; i <= n; ++i) {
        const int e = edb_str_inq_id(i);
        int flags = 0;
        if (e > 0 && edb_str_inq_disp_flags(e, &flags) == 0)
            edb_str_set_disp_flags(e, std::uint32_t(flags) & ~std::uint32_t(mark));
    }
    gServices.profileMarkingEnded();
    return 0;
}
