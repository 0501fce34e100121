#include "variables/var_binding.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "core/seams/application_neighbours.h"
#include "model/params/yrp_store.h"
#include "variables/measure_units.h"
#include "variables/slot_list.h"
#include "variables/seams/variable_history.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/var_internal.h"

using namespace varint;

namespace {

int gLastWarning = 0;

// Text classes of par_exp_type_and_value to actions: -1 refuse, 0 a plain
// value, 1 bind the named variable, 2 an anonymous variable for the
// expression, 3 keep the bound variable's value.
constexpr int kTextActions[7] = {-1, 3, 1, -1, 2, 0, 0};

int categoryOf(const char* key)
{
    return muDimensionIndex(key);
}

// The value written into a parameter whose present value is present, for
// a variable whose previous value was previous: the sign stays.
double signedValue(double present, double previous, double value)
{
    return present * previous < 0 ? -value : value;
}

// The variable and every variable it uses, each once.
std::vector<int> withUsedVariables(int index)
{
    yrw_area_s* area = yrw_area_inquire();
    std::vector<int> all;
    std::set<int> seen;
    std::vector<int> todo{index};
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const VarRecord* r = record(area, i);
        if (!r || !seen.insert(i).second) continue;
        all.push_back(i);
        for (int k = 0; k < r->usedVars.length(); ++k)
            if (r->usedVars[k].key > 0 && var_area_from_handle(r->usedVars[k].aux) == area)
                todo.push_back(r->usedVars[k].key);
    }
    return all;
}

// The variables that use the variable, directly or through others, in the
// current work area, each after the variables it uses; the variable itself
// is not among them.
std::vector<int> usingVariables(int index)
{
    yrw_area_s* area = yrw_area_inquire();
    const std::int32_t here = var_area_handle(area);
    std::set<int> seen{index};
    std::vector<int> todo{index};
    SlotList order{};
    while (!todo.empty()) {
        const VarRecord* r = record(area, todo.back());
        todo.pop_back();
        if (!r) continue;
        for (int k = 0; k < r->usingVars.length(); ++k) {
            const VarRefEntry& e = r->usingVars[k];
            if (e.key > 0 && e.aux == here && seen.insert(e.key).second) {
                todo.push_back(e.key);
                slot_list_add(&order, e.key);
            }
        }
    }
    var_order_by_use(&order);
    std::vector<int> all(order.slots, order.slots + order.len);
    slot_list_free(&order);
    return all;
}

// 1 when the magnitude counts as switched off.
bool switchedOff(double value)
{
    return std::fabs(value) < 0.001;
}

// Unbinds the current variable of a dimension; an anonymous one is deleted
// when nothing else needs it.
void dropBinding(int entity, int type, int bound, int mode)
{
    var_undo_record(89, bound);
    var_unbind_dimension(entity, type, 1);
    if (mode == 2 && var_check_deletable(1, &bound)) var_delete(1, &bound);
}

} // namespace

void var_warn(int number)
{
    gLastWarning = number;
    const char* text = msgText("_YR_ALL_", number);
    yr_warn_msg(text ? text : "");
}

int var_last_warning()
{
    return gLastWarning;
}

void var_clear_last_warning()
{
    gLastWarning = 0;
}

int var_category_of_entity(int entity)
{
    const VarHistoryServices& h = var_history();
    int event = 0;
    VarDimParam p;
    if (h.dimensionEvent(entity, &event) == 0 && h.readDimension(event, entity, &p) == 0) {
        if (p.kind == 2) return categoryOf("Q8MeasureUnit.Linear");
        if (p.kind == 3) return categoryOf("Q8MeasureUnit.Angle");
        return 0;
    }
    int type = 0;
    if (h.entityType(entity, &type) != 0) return 0;
    switch (type) {
    case 170: case 172: case 173: case 174: case 175: case 176: case 178: case 187: case 189:
        return categoryOf("Q8MeasureUnit.Linear");
    case 180: case 182: case 184: case 185:
        return categoryOf("Q8MeasureUnit.Angle");
    default:
        return 0;
    }
}

int var_of_dimension(int entity, int* index)
{
    if (index) *index = 0;
    const VarHistoryServices& h = var_history();
    int event = 0;
    VarDimParam p;
    if (h.dimensionEvent(entity, &event) != 0 || h.readDimension(event, entity, &p) != 0) return -1;
    const VarRecord* r = p.varIndex > 0 ? var_get_data(p.varIndex) : nullptr;
    if (!r) return 0;
    if (index) *index = p.varIndex;
    return r->name.empty() ? 2 : 1;
}

int var_check_bindable(int index, int entity, int* status)
{
    const VarRecord* r = var_get_data(index);
    if (index < 1 || !r) return 1;
    const VarHistoryServices& h = var_history();
    for (int i : withUsedVariables(index)) {
        if (h.dependsOnObject(i, entity)) {
            var_warn(1741);
            if (status) *status = 7;
            return 0;
        }
    }
    int event = 0;
    VarDimParam p;
    if (h.dimensionEvent(entity, &event) != 0 || h.readDimension(event, entity, &p) != 0 || p.measure == 0)
        return 1;
    // A measure dimension takes a variable that uses none and drives nothing.
    const bool matches = r->usedVars.empty() && r->type != VAR_RANGE && r->type != VAR_SET;
    if (matches && r->usingObjects.empty()) return 1;
    var_warn(matches ? 1724 : 1722);
    if (status) *status = 11;
    return 0;
}

int var_bind(int index, int entity, int type, const void* profile, int source, int undo)
{
    if (profile) {
        // Sketch dimensions are bound through the sketchers.
        var_warn(1722);
        return 0;
    }
    if (!var_get_data(index)) return 0;
    if (var_ensure_category(index, var_category_of_entity(entity)) != 0) {
        var_warn(1739);
        return 0;
    }
    int status = 0;
    if (!var_check_bindable(index, entity, &status)) return 0;
    return var_bind_dimension(index, entity, type, undo, source);
}

int var_bind_dimension(int index, int entity, int type, int undo, int)
{
    const VarHistoryServices& h = var_history();
    int event = 0;
    VarDimParam p;
    if (h.dimensionEvent(entity, &event) != 0 || h.readDimension(event, entity, &p) != 0) return 0;
    if (p.measure != 0) {
        // A measured dimension: the variable takes its value from a measure
        // item of the dimension, when it uses nothing and drives nothing yet
        // (or already depends on such a measure).
        const VarRecord* r = var_get_data(index);
        const bool free = r && r->usedVars.empty() && r->usingObjects.empty() &&
                          (r->type == VAR_STANDARD || r->type == VAR_MEASURE);
        if (!r || !(free || r->type == VAR_DEPENDENT)) {
            var_warn(1722);
            return 0;
        }
        VarDimParam measure = p;
        measure.varIndex = 0;
        if (var_make_dependent(index, measure, undo) != 0) return 0;
        var_update_dimension_text(1, index, entity, type, 1);
        return event;
    }
    if (p.varIndex != 0) {
        var_unbind_dimension(entity, type, undo);
        if (h.readDimension(event, entity, &p) != 0) return 0;
    }
    VarRecord* r = var_get_data(index);
    if (!r) return 0;
    VarDimParam bound = p;
    bound.varIndex = index;
    bound.value = r->expression.empty() ? r->value : signedValue(p.value, r->value, r->value);
    if (h.writeDimension(event, entity, bound) != 0) return 0;
    r->usingObjects.addUnique(event, entity, 2);
    var_update_dimension_text(1, index, entity, type, r->type != VAR_MEASURE);
    h.queueUpdate(event);
    return event;
}

int var_unbind_dimension(int entity, int type, int undo)
{
    const VarHistoryServices& h = var_history();
    int event = 0;
    VarDimParam p;
    if (h.dimensionEvent(entity, &event) != 0 || h.readDimension(event, entity, &p) != 0) return 0;
    if (p.measure != 0) {
        // The variables of the measure items on the dimension's event go
        // back to standard ones.
        std::vector<int> measured;
        h.measureVariablesOf(event, measured);
        int first = 0;
        for (int v : measured) {
            if (!var_get_data(v)) continue;
            var_detach_dependent(v, yrw_area_inquire(), undo);
            var_update_dimension_text(0, v, entity, type, 1);
            if (!first) first = v;
        }
        return first;
    }
    if (p.varIndex == 0) return 0;
    const int index = p.varIndex;
    VarRecord* r = var_get_data(index);
    if (!r) return -1;
    VarDimParam plain = p;
    plain.varIndex = 0;
    if (h.writeDimension(event, entity, plain) != 0) return -1;
    r->usingObjects.remove(event, entity, 2);
    var_update_dimension_text(0, index, entity, type, 1);
    return index;
}

int var_update_dimension_text(int bound, int index, int entity, int type, int useSetting)
{
    const VarHistoryServices& h = var_history();
    const VarRecord* r = var_get_data(index);
    if (!r) return -1;
    if (!bound) return h.showValue(entity, std::fabs(r->value));
    const std::string& name = r->name.empty() ? r->expression : r->name;
    if (type == 176 || type == 189) return h.showName(entity, name.c_str());
    return h.showValueAndName(entity, r->value, name.c_str(), useSetting ? dimtext_get_mode() : 0);
}

int var_bind_attribute(int index, int item, int attribute)
{
    const VarHistoryServices& h = var_history();
    VarRecord* r = var_get_data(index);
    VarDimParam p;
    if (!r || h.readAttribute(item, attribute, &p) != 0) return -1;
    if (p.varIndex != 0 && p.varIndex != index) var_unbind_attribute(item, attribute);
    VarDimParam bound = p;
    bound.varIndex = index;
    bound.value = signedValue(p.value, r->value, r->value);
    if (h.writeAttribute(item, attribute, bound) != 0) return -1;
    r->usingObjects.addUnique(item, attribute, 4);
    return 0;
}

int var_unbind_attribute(int item, int attribute)
{
    const VarHistoryServices& h = var_history();
    VarDimParam p;
    if (h.readAttribute(item, attribute, &p) != 0) return -1;
    VarRecord* r = p.varIndex > 0 ? var_get_data(p.varIndex) : nullptr;
    if (!r) return 0;
    VarDimParam plain = p;
    plain.varIndex = 0;
    if (h.writeAttribute(item, attribute, plain) != 0) return -1;
    r->usingObjects.remove(item, attribute, 4);
    return p.varIndex;
}

int var_apply_to_object(int key, int aux, int kind, yrw_area_s* area, double oldValue, double newValue,
                        int fromSource, int index)
{
    const VarHistoryServices& h = var_history();
    AreaScope scope(area);
    auto throughDimension = [&](int item, int entity) {
        VarDimParam p;
        if (h.readDimension(item, entity, &p) != 0) return -1;
        if (p.varIndex != 0 && p.varIndex != index) return -1; // bound to another variable
        p.value = signedValue(p.value, oldValue, newValue);
        if (h.writeDimension(item, entity, p) != 0) return -1;
        h.queueUpdate(item);
        return 0;
    };
    switch (kind) {
    case 1: {
        int structure = 0;
        if (h.createdStructure(key, &structure) != 0) return 0;
        if (aux == 0) {
            // A stale entry: the dimension is gone.
            if (VarRecord* r = record(area, index)) r->usingObjects.remove(key, 0, 1);
            return 0;
        }
        return throughDimension(key, aux);
    }
    case 2:
        return throughDimension(key, aux);
    case 3: {
        if (fromSource) h.queueUpdate(key);
        // A variable that drives an assembly archetype switches its first
        // component off when it falls to zero and on when it leaves zero.
        int type = 0, component = 0;
        if (h.eventType(key, &type) != 0 || type != 500 || !h.assemblyOption(13) ||
            h.archetypeFirstComponent(key, &component) != 0)
            return 0;
        if (switchedOff(newValue) && !switchedOff(oldValue)) return h.switchComponent(component, 1);
        if (!switchedOff(newValue) && switchedOff(oldValue)) return h.switchComponent(component, 0);
        return 0;
    }
    case 4: {
        VarDimParam p;
        if (h.readAttribute(key, aux, &p) != 0) return -1;
        p.value = signedValue(p.value, oldValue, newValue);
        if (h.writeAttribute(key, aux, p) != 0) return -1;
        h.queueUpdate(key);
        return 0;
    }
    default:
        return 0;
    }
}

namespace {

constexpr yrParameterCode kConfirmAnswered = 5649;
constexpr yrParameterCode kConfirmChoice = 5650;

// Asks once whether dimension values may change while the history state
// asks for it; the answer is kept in the parameters. True when the change
// may go on.
bool valueChangeConfirmed()
{
    if (var_history().stateCheck() != 0) return true;
    int answered = 0, choice = 0;
    if (yrp_get_giv(kConfirmAnswered, &answered) == 0 && answered)
        return yrp_get_giv(kConfirmChoice, &choice) == 0 && choice != 0;
    const char* text = msgText("_YR_ALL_", 1747);
    choice = yr_ask_msg(text ? text : "", 2, nullptr) == 1 ? 1 : 0;
    yrp_set_giv(kConfirmAnswered, 1);
    yrp_set_giv(kConfirmChoice, choice);
    return choice != 0;
}

} // namespace

int var_set_dimension_value(int entity, double value)
{
    const VarHistoryServices& h = var_history();
    int event = 0;
    VarDimParam p;
    if (h.dimensionEvent(entity, &event) != 0 || h.readDimension(event, entity, &p) != 0) return -1;
    if (!valueChangeConfirmed()) return 0; // refused: the dimension stays
    p.value = p.value < 0 ? -std::fabs(value) : value;
    if (h.writeDimension(event, entity, p) != 0) return -1;
    h.queueUpdate(event);
    return 0;
}

int var_set_dimension_text(int entity, const char* text, int rebind)
{
    const VarHistoryServices& h = var_history();
    int event = 0;
    if (h.dimensionEvent(entity, &event) != 0) return 1;
    int type = 0;
    h.entityType(entity, &type);
    DimtextModeScope textMode(0);
    int named = 0;
    double value = 0;
    const int textClass = par_exp_type_and_value_simple(text, &named, &value);
    int action = textClass >= 0 && textClass < 7 ? kTextActions[textClass] : -1;
    int bound = 0;
    const int mode = var_of_dimension(entity, &bound);
    if (mode < 0 || action < 0) return -1;
    if (action == 3) {
        if (mode == 0) return 0;
        value = var_get_value(bound);
        action = 0;
    }
    int result = 0;
    if (action == 0) {
        if (mode != 0) dropBinding(entity, type, bound, mode);
        result = var_set_dimension_value(entity, value);
    } else if (action == 1) {
        if (mode != 0 && (bound != named || rebind)) dropBinding(entity, type, bound, mode);
        if (mode == 0 || bound != named || rebind) {
            int status = 0;
            if (!var_check_bindable(named, entity, &status) || !var_bind(named, entity, type, nullptr, 0, 1))
                result = -1;
            else
                var_undo_record(88, named);
        }
    } else {
        const VarRecord* current = mode == 2 ? var_get_data(bound) : nullptr;
        if (current && current->usingObjects.liveCount() < 2) {
            if (var_set_expression_simple(bound, 0, text) != 0)
                result = -1;
            else
                var_update_dimension_text(1, bound, entity, type, 1);
        } else {
            if (mode != 0) dropBinding(entity, type, bound, mode);
            int status = 0;
            const int made = var_create(nullptr, text, &status);
            if (made <= 0) return -1;
            var_undo_record(81, made);
            if (!var_bind(made, entity, type, nullptr, 0, 1)) {
                if (var_check_deletable(1, &made)) var_delete(1, &made);
                result = -1;
            } else {
                var_undo_record(88, made);
            }
        }
    }
    h.queueUpdate(event);
    return result;
}

// ---- events ----------------------------------------------------------------------------------

namespace {

// The event a variable binds: a component event stands for its
// definition's event. component receives the component event, else 0.
int boundEvent(int event, int* component)
{
    const VarHistoryServices& h = var_history();
    *component = 0;
    int type = 0, definition = 0;
    if (h.eventType(event, &type) == 0 && type == 501 && h.componentDefinition(event, &definition) == 0) {
        *component = event;
        return definition;
    }
    return event;
}

} // namespace

int var_bind_item(int index, int given)
{
    const VarHistoryServices& h = var_history();
    VarRecord* r = var_get_data(index);
    if (!r) return -1;
    if (var_ensure_category(index, 0) != 0) {
        var_warn(1739);
        return -1;
    }
    int component = 0;
    const int event = boundEvent(given, &component);
    int bound = 0;
    if (h.readEventVariable(event, &bound) != 0) return -1;
    if (bound > 0 && bound != index) var_unbind_item(event);
    if (h.writeEventVariable(event, index, 0) != 0) return -1;
    if ((r = var_get_data(index))) r->usingObjects.addUnique(event, 0, 3);
    if (component && r && h.assemblyOption(13)) h.switchComponent(component, switchedOff(r->value) ? 1 : 0);
    return 0;
}

int var_unbind_item(int given)
{
    const VarHistoryServices& h = var_history();
    int component = 0;
    const int event = boundEvent(given, &component);
    int bound = 0;
    if (h.readEventVariable(event, &bound) != 0) return -1;
    if (bound <= 0) return 0;
    if (VarRecord* r = var_get_data(bound)) r->usingObjects.remove(event, 0, 3);
    h.writeEventVariable(event, 0, 0);
    return bound;
}

void var_unbind_all(int index, yrw_area_s* area, int undo)
{
    AreaScope scope(area);
    const VarRecord* r = record(area, index);
    if (!r) return;
    std::vector<VarRefEntry> objects;
    for (int i = 0; i < r->usingObjects.length(); ++i) objects.push_back(r->usingObjects[i]);
    for (const VarRefEntry& e : objects) {
        if (e.key <= 0) continue;
        switch (e.kind) {
        case 1:
        case 2:
            var_unbind_dimension(e.aux, 0, undo);
            break;
        case 3:
            var_unbind_item(e.key);
            break;
        case 4:
            var_unbind_attribute(e.key, e.aux);
            break;
        default:
            break;
        }
        // An entry the model side did not name any more goes as well.
        if (VarRecord* still = record(area, index)) still->usingObjects.remove(e.key, e.aux, e.kind);
    }
}

// ---- binding by name ---------------------------------------------------------------------------

namespace {

// The named variable for a binding by text: 0 for an empty text, -1 for an
// unknown name or a measure or dependent variable (warning 1721).
int namedForBinding(const char* text)
{
    if (!text || !*text) return 0;
    const int index = var_find(text);
    const VarRecord* r = index > 0 ? var_get_data(index) : nullptr;
    if (!r) return -1;
    if (r->type == VAR_MEASURE || r->type == VAR_DEPENDENT) {
        var_warn(1721);
        return -1;
    }
    return index;
}

// The thread attributes a variable binds, by form (1 to 4): the first one
// of the pair the item holds.
constexpr int kThreadPairs[4][2] = {{7405, 7408}, {7408, 7405}, {7421, 7416}, {7416, 7421}};

} // namespace

int var_bind_item_by_text(int event, const char* text)
{
    const int index = namedForBinding(text);
    if (index < 0) return -1;
    if (var_unbind_item(event) < 0) return -1;
    return index == 0 ? 0 : var_bind_item(index, event);
}

int var_bind_attribute_by_text(int item, int attribute, const char* text)
{
    int type = 0;
    if (var_history().eventType(item, &type) != 0 || type != 1060) return -1;
    const int index = namedForBinding(text);
    if (index < 0) return -1;
    const int was = var_unbind_attribute(item, attribute);
    if (was != 0) return -1; // a binding was there: it goes, no new one is made
    return index == 0 ? 0 : var_bind_attribute(index, item, attribute);
}

int var_bind_thread_by_text(int form, int event, const char* text)
{
    if (form < 1 || form > 4) return -1;
    const VarHistoryServices& h = var_history();
    int attribute = 0;
    VarDimParam p;
    for (int a : kThreadPairs[form - 1])
        if (!attribute && h.readAttribute(event, a, &p) == 0) attribute = a;
    if (!attribute) return -1;
    const int index = namedForBinding(text);
    if (index < 0) return -1;
    if (var_unbind_attribute(event, attribute) < 0) return -1;
    return index == 0 ? 0 : var_bind_attribute(index, event, attribute);
}

int var_assign_by_text(int event, const char* text, int, int itemFlag)
{
    const VarHistoryServices& h = var_history();
    const int state = h.variableState(event);
    if (state == 1 || state == 2) {
        for (int number : state == 1 ? std::vector<int>{26, 27} : std::vector<int>{37}) {
            const char* m = msgText("_SF_PROMPT_", number);
            yr_warn_msg(m ? m : "");
        }
        return 1;
    }
    const bool empty = !text || !*text;
    var_undo_record(empty ? 89 : 88, 0);
    int form = 0;
    if (!itemFlag && yrp_get_giv(5245, &form) != 0) form = 0;
    int result = 0;
    if (itemFlag || form == 0)
        result = var_bind_item_by_text(event, text);
    else if (form >= 1 && form <= 4)
        result = var_bind_thread_by_text(form, event, text);
    h.refreshRow(event);
    return result;
}

// ---- measure and dependent variables ----------------------------------------------------

int var_make_dependent(int index, const VarDimParam& measure, int undo)
{
    const VarHistoryServices& h = var_history();
    VarRecord* r = var_get_data(index);
    if (!r || measure.measure == 0) return -1;
    if (r->type != VAR_STANDARD && r->type != VAR_MEASURE) return 0;
    // The item is made first: a refusal changes nothing.
    VarDimParam copy = measure;
    copy.varIndex = index;
    int item = 0;
    if (h.newMeasureItem(copy, &item) != 0 || item <= 0) return -1;
    if (undo) {
        var_undo_record(85, index);
        var_undo_record(86, index);
    }
    h.recordItemUndo(24, item);
    r = var_get_data(index);
    const int category = measure.kind == 2   ? categoryOf("Q8MeasureUnit.Linear")
                         : measure.kind == 3 ? categoryOf("Q8MeasureUnit.Angle")
                                             : 0;
    short unit = 0;
    if (category > 0) muCurrentDisplayUnit(static_cast<short>(category), &unit);
    r->type = VAR_DEPENDENT;
    r->category = static_cast<std::int16_t>(category);
    r->unit = unit;
    r->dependentItem = item;
    r->value = std::fabs(measure.value);
    r->expression = printNumber(toDisplay(r->value, category, unit));
    // The measure is recomputed before everything the variable drives.
    std::vector<int> drivers = usingVariables(index);
    drivers.push_back(index);
    for (int v : drivers) {
        const VarRecord* d = var_get_data(v);
        for (int k = 0; d && k < d->usingObjects.length(); ++k)
            if (d->usingObjects[k].key > 0) h.addChild(item, d->usingObjects[k].key);
    }
    markModified();
    return 0;
}

void var_detach_dependent(int index, yrw_area_s* area, int undo)
{
    AreaScope scope(area);
    VarRecord* r = record(area, index);
    if (!r || r->type != VAR_DEPENDENT) return;
    if (undo) var_history().recordItemUndo(26, r->dependentItem);
    if (r->dependentItem > 0) var_item_set_deleted(r->dependentItem, 1);
    if (undo) var_undo_record(85, index);
    r = record(area, index);
    r->type = VAR_STANDARD;
    r->dependentItem = 0;
    markModified();
}

void var_refresh_item_states(int index)
{
    const VarHistoryServices& h = var_history();
    std::vector<int> order = usingVariables(index);
    order.push_back(index);
    for (int v : order) {
        const VarRecord* r = var_get_data(v);
        if (!r) continue;
        const int inactive = switchedOff(r->value) ? 1 : 0;
        std::vector<int> events;
        for (int k = 0; k < r->usingObjects.length(); ++k)
            if (r->usingObjects[k].key > 0 && r->usingObjects[k].kind == 3) events.push_back(r->usingObjects[k].key);
        for (int event : events) {
            int bound = 0, type = 0;
            const bool switched = h.readEventVariable(event, &bound) == 0 && bound > 0;
            if (!switched && !(h.eventType(event, &type) == 0 && type == 420)) continue;
            h.setInactive(event, inactive);
            h.queueUpdate(event);
        }
    }
}

// ---- clean-ups ---------------------------------------------------------------------------------

namespace {

// Deletes one variable without recording an undo step.
void deleteQuietly(int index)
{
    yrw_area_s* area = yrw_area_inquire();
    VarRecord* r = record(area, index);
    Table& t = tableOf(area);
    unlinkUsed(r, index, area);
    if (r->type == VAR_DEPENDENT && r->dependentItem > 0) var_item_set_deleted(r->dependentItem, 1);
    t.slots.slots[index] = -t.slots.slots[index];
    ++t.slots.nholes;
    markModified();
}

// Whole-name occurrences of name in text (qualified ones only, or
// unqualified ones only), each replaced by the value text.
bool replaceName(std::string* text, const std::string& name, const std::string& value, bool qualified)
{
    auto nameChar = [](char c) { return var_name_char(c); };
    bool changed = false;
    std::size_t at = 0;
    while ((at = text->find(name, at)) != std::string::npos) {
        const std::size_t end = at + name.size();
        std::size_t start = at;
        bool isQualified = false;
        if (at >= 2 && (*text)[at - 1] == ':' && (*text)[at - 2] == ':') {
            isQualified = true;
            start = at - 2;
            while (start > 0 && nameChar((*text)[start - 1])) --start;
        }
        const bool left = isQualified || at == 0 || !nameChar((*text)[at - 1]);
        const bool right = end == text->size() || (!nameChar((*text)[end]) && (*text)[end] != '(');
        if (!left || !right || isQualified != qualified) {
            at = end;
            continue;
        }
        text->replace(start, end - start, "(" + value + ")");
        at = start + value.size() + 2;
        changed = true;
    }
    return changed;
}

} // namespace

int var_delete_if_deletable(int index, int anonymous)
{
    const VarRecord* r = var_get_data(index);
    if (!r || r->name.empty() != (anonymous != 0) || !var_check_deletable(1, &index)) return 0;
    deleteQuietly(index);
    return 1;
}

int var_delete_anonymous(const std::vector<int>& indices)
{
    int deleted = 0;
    for (int index : indices) {
        const VarRecord* r = var_get_data(index);
        if (!r || !r->name.empty() || !var_check_deletable(1, &index)) continue;
        if (var_delete(1, &index) == 0) ++deleted; // records the undo step 82
    }
    return deleted;
}

int var_delete_deletable()
{
    int deleted = 0;
    for (bool again = true; again;) {
        again = false;
        const int last = var_table_len();
        for (int index = 1; index < last; ++index) {
            if (!var_get_data(index) || !var_check_deletable(1, &index)) continue;
            if (var_delete(1, &index) == 0) {
                ++deleted;
                again = true; // the variables it used may be free now
            }
        }
    }
    return deleted;
}

int var_purge()
{
    const int last = var_table_len();
    for (int index = 1; index < last; ++index) {
        const VarRecord* r = var_get_data(index);
        if (!r) continue;
        std::vector<int> entities;
        for (int i = 0; i < r->usingObjects.length(); ++i)
            if (r->usingObjects[i].key > 0 && r->usingObjects[i].kind == 2) entities.push_back(r->usingObjects[i].aux);
        for (int entity : entities) var_set_dimension_text(entity, "", 0);
    }
    return var_delete_deletable();
}

int var_dissolve(int index)
{
    yrw_area_s* area = yrw_area_inquire();
    VarRecord* r = record(area, index);
    if (!r) return check(area, index);
    const std::string name = r->name;
    const std::int32_t here = var_area_handle(area);
    std::vector<std::pair<int, yrw_area_s*>> users;
    for (int i = 0; i < r->usingVars.length(); ++i)
        if (r->usingVars[i].key > 0) users.emplace_back(r->usingVars[i].key, var_area_from_handle(r->usingVars[i].aux));
    for (const auto& [u, a] : users) {
        VarRecord* user = record(a, u);
        r = record(area, index);
        if (!user || !r) continue;
        // The value in the user's unit, or in this one's when the kinds differ.
        const double shown = user->category == r->category ? toDisplay(r->value, user->category, user->unit)
                                                            : toDisplay(r->value, r->category, r->unit);
        if (!name.empty()) replaceName(&user->expression, name, printNumber(shown), a != area);
        std::vector<VarRefEntry> refs;
        for (int k = 0; k < user->usedVars.length(); ++k)
            if (user->usedVars[k].key == index && user->usedVars[k].aux == here) refs.push_back(user->usedVars[k]);
        for (const VarRefEntry& e : refs) user->usedVars.remove(e.key, e.aux, e.kind);
        r->usingVars.remove(u, var_area_handle(a), 0);
        var_reevaluate(u, a, 0, nullptr);
        var_propagate(u, a, 0);
        user = record(a, u);
        if (!user || !user->usedVars.empty()) continue;
        if (!user->name.empty()) {
            user->expression = printNumber(toDisplay(user->value, user->category, user->unit));
        } else {
            AreaScope scope(a);
            var_unbind_all(u, a, 1);
            if (var_check_deletable(1, &u)) var_delete(1, &u);
        }
    }
    markModified();
    return 0;
}
