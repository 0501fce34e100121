#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "model/seams/work_area.h"
#include "ui/services/number_format.h"
#include "variables/expression_eval.h"
#include "variables/measure_units.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/var_areas.h"
#include "variables/var_binding.h"
#include "variables/var_internal.h"

// ---- reference lists -------------------------------------------------------------------------

int VarRefList::append(std::int32_t key, std::int32_t aux, std::int16_t kind)
{
    if (nholes_ > 0) {
        for (int i = 0; i < length(); ++i) {
            if (entries_[i].key < 0) {
                entries_[i] = {key, aux, kind};
                --nholes_;
                return i;
            }
        }
        nholes_ = 0;
    }
    entries_.push_back({key, aux, kind});
    return length() - 1;
}

int VarRefList::find(std::int32_t key, std::int32_t aux, std::int16_t kind) const
{
    for (int i = 0; i < length(); ++i)
        if (entries_[i].key == key && entries_[i].aux == aux && entries_[i].kind == kind) return i;
    return -1;
}

int VarRefList::addUnique(std::int32_t key, std::int32_t aux, std::int16_t kind)
{
    const int i = find(key, aux, kind);
    return i >= 0 ? i : append(key, aux, kind);
}

int VarRefList::remove(std::int32_t key, std::int32_t aux, std::int16_t kind)
{
    for (int i = 0; i < length(); ++i) {
        const VarRefEntry& e = entries_[i];
        if ((e.key == key || e.key == -key) && e.aux == aux && e.kind == kind) {
            if (e.key < 0 && nholes_ > 0) --nholes_;
            entries_.erase(entries_.begin() + i);
            return 0;
        }
    }
    return -1;
}

void VarRefList::markRemoved(int position)
{
    if (position < 0 || position >= length() || entries_[position].key < 0) return;
    entries_[position].key = entries_[position].key == 0 ? -1 : -entries_[position].key;
    ++nholes_;
}

int VarRefList::findKey(std::int32_t key) const
{
    for (int i = 0; i < length(); ++i)
        if (entries_[i].key == key) return i;
    return -1;
}

void VarRefList::clear()
{
    entries_.clear();
    nholes_ = 0;
}

// ---- tables ------------------------------------------------------------------------------------

namespace varint {


namespace {
std::map<yrw_area_s*, std::unique_ptr<Table>> gTables;
std::vector<yrw_area_s*> gAreaHandles;
} // namespace

Table& tableOf(yrw_area_s* area)
{
    auto& t = gTables[area];
    if (!t) t = std::make_unique<Table>();
    return *t;
}

VarRecord* anyRecord(yrw_area_s* area, int index)
{
    Table& t = tableOf(area);
    if (index <= 0 || index >= t.slots.len) return nullptr;
    const int h = std::abs(t.slots.slots[index]);
    return h > 0 && h <= static_cast<int>(t.records.size()) ? t.records[h - 1].get() : nullptr;
}

VarRecord* record(yrw_area_s* area, int index)
{
    Table& t = tableOf(area);
    if (index <= 0 || index >= t.slots.len || t.slots.slots[index] <= 0) return nullptr;
    return anyRecord(area, index);
}

int check(yrw_area_s* area, int index)
{
    Table& t = tableOf(area);
    if (index <= 0 || index >= t.slots.len) return PAR_E_VAR_UND;
    return record(area, index) ? 0 : PAR_E_VAR_DEL;
}

std::string dimensionKey(int category)
{
    return muDimensionName(category);
}

std::string unitKey(int unit, int category)
{
    return muUnitName(unit, category);
}

double toDisplay(double value, int category, int unit)
{
    return muModelToUnit(value, dimensionKey(category).c_str(), unitKey(unit, category).c_str());
}

std::string printG(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string printNumber(double value)
{
    char text[32];
    yr_format_number(1, value, sizeof text, text);
    return text;
}

void markModified()
{
    yrw_area_touch();
}

// ---- evaluation context -------------------------------------------------------------------
namespace {

struct EvalContext {
    bool collecting = false;
    bool overflow = false;
    int owner = 0;
    bool unresolved = false;
    int category = 0;
    int unit = 0;
    Refs refs;
} gEval;

int resolveName(const char* name, double* value)
{
    // "Component::name" names a variable of that component, "::name" one of
    // the main area.
    std::string text = name;
    yrw_area_s* area = nullptr;
    const int at = var_split_area_name(text.data(), 0, &area);
    const char* varName = text.c_str() + at;
    const int index = area ? var_find(varName, area) : 0;
    if (index == 0) {
        if (gEval.owner != 0) {
            gEval.unresolved = true;
            *value = 0;
            return 0;
        }
        return 1;
    }
    const VarRecord* r = record(area, index);
    *value = r->category == gEval.category ? toDisplay(r->value, gEval.category, gEval.unit)
                                           : toDisplay(r->value, r->category, r->unit);
    if (gEval.collecting) {
        if (gEval.refs.count >= kVarRefsMax) {
            gEval.overflow = true;
            return 1;
        }
        gEval.refs.index[gEval.refs.count] = static_cast<std::int16_t>(index);
        gEval.refs.area[gEval.refs.count] = var_area_handle(area);
        ++gEval.refs.count;
    }
    return 0;
}

} // namespace

int evaluateText(const char* text, int category, int unit, double* value)
{
    gEval.collecting = true;
    gEval.overflow = false;
    gEval.refs.count = 0;
    gEval.category = category;
    gEval.unit = unit;
    const int savedSwitch = in_set_error_switch(1);
    in_set_name_callback(&resolveName);
    double v = 0;
    int st = in_eval_expr(text, &v);
    in_set_error_switch(savedSwitch);
    gEval.collecting = false;
    if (gEval.overflow) st = IN_EVAL_DOMAIN;
    if (st != 0) return PAR_E_EXP_ERR;
    *value = muUnitToModel(v, dimensionKey(category).c_str(), unitKey(unit, category).c_str());
    return 0;
}

int evaluate(const char* text, int category, int unit, int owner, double* value, Refs* refs, int* unresolved)
{
    int count = 0;
    int error = 0;
    int unres = 0;
    const int len = text ? static_cast<int>(std::strlen(text)) : 0;
    var_eval_expression(text, len, category, unit, value, &count, refs ? refs->index : nullptr,
                        refs ? refs->area : nullptr, yrw_area_inquire(), owner, &unres, &error);
    if (refs) refs->count = count;
    if (unresolved) *unresolved = unres;
    return error ? PAR_E_EXP_ERR : 0;
}

int linkRefs(int index, yrw_area_s* area, const Refs& refs)
{
    int st = 0;
    for (int i = 0; i < refs.count; ++i) {
        if (refs.index[i] == 0) continue;
        VarRecord* used = record(var_area_from_handle(refs.area[i]), refs.index[i]);
        if (!used) {
            st = 1;
            continue;
        }
        used->usingVars.addUnique(index, var_area_handle(area), 0);
        if (var_area_from_handle(refs.area[i]) != area) used->crossAreaUser = 1;
    }
    return st;
}

void unlinkUsed(VarRecord* r, int index, yrw_area_s* area)
{
    for (int i = 0; i < r->usedVars.length(); ++i) {
        const VarRefEntry& e = r->usedVars[i];
        if (e.key <= 0) continue;
        if (VarRecord* used = anyRecord(var_area_from_handle(e.aux), e.key))
            used->usingVars.remove(index, var_area_handle(area), 0);
    }
}

} // namespace varint

using namespace varint;

namespace {

// Range and set rules for a value typed into a variable.
double constrain(const VarRecord& r, double v, int* clamped = nullptr)
{
    const auto& s = r.valueSet;
    if (r.type == VAR_RANGE && s.size() == 2) {
        if (v < s[0] || v > s[1]) {
            if (clamped) *clamped = 1;
            return v < s[0] ? s[0] : s[1];
        }
    } else if (r.type == VAR_SET && !s.empty()) {
        if (v <= s.front()) return s.front();
        if (v >= s.back()) return s.back();
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            if (v >= s[i] && v < s[i + 1]) return (s[i + 1] - v) <= (v - s[i]) ? s[i + 1] : s[i];
        }
    }
    return v;
}

void appendRefs(VarRecord* r, yrw_area_s* area, const Refs& refs)
{
    for (int i = 0; i < refs.count; ++i) {
        r->usedVars.append(refs.index[i], refs.area[i], 0);
        if (var_area_from_handle(refs.area[i]) != area) r->parseState = 1;
    }
}

using Node = std::pair<int, std::int32_t>; // (index, area handle)

// The variables that use (index, area), directly or through others, in an
// order where every variable comes after all the variables it uses; the
// start first. False when the walk meets a cycle.
bool dependencyOrder(int index, yrw_area_s* area, std::vector<Node>* order)
{
    std::map<Node, int> state; // 1 on the path, 2 done
    std::vector<Node> post;
    struct Frame {
        Node node;
        int next;
    };
    std::vector<Frame> stack{{{index, var_area_handle(area)}, 0}};
    state[stack.back().node] = 1;
    while (!stack.empty()) {
        Frame& f = stack.back();
        const VarRecord* r = record(var_area_from_handle(f.node.second), f.node.first);
        if (r && f.next < r->usingVars.length()) {
            const VarRefEntry& e = r->usingVars[f.next++];
            if (e.key <= 0) continue;
            const Node n{e.key, e.aux};
            const int s = state[n];
            if (s == 1) return false;
            if (s == 0) {
                state[n] = 1;
                stack.push_back({n, 0});
            }
            continue;
        }
        state[f.node] = 2;
        post.push_back(f.node);
        stack.pop_back();
    }
    order->assign(post.rbegin(), post.rend());
    return true;
}

void pushToObjects(const VarRecord& r, int index, yrw_area_s* area, int source)
{
    // A stale entry may be removed while the list is walked: walk a copy.
    std::vector<VarRefEntry> objects;
    for (int i = 0; i < r.usingObjects.length(); ++i) objects.push_back(r.usingObjects[i]);
    const double previous = r.previousValue, value = r.value;
    for (const VarRefEntry& e : objects) {
        if (e.key <= 0 || (source != 0 && e.key == source)) continue;
        var_apply_to_object(e.key, e.aux, e.kind, area, previous, value, source != 0, index);
    }
}


} // namespace

// ---- work-area handles -------------------------------------------------------------------

std::int32_t var_area_handle(yrw_area_s* area)
{
    if (!area) return 0;
    auto& h = gAreaHandles;
    const auto it = std::find(h.begin(), h.end(), area);
    if (it != h.end()) return static_cast<std::int32_t>(it - h.begin()) + 1;
    h.push_back(area);
    return static_cast<std::int32_t>(h.size());
}

yrw_area_s* var_area_from_handle(std::int32_t handle)
{
    return handle > 0 && handle <= static_cast<int>(gAreaHandles.size()) ? gAreaHandles[handle - 1] : nullptr;
}

void var_release_area(yrw_area_s* area)
{
    if (gTables.count(area)) var_unlink_other_areas(area);
    gTables.erase(area);
    for (auto& a : gAreaHandles)
        if (a == area) a = nullptr;
}

// ---- table ----------------------------------------------------------------------------------

int var_table_len(yrw_area_s* area)
{
    return tableOf(area ? area : yrw_area_inquire()).slots.len;
}

int var_table_deleted(yrw_area_s* area)
{
    return tableOf(area ? area : yrw_area_inquire()).slots.nholes;
}

int vartable_add(yrw_area_s* area, VarRecord* r)
{
    Table& t = tableOf(area);
    for (int i = 1; i < t.slots.len; ++i)
        if (std::abs(t.slots.slots[i]) > 0 && t.records[std::abs(t.slots.slots[i]) - 1].get() == r) return i;
    if (t.slots.len >= kSlotListMax) return -1;
    t.records.emplace_back(r);
    const int index = slot_list_add_ex(true, true, &t.slots, static_cast<std::int32_t>(t.records.size()));
    if (index < 0) t.records.back().release(), t.records.pop_back();
    return index;
}

VarRecord* var_get_data(int index)
{
    return record(yrw_area_inquire(), index);
}

VarRecord* var_get_data_in(int index, yrw_area_s* area)
{
    return record(area, index);
}

double var_get_value(int index)
{
    const VarRecord* r = var_get_data(index);
    return r ? r->value : 0.0;
}

int var_get_value_in(int index, yrw_area_s* area, double* value)
{
    const VarRecord* r = record(area, index);
    if (!r) return -1;
    *value = r->value;
    return 0;
}

int var_find(const char* name, yrw_area_s* area)
{
    if (!name || !*name) return 0;
    if (!area) area = yrw_area_inquire();
    Table& t = tableOf(area);
    for (int i = 1; i < t.slots.len; ++i) {
        const VarRecord* r = record(area, i);
        if (r && r->name == name) return i;
    }
    return 0;
}

int var_index_by_name(const char* name)
{
    const int i = var_find(name, yrw_area_inquire());
    return i > 0 ? i : -1;
}

// ---- evaluation ----------------------------------------------------------------------------

int var_eval_text(const char* text, int category, int unit, double* value)
{
    return evaluateText(text, category, unit, value);
}

int var_last_ref_count()
{
    return gEval.refs.count;
}

int var_eval_expression(const char* text, int length, int category, int unit, double* value, int* refCount,
                        std::int16_t* refIndices, std::int32_t* refAreas, yrw_area_s* area, int owner,
                        int* unresolved, int* error)
{
    *error = 0;
    // Blanks outside quotes are dropped; a text longer than an expression
    // may be is refused, not cut.
    std::string copy;
    bool quoted = false;
    for (int i = 0; text && i < length && text[i]; ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t')) continue;
        copy += c;
    }
    if (!text || static_cast<int>(copy.size()) > kVarExpressionMax) {
        *value = std::numeric_limits<double>::signaling_NaN();
        *error = 1;
        return 0;
    }
    AreaScope scope(area);
    gEval.owner = owner;
    gEval.unresolved = false;
    double v = 0;
    const int st = evaluateText(copy.c_str(), category, unit, &v);
    if (st != 0) {
        *value = std::numeric_limits<double>::signaling_NaN();
        *error = 1;
        gEval.owner = 0;
        return 0;
    }
    *value = v;
    if (unresolved) *unresolved = gEval.unresolved ? 1 : 0;
    if (refCount && *refCount <= 0 && refIndices && refAreas) {
        for (int i = 0; i < gEval.refs.count; ++i) {
            refIndices[i] = gEval.refs.index[i];
            refAreas[i] = gEval.refs.area[i];
        }
        *refCount = gEval.refs.count;
    }
    gEval.owner = 0;
    return gEval.unresolved ? 1 : 0;
}

int var_reevaluate(int index, yrw_area_s* area, int ownerFlag, int* unresolved)
{
    VarRecord* r = record(area, index);
    if (!r) return check(area, index);
    if (r->expression.empty()) return 0;
    double v = 0;
    int count = 1; // no references wanted
    int error = 0;
    int unres = 0;
    var_eval_expression(r->expression.c_str(), static_cast<int>(r->expression.size()), r->category, r->unit, &v,
                        &count, nullptr, nullptr, area, ownerFlag ? index : 0, &unres, &error);
    if (unresolved) *unresolved = unres;
    if (error) {
        // The old value stays; the variable is flagged instead.
        r->evalFailed = 1;
        return PAR_E_EXP_ERR;
    }
    r->evalFailed = 0;
    r->previousValue = r->value;
    r->value = v;
    return 0;
}

// ---- changes ----------------------------------------------------------------------------------

int var_create(const char* name, const char* expression, int* status)
{
    yrw_area_s* area = yrw_area_inquire();
    int st = 0;
    if (name && *name) {
        if (std::strlen(name) > kVarNameMax)
            st = PAR_E_NAM_LEN;
        else if (var_name_invalid(name))
            st = PAR_E_NAM_ERR;
        else if (var_find(name, area))
            st = PAR_E_NAM_DUP;
    }
    double value = 0;
    Refs refs;
    std::string text = "0";
    if (st == 0 && expression && *expression) {
        st = evaluate(expression, 0, 0, 0, &value, &refs, nullptr);
        text = refs.count == 0 ? printNumber(value) : expression;
    }
    if (st != 0) {
        if (status) *status = st;
        return 0;
    }
    auto* r = new VarRecord;
    r->name = name ? name : "";
    r->expression = text;
    r->value = r->previousValue = value;
    appendRefs(r, area, refs);
    const int index = vartable_add(area, r);
    if (index < 0) {
        delete r;
        if (status) *status = -1;
        return 0;
    }
    var_undo_record(81, index);
    linkRefs(index, area, refs);
    markModified();
    if (status) *status = 0;
    return index;
}

int var_store_value(int index, double value)
{
    yrw_area_s* area = yrw_area_inquire();
    if (const int st = check(area, index)) return st;
    VarRecord* r = record(area, index);
    if (!r->usedVars.empty()) return PAR_E_VAR_DIP;
    r->previousValue = r->value;
    r->value = constrain(*r, value);
    var_format_expression(r);
    return 0;
}

int var_set_value(int index, double value, int source)
{
    yrw_area_s* area = yrw_area_inquire();
    if (const int st = check(area, index)) return st;
    if (!record(area, index)->usedVars.empty()) return PAR_E_VAR_DIP;
    var_undo_record(85, index);
    if (const int st = var_store_value(index, value)) return st;
    return var_propagate(index, area, source);
}

void var_format_expression(VarRecord* r)
{
    r->expression = printG(toDisplay(r->value, r->category, r->unit));
}

int var_check_expression(int index, const char* text)
{
    yrw_area_s* area = yrw_area_inquire();
    if (const int st = check(area, index)) return st;
    const VarRecord* r = record(area, index);
    double v = 0;
    Refs refs;
    if (evaluate(text, r->category, r->unit, 0, &v, &refs, nullptr)) return PAR_E_EXP_ERR;
    for (int i = 0; i < refs.count; ++i)
        if (var_would_cycle(refs.index[i], var_area_from_handle(refs.area[i]), index, area)) return PAR_E_LOOP;
    return 0;
}

int var_set_expression(int index, int source, const char* text, int* warning)
{
    yrw_area_s* area = yrw_area_inquire();
    if (warning) *warning = 0;
    if (const int st = check(area, index)) return st;
    VarRecord* r = record(area, index);
    double v = 0;
    Refs refs;
    if (evaluate(text, r->category, r->unit, 0, &v, &refs, nullptr)) return PAR_E_EXP_ERR;
    for (int i = 0; i < refs.count; ++i)
        if (var_would_cycle(refs.index[i], var_area_from_handle(refs.area[i]), index, area)) return PAR_E_LOOP;
    var_undo_record(83, index);
    if (r->type == VAR_STANDARD || r->type == VAR_MEASURE) {
        unlinkUsed(r, index, area);
        r->usedVars.clear();
    }
    std::string newText = text;
    if (refs.count == 0) {
        int clamped = 0;
        v = constrain(*r, v, &clamped);
        if (clamped && warning) *warning = PAR_E_EXP_ERR;
        newText = printNumber(toDisplay(v, r->category, r->unit));
    }
    r->expression = newText;
    r->previousValue = r->value;
    r->parseState = 0;
    r->value = v;
    if (refs.count > 0) {
        r->type = VAR_STANDARD;
        r->dependentItem = 0;
        r->valueSet.clear();
        appendRefs(r, area, refs);
        linkRefs(index, area, refs);
    }
    return var_propagate(index, area, source);
}

int var_set_expression_simple(int index, int source, const char* text)
{
    return var_set_expression(index, source, text, nullptr);
}

int var_propagate(int index, yrw_area_s* area, int source)
{
    VarRecord* self = record(area, index);
    if (!self) return check(area, index);
    int result = 0;
    if (!self->usingVars.empty()) {
        std::vector<Node> order;
        {
            AreaScope scope(area);
            if (!dependencyOrder(index, area, &order)) return PAR_E_LOOP;
        }
        for (std::size_t i = 1; i < order.size(); ++i) {
            yrw_area_s* a = var_area_from_handle(order[i].second);
            if (!record(a, order[i].first)) continue; // a user that is gone drives nothing
            const int st = var_reevaluate(order[i].first, a, 0, nullptr);
            if (st != 0) {
                if (result == 0) result = st;
                continue;
            }
            const VarRecord* r = record(a, order[i].first);
            if (r->type != VAR_MEASURE) pushToObjects(*r, order[i].first, a, source);
        }
    }
    if (self->type != VAR_MEASURE) pushToObjects(*self, index, area, source);
    self->cyclic = 0;
    markModified();
    return result;
}

int var_set_type(int index, int type, int count, const double* values)
{
    yrw_area_s* area = yrw_area_inquire();
    if (const int st = check(area, index)) return st;
    VarRecord* r = record(area, index);
    if (type < VAR_STANDARD || type > VAR_DEPENDENT) return PAR_E_TYP_ERR;
    if (!r->usedVars.empty() || (r->type == VAR_MEASURE && !r->usingObjects.empty())) return PAR_E_TYP_ERR;
    var_undo_record(86, index);
    r->type = static_cast<std::int16_t>(type);
    if (type == VAR_STANDARD || type == VAR_MEASURE || count <= 0 || !values) {
        r->valueSet.clear();
        return 0;
    }
    const int n = type == VAR_RANGE ? std::min(count, 2) : count;
    std::vector<double> set(values, values + n);
    std::sort(set.begin(), set.end());
    if (type == VAR_RANGE && set.size() == 1) set.push_back(set[0]);
    r->valueSet = std::move(set);
    return var_set_value(index, r->value, 0);
}

int var_set_category(int index, int category)
{
    yrw_area_s* area = yrw_area_inquire();
    if (const int st = check(area, index)) return st;
    VarRecord* r = record(area, index);
    if (!r->usingVars.empty() || !r->usingObjects.empty()) return PAR_E_TYP_ERR;
    short unit = 0;
    if (category != 0 && muCurrentDisplayUnit(static_cast<short>(category), &unit) != 0) unit = 1;
    const std::int16_t oldCategory = r->category;
    const std::int16_t oldUnit = r->unit;
    r->category = static_cast<std::int16_t>(category);
    r->unit = category == 0 ? 0 : unit;
    if (const int st = var_reevaluate(index, area, 0, nullptr)) {
        r->category = oldCategory;
        r->unit = oldUnit;
        return st;
    }
    return var_propagate(index, area, 0);
}

int var_ensure_category(int index, int category)
{
    const VarRecord* r = var_get_data(index);
    if (r && r->category == category) return 0;
    return var_set_category(index, category) == 0 ? 0 : 1;
}

int var_check_deletable(int count, const int* indices)
{
    yrw_area_s* area = yrw_area_inquire();
    for (int i = 0; i < count; ++i) {
        const VarRecord* r = record(area, indices[i]);
        // A driven object may still read this variable: without the object
        // kinds to ask, a variable that drives anything is kept.
        if (!r || !r->usingVars.empty() || r->crossAreaUser || !r->usingObjects.empty()) return 0;
    }
    return 1;
}

int var_delete(int count, const int* indices)
{
    yrw_area_s* area = yrw_area_inquire();
    for (int i = 0; i < count; ++i)
        if (const int st = check(area, indices[i])) return st;
    Table& t = tableOf(area);
    for (int i = 0; i < count; ++i) {
        VarRecord* r = record(area, indices[i]);
        if (!r) continue; // listed twice
        var_undo_record(82, indices[i]);
        unlinkUsed(r, indices[i], area);
        if (r->type == VAR_DEPENDENT && r->dependentItem > 0) var_item_set_deleted(r->dependentItem, 1);
        t.slots.slots[indices[i]] = -t.slots.slots[indices[i]];
        ++t.slots.nholes;
    }
    markModified();
    return 0;
}

int var_restore(int count, const int* indices)
{
    yrw_area_s* area = yrw_area_inquire();
    Table& t = tableOf(area);
    for (int i = 0; i < count; ++i) {
        const int index = indices[i];
        if (index <= 0 || index >= t.slots.len) return PAR_E_VAR_UND;
        if (t.slots.slots[index] >= 0) continue;
        t.slots.slots[index] = -t.slots.slots[index];
        --t.slots.nholes;
        VarRecord* r = record(area, index);
        if (r->type == VAR_DEPENDENT && r->dependentItem > 0) {
            var_item_set_deleted(r->dependentItem, 0);
            hist_reregister_item(r->dependentItem);
        }
        for (int k = 0; k < r->usedVars.length(); ++k) {
            const VarRefEntry& e = r->usedVars[k];
            if (VarRecord* used = e.key > 0 ? record(var_area_from_handle(e.aux), e.key) : nullptr)
                used->usingVars.addUnique(index, var_area_handle(area), 0);
        }
    }
    markModified();
    return 0;
}

bool var_is_auto_name(const char* text)
{
    if (!text || text[0] != '$' || !text[1]) return false;
    for (const char* p = text + 1; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

int var_next_auto_name(yrw_area_s* area, std::string* name)
{
    if (!area) area = yrw_area_inquire();
    long largest = 0;
    for (int i = 1; i < tableOf(area).slots.len; ++i) {
        const VarRecord* r = record(area, i);
        if (r && var_is_auto_name(r->name.c_str())) largest = std::max(largest, std::strtol(r->name.c_str() + 1, nullptr, 10));
    }
    *name = "$" + std::to_string(largest + 1);
    return 0;
}

bool var_has_auto_dependent(int index, yrw_area_s* area)
{
    const VarRecord* r = record(area, index);
    if (!r) return false;
    auto autoDependent = [](const VarRecord* v) {
        return v && v->type == VAR_DEPENDENT && var_is_auto_name(v->name.c_str());
    };
    if (autoDependent(r)) return true;
    for (int i = 0; i < r->usedVars.length(); ++i) {
        const VarRefEntry& e = r->usedVars[i];
        if (e.key > 0 && autoDependent(record(var_area_from_handle(e.aux), e.key))) return true;
    }
    return false;
}
