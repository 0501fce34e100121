#include "variables/dim_edit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "variables/measure_units.h"
#include "variables/seams/variable_history.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/var_binding.h"
#include "variables/var_internal.h"

using namespace varint;

namespace {

constexpr yrParameterCode kDimDecimals = 20574;
constexpr std::size_t kTextMax = 255;

struct DimEditState {
    double value = 0;
    int valueKind = VAR_STANDARD;
    std::vector<double> values; // the bound variable's value set
    int mode = 0, varIndex = 0, oldMode = 0, oldVarIndex = 0;
    bool oldHasRefs = false, hasRefs = false;
    std::string text, valueText, varExpression, lastText;
    double lastValue = 0;
    int category = 0, unit = 0;
    int pending = 0; // 1 create a variable named text, 2 change the bound one
    int guard = 1;   // the callbacks are silent outside an edit
    bool valueFieldOn = true;
    bool measure = false;
} gEdit;

std::string clip(const std::string& s)
{
    return s.size() > kTextMax ? s.substr(0, kTextMax) : s;
}

// An internal value printed in the display unit with the dimension decimals.
std::string printDisplay(double internal)
{
    int decimals = 0;
    if (yrp_get_giv(kDimDecimals, &decimals) != 0) decimals = 0;
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", std::min(std::abs(decimals), 15));
    char out[64];
    std::snprintf(out, sizeof out, format, toDisplay(internal, gEdit.category, gEdit.unit));
    return out;
}

// A range clamps, a set snaps to the nearer allowed value (a tie takes the
// upper one); other kinds keep the value.
double allowed(double v)
{
    const std::vector<double>& set = gEdit.values;
    if (set.empty() || (gEdit.valueKind != VAR_RANGE && gEdit.valueKind != VAR_SET)) return v;
    if (v <= set.front()) return set.front();
    if (v >= set.back()) return set.back();
    if (gEdit.valueKind == VAR_RANGE) return v;
    for (std::size_t i = 1; i < set.size(); ++i)
        if (v <= set[i]) return v - set[i - 1] < set[i] - v ? set[i - 1] : set[i];
    return set.back();
}

bool keepsValue()
{
    return gEdit.valueKind == VAR_MEASURE || gEdit.valueKind == VAR_DEPENDENT;
}

void writeValueField(double v)
{
    yrp_set_gdv(kDimEditValueField, v);
    gEdit.lastValue = v;
}

void writeTextField(const std::string& t)
{
    yrp_set_gcv(kDimEditTextField, t.c_str());
    gEdit.lastText = t;
}

bool usesVariables(int index)
{
    int refs = 0;
    return var_inq_value(PAR_V_NUSNG, index, &refs) == 0 && refs > 0;
}

struct Guard {
    Guard() { ++gEdit.guard; }
    ~Guard() { --gEdit.guard; }
};

// ---- the variable operations of the apply step ------------------------------------------------

// The variables an expression refers to must not depend on the dimension
// they would drive; category and cycles are checked for a variable that
// exists.
bool assignable(int index, const char* expression, int entity)
{
    if (index > 0) {
        const VarRecord* r = var_get_data(index);
        if (!r) return false;
        const int category = var_category_of_entity(entity);
        if (r->category != category && (!r->usingVars.empty() || !r->usingObjects.empty())) {
            var_warn(1739);
            return false;
        }
        int status = 0;
        return var_check_bindable(index, entity, &status) != 0;
    }
    std::int16_t refs[kVarRefsMax];
    std::int32_t areas[kVarRefsMax];
    const int n = var_count_refs(expression, refs, areas);
    for (int i = 0; i < n; ++i) {
        int status = 0;
        if (var_area_from_handle(areas[i]) == yrw_area_inquire() && !var_check_bindable(refs[i], entity, &status))
            return false;
    }
    return true;
}

// A new named variable (pending 1) or the bound one changed (pending 2),
// each only once the assignment test has passed; the variable, or 0.
int namedVariable(int entity)
{
    if (gEdit.pending == 1) {
        if (!assignable(0, gEdit.valueText.c_str(), entity)) return 0;
        const int made = var_create_from_text(gEdit.text.c_str(), gEdit.valueText.c_str(), gEdit.value);
        if (made > 0) var_undo_record(81, made);
        return made;
    }
    if (!assignable(gEdit.varIndex, nullptr, entity)) return 0;
    if (gEdit.pending == 2) {
        var_undo_record(83, gEdit.varIndex);
        var_set_value(gEdit.varIndex, gEdit.value, 0);
    }
    return gEdit.varIndex;
}

int unnamedVariable(int entity)
{
    if (!assignable(0, gEdit.text.c_str(), entity)) return 0;
    std::int16_t refs[kVarRefsMax];
    std::int32_t areas[kVarRefsMax];
    const int n = var_count_refs(gEdit.text.c_str(), refs, areas);
    if (n <= 0) return 0;
    const int made = var_insert(VAR_STANDARD, nullptr, gEdit.text.c_str(), nullptr, gEdit.value, n, refs, areas, 0,
                                nullptr, 0, 0, 0);
    if (made > 0) var_undo_record(81, made);
    return made > 0 ? made : 0;
}

void detach(int entity, int type, int index)
{
    var_undo_record(89, index);
    var_unbind_dimension(entity, type, 1);
}

void drop(int index)
{
    if (var_check_deletable(1, &index)) var_delete(1, &index);
}

bool attach(int index, int entity, int type)
{
    if (!var_bind(index, entity, type, nullptr, 0, 1)) return false;
    var_undo_record(88, index);
    return true;
}

} // namespace

int dimedit_on_value(int)
{
    double v = 0;
    if (gEdit.guard || yrp_get_gdv(kDimEditValueField, &v) != 0 || v == gEdit.lastValue) return 0;
    gEdit.lastValue = v;
    Guard guard;
    v = allowed(v);
    if (gEdit.mode == 1) {
        gEdit.value = v;
        gEdit.hasRefs = false;
        gEdit.valueText = printDisplay(v);
        writeValueField(v);
        if (gEdit.pending == 0) gEdit.pending = 2;
    } else if (gEdit.mode == 0) {
        gEdit.value = v;
        gEdit.text = printDisplay(v);
        writeValueField(v);
        gEdit.pending = 0;
        gEdit.varIndex = 0;
    }
    return 0;
}

int dimedit_on_text(int)
{
    char buffer[kTextMax + 1] = {};
    if (gEdit.guard || yrp_get_gcv(kDimEditTextField, sizeof buffer, buffer) != 0 || gEdit.lastText == buffer)
        return 0;
    const std::string typed = buffer;
    gEdit.lastText = typed;
    Guard guard;
    bool plain = true;
    if (typed.empty()) {
        gEdit.text = printDisplay(gEdit.value);
    } else {
        int index = 0;
        double number = 0;
        const int cls = par_exp_type_and_value(typed.c_str(), gEdit.category, gEdit.unit, &index, &number);
        if (cls == 5 || cls == 6) {
            if (keepsValue()) {
                gEdit.text = printDisplay(gEdit.value);
            } else if (gEdit.valueKind == VAR_RANGE || gEdit.valueKind == VAR_SET) {
                gEdit.value = allowed(number);
                gEdit.text = printDisplay(gEdit.value);
            } else {
                gEdit.text = typed;
                gEdit.value = number;
            }
        } else {
            plain = false;
            const std::string previous = gEdit.text;
            gEdit.text = typed;
            const int found = var_find(typed.c_str());
            std::string expression = typed;
            expression.resize(typed.size() + 1024);
            double evaluated = gEdit.value;
            if (found > 0) {
                gEdit.mode = 1;
                gEdit.varIndex = found;
                if (!keepsValue()) gEdit.value = var_get_value(found);
                gEdit.valueText = printDisplay(gEdit.value);
                writeValueField(gEdit.value);
                gEdit.hasRefs = usesVariables(found);
                gEdit.valueFieldOn = !gEdit.hasRefs;
                gEdit.pending = 0;
            } else if (var_text_is_expression(expression.data(), static_cast<int>(typed.size()) + 1, gEdit.category,
                                              gEdit.unit, &evaluated)) {
                if (!keepsValue()) gEdit.value = evaluated;
                gEdit.valueText = printDisplay(evaluated);
                char again[kTextMax + 1] = {};
                if (yrp_get_gcv(kDimEditTextField, sizeof again, again) == 0) gEdit.text = again;
                writeValueField(gEdit.value);
                gEdit.valueFieldOn = false;
                gEdit.mode = 2;
                gEdit.pending = 0;
            } else if (var_name_invalid(typed.c_str())) {
                // Refused: the field shows what it showed before.
                gEdit.text = previous;
                writeTextField(previous);
            } else {
                gEdit.varIndex = 0;
                gEdit.valueText = printDisplay(gEdit.value);
                gEdit.valueFieldOn = true;
                gEdit.mode = 1;
                gEdit.pending = 1;
            }
        }
    }
    if (plain) {
        writeTextField("");
        writeValueField(gEdit.value);
        gEdit.mode = 0;
        gEdit.pending = 0;
        gEdit.varIndex = 0;
    }
    if (keepsValue()) gEdit.valueFieldOn = false;
    return 0;
}

int dimedit_begin(int interaction, double value, int entity, const char* text)
{
    gEdit = DimEditState{};
    gEdit.guard = 1;
    gEdit.category = var_category_of_entity(entity);
    short unit = 0;
    if (gEdit.category != 0 && muCurrentDisplayUnit(static_cast<short>(gEdit.category), &unit) == 0)
        gEdit.unit = unit;
    yrp_set_callback(kDimEditValueField, 1, dimedit_on_value);
    yrp_set_callback(kDimEditTextField, 1, dimedit_on_text);

    if (text) std::sscanf(text, "%lf", &value);
    int bound = 0;
    const int mode = var_of_dimension(entity, &bound);
    if (mode < 0) return -1;
    gEdit.mode = gEdit.oldMode = mode;
    gEdit.varIndex = gEdit.oldVarIndex = bound;

    const VarRecord* r = bound > 0 ? var_get_data(bound) : nullptr;
    const VarHistoryServices& h = var_history();
    int event = 0;
    VarDimParam p;
    const bool hasParam = h.dimensionEvent(entity, &event) == 0 && h.readDimension(event, entity, &p) == 0;
    gEdit.measure = hasParam && p.measure != 0;
    if (r)
        gEdit.value = r->value;
    else if (hasParam && interaction != 0)
        gEdit.value = std::fabs(p.value);
    else
        gEdit.value = std::fabs(value);

    gEdit.text = clip(text ? text : "");
    if (r) {
        gEdit.valueText = clip(r->name.empty() ? r->expression : r->name);
        gEdit.varExpression = clip(r->expression);
        gEdit.oldHasRefs = gEdit.hasRefs = !r->usedVars.empty();
        gEdit.valueKind = r->type;
        if (r->type != VAR_STANDARD && r->type != VAR_MEASURE && r->type != VAR_DEPENDENT) gEdit.values = r->valueSet;
    } else {
        gEdit.valueKind = gEdit.measure ? VAR_MEASURE : VAR_STANDARD;
    }
    if (gEdit.measure) gEdit.valueFieldOn = false;

    if (mode == 1 && (usesVariables(bound) || keepsValue())) {
        if (interaction == 0) return 1;
        gEdit.valueFieldOn = false;
    } else if (mode == 2) {
        if (interaction == 0) return 1;
        gEdit.valueFieldOn = false;
    } else if (mode == 0) {
        gEdit.text.clear();
    }
    writeTextField(mode == 0 ? "" : gEdit.valueText);
    writeValueField(gEdit.value);
    gEdit.guard = 0;
    return 0;
}

int dimedit_finish(int result, int entity, int type, char* text, int* length)
{
    if (result == 0) {
        result = dimedit_apply(entity, type);
        if (text) {
            std::strncpy(text, gEdit.text.c_str(), kTextMax);
            text[kTextMax] = '\0';
        }
        if (length) *length = static_cast<int>(gEdit.text.size());
    }
    gEdit.guard = 1;
    gEdit.values.clear();
    return result;
}

int dimedit_run(int interaction, double value, int entity, int type, char* text, int* length, int* profileIndex)
{
    if (profileIndex) *profileIndex = -1;
    const std::string typed = text ? text : "";
    int result = dimedit_begin(interaction, value, entity, text);
    if (result != 0) {
        gEdit.guard = 1;
        gEdit.values.clear();
        return result;
    }
    if (interaction != 0) {
        // The form needs the user interface's input wait, which a session
        // without a main window does not have: the edit is abandoned.
        gEdit.guard = 1;
        gEdit.values.clear();
        return 999;
    }
    // Without a form the caller's text is what the user typed.
    if (!typed.empty() && yrp_set_gcv(kDimEditTextField, typed.c_str()) == 0) yrp_notify_change(kDimEditTextField);
    return dimedit_finish(0, entity, type, text, length);
}

int dimedit_apply(int entity, int type)
{
    DimtextModeScope textMode(dimtext_get_mode());
    const VarHistoryServices& h = var_history();
    const int oldMode = gEdit.oldMode, mode = gEdit.mode, old = gEdit.oldVarIndex;
    switch (oldMode * 3 + mode) {
    case 2 * 3 + 0: // expression -> plain value
        detach(entity, type, old);
        drop(old);
        break;
    case 2 * 3 + 1: { // expression -> named variable
        const int v = namedVariable(entity);
        if (!v) return 1;
        detach(entity, type, old);
        drop(old);
        if (!attach(v, entity, type)) return 1;
        break;
    }
    case 2 * 3 + 2: // expression changed in place
        var_undo_record(83, old);
        if (var_change_from_text(old, VAR_STANDARD, gEdit.text.c_str(), gEdit.value, 0, nullptr) != 0) return -1;
        break;
    case 1 * 3 + 0: { // named variable -> plain value
        int event = 0;
        VarDimParam p;
        if (h.dimensionEvent(entity, &event) == 0 && h.readDimension(event, entity, &p) == 0 && p.measure != 0) {
            var_warn(1722);
            return 1;
        }
        detach(entity, type, old);
        break;
    }
    case 1 * 3 + 1:
        if (gEdit.varIndex != old || gEdit.pending == 1) {
            const int v = namedVariable(entity);
            if (!v) return 1;
            detach(entity, type, old);
            if (!attach(v, entity, type)) return 1;
        } else if (gEdit.pending == 2) {
            if (!namedVariable(entity)) return 1;
        }
        break;
    case 1 * 3 + 2: {
        const int v = unnamedVariable(entity);
        if (!v) return 1;
        detach(entity, type, old);
        if (!attach(v, entity, type)) return 1;
        break;
    }
    case 0 * 3 + 1: {
        const int v = namedVariable(entity);
        if (!v || !attach(v, entity, type)) return 1;
        break;
    }
    case 0 * 3 + 2: {
        const int v = unnamedVariable(entity);
        if (!v || !attach(v, entity, type)) return 1;
        break;
    }
    default:
        break;
    }
    if (mode != 0) return 0;
    // The dimension keeps its sign.
    int event = 0;
    VarDimParam p;
    if (h.dimensionEvent(entity, &event) != 0 || h.readDimension(event, entity, &p) != 0) return 0;
    p.value = (p.value < 0 ? -1.0 : 1.0) * gEdit.value;
    if (h.writeDimension(event, entity, p) != 0) return -1;
    h.queueUpdate(event);
    return 0;
}

DimEditView dimedit_view()
{
    return {gEdit.mode,          gEdit.varIndex,          gEdit.pending,     gEdit.value,
            gEdit.text.c_str(), gEdit.valueText.c_str(), gEdit.valueFieldOn};
}
