// Classification of design variables (length, angle, plain number) and
// their scaling when the length unit of the work area changes.
#include <cmath>
#include <cstdio>
#include <string>

#include "exchange/workareas/work_area.h"
#include "history/seams/history_core.h"
#include "kernel/base/what.h"
#include "platform/baselib/baselib.h"
#include "variables/measure_units.h"
#include "variables/seams/variable_history.h"
#include "variables/var_internal.h"
#include "variables/var_scale.h"

using namespace varint;

namespace {

constexpr char kLinear[] = "Q8MeasureUnit.Linear";
constexpr char kAngle[] = "Q8MeasureUnit.Angle";

enum Counter { Unclassified, Length, Angle, Other, Plain, CounterCount };

// Drafting dimension entity types.
Counter byEntityType(int type)
{
    switch (type) {
    case 170: case 172: case 173: case 174: case 175: case 176: case 178: case 187: case 189:
        return Length;
    case 180: case 182: case 184: case 185:
        return Angle;
    default:
        return Unclassified;
    }
}

// Counts one driven object by its dimension parameter, else by its entity
// type; a parameter kind above 3 counts nothing.
void countObject(int key, int object, int counts[CounterCount])
{
    const VarHistoryServices& h = var_history();
    int kind = 0;
    const int found = h.dimensionKind(key, object, &kind);
    if (found == 0) {
        switch (kind) {
        case 0: ++counts[Unclassified]; break;
        case 1: ++counts[Plain]; break;
        case 2: ++counts[Length]; break;
        case 3: ++counts[Angle]; break;
        default: break;
        }
        return;
    }
    if (found != 1) {
        ++counts[Unclassified];
        return;
    }
    int type = 0;
    if (h.entityType(object, &type) != 0)
        ++counts[Unclassified];
    else
        ++counts[byEntityType(type)];
}

// Sets the work area's state word for its life.
struct StateScope {
    yrw_area_s* area;
    short saved;
    explicit StateScope(yrw_area_s* a) : area(a), saved(a ? a->state : 0)
    {
        if (area) area->state = 2;
    }
    ~StateScope()
    {
        if (area) area->state = saved;
    }
};

std::string eightDigits(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.8g", x);
    return text;
}

void report(int index, const VarRecord& r, const char* what)
{
    baselib::printf("Variable %d (%s %s) %s\n", index, r.name.c_str(), r.expression.c_str(), what);
}

// Scales one length variable (classification 2 or 3).
void scaleLength(int index, int mode, double factor)
{
    yrw_area_s* area = yrw_area_inquire();
    VarRecord* r = record(area, index);
    if (r->type == VAR_RANGE || r->type == VAR_SET)
        for (double& v : r->valueSet) v *= factor;
    const std::string f = eightDigits(factor);
    if (mode == 1) {
        if (!r->name.empty()) var_rename_refs(index, ("(" + r->name + "/" + f + ")").c_str());
        r = record(area, index);
        const int again = var_classify(r);
        if (again == 2)
            var_set_value(index, factor * r->value, 0);
        else if (again == 3)
            var_set_expression_simple(index, 0, (f + "*(" + r->expression + ")").c_str());
        return;
    }
    if (var_classify(r) == 2) {
        const std::string old = r->expression;
        r->expression = eightDigits(r->value);
        var_reevaluate(index, area, 0, nullptr);
        if ((r = record(area, index))) r->expression = old;
    } else {
        var_reevaluate(index, area, 0, nullptr);
    }
    var_propagate(index, area, 1);
}

} // namespace

int var_classify(const VarRecord* record)
{
    if (!record) return 0;
    yrw_area_s* area = yrw_area_inquire();
    StateScope state(area);
    const bool refs = !record->usedVars.empty();
    const std::string key = dimensionKey(record->category);
    if (key == kLinear) return refs ? 3 : 2;
    if (key == kAngle) return refs ? 6 : 5;

    const VarHistoryServices& h = var_history();
    int counts[CounterCount] = {};
    int n = 0;
    const VarRefList& objects = record->usingObjects;
    for (int i = 0; i < objects.length(); ++i) {
        const VarRefEntry& e = objects[i];
        if (e.key < 0) continue; // a removed entry
        ++n;
        switch (e.kind) {
        case 1: {
            if (e.key <= 0) {
                countObject(e.key, 0, counts);
                break;
            }
            int structure = 0;
            if (h.createdStructure(e.key, &structure) != 0) {
                ++counts[Unclassified];
                break;
            }
            int object = e.aux;
            if (area && area->version < 1506 && h.profileDimensionEntity(structure, e.aux, &object) != 0) object = 0;
            if (object == 0)
                ++counts[Unclassified];
            else
                countObject(e.key, object, counts);
            break;
        }
        case 2:
            if (e.aux <= 0)
                ++counts[Unclassified];
            else
                countObject(e.key, e.aux, counts);
            break;
        case 3:
        case 4:
            ++counts[Other];
            break;
        default:
            countObject(e.key, 0, counts);
        }
    }
    const int c = n - counts[Unclassified];
    if (n == 0) return 4;
    if (c == 0) return 0;
    if (counts[Other] == c || counts[Plain] == c) return 4;
    if (counts[Length] == c || counts[Length] + counts[Other] == c) return refs ? 3 : 2;
    if (counts[Angle] == c || counts[Angle] + counts[Other] == c) return refs ? 6 : 5;
    return 1;
}

namespace {

// The current display unit of a category (0 for none).
int currentUnit(int category)
{
    short unit = 0;
    if (category != 0 && muCurrentDisplayUnit(static_cast<short>(category), &unit) != 0) unit = 0;
    return unit;
}

// Every local variable with a text takes the value of its text, in index
// order; one whose text cannot be evaluated keeps its value.
void evaluateLocals(std::vector<VarSmartLocal>& locals)
{
    for (VarSmartLocal& l : locals) {
        double value = 0;
        if (!l.text.empty() && var_eval_text(l.text.c_str(), l.category, l.unit, &value) == 0) l.value = value;
    }
}

} // namespace

int var_repair_categories()
{
    const int linear = muDimensionIndex(kLinear), angle = muDimensionIndex(kAngle);
    int repaired = 0;
    const int last = var_table_len();
    for (int index = 1; index < last; ++index) {
        VarRecord* r = var_get_data(index);
        if (!r) continue;
        const std::string key = dimensionKey(r->category);
        if (key == kLinear || key == kAngle) continue;
        int category = 0;
        switch (var_classify(r)) {
        case 2: case 3: category = linear; break;
        case 4: category = 0; break;
        case 5: case 6: category = angle; break;
        default:
            if (histDebug) std::printf("Variable %d is inconsistent\n", index);
            continue;
        }
        const short unit = static_cast<short>(currentUnit(category));
        if (r->category != category || r->unit != unit) ++repaired;
        r->category = static_cast<std::int16_t>(category);
        r->unit = unit;
    }
    // The local variables of smart features take the kind of the dimension
    // that names them, and are evaluated again.
    const VarHistoryServices& h = var_history();
    const int previousMode = h.swapEvaluationMode(2);
    std::vector<int> events;
    h.liveSmartFeatures(events);
    for (int event : events) {
        std::vector<VarSmartRef> refs;
        std::vector<VarSmartLocal> locals;
        if (h.readSmartRefs(event, refs) != 0 || h.readSmartLocals(event, locals) != 0) continue;
        for (const VarSmartRef& ref : refs) {
            if (ref.local < 0 || ref.local >= static_cast<int>(locals.size())) continue;
            VarSmartLocal& l = locals[static_cast<std::size_t>(ref.local)];
            const std::string key = dimensionKey(l.category);
            if (key == kLinear || key == kAngle) continue;
            l.category = ref.kind == 2 ? linear : ref.kind == 3 ? angle : 0;
            l.unit = currentUnit(l.category);
            ++repaired;
        }
        evaluateLocals(locals);
        h.writeSmartLocals(event, locals);
    }
    h.swapEvaluationMode(previousMode);
    return repaired;
}

int var_scale_smart_locals(int mode)
{
    if (mode == 1) {
        baselib::printf("Smart Object Local Variables have not been scaled\n");
        return 1;
    }
    yrw_area_s* area = yrw_area_inquire();
    if (!area || area->version < 1632) return 0;
    const VarHistoryServices& h = var_history();
    std::vector<int> events;
    h.liveSmartFeatures(events);
    for (int event : events) {
        std::vector<VarSmartLocal> locals;
        if (h.readSmartLocals(event, locals) != 0) continue; // skipped
        for (VarSmartLocal& l : locals)
            if (!l.text.empty()) l.unit = currentUnit(l.category);
        evaluateLocals(locals);
        h.writeSmartLocals(event, locals);
    }
    return 0;
}

int var_scale_all(int mode, double factor)
{
    if (std::fabs(1.0 - factor) < Zoda::epsP) return 0;
    const VarHistoryServices& h = var_history();
    const int listCount = h.updateListCount();
    yrw_area_s* area = yrw_area_inquire();
    if (area && area->version < 1632) var_repair_categories();
    int problems = 0;
    const int last = var_table_len();
    for (int index = 1; index < last; ++index) {
        VarRecord* r = var_get_data(index);
        if (!r) continue;
        switch (var_classify(r)) {
        case 0:
            report(index, *r, "could not be classified");
            ++problems;
            break;
        case 1:
            report(index, *r, "is inconsistent");
            ++problems;
            break;
        case 2:
        case 3:
            scaleLength(index, mode, factor);
            break;
        default:
            break;
        }
    }
    problems += var_scale_smart_locals(mode);
    h.setUpdateListCount(listCount);
    return problems;
}

int var_scale_event(int mode, double factor)
{
    const int problems = var_scale_all(mode, factor);
    baselib::printf(problems == 0 ? "All existing variables were correctly scaled.\n"
                                  : "One or more variables were not scaled because they cannot be classified or "
                                    "they are associated with dimensions inconsistently!\n");
    return problems;
}
