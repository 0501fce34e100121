#include "model/undo/undo_step_id.h"

#include "model/edb/edb.h"
#include "model/seams/history_neighbours.h"
#include "model/seams/undo_neighbours.h"
#include "model/seams/work_area.h"
#include "model/undo/undo.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr int TYPE_CURVE = 41;
constexpr int TYPE_SOLID = 151;
constexpr int TYPE_COMPONENT = 164;
constexpr int TYPE_SYMBOL = 190;
constexpr int TYPE_HATCH = 194;
constexpr int TYPE_GROUP = 202;
constexpr int MASK_FLAG_BITS = 0x7F00;

int typeOfMask(short mask)
{
    return std::abs(static_cast<int>(mask)) % 256;
}

bool isAnnotation(int type)
{
    return type == 170 || (type >= 172 && type <= 176) || type == 178 || type == 180 || type == 182 ||
           (type >= 184 && type <= 190) || type == 192;
}

// Keeps the first failure.
void first(int& rc, int value)
{
    if (rc == 0)
        rc = value;
}

bool contains(const List<int>& list, int value)
{
    return list.find(value) >= 0;
}

// Reads the relations of an entity into owned vectors.
void relationsOf(int handle, std::vector<int>& related, std::vector<int>& types)
{
    related.clear();
    types.clear();
    int n = 0;
    int* hs = nullptr;
    char* ts = nullptr;
    if (edb_relationt_read(handle, &n, &hs, &ts) != 0 || !hs || !ts)
        return;
    for (int i = 0; i < n; ++i) {
        related.push_back(hs[i]);
        types.push_back(static_cast<unsigned char>(ts[i]));
    }
}

} // namespace

UndoStepId::UndoStepId(int op, yrw_area_s* area, int count, const int* handles) : UndoStep(op, area)
{
    for (int i = 0; i < count; ++i)
        handles_.append(handles[i]);
    if (op == 1 || op == 2) {
        for (int i = 0; i < count; ++i)
            gather(handles[i]);
        editedProfile_ = sk_get_edited_profile();
    } else if (op == 10) {
        for (int i = 0; i < count; ++i)
            keepValues(handles[i]);
    }
}

UndoStepId::UndoStepId(int op, yrw_area_s* area, int handle, int value) : UndoStep(op, area), second_(value)
{
    handles_.append(handle);
}

void UndoStepId::gather(int handle)
{
    auto test = [this](int h) {
        short mask = 0;
        int value = 0;
        if (edb_str_inq_value_mask(h, &mask, &value) != 0)
            return;
        if (mask < 0)
            negatives_.append(h);
        if (edb_str_is_blanked(h, 0))
            blankedOnes_.append(h);
        keptHandles_.append(h);
        keptFlags_.append(std::abs(static_cast<int>(mask)) & MASK_FLAG_BITS);
    };
    test(handle);
    const int item = sget_rel_hev(handle);
    if (!item)
        return;
    int component = 0;
    if (HistGetValue(item, 6, &component) == 0 && component) {
        std::vector<int> members;
        histComposedEntities(component, members);
        for (int e : members)
            if (e && !contains(handles_, e))
                test(e);
    }
    const int holder = hev_find_holder_ex(item, 0);
    int notDeleted = 0;
    if (holder && HistGetValue(holder, 10, &notDeleted) == 0 && notDeleted)
        positioners_.append(holder);
}

void UndoStepId::keepValues(int handle)
{
    short mask = 0;
    int value = 0, flags = 0;
    edb_str_inq_value_mask_flags(handle, &mask, &value, &flags);
    masks_.append(mask);
    values_.append(value);
    dispFlags_.append(flags);
}

int UndoStepId::check(int count, const int* handles)
{
    if (handles_.step() < 100) {
        handles_.setStep(100);
        negatives_.setStep(100);
        blankedOnes_.setStep(100);
        if (op() == 10) {
            masks_.setStep(100);
            values_.setStep(100);
            dispFlags_.setStep(100);
        }
    }
    for (int i = 0; i < count; ++i) {
        handles_.append(handles[i]);
        if (op() == 1 || op() == 2)
            gather(handles[i]);
        else if (op() == 10)
            keepValues(handles[i]);
    }
    return 0;
}

int UndoStepId::revert()
{
    return apply(true);
}

int UndoStepId::reapply()
{
    return apply(false);
}

int UndoStepId::apply(bool undo)
{
    UndoAreaScope scope(area());
    switch (op()) {
    case 1:
        return undo ? remove() : restore();
    case 2:
        return undo ? restore() : remove();
    case 3:
        return undo ? unlink() : post();
    case 4:
        return undo ? post() : unlink();
    case 5:
        return undo ? show() : blank();
    case 6:
        return undo ? blank() : show();
    case 7:
        return undo ? dimAssociate(handles_[0], second_) : dimDissociate(handles_[0], second_);
    case 8:
        return undo ? showKeptBlanked(true) : hideKeptBlanked(false);
    case 9:
        return undo ? hideKeptBlanked(true) : showKeptBlanked(false);
    case 10:
        return swapValues();
    case 88:
        return variableLink(!undo);
    case 89:
        return variableLink(undo);
    case 146:
        return undo ? edb_relationt_add(second_, handles_[0], 51) : edb_relationt_remove(second_, handles_[0], 51);
    case 147:
        if (undo)
            return edb_relationt_remove(second_, handles_[0], 51);
        if (const int rc = edb_relationt_add(second_, handles_[0], 51))
            return rc;
        return entRebindCvOnSrf(handles_[0], second_, 0);
    default:
        return 1;
    }
}

int UndoStepId::remove()
{
    int* block = nullptr;
    const int n = handles_.data(block);
    const int rc = eco3_delete_str_c(n, block);
    if (editedProfile_ && contains(handles_, editedProfile_))
        if (SkPProfile* p = sk_current_edit_profile())
            skEditProfileSetEdited(p, 0, 0);
    return rc;
}

int UndoStepId::restore()
{
    int* block = nullptr;
    const int n = handles_.data(block);
    int rc = yr_ents_restore(n, block);
    for (int i = 0; i < blankedOnes_.length(); ++i)
        first(rc, edb_str_set_blanked(blankedOnes_[i], 0, 1));
    // The mask flag bits the entity had when it was recorded.
    for (int i = 0; i < keptHandles_.length(); ++i) {
        const int h = keptHandles_[i];
        short mask = 0;
        if (edb_str_inq_mask(h, &mask) == 0)
            first(rc, edb_str_set_mask(h, typeOfMask(mask) | keptFlags_[i]));
    }
    for (int i = 0; i < negatives_.length(); ++i) {
        short mask = 0;
        if (edb_str_inq_mask(negatives_[i], &mask) == 0)
            first(rc, edb_str_set_mask(negatives_[i], -std::abs(static_cast<int>(mask))));
    }
    if (editedProfile_ && contains(handles_, editedProfile_))
        if (SkPProfile* p = sk_current_edit_profile())
            skEditProfileSetEdited(p, editedProfile_, sget_rel_hev(editedProfile_));
    for (int i = 0; i < positioners_.length(); ++i)
        first(rc, HistSetValue(positioners_[i], 10, 1));
    yr_view_draw_ents(n, block);
    return rc;
}

int UndoStepId::unlink()
{
    int rc = 0;
    ydl_set_update(0);
    for (int i = 0; i < handles_.length(); ++i)
        first(rc, edb_str_unlink(handles_[i]));
    ydl_set_update(1);
    return rc;
}

// Posting is the display layer's: a display that cannot be posted is no
// model failure.
int UndoStepId::post()
{
    for (int i = 0; i < handles_.length(); ++i)
        edb_str_post_display(handles_[i], edb_handle_index(handles_[i]));
    int* block = nullptr;
    const int n = handles_.data(block);
    yr_ents_rebuild_display(n, block);
    return 0;
}

int UndoStepId::show()
{
    int rc = 0;
    for (int i = 0; i < handles_.length(); ++i) {
        const int h = handles_[i];
        short mask = 0;
        if (edb_str_inq_mask(h, &mask) != 0 || mask < 0)
            continue;
        const bool symbol = typeOfMask(mask) == TYPE_SYMBOL;
        if (symbol)
            dimSymbolNotify(h, 6);
        first(rc, edb_str_set_blanked(h, 0, 0));
        if (symbol)
            dimSymbolNotify(h, 6);
    }
    return rc;
}

int UndoStepId::blank()
{
    int* block = nullptr;
    const int n = handles_.data(block);
    const int mode = yr_view_redraw_mode(0);
    yr_view_erase_ents(n, block);
    yr_view_redraw_mode(mode);
    int rc = 0;
    for (int i = 0; i < n; ++i) {
        const int h = block[i];
        short mask = 0;
        if (edb_str_inq_mask(h, &mask) != 0 || mask < 0)
            continue;
        const bool symbol = typeOfMask(mask) == TYPE_SYMBOL;
        if (symbol)
            dimSymbolNotify(h, 4);
        first(rc, edb_str_set_blanked(h, 0, 1));
        if (symbol)
            dimSymbolNotify(h, 5);
    }
    return rc;
}

int UndoStepId::showKeptBlanked(bool relationFlag)
{
    int rc = 0;
    for (int i = 0; i < handles_.length(); ++i) {
        const int h = handles_[i];
        first(rc, edb_str_set_blanked(h, 1, 0));
        first(rc, edb_str_set_blanked(h, 0, 0));
        if (relationFlag && entRelationRefRead(h, 35) == 0)
            first(rc, entRelationRefSetBit(h, 35, 0));
    }
    yr_view_redraw_all();
    return rc;
}

int UndoStepId::hideKeptBlanked(bool relationFlag)
{
    int rc = 0;
    for (int i = 0; i < handles_.length(); ++i) {
        const int h = handles_[i];
        yr_view_erase_ents(1, &h);
        first(rc, edb_str_set_blanked(h, 1, 1));
        if (relationFlag && entRelationRefRead(h, 35) == 0)
            first(rc, entRelationRefClearBit(h, 35, 0));
    }
    yr_view_redraw_all();
    return rc;
}

int UndoStepId::swapValues()
{
    int rc = 0;
    for (int i = 0; i < handles_.length() && i < masks_.length(); ++i) {
        const int h = handles_[i];
        short mask = 0;
        int value = 0, flags = 0;
        if (const int st = edb_str_inq_value_mask_flags(h, &mask, &value, &flags)) {
            first(rc, st);
            continue;
        }
        first(rc, edb_str_set_mask(h, masks_[i]));
        first(rc, edb_str_set_value_flags(h, static_cast<std::uint32_t>(values_[i]),
                                          static_cast<std::uint32_t>(dispFlags_[i])));
        masks_[i] = mask;
        values_[i] = value;
        dispFlags_[i] = flags;
    }
    return rc;
}

int UndoStepId::variableLink(bool link)
{
    const int h = handles_[0];
    int attr = 0;
    if (const int rc = eco3_attr_of_ent(h, &attr))
        return rc;
    int output = 0;
    void* savedArea = nullptr;
    if (const int rc = varModelContext(1, &output, &savedArea))
        return rc;
    // The parent profile is known to the sketch layer; none yet.
    const int profile = 0;
    const int rc = link ? var_link_ent_value(h, attr, second_, profile) : var_unlink_ent_value(h, attr, second_);
    if (sk_profile_holds_any(1, &h))
        sk_reload_profile(0);
    varModelContext(0, &output, &savedArea);
    styleRefreshVariables();
    return rc;
}

// ---- shared routines ------------------------------------------------------------------------

int yr_ents_restore(int count, const int* handles)
{
    int rc = 0;
    bool archsRefreshed = false;
    std::vector<int> done;
    for (int i = 0; i < count; ++i) {
        const int h = handles[i];
        short mask = 0;
        int value = 0;
        if (edb_str_inq_value_mask(h, &mask, &value) != 0)
            continue;
        const int type = typeOfMask(mask);
        if (type == TYPE_SYMBOL)
            dimSymbolNotify(h, 10);
        if (const int item = sget_rel_hev(h))
            if (htreeRestoreItem(item, count, handles) != 0)
                continue;
        switch (type) {
        case 41:
        case 81:
        case 85:
            if (mask > 0) {
                if (!edb_str_is_linked(h))
                    edb_str_post_display(h, edb_handle_index(h));
                value = static_cast<int>(static_cast<std::uint32_t>(value) & 0x7FFFFFFFu);
                if (type == TYPE_CURVE) {
                    std::vector<int> related, types;
                    relationsOf(h, related, types);
                    for (std::size_t k = 0; k < related.size(); ++k) {
                        if (types[k] == 2)
                            dimAssociate(related[k], h);
                        else if (types[k] == 31)
                            drwLayoutEntryRevive(related[k]);
                        else if (types[k] == 54)
                            dimUpdateRelated(h, 2);
                    }
                }
            }
            break;
        case TYPE_SOLID:
            eclBodyRestore(h);
            break;
        case TYPE_COMPONENT:
            if (!archsRefreshed) {
                assyArchsRefresh();
                archsRefreshed = true;
            }
            break;
        case TYPE_HATCH: {
            std::vector<int> borders;
            if (yr_hatch_get_border_ids(h, borders))
                for (int b : borders)
                    yr_ents_restore(1, &b);
            dimReassociate(h);
            break;
        }
        case TYPE_GROUP: {
            int kind = 0, status = 0, flag = 0;
            if (yr_group_get_kind(h, &kind, &status, &flag) == 0 && kind == 2)
                drwViewGroupRestore(h);
            yr_group_restore(h);
            break;
        }
        default:
            if (isAnnotation(type))
                dimReassociate(h);
            break;
        }
        first(rc, edb_str_set_value_mask(h, type, static_cast<std::uint32_t>(value)));
        edb_str_touch_display(h);
        if (type == TYPE_SYMBOL)
            dimSymbolNotify(h, 11);
    }
    yr_ents_regen_display(count, handles);
    lyLayoutRefsRestore(count, handles);
    yr_ents_regroup(count, handles);
    return rc;
}

int yr_ents_regroup(int count, const int* handles)
{
    std::map<int, std::vector<int>> groups;
    const int edited = sk_get_edited_profile();
    for (int i = 0; i < count; ++i) {
        const int h = handles[i];
        std::vector<int> related, types;
        relationsOf(h, related, types);
        for (std::size_t k = 0; k < related.size(); ++k) {
            if (types[k] == 2) {
                dimAssociate(related[k], h);
            } else if (types[k] == 4 && edited &&
                       (related[k] == edited || related[k] == sget_rel_hev(edited))) {
                // Handing a curve back to the sketcher's editing profile is
                // the sketch step's; with no sketcher nothing is edited.
            } else if (types[k] == 25) {
                groups[related[k]].push_back(h);
            }
        }
    }
    for (const auto& [group, members] : groups)
        yr_group_readd_members(group, members);
    return 0;
}

void yr_ents_rebuild_display(int count, const int* handles)
{
    for (int i = 0; i < count; ++i) {
        const int h = handles[i];
        short mask = 0;
        if (edb_str_inq_mask(h, &mask) != 0 || mask < 0)
            continue;
        const int type = typeOfMask(mask);
        if (type == TYPE_CURVE) {
            entBuildCvPolyline(h, 1);
        } else if (type == TYPE_GROUP) {
            yr_group_refresh(h);
        } else {
            yr_echo_off_ents(1, &h);
            int size = 0;
            void* record = nullptr;
            if (edb_str_inq_data(h, &size, &record) != 0 || edb_str_open(h) != 0)
                continue;
            ydl_str_erase();
            yr_ent_build_display_list(h, size, record);
            edb_str_close();
        }
        yr_group_touch_chain(h);
    }
}
