// Table operations on design variables: insertion, the cycle test, changes
// with references, reading value texts, renaming with the expressions that
// name a variable, ordering by use and forgetting driven objects.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "containers/pair_map.h"
#include "model/seams/work_area.h"
#include "variables/expression_eval.h"
#include "variables/measure_units.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/var_binding.h"
#include "variables/var_internal.h"

using namespace varint;

namespace {

Refs refsFrom(int count, const std::int16_t* indices, const std::int32_t* areas)
{
    Refs refs;
    refs.count = std::min(std::max(count, 0), kVarRefsMax);
    for (int i = 0; i < refs.count; ++i) {
        refs.index[i] = indices[i];
        refs.area[i] = areas[i];
    }
    return refs;
}

// A byte that starts a multi-byte character.
bool leadByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0xC0;
}

} // namespace

int var_insert(int type, const char* name, const char* expression, const char* description, double value,
               int refCount, const std::int16_t* refIndices, const std::int32_t* refAreas, int valueCount,
               const double* values, int unit, int category, int dependentItem)
{
    yrw_area_s* area = yrw_area_inquire();
    if (refCount > kVarRefsMax) return -1;
    const Refs refs = refCount > 0 ? refsFrom(refCount, refIndices, refAreas) : Refs{};
    auto* r = new VarRecord;
    r->type = static_cast<std::int16_t>(type);
    r->name = name ? name : "";
    r->expression = expression ? expression : "";
    r->description = description ? description : "";
    r->value = r->previousValue = value;
    r->unit = static_cast<std::int16_t>(unit);
    r->category = static_cast<std::int16_t>(category);
    if (type == VAR_RANGE || type == VAR_SET) {
        if (valueCount > 0 && values) r->valueSet.assign(values, values + valueCount);
    } else {
        for (int i = 0; i < refs.count; ++i) {
            r->usedVars.append(refs.index[i], refs.area[i], 0);
            if (var_area_from_handle(refs.area[i]) != area) r->parseState = 1;
        }
    }
    if (type == VAR_DEPENDENT) {
        if (dependentItem <= 0)
            r->type = VAR_STANDARD;
        else
            r->dependentItem = dependentItem;
    }
    const int index = vartable_add(area, r);
    if (index < 0) {
        delete r;
        return -1;
    }
    markModified();
    linkRefs(index, area, refs);
    return index;
}

int var_count_refs(const char* text, std::int16_t* refIndices, std::int32_t* refAreas)
{
    if (!text) return 0;
    std::string copy(text);
    copy.resize(copy.size() + 1024);
    int length = static_cast<int>(std::strlen(text)) + 1;
    double value = 0;
    int count = 0;
    int error = 0;
    std::int16_t indices[kVarRefsMax];
    std::int32_t areas[kVarRefsMax];
    var_read_text(copy.data(), &length, 0, 0, &value, refIndices ? refIndices : indices, refAreas ? refAreas : areas,
                  &count, &error);
    return error ? 0 : count;
}

int var_create_from_text(const char* name, const char* text, double value)
{
    Refs refs;
    if (!name || !*name) {
        refs.count = var_count_refs(text, refs.index, refs.area);
        if (refs.count == 0) return 0;
    }
    const int index = var_insert(VAR_STANDARD, name, text, nullptr, value, refs.count, refs.index, refs.area, 0,
                                 nullptr, muUnitIndex(""), muDimensionIndex(""), 0);
    return index > 0 ? index : 0;
}

int var_would_cycle(int refIndex, yrw_area_s* refArea, int index, yrw_area_s* area)
{
    Table& t = tableOf(area);
    if (index > 0 && index < t.slots.len && t.slots.slots[index] < 0) return -1;
    if (refIndex == index && refArea == area) return 1;
    // Walk the users of the changing variable; a walk that comes back to a
    // variable on its own path means the table already holds a cycle, which
    // is refused as well.
    using Node = std::pair<int, yrw_area_s*>;
    const Node target{refIndex, refArea};
    std::map<Node, int> state;
    struct Frame {
        Node node;
        int next;
    };
    std::vector<Frame> stack{{{index, area}, 0}};
    state[{index, area}] = 1;
    while (!stack.empty()) {
        Frame& f = stack.back();
        const VarRecord* r = record(f.node.second, f.node.first);
        if (r && f.next < r->usingVars.length()) {
            const VarRefEntry& e = r->usingVars[f.next++];
            if (e.key <= 0) continue;
            const Node n{e.key, var_area_from_handle(e.aux)};
            if (n == target) return 1;
            const int s = state[n];
            if (s == 1) return 1;
            if (s == 0) {
                state[n] = 1;
                stack.push_back({n, 0});
            }
            continue;
        }
        state[f.node] = 2;
        stack.pop_back();
    }
    return 0;
}

int var_change(int index, int type, const char* text, double value, int refCount, const std::int16_t* refIndices,
               const std::int32_t* refAreas, int valueCount, const double* values)
{
    yrw_area_s* area = yrw_area_inquire();
    VarRecord* r = record(area, index);
    if (!r || refCount > kVarRefsMax) return -1;
    const Refs refs = refCount > 0 ? refsFrom(refCount, refIndices, refAreas) : Refs{};
    for (int i = 0; i < refs.count; ++i)
        if (var_would_cycle(refs.index[i], var_area_from_handle(refs.area[i]), index, area)) return -1;
    // References are checked before anything changes.
    for (int i = 0; i < refs.count; ++i)
        if (refs.index[i] != 0 && !record(var_area_from_handle(refs.area[i]), refs.index[i])) return 1;
    if ((r->type == VAR_STANDARD || r->type == VAR_MEASURE) && !r->usedVars.empty()) {
        unlinkUsed(r, index, area);
        r->usedVars.clear();
    }
    r->type = static_cast<std::int16_t>(type);
    r->expression = refs.count > 0 && text ? std::string(text) : printNumber(toDisplay(value, r->category, r->unit));
    if (type == VAR_STANDARD || type == VAR_MEASURE) {
        r->valueSet.clear();
        for (int i = 0; i < refs.count; ++i) r->usedVars.append(refs.index[i], refs.area[i], 0);
    } else if (valueCount > 0 && values) {
        r->valueSet.assign(values, values + valueCount);
    } else {
        r->valueSet.clear();
    }
    r->previousValue = r->value;
    r->value = value;
    int st = 0;
    if (!r->usingVars.empty()) {
        // Dependents are re-evaluated in use order and push their values;
        // the variable itself pushes unless it measures.
        st = var_propagate(index, area, 0);
    } else if (r->type != VAR_MEASURE) {
        std::vector<VarRefEntry> objects;
        for (int i = 0; i < r->usingObjects.length(); ++i) objects.push_back(r->usingObjects[i]);
        for (const VarRefEntry& e : objects)
            if (e.key > 0) var_apply_to_object(e.key, e.aux, e.kind, area, r->previousValue, r->value, 0, index);
    }
    markModified();
    const int linked = linkRefs(index, area, refs);
    return st != 0 ? st : linked;
}

int var_change_from_text(int index, int type, const char* text, double value, int valueCount, const double* values)
{
    Refs refs;
    if (text) {
        refs.count = var_count_refs(text, refs.index, refs.area);
        if (refs.count == 0) return -1;
    }
    return var_change(index, type, text, value, refs.count, refs.index, refs.area, valueCount, values);
}

void var_read_text(char* text, int* length, int category, int unit, double* value, std::int16_t* refIndices,
                   std::int32_t* refAreas, int* refCount, int* error)
{
    *error = 0;
    if (refCount) *refCount = 0;
    std::string work(text ? text : "");
    if (work.size() > 1023) work.resize(1023);
    int status = 99;
    in_at_symbol(work.c_str(), 1024, 0, static_cast<float>(*value), 0, &status);
    if (status == 0) return;
    if (status == 23 || status == 24 || status == 25) {
        *error = 1;
        return;
    }
    double v = 0;
    int count = 0;
    int unresolved = 0;
    var_eval_expression(work.c_str(), static_cast<int>(work.size()), category, unit, &v, &count, refIndices, refAreas,
                        yrw_area_inquire(), 0, &unresolved, error);
    if (*error) return;
    if (refCount) *refCount = count;
    // The text shows the value without decimals; the caller keeps the
    // double.
    *value = v;
    char printed[81];
    std::snprintf(printed, sizeof printed, "%10.0f", v);
    std::string shown(printed);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (!shown.empty() && shown.back() == '.') shown.pop_back();
    const std::size_t start = shown.find_first_not_of(' ');
    shown = start == std::string::npos ? std::string() : shown.substr(start);
    if (length && *length > 0) {
        const std::size_t n = std::min(shown.size(), static_cast<std::size_t>(*length - 1));
        std::memcpy(text, shown.data(), n);
        text[n] = '\0';
        *length = static_cast<int>(n) + 1;
    }
}

bool var_text_is_expression(char* text, int length, int category, int unit, double* value)
{
    int count = 0;
    int error = 0;
    std::int16_t indices[kVarRefsMax];
    std::int32_t areas[kVarRefsMax];
    var_read_text(text, &length, category, unit, value, indices, areas, &count, &error);
    return !error && count > 0;
}

int var_rename_ref_in(int dependent, yrw_area_s* area, const char* text, int target, const char* oldName)
{
    yrw_area_s* current = yrw_area_inquire();
    VarRecord* d = record(area, dependent);
    if (!d || !text || !oldName) return 0;
    std::string prefix;
    if (area != current) {
        const char* component = var_component_name(current);
        prefix = std::string(component ? component : "") + "::";
    }
    const std::string pattern = prefix + oldName;
    const std::string replacement = prefix + text;
    const std::int32_t currentHandle = var_area_handle(current);
    for (int k = 0; k < d->usedVars.length(); ++k) {
        const VarRefEntry& e = d->usedVars[k];
        if (e.key != target || e.aux != currentHandle) continue;
        std::string& s = d->expression;
        for (std::size_t pos = s.find(pattern); pos != std::string::npos; pos = s.find(pattern, pos + 1)) {
            const std::size_t end = pos + pattern.size();
            const bool left = pos == 0 || leadByte(s[pos - 1]) || (pos >= 2 && leadByte(s[pos - 2])) ||
                              !var_name_char(s[pos - 1]);
            const bool right = end == s.size() || leadByte(s[end]) || (end + 1 < s.size() && leadByte(s[end + 1])) ||
                               (!var_name_char(s[end]) && s[end] != '(');
            if (left && right) {
                s.replace(pos, pattern.size(), replacement);
                break;
            }
        }
    }
    return 0;
}

int var_rename_refs(int index, const char* text)
{
    yrw_area_s* area = yrw_area_inquire();
    VarRecord* r = record(area, index);
    if (!r) return 0;
    const std::string oldName = r->name;
    std::set<std::pair<int, std::int32_t>> done;
    for (int i = 0; i < r->usingVars.length(); ++i) {
        const VarRefEntry& e = r->usingVars[i];
        if (e.key <= 0 || !done.insert({e.key, e.aux}).second) continue;
        var_rename_ref_in(e.key, var_area_from_handle(e.aux), text, index, oldName.c_str());
    }
    markModified();
    return 0;
}

int var_set_name(int index, const char* name)
{
    VarRecord* r = var_get_data(index);
    if (!r || !name) return -1;
    if (!r->name.empty()) var_rename_refs(index, name);
    r->name = name;
    return 0;
}

int var_order_by_use(SlotList* list)
{
    yrw_area_s* area = yrw_area_inquire();
    const std::int32_t here = var_area_handle(area);
    // Each move puts a user after the variable it uses; a cyclic table would
    // move forever, so the moves are bounded.
    long moves = 0;
    const long maxMoves = static_cast<long>(list->len) * list->len + 1;
    for (int i = 0; i < list->len; ++i) {
        const VarRecord* r = record(area, list->slots[i]);
        if (!r) return -1;
        for (int k = 0; k < r->usingVars.length(); ++k) {
            const VarRefEntry& e = r->usingVars[k];
            if (e.key <= 0) continue;
            if (e.aux != here) break;
            const int pos = slot_list_find(list, e.key);
            if (pos < 0) return -1;
            if (pos < i) {
                if (++moves > maxMoves) return -1;
                slot_list_erase(list, e.key);
                slot_list_add(list, e.key);
                --i;
            }
        }
    }
    return 0;
}

int var_forget_object(std::int32_t object)
{
    yrw_area_s* area = yrw_area_inquire();
    for (int i = 1; i < tableOf(area).slots.len; ++i) {
        VarRecord* r = record(area, i);
        if (!r) continue;
        bool lost = false;
        for (int k = r->usingObjects.length() - 1; k >= 0; --k) {
            const VarRefEntry e = r->usingObjects[k];
            if (e.key == object) {
                r->usingObjects.remove(e.key, e.aux, e.kind);
                lost = true;
            }
        }
        if (lost && r->name.empty()) var_delete(1, &i);
    }
    return 0;
}

// ---- services of the dimension parameters ------------------------------------------------

int var_collect_users(int index, yrw_area_s* area, std::vector<std::pair<int, yrw_area_s*>>* users)
{
    const VarRecord* r = record(area, index);
    if (!r) return check(area, index);
    for (int i = 0; i < r->usingObjects.length(); ++i) {
        const VarRefEntry& e = r->usingObjects[i];
        if (e.key > 0) users->emplace_back(e.key, area);
    }
    return 0;
}

bool var_depends_on(int index, yrw_area_s* area, int item)
{
    // Through the variables it uses, transitively: a dependent variable
    // produced by the item, or by an item that depends on it.
    std::set<std::pair<int, yrw_area_s*>> seen;
    std::vector<std::pair<int, yrw_area_s*>> todo{{index, area}};
    while (!todo.empty()) {
        const auto n = todo.back();
        todo.pop_back();
        if (!seen.insert(n).second) continue;
        const VarRecord* r = record(n.second, n.first);
        if (!r) continue;
        if (r->dependentItem > 0 &&
            (r->dependentItem == item || var_item_depends_on(n.second, r->dependentItem, item)))
            return true;
        for (int i = 0; i < r->usedVars.length(); ++i) {
            const VarRefEntry& e = r->usedVars[i];
            if (e.key > 0) todo.emplace_back(e.key, var_area_from_handle(e.aux));
        }
    }
    return false;
}

void var_attach_entity(VarRecord* record, int entity, int item, int)
{
    if (record && item > 0) record->usingObjects.addUnique(item, entity, 2);
}

int var_remove_user(VarRecord* record, int event, int entity, int kind)
{
    return record ? record->usingObjects.remove(event, entity, static_cast<std::int16_t>(kind)) : -1;
}

// ---- merging ----------------------------------------------------------------------------------

namespace {

// Merges the source variable into the target one; 1 when their values
// differ by more than 0.001.
int mergeInto(VarMergeRequest& q, int s, int t)
{
    VarRecord* rs = record(q.source, s);
    VarRecord* rt = record(q.target, t);
    if (!rs || !rt) return -1;
    const int differs = std::fabs(rs->value - rt->value) > 0.001 ? 1 : 0;
    for (int i = 0; i < rs->usingObjects.length(); ++i) {
        const VarRefEntry e = rs->usingObjects[i];
        int copy = 0;
        if (e.key <= 0 || !q.copies || !pair_map_find_value(q.copies, e.key, &copy)) continue;
        if (differs && q.regenerate && std::find(q.regenerate->begin(), q.regenerate->end(), copy) == q.regenerate->end())
            q.regenerate->push_back(copy);
        int aux = e.aux;
        if (e.kind != 4) pair_map_find_value(q.copies, e.aux, &aux);
        rt->usingObjects.addUnique(copy, aux, e.kind);
    }
    if (var_area_users(q.source) <= 1) {
        // The source variable goes away: its slot is cleared, not left
        // naming the destroyed record.
        Table& table = tableOf(q.source);
        unlinkUsed(rs, s, q.source);
        const int handle = table.slots.slots[s];
        table.slots.slots[s] = 0;
        ++table.slots.nholes;
        table.records[handle - 1].reset();
    }
    if (q.indexPairs) pair_map_add(q.indexPairs, s, t);
    return differs;
}

} // namespace

int var_merge_areas(VarMergeRequest* q)
{
    if (!q) return -1;
    int result = 0;
    const int mode = q->mode % 10;
    if (mode == 1) {
        for (int i = 0; q->pairs && i < q->pairs->count; ++i) {
            const int st = mergeInto(*q, q->pairs->pairs[i].key, q->pairs->pairs[i].value);
            if (st < 0) return -1;
            result |= st;
        }
        return result;
    }
    if (mode < 2 || mode > 4) return -1;
    for (int s = 1; s < tableOf(q->source).slots.len; ++s) {
        VarRecord* r = record(q->source, s);
        if (!r || r->name.empty() || var_is_auto_name(r->name.c_str())) continue;
        std::string name = r->name;
        if (q->text && *q->text) {
            if (mode == 2)
                name = q->text + r->name;
            else if (mode == 3)
                name = r->name + q->text;
            else if (!var_copy_name(q->text, r->name.c_str(), &name))
                return -1;
        }
        if (name.size() > kVarNameMax) return -1;
        const int t = var_find(name.c_str(), q->target);
        if (t > 0) {
            const int st = mergeInto(*q, s, t);
            if (st < 0) return -1;
            result |= st;
        } else if (name != r->name) {
            AreaScope scope(q->source);
            if (var_set_name(s, name.c_str()) != 0) return -1;
        }
    }
    return result;
}
