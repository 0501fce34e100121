#include "variables/var_areas.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <set>

#include "containers/pair_map.h"
#include "variables/seams/variable_history.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/var_binding.h"
#include "variables/var_internal.h"

using namespace varint;

namespace {

constexpr int kCycleStatus = 66299;

bool nameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The next free name of the form name_AM, name_AM1, name_AM2, ...
std::string freeCopyName(const std::string& name, yrw_area_s* destination)
{
    std::string candidate = name + "_AM";
    for (int n = 1; var_find(candidate.c_str(), destination) > 0; ++n) candidate = name + "_AM" + std::to_string(n);
    return candidate;
}

// The copy of x through the identifier map; false when the map lacks it.
bool mapped(const pair_map* ids, int x, int* out)
{
    return ids && pair_map_find_value(ids, x, out);
}

} // namespace

bool var_has_area_prefix(const char* text)
{
    return text && std::strstr(text, "::");
}

int var_split_area_name(char* text, int excludeCurrent, yrw_area_s** area)
{
    yrw_area_s* current = yrw_area_inquire();
    char* sep = text ? std::strstr(text, "::") : nullptr;
    if (!sep) {
        if (area) *area = current;
        return 0;
    }
    *sep = '\0';
    yrw_area_s* found = nullptr;
    yrw_area_s* top = yrw_area_top();
    if (*text == '\0' || (top && std::strcmp(text, top->name) == 0))
        found = top;
    else
        found = var_area_by_component(text);
    if (excludeCurrent && found == current) found = nullptr;
    if (area) *area = found;
    return static_cast<int>(sep - text) + 2;
}

int var_reparse_area(int link, yrw_area_s* area, int* status)
{
    if (status) *status = 0;
    AreaScope scope(area);
    const std::int32_t here = var_area_handle(area);
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index) {
        VarRecord* r = record(area, index);
        if (!r || (link && r->parseState != 1)) continue;
        double value = 0;
        Refs refs;
        int unresolved = 0;
        if (const int st = evaluate(r->expression.c_str(), r->category, r->unit, index, &value, &refs, &unresolved))
            return st;
        if (link) {
            if (unresolved)
                r->parseState = 3;
            else if (refs.count == 0)
                r->parseState = 2;
            for (int i = 0; i < refs.count; ++i) {
                yrw_area_s* used = var_area_from_handle(refs.area[i]);
                if (var_would_cycle(refs.index[i], used, index, area)) {
                    if (status) *status = kCycleStatus;
                    r->cyclic = 1;
                } else {
                    r->usedVars.addUnique(refs.index[i], refs.area[i], 0);
                }
            }
        }
        if (r->cyclic) continue;
        for (int i = 0; i < refs.count; ++i) {
            VarRecord* used = record(var_area_from_handle(refs.area[i]), refs.index[i]);
            if (!used) return PAR_E_VAR_UND;
            if (link)
                used->usingVars.addUnique(index, here, 0);
            else if (refs.area[i] != here)
                used->crossAreaUser = 1;
        }
    }
    return 0;
}

void var_mark_reparse(yrw_area_s* area)
{
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index)
        if (VarRecord* r = record(area, index); r && r->parseState != 0) r->parseState = 1;
}

int var_update_cross(int index, yrw_area_s* area)
{
    VarRecord* r = record(area, index);
    if (!r || r->parseState != 1) return 0;
    r->parseState = 2; // guards the walk against a cycle through this one
    for (int i = 0; i < r->usedVars.length(); ++i) {
        const VarRefEntry e = r->usedVars[i];
        yrw_area_s* used = var_area_from_handle(e.aux);
        if (e.key > 0 && !(e.key == index && used == area)) var_update_cross(e.key, used);
    }
    AreaScope scope(area);
    r = record(area, index);
    double value = 0;
    int unresolved = 0;
    if (const int st = evaluate(r->expression.c_str(), r->category, r->unit, index, &value, nullptr, &unresolved))
        return st;
    r->previousValue = r->value;
    r->value = value;
    if (r->value != r->previousValue) var_propagate(index, area, 1);
    if ((r = record(area, index))) r->parseState = unresolved ? 3 : 2;
    return 0;
}

int var_update_area(yrw_area_s* area)
{
    int result = 0;
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index) {
        const int st = var_update_cross(index, area);
        if (st != 0 && result == 0) result = st;
    }
    return result;
}

int var_apply_cross_changes(yrw_area_s* area)
{
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index) {
        const VarRecord* r = record(area, index);
        if (!r || r->parseState == 0 || r->usingObjects.empty() || r->value == r->previousValue ||
            r->type == VAR_MEASURE)
            continue;
        std::vector<VarRefEntry> objects;
        for (int i = 0; i < r->usingObjects.length(); ++i) objects.push_back(r->usingObjects[i]);
        const double previous = r->previousValue, value = r->value;
        for (const VarRefEntry& e : objects)
            if (e.key > 0) var_apply_to_object(e.key, e.aux, e.kind, area, previous, value, 1, index);
    }
    return 0;
}

int var_any_cyclic(yrw_area_s* area)
{
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index)
        if (const VarRecord* r = record(area, index); r && r->cyclic) return 1;
    return 0;
}

void var_clear_cross_users(yrw_area_s* area)
{
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index)
        if (VarRecord* r = record(area, index)) r->crossAreaUser = 0;
}

void var_unlink_other_areas(yrw_area_s* area)
{
    const std::int32_t here = var_area_handle(area);
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index) {
        VarRecord* r = anyRecord(area, index);
        if (!r) continue;
        // (list of this variable, list of the other variable that mirrors it)
        for (auto [mine, theirs] : {std::pair{&VarRecord::usedVars, &VarRecord::usingVars},
                                    std::pair{&VarRecord::usingVars, &VarRecord::usedVars}}) {
            std::vector<VarRefEntry> gone;
            for (int i = 0; i < (r->*mine).length(); ++i) {
                const VarRefEntry& e = (r->*mine)[i];
                yrw_area_s* other = e.key > 0 && e.aux != here ? var_area_from_handle(e.aux) : nullptr;
                if (!other) continue;
                if (VarRecord* o = anyRecord(other, e.key)) (o->*theirs).remove(index, here, 0);
                gone.push_back(e);
            }
            for (const VarRefEntry& e : gone) (r->*mine).remove(e.key, e.aux, e.kind);
        }
    }
}

void var_replace_area(yrw_area_s* oldArea, yrw_area_s* newArea)
{
    yrw_area_s* area = yrw_area_inquire();
    const std::int32_t from = var_area_handle(oldArea), to = var_area_handle(newArea);
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index) {
        VarRecord* r = anyRecord(area, index);
        if (!r) continue;
        for (VarRefList* list : {&r->usedVars, &r->usingVars}) {
            std::vector<VarRefEntry> moved;
            for (int i = 0; i < list->length(); ++i)
                if ((*list)[i].aux == from && (*list)[i].key > 0) moved.push_back((*list)[i]);
            for (const VarRefEntry& e : moved) {
                list->remove(e.key, e.aux, e.kind);
                list->addUnique(e.key, to, e.kind);
            }
        }
    }
}

bool var_rename_area_prefix(VarRecord* record, const char* oldName, const char* newName)
{
    if (!record || !oldName || !newName || !*oldName) return false;
    const std::string from = std::string(oldName) + "::", to = std::string(newName) + "::";
    std::string& text = record->expression;
    std::string rebuilt;
    bool changed = false;
    std::size_t at = 0, copied = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        if (at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]))) {
            at += from.size();
            continue;
        }
        rebuilt += text.substr(copied, at - copied) + to;
        at += from.size();
        copied = at;
        changed = true;
    }
    if (changed) text = rebuilt + text.substr(copied);
    return changed;
}

int var_rename_area(const char* oldName, const char* newName)
{
    if (!newName) return -1;
    yrw_area_s* top = yrw_area_top();
    yrw_area_s* area = top && std::strcmp(top->name, newName) == 0 ? top : var_area_by_component(newName);
    if (!area) return -1;
    const std::int32_t here = var_area_handle(area);
    const int last = tableOf(area).slots.len;
    for (int index = 1; index < last; ++index) {
        VarRecord* r = record(area, index);
        if (!r) continue;
        var_rename_area_prefix(r, oldName, newName);
        for (int i = 0; i < r->usingVars.length(); ++i) {
            const VarRefEntry& e = r->usingVars[i];
            if (e.key > 0 && e.aux != here)
                var_rename_area_prefix(record(var_area_from_handle(e.aux), e.key), oldName, newName);
        }
    }
    return 0;
}

bool var_rewrite_names(std::string* text, const VarNameMap& names)
{
    bool changed = false;
    for (const auto& [from, to] : names) {
        if (from.empty() || to.empty()) continue;
        std::size_t at = 0;
        while ((at = text->find(from, at)) != std::string::npos) {
            const std::size_t end = at + from.size();
            const bool startsName = at == 0 || (!nameChar((*text)[at - 1]) && (*text)[at - 1] != ':');
            const bool endsName = end == text->size() || !nameChar((*text)[end]);
            if (!startsName || !endsName) {
                at = end;
                continue;
            }
            text->replace(at, from.size(), to);
            at += to.size();
            changed = true;
        }
    }
    return changed;
}

int var_match_areas(yrw_area_s* source, yrw_area_s* destination, int mode, const char* text, pair_map* pairs,
                    int* conflict)
{
    if (!source || !destination || !pairs) return -1;
    if (conflict) *conflict = 0;
    const int kind = mode % 10;
    const bool withText = text && *text;
    for (int s = 1; s < tableOf(source).slots.len; ++s) {
        const VarRecord* r = record(source, s);
        if (!r || r->name.empty() || r->type == VAR_DEPENDENT) continue;
        std::string name = r->name;
        if (withText && kind == 2) {
            name = text + r->name;
            if (name.size() >= kVarNameMax) name.resize(kVarNameMax - 1);
        } else if (withText && kind == 3) {
            name = r->name + text;
            if (name.size() >= kVarNameMax) return -s;
        } else if (withText && kind == 4) {
            if (!var_copy_name(text, r->name.c_str(), &name)) return -s;
        }
        const int t = var_find(name.c_str(), destination);
        if (t <= 0) continue;
        const VarRecord* other = record(destination, t);
        if (!other) continue;
        if (kind == 1 && other->type != r->type && (other->type == VAR_MEASURE || r->type == VAR_MEASURE)) {
            if (conflict) *conflict = 1;
            continue;
        }
        pair_map_add(pairs, t, s);
        if (mode > 10 && std::fabs(other->value - r->value) > 0.001) return s;
    }
    return 0;
}

int var_copy_area(yrw_area_s* source, yrw_area_s* destination, pair_map* ids, std::vector<VarRefEntry>* reported)
{
    if (!source || !destination) return -1;
    const std::int32_t from = var_area_handle(source), to = var_area_handle(destination);

    // 1. Named, non-dependent variables the destination has already are
    // merged into them.
    {
        AreaScope scope(source);
        pair_map found, same;
        pair_map_init(&found);
        pair_map_init(&same);
        int conflict = 0;
        int result = var_match_areas(source, destination, 1, nullptr, &found, &conflict);
        // The merge takes (source, destination) pairs.
        for (int i = 0; i < found.count; ++i) pair_map_add(&same, found.pairs[i].value, found.pairs[i].key);
        if (result == 0 && same.count > 0) {
            VarMergeRequest q;
            q.source = source;
            q.target = destination;
            q.mode = 1;
            q.pairs = &same;
            q.copies = ids;
            q.indexPairs = ids;
            result = var_merge_areas(&q);
        }
        pair_map_free(&found);
        pair_map_free(&same);
        if (result < 0) return -1;
    }

    // 2. The live variables, each after the variables it uses.
    SlotList order{};
    for (int s = 1; s < tableOf(source).slots.len; ++s)
        if (record(source, s)) slot_list_add(&order, s);
    {
        AreaScope scope(source);
        if (var_order_by_use(&order) != 0) {
            slot_list_free(&order);
            return -1;
        }
    }

    // 3. Dependent variables are renamed when their name is taken.
    VarNameMap names;
    for (int i = 0; i < order.len; ++i)
        if (const VarRecord* r = record(source, order.slots[i]); r && r->type == VAR_DEPENDENT && !r->name.empty())
            names[r->name] = "";

    AreaScope scope(destination);
    const VarHistoryServices& h = var_history();
    int result = 0;
    for (int i = 0; i < order.len && result == 0; ++i) {
        const int s = order.slots[i];
        const VarRecord* r = record(source, s);
        if (!r) continue;
        Refs refs;
        for (int k = 0; k < r->usedVars.length(); ++k) {
            const VarRefEntry& e = r->usedVars[k];
            if (e.key <= 0) continue;
            int index = e.key;
            std::int32_t area = e.aux;
            if (e.aux == from) {
                if (!mapped(ids, e.key, &index)) {
                    result = -1;
                    break;
                }
                area = to;
            }
            refs.index[refs.count] = static_cast<std::int16_t>(index);
            refs.area[refs.count] = area;
            ++refs.count;
        }
        if (result != 0) break;
        std::string expression = r->expression;
        bool report = var_rewrite_names(&expression, names) && r->name.empty();
        std::string name = r->name;
        if (const auto it = names.find(name); !name.empty() && it != names.end()) {
            if (var_is_auto_name(name.c_str()))
                var_next_auto_name(destination, &name);
            else if (var_find(name.c_str(), destination) > 0)
                name = freeCopyName(name, destination);
            if (name != r->name) {
                names[r->name] = name;
                report = true;
            } else {
                names.erase(r->name);
            }
        }
        if (!name.empty() && var_find(name.c_str(), destination) > 0) continue;
        int dependentItem = 0;
        if (r->dependentItem > 0) mapped(ids, r->dependentItem, &dependentItem);
        const int made = var_insert(r->type, name.empty() ? nullptr : name.c_str(), expression.c_str(),
                                    r->description.c_str(), r->value, refs.count, refs.index, refs.area,
                                    static_cast<int>(r->valueSet.size()), r->valueSet.data(), r->unit, r->category,
                                    dependentItem);
        if (made <= 0) {
            result = -1;
            break;
        }
        VarRecord* copy = record(destination, made);
        const bool moved = refs.count > 0 && var_reevaluate(made, destination, 0, nullptr) == 0 &&
                           std::fabs(copy->value - r->value) > 0.001;
        for (int k = 0; k < r->usingObjects.length(); ++k) {
            VarRefEntry e = r->usingObjects[k];
            if (e.key <= 0) continue;
            mapped(ids, e.key, &e.key);
            if (e.kind != 4) mapped(ids, e.aux, &e.aux);
            copy->usingObjects.addUnique(e.key, e.aux, e.kind);
            if (moved) h.queueUpdate(e.key);
            if (report && reported) reported->push_back(r->usingObjects[k]);
        }
        pair_map_add(ids, s, made);
    }
    slot_list_free(&order);
    if (result != 0) return result;
    // 5. The reported objects are named by their copies.
    if (reported) {
        for (VarRefEntry& e : *reported) {
            mapped(ids, e.key, &e.key);
            if (e.kind != 4) mapped(ids, e.aux, &e.aux);
        }
    }
    return 0;
}
