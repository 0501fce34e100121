// The handler rows of parameter modules 1 to 5 over their definition tables.
#include "model/params/yrp_modules.h"

#include "model/params/yrp_rows.h"

#include <cmath>
#include <cstring>
#include <type_traits>

using namespace yrp;

namespace {

// Module 4 integer rows that always store 0: setting a read protection only
// removes it.
constexpr yrParameterCode PCL_RPROT = 0x1100c;
constexpr yrParameterCode PRP_RPROT = 0x1100f;

template <int M>
bool own(yrParameterCode code, int type)
{
    return code >= 0 && !(code & ~0x1ffff) && moduleOf(code) == M && typeOf(code) == type;
}

template <int M, class V>
int getNumber(yrParameterCode code, V* out)
{
    if (!out)
        return YRP_ERR_NO_POINTER;
    *out = V(0);
    if (!own<M>(code, std::is_same_v<V, int> ? 1 : 2))
        return YRP_ERR_WRONG_TYPE;
    const NumRow<V>* r = numRow<V>(code);
    if (!r)
        return YRP_ERR_NO_PARAMETER; // beyond the table
    if (!storesValues(M)) {
        const YrpModuleBinding* b = yrp_module_binding(M);
        int e = YRP_ERR_NO_PARAMETER;
        if constexpr (std::is_same_v<V, int>)
            e = b ? b->getInt(code, out) : e;
        else
            e = b ? b->getReal(code, out) : e;
        if (e)
            *out = V(0);
        return e;
    }
    *out = r->value;
    return 0;
}

template <int M>
int getInt(yrParameterCode code, int* out)
{
    return getNumber<M>(code, out);
}

template <int M>
int getReal(yrParameterCode code, double* out)
{
    return getNumber<M>(code, out);
}

template <int M>
int getText(yrParameterCode code, unsigned length, char* out)
{
    if (!out)
        return YRP_ERR_NO_POINTER;
    if (length > 0)
        out[0] = '\0';
    if (!own<M>(code, 3))
        return YRP_ERR_WRONG_TYPE;
    const TextRow* r = textRow(code);
    if (!r)
        return YRP_ERR_NO_PARAMETER;
    if (!storesValues(M)) {
        const YrpModuleBinding* b = yrp_module_binding(M);
        const int e = b ? b->getText(code, length, out) : YRP_ERR_NO_PARAMETER;
        if (e && length > 0)
            out[0] = '\0';
        return e;
    }
    copyText(out, length, r->value.get());
    return 0;
}

template <int M, class V>
int setNumber(yrParameterCode code, V value)
{
    constexpr bool isInt = std::is_same_v<V, int>;
    if (!own<M>(code, isInt ? 1 : 2))
        return YRP_ERR_WRONG_TYPE;
    NumRow<V>* r = numRow<V>(code);
    if (!r)
        return YRP_ERR_NO_PARAMETER;
    if constexpr (isInt) {
        if (M == 4 && (code == PCL_RPROT || code == PRP_RPROT))
            value = 0;
    } else {
        if ((r->flags & YRP_SETTABLE) && std::isnan(value))
            return YRP_ERR_OUT_OF_RANGE; // a NaN compares with no bound
    }
    // Module 5's lengths must be greater than zero where negatives are refused.
    if (int e = checkSet(r->flags, r->min, r->max, value, !isInt && M == 5))
        return e;
    if (!storesValues(M)) {
        const YrpModuleBinding* b = yrp_module_binding(M);
        int e = YRP_ERR_NO_PARAMETER;
        if constexpr (isInt)
            e = b ? b->setInt(code, value) : e;
        else
            e = b ? b->setReal(code, value) : e;
        if (e)
            return e;
        r->flags |= YRP_MODIFIED;
        yrp_notify_pending = r->listeners != nullptr;
        return 0;
    }
    storeChecked(*r, value);
    return 0;
}

template <int M>
int setInt(yrParameterCode code, int value)
{
    return setNumber<M>(code, value);
}

template <int M>
int setReal(yrParameterCode code, double value)
{
    return setNumber<M>(code, value);
}

template <int M>
int setText(yrParameterCode code, const char* text)
{
    if (!own<M>(code, 3))
        return YRP_ERR_WRONG_TYPE;
    if (!text)
        return YRP_ERR_NO_POINTER;
    TextRow* r = textRow(code);
    if (!r)
        return YRP_ERR_NO_PARAMETER;
    if (int e = checkSetText(r->flags, text))
        return e;
    if (!storesValues(M)) {
        const YrpModuleBinding* b = yrp_module_binding(M);
        if (int e = b ? b->setText(code, text) : YRP_ERR_NO_PARAMETER)
            return e;
        r->flags |= YRP_MODIFIED;
        yrp_notify_pending = r->listeners != nullptr;
        return 0;
    }
    storeCheckedText(*r, text);
    return 0;
}

template <int M>
int getAttr(int selector, yrParameterCode code, int length, int* number, void* out)
{
    if (selector == OPT_NEXT)
        return moduleNext(code, length, number, out);
    return rowGetAttr(selector, code, length, number, out);
}

template <int M>
int setAttr(int selector, yrParameterCode code, int word, void* value)
{
    if (selector == OPT_CMOD && code <= 0) {
        clearModified(M);
        return 0;
    }
    if (moduleOf(code) != M)
        return YRP_ERR_WRONG_TYPE;
    return rowSetAttr(selector, code, word, value);
}

template <int M>
yrParameterCode codeByName(const char* name)
{
    return moduleCodeByName(M, name);
}

template <int M>
constexpr YrpModuleRow definitionRow()
{
    return YrpModuleRow{getInt<M>, getReal<M>, getText<M>, setInt<M>,  setReal<M>,
                        setText<M>, getAttr<M>, setAttr<M>, codeByName<M>};
}

struct FixedName {
    const char* name;
    int value;
};

// Constants of the property classes that scripts name like parameters.
const FixedName kPropertyConstants[22] = {
    {"EST_PRP_INT", 1},
    {"EST_PRP_DBL", 2},
    {"EST_PRP_CHR", 3},
    {"EF_PCL_PRW", 1},
    {"EF_PCL_PRR", 2},
    {"EF_PCL_PRD", 4},
    {"EF_PRP_PRW", 8},
    {"EF_PRP_PRR", 16},
    {"EF_PRP_PRD", 32},
    {"EF_PCL_STYP_ASSY", 8192},
    {"EF_PCL_STYP_THREAD", 32768},
    {"EF_PCL_STYP_SHM", 16384},
    {"EF_PCL_STYP_LAY", 24576},
    {"EF_PCL_STYP_SETS", 90112},
    {"EF_PCL_STYP_MR", 98304},
    {"EF_PRP_AS_ALL", -1},
    {"EF_PRP_AS_SOL", 1},
    {"EF_PRP_AS_MOD", 2},
    {"EF_PRP_AS_ENT", 4},
    {"EF_PRP_AS_GRU", 8},
    {"EF_PRP_AS_SIM", 16},
    {"EF_PCL_STYP_TXTPROP", 40960},
};

} // namespace

int yrb_par_get_int(yrParameterCode code, int* out)
{
    return getInt<4>(code, out);
}

int yrb_par_get_real(yrParameterCode code, double* out)
{
    return getReal<4>(code, out);
}

int yrb_par_get_text(yrParameterCode code, unsigned length, char* out)
{
    return getText<4>(code, length, out);
}

int yrb_par_set_int(yrParameterCode code, int value)
{
    return setInt<4>(code, value);
}

int yrb_par_set_real(yrParameterCode code, double value)
{
    return setReal<4>(code, value);
}

int yrb_par_set_text(yrParameterCode code, const char* text)
{
    return setText<4>(code, text);
}

int yrb_par_get_attr(int selector, yrParameterCode code, int length, int* number, void* out)
{
    return getAttr<4>(selector, code, length, number, out);
}

int yrb_par_set_attr(int selector, yrParameterCode code, int word, void* value)
{
    return setAttr<4>(selector, code, word, value);
}

yrParameterCode yrb_par_code_by_name(const char* name)
{
    if (!name)
        return 0;
    if (std::strncmp(name, "EP_", 3) == 0)
        return moduleCodeByName(4, name);
    for (const FixedName& f : kPropertyConstants)
        if (std::strcmp(name, f.name) == 0)
            return f.value;
    return 0;
}

const YrpModuleRow yrp_module_rows[6] = {
    YrpModuleRow{},
    definitionRow<1>(),
    definitionRow<2>(),
    definitionRow<3>(),
    YrpModuleRow{yrb_par_get_int, yrb_par_get_real, yrb_par_get_text, yrb_par_set_int, yrb_par_set_real,
                 yrb_par_set_text, yrb_par_get_attr, yrb_par_set_attr, yrb_par_code_by_name},
    definitionRow<5>(),
};
