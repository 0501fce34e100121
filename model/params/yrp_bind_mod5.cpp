// Module 5: command defaults kept in the module's own rows, one value per
// unit system, in millimetres; reads and writes touch the value set of the
// unit system in force and convert lengths to and from the document's unit.
#include "model/params/yrp_bindings.h"

#include "model/params/yrp_catalogue.h"
#include "model/params/yrp_rows.h"
#include "model/seams/params_neighbours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace yrp;

namespace {

struct Values {
    std::vector<std::array<int, 2>> ints;
    std::vector<std::array<double, 2>> reals;
    std::vector<std::array<std::string, 2>> texts;
};

Values& values()
{
    static Values v;
    return v;
}

void reset()
{
    const YrpCatalogueModule& c = yrpCatalogue[5];
    Values& v = values();
    v.ints.assign(std::size_t(c.intCount), {});
    for (int i = 0; i < c.intCount; ++i)
        v.ints[std::size_t(i)] = {c.ints[i].initial, c.ints[i].inchInitial};
    v.reals.assign(std::size_t(c.realCount), {});
    for (int i = 0; i < c.realCount; ++i)
        v.reals[std::size_t(i)] = {c.reals[i].initial, c.reals[i].inchInitial};
    v.texts.assign(std::size_t(c.textCount), {});
    for (int i = 0; i < c.textCount; ++i)
        v.texts[std::size_t(i)] = {c.texts[i].initial, c.texts[i].inchInitial};
}

template <class T>
T* slotOf(std::vector<std::array<T, 2>>& rows, yrParameterCode code)
{
    if (values().reals.empty())
        reset();
    const std::size_t i = std::size_t(indexOf(code));
    return i < rows.size() ? &rows[i][std::size_t(unitSlot(5))] : nullptr;
}

int getInt(yrParameterCode code, int* out)
{
    const int* v = slotOf(values().ints, code);
    if (!v)
        return YRP_ERR_NO_PARAMETER;
    *out = *v;
    return 0;
}

int getReal(yrParameterCode code, double* out)
{
    const double* v = slotOf(values().reals, code);
    if (!v)
        return YRP_ERR_NO_PARAMETER;
    *out = unitToUser(*v);
    return 0;
}

int getText(yrParameterCode code, unsigned length, char* out)
{
    const std::string* v = slotOf(values().texts, code);
    if (!v)
        return YRP_ERR_NO_PARAMETER;
    copyText(out, length, v->c_str());
    return 0;
}

int setInt(yrParameterCode code, int value)
{
    int* v = slotOf(values().ints, code);
    if (!v)
        return YRP_ERR_NO_PARAMETER;
    *v = value;
    return 0;
}

int setReal(yrParameterCode code, double value)
{
    double* v = slotOf(values().reals, code);
    if (!v)
        return YRP_ERR_NO_PARAMETER;
    *v = unitFromUser(value);
    return 0;
}

int setText(yrParameterCode code, const char* text)
{
    std::string* v = slotOf(values().texts, code);
    if (!v)
        return YRP_ERR_NO_PARAMETER;
    v->assign(text, std::min<std::size_t>(std::char_traits<char>::length(text), YRP_TEXT_SIZE - 1));
    return 0;
}

void forceSystem(int system)
{
    if (system == 1)
        yr_unit_force_inch();
    else
        yr_unit_force_mm();
}

} // namespace

const YrpModuleBinding yrp_mod5_binding{getInt, getReal, getText, setInt, setReal, setText, reset};

void yrp_carry_saved(NumRow<double>& row, int oldSystem, int newSystem)
{
    const std::optional<double> saved = row.saved[oldSystem];
    if (!saved)
        return;
    if (std::fabs(*saved - row.def[newSystem]) <= 9.5367431640625e-7)
        row.saved[newSystem].reset();
    else
        row.saved[newSystem] = *saved;
}

void yrp_defaults_switch(int oldSystem, int newSystem)
{
    if (oldSystem == newSystem || oldSystem < 0 || oldSystem > 1 || newSystem < 0 || newSystem > 1)
        return;
    Tables& t = modules()[5];
    for (int i = 0; i < int(t.reals.size()); ++i) {
        const yrParameterCode code = codeOf(5, 2, i);
        forceSystem(oldSystem);
        double value = 0;
        const int readError = yrp_module_rows[5].getReal(code, &value);
        forceSystem(newSystem);
        yrp_carry_saved(t.reals[std::size_t(i)], oldSystem, newSystem);
        if (!readError)
            yrp_module_rows[5].setReal(code, value); // a refused value keeps the old one
        yr_unit_force_none();
    }
}
