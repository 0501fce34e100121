#include "model/params/yrp_store.h"

#include "model/params/yrp_catalogue.h"
#include "model/params/yrp_modules.h"
#include "model/params/yrp_rows.h"
#include "model/seams/params_neighbours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

YrpLastError yrp_last_error{0, 0};
YrpHook yrp_pre_set_hook = nullptr;
YrpHook yrp_change_hook = nullptr;
YrpHook yrp_post_set_hook = nullptr;
int yrp_notify_pending = 0;
int yrp_value_exact = 1;
YrpDirectory yrp_directory{nullptr, 0};

namespace yrp {

namespace {

int gHookGuard = 1;
int gSkipUnchanged = 1;

void freeListeners(YrpListener*& head)
{
    while (head) {
        YrpListener* next = head->next;
        delete head;
        head = next;
    }
}

template <class Def, class V>
void fillNumbers(std::vector<NumRow<V>>& rows, const Def* defs, int n)
{
    for (NumRow<V>& r : rows)
        freeListeners(r.listeners);
    rows.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const Def& d = defs[i];
        rows[std::size_t(i)] = NumRow<V>{d.name, d.flags, d.initial, {d.def, d.inchDef}, d.min, d.max, {}, nullptr};
    }
}

} // namespace

namespace {

void fillInto(Tables* t)
{
    for (int m = 0; m < 6; ++m) {
        const YrpCatalogueModule& c = yrpCatalogue[m];
        fillNumbers(t[m].ints, c.ints, c.intCount);
        fillNumbers(t[m].reals, c.reals, c.realCount);
        for (TextRow& r : t[m].texts)
            freeListeners(r.listeners);
        t[m].texts.resize(std::size_t(c.textCount));
        for (int i = 0; i < c.textCount; ++i) {
            const YrpTextDef& d = c.texts[i];
            TextRow& r = t[m].texts[std::size_t(i)];
            r.name = d.name;
            r.flags = d.flags;
            r.def[0] = d.def;
            r.def[1] = d.inchDef;
            r.saved[0].reset();
            r.saved[1].reset();
            r.listeners = nullptr;
            if (storesValues(m)) {
                if (!r.value)
                    r.value.reset(new char[YRP_TEXT_SIZE]);
                copyText(r.value.get(), YRP_TEXT_SIZE, d.initial);
            }
        }
    }
    gHookGuard = 1;
}

} // namespace

Tables* modules()
{
    // Built on first use and kept for the life of the program.
    static Tables* tables = [] {
        auto* t = new Tables[6];
        fillInto(t);
        return t;
    }();
    return tables;
}

void fillTables()
{
    fillInto(modules());
    for (int m = 1; m <= 5; ++m)
        if (const YrpModuleBinding* b = yrp_module_binding(m); b && b->reset)
            b->reset();
}

int unitSlot(int module)
{
    return (module == 3 || module == 5) && yr_unit_type() == 1 ? 1 : 0;
}

NumRow<int>* intRow(yrParameterCode code)
{
    Tables& t = modules()[moduleOf(code)];
    const int i = indexOf(code);
    return typeOf(code) == 1 && i < int(t.ints.size()) ? &t.ints[std::size_t(i)] : nullptr;
}

NumRow<double>* realRow(yrParameterCode code)
{
    Tables& t = modules()[moduleOf(code)];
    const int i = indexOf(code);
    return typeOf(code) == 2 && i < int(t.reals.size()) ? &t.reals[std::size_t(i)] : nullptr;
}

TextRow* textRow(yrParameterCode code)
{
    Tables& t = modules()[moduleOf(code)];
    const int i = indexOf(code);
    return typeOf(code) == 3 && i < int(t.texts.size()) ? &t.texts[std::size_t(i)] : nullptr;
}

std::uint32_t* flagsOf(yrParameterCode code)
{
    return visitRow(code, [](auto& r) { return &r.flags; }, static_cast<std::uint32_t*>(nullptr));
}

YrpListener** listenersOf(yrParameterCode code)
{
    return visitRow(code, [](auto& r) { return &r.listeners; }, static_cast<YrpListener**>(nullptr));
}

const char* nameOf(yrParameterCode code)
{
    return visitRow(code, [](auto& r) { return r.name; }, static_cast<const char*>(nullptr));
}

int checkSetText(std::uint32_t flags, const char* text)
{
    if (!(flags & YRP_SETTABLE))
        return YRP_ERR_NOT_SETTABLE;
    if ((flags & YRP_NO_ZERO) && text[0] == '\0')
        return YRP_ERR_OUT_OF_RANGE;
    return 0;
}

void storeCheckedText(TextRow& r, const char* text)
{
    r.flags |= YRP_MODIFIED;
    const std::size_t n = std::min<std::size_t>(std::strlen(text), YRP_TEXT_SIZE - 1);
    std::memmove(r.value.get(), text, n); // text may point into the value itself
    r.value[n] = '\0';
    yrp_notify_pending = r.listeners != nullptr;
}

void copyName(char* buffer, unsigned length, const char* prefix, const char* text)
{
    if (length == 0 || !buffer)
        return;
    if (length > unsigned(YRP_TEXT_SIZE))
        length = YRP_TEXT_SIZE;
    std::size_t room = length - 1;
    const std::size_t np = std::min(std::strlen(prefix), room);
    std::memcpy(buffer, prefix, np);
    room -= np;
    const std::size_t nt = std::min(std::strlen(text), room);
    std::memmove(buffer + np, text, nt);
    buffer[np + nt] = '\0';
}

void copyText(char* buffer, unsigned length, const char* text)
{
    copyName(buffer, length, "", text);
}

} // namespace yrp

using namespace yrp;

namespace {

int fail(int error, yrParameterCode code)
{
    yrp_last_error = {error, code};
    return error;
}

// The module row of a code, or null for module 0; error for modules 6 and 7
// and codes with bits above the module field.
int moduleRowOf(yrParameterCode code, const YrpModuleRow*& row)
{
    row = nullptr;
    if (code & ~0x1ffff)
        return YRP_ERR_NO_PARAMETER;
    const int m = moduleOf(code);
    if (m > 5)
        return YRP_ERR_NO_PARAMETER;
    if (m > 0)
        row = &yrp_module_rows[m];
    return 0;
}

void callGuarded(YrpHook hook, yrParameterCode code)
{
    if (hook && gHookGuard) {
        gHookGuard = 0;
        hook(code);
        gHookGuard = 1;
    }
}

// Steps after a value was stored: change hook, post-set hook, document mark,
// remembered value.
int finishSet(yrParameterCode code, std::uint32_t flags)
{
    if (yrp_notify_pending && yrp_change_hook) {
        if (yrp_value_exact == 0) {
            const int previous = yrp_set_skip_unchanged(0);
            yrp_change_hook(code);
            yrp_set_skip_unchanged(previous);
        } else {
            yrp_change_hook(code);
        }
    }
    callGuarded(yrp_post_set_hook, code);
    if (flags & YRP_DOCUMENT) {
        if (void* area = yrw_area_inquire())
            if (std::uint32_t* word = yrwAreaModificationWord(area))
                *word |= 1u;
    }
    if (flags & YRP_REMEMBER)
        yrp_set_spec(OPT_VSAV, code, 0, nullptr);
    return 0;
}

// Steps 1 to 4 of a set, shared by the three types: the type check, the
// exactness flag, the pre-set hook and, for module codes, the module setter.
// Answers -1 when a global row must be set by the caller.
template <class Set>
int beginSet(yrParameterCode code, int type, Set moduleSet)
{
    if (code < 0 || typeOf(code) != type)
        return fail(YRP_ERR_WRONG_TYPE, code);
    yrp_value_exact = 1;
    callGuarded(yrp_pre_set_hook, code);
    const YrpModuleRow* row = nullptr;
    if (int e = moduleRowOf(code, row))
        return fail(e, code);
    if (!row)
        return -1;
    yrp_notify_pending = 0;
    const int e = moduleSet(*row);
    if (e)
        return fail(e, code);
    int flags = 0;
    row->getAttr(OPT_FLGS, code, 0, &flags, nullptr);
    return finishSet(code, std::uint32_t(flags));
}

// Reads a global or module number into out (0 on failure); no record.
template <class V>
int readNumber(yrParameterCode code, V* out)
{
    constexpr bool isInt = std::is_same_v<V, int>;
    *out = V(0);
    if (code < 0 || typeOf(code) != (isInt ? 1 : 2))
        return YRP_ERR_WRONG_TYPE;
    const YrpModuleRow* row = nullptr;
    if (int e = moduleRowOf(code, row))
        return e;
    if (row) {
        int e = 0;
        if constexpr (isInt)
            e = row->getInt(code, out);
        else
            e = row->getReal(code, out);
        if (e)
            *out = V(0);
        return e;
    }
    if (isInt && code == EP_UM_TYPE) {
        *out = V(yr_unit_type());
        return 0;
    }
    const NumRow<V>* r = numRow<V>(code);
    if (!r)
        return YRP_ERR_NO_PARAMETER;
    *out = r->value;
    return 0;
}

int readInt(yrParameterCode code, int* out)
{
    return readNumber(code, out);
}

int readReal(yrParameterCode code, double* out)
{
    return readNumber(code, out);
}

} // namespace

int yrp_set_skip_unchanged(int setting)
{
    const int previous = gSkipUnchanged;
    gSkipUnchanged = setting;
    return previous;
}

int yrp_get_skip_unchanged()
{
    return gSkipUnchanged;
}

int yrp_giv(yrParameterCode code)
{
    // The hot path: a global integer row.
    if (code >= 0x1000 && code < 0x1000 + YRP_INT_ROWS && code != EP_UM_TYPE)
        return modules()[0].ints[std::size_t(code - 0x1000)].value;
    int v = 0;
    readInt(code, &v);
    return v;
}

int yrp_get_giv(yrParameterCode code, int* out)
{
    if (!out)
        return fail(YRP_ERR_NO_POINTER, code);
    if (int e = readInt(code, out))
        return fail(e, code);
    return 0;
}

int yrp_set_giv(yrParameterCode code, int value)
{
    const int begun = beginSet(code, 1, [&](const YrpModuleRow& row) { return row.setInt(code, value); });
    if (begun != -1)
        return begun;
    NumRow<int>* r = intRow(code);
    if (!r)
        return fail(YRP_ERR_NO_PARAMETER, code);
    if (!(r->flags & YRP_SETTABLE))
        return fail(YRP_ERR_NOT_SETTABLE, code);
    if (code == EP_HT_SH_MOD && cpIsPlayingBeforeVersion(19))
        value = value == 0 ? 3 : value == 1 ? 15 : value == 3 ? 31 : value;
    if (int e = rangePolicy(r->flags, r->min, r->max, value))
        return fail(e, code);
    storeChecked(*r, value);
    return finishSet(code, r->flags);
}

double yrp_gdv(yrParameterCode code)
{
    double v = 0.0;
    readReal(code, &v);
    return v;
}

int yrp_get_gdv(yrParameterCode code, double* out)
{
    if (!out)
        return fail(YRP_ERR_NO_POINTER, code);
    if (int e = readReal(code, out))
        return fail(e, code);
    return 0;
}

int yrp_set_gdv(yrParameterCode code, double value)
{
    const int begun = beginSet(code, 2, [&](const YrpModuleRow& row) { return row.setReal(code, value); });
    if (begun != -1)
        return begun;
    NumRow<double>* r = realRow(code);
    if (!r)
        return fail(YRP_ERR_NO_PARAMETER, code);
    if (!(r->flags & YRP_SETTABLE))
        return fail(YRP_ERR_NOT_SETTABLE, code);
    if (std::isnan(value))
        return fail(YRP_ERR_OUT_OF_RANGE, code); // a NaN compares with no bound
    if (int e = rangePolicy(r->flags, r->min, r->max, value))
        return fail(e, code);
    if (code == EP_ALFA)
        value = std::fmod(value, 360.0);
    storeChecked(*r, value);
    return finishSet(code, r->flags);
}

int yrp_get_gcv(yrParameterCode code, unsigned length, char* buffer)
{
    if (!buffer)
        return fail(YRP_ERR_NO_POINTER, code);
    if (length > unsigned(YRP_TEXT_SIZE))
        length = YRP_TEXT_SIZE;
    if (length > 0)
        buffer[0] = '\0';
    if (code < 0 || typeOf(code) != 3)
        return fail(YRP_ERR_WRONG_TYPE, code);
    const YrpModuleRow* row = nullptr;
    if (int e = moduleRowOf(code, row))
        return fail(e, code);
    if (row) {
        const int e = row->getText(code, length, buffer);
        if (e) {
            if (length > 0)
                buffer[0] = '\0';
            return fail(e, code);
        }
        return 0;
    }
    const TextRow* r = textRow(code);
    if (!r)
        return fail(YRP_ERR_NO_PARAMETER, code);
    copyText(buffer, length, r->value.get());
    return 0;
}

int yrp_set_gcv(yrParameterCode code, const char* text)
{
    if (code < 0 || typeOf(code) != 3)
        return fail(YRP_ERR_WRONG_TYPE, code);
    if (!text) {
        // Checked before anything runs: no module or hook gets a null text.
        return fail(YRP_ERR_NO_POINTER, code);
    }
    const int begun = beginSet(code, 3, [&](const YrpModuleRow& row) { return row.setText(code, text); });
    if (begun != -1)
        return begun;
    TextRow* r = textRow(code);
    if (!r)
        return fail(YRP_ERR_NO_PARAMETER, code);
    if (int e = checkSetText(r->flags, text))
        return fail(e, code);
    storeCheckedText(*r, text);
    return finishSet(code, r->flags);
}

namespace {

template <class V, class Read>
int readAll(int count, const int* codes, V* values, Read read)
{
    if (count > 0 && (!codes || !values))
        return fail(YRP_ERR_NO_POINTER, 0);
    for (int i = 0; i < count; ++i)
        if (int e = read(codes[i], &values[i]))
            return fail(e, codes[i]);
    return 0;
}

template <class V, class Set>
int setAll(int count, const int* codes, const V* values, Set set)
{
    if (count > 0 && (!codes || !values))
        return fail(YRP_ERR_NO_POINTER, 0);
    for (int i = 0; i < count; ++i)
        if (int e = set(codes[i], values[i]))
            return e;
    return 0;
}

} // namespace

int yrp_get_givs(int count, const int* codes, int* values)
{
    return readAll(count, codes, values, readInt);
}

int yrp_set_givs(int count, const int* codes, const int* values)
{
    return setAll(count, codes, values, yrp_set_giv);
}

int yrp_get_gdvs(int count, const int* codes, double* values)
{
    return readAll(count, codes, values, readReal);
}

int yrp_set_gdvs(int count, const int* codes, const double* values)
{
    return setAll(count, codes, values, yrp_set_gdv);
}

// ---- saved-or-default readers --------------------------------------------------------

namespace {

const void* savedOrDefault(const char* caller, yrParameterCode code)
{
    void* p = nullptr;
    const int e = yrp_get_spec(OPT_VSAV, code, 0, nullptr, &p);
    if (e || !p) {
        std::printf(" Error %d in \"%s\", parameter %d\n", e ? e : YRP_ERR_NO_POINTER, caller, code);
        return nullptr;
    }
    return p;
}

bool clashesReported()
{
    return (yrp_giv(EP_GENOPT) & 0x2000) != 0;
}

const char* printableName(yrParameterCode code)
{
    const char* n = nameOf(code);
    return n ? n : "";
}

} // namespace

namespace {

// The saved-or-default value of a code of type, or nullptr after printing
// the error line of caller.
const void* defaultOf(int type, const char* caller, yrParameterCode code)
{
    if (code < 0 || typeOf(code) != type) {
        std::printf(" Error %d in \"%s\", parameter %d\n", YRP_ERR_WRONG_TYPE, caller, code);
        return nullptr;
    }
    return savedOrDefault(caller, code);
}

} // namespace

int yrp_def_giv(yrParameterCode code)
{
    const void* p = defaultOf(1, "yrp_def_giv", code);
    return p ? *static_cast<const int*>(p) : 0;
}

double yrp_def_gdv(yrParameterCode code)
{
    const void* p = defaultOf(2, "yrp_def_gdv", code);
    return p ? *static_cast<const double*>(p) : 0.0;
}

const char* yrp_def_gcv(yrParameterCode code)
{
    const void* p = defaultOf(3, "yrp_def_gcv", code);
    return p ? static_cast<const char*>(p) : "";
}

int yrp_def_giv_check(yrParameterCode code, int expected)
{
    const int v = yrp_def_giv(code);
    if (v != expected && clashesReported())
        std::printf("yrp_def_giv - valori iniziali diversi parametro %s: %d %d\n", printableName(code), v,
                    expected);
    return expected;
}

double yrp_def_gdv_check(yrParameterCode code, double expected)
{
    const double v = yrp_def_gdv(code);
    if (v != expected && clashesReported())
        std::printf("yrp_def_gdv - valori iniziali diversi parametro %s: %g %g\n", printableName(code), v,
                    expected);
    return expected;
}

const char* yrp_def_gcv_check(yrParameterCode code, const char* expected)
{
    const char* v = yrp_def_gcv(code);
    const char* e = expected ? expected : "";
    if (std::strcmp(v, e) != 0 && clashesReported())
        std::printf("yrp_def_gcv - valori iniziali diversi parametro %s: %s | %s\n", printableName(code), v, e);
    return expected;
}

// ---- directory -------------------------------------------------------------------------

namespace {

bool namedRow(const char* name)
{
    return !(name[0] >= 'a' && name[0] <= 'z');
}

void* defaultAddress(int module, NumRow<int>& r)
{
    return module == 3 || module == 5 ? nullptr : static_cast<void*>(&r.def[0]);
}

void* defaultAddress(int module, NumRow<double>& r)
{
    return module == 3 || module == 5 ? nullptr : static_cast<void*>(&r.def[0]);
}

void* defaultAddress(int module, TextRow& r)
{
    return module == 3 || module == 5 ? nullptr : static_cast<void*>(&r.def[0]);
}

template <class Row>
void addEntries(std::vector<Row>& rows, int module, int type, YrpDirEntry* entries, int& count)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        if (!namedRow(r.name) || count >= YRP_ALL_ROWS)
            continue;
        const bool keeps = module != 3 && module != 5;
        entries[count++] = YrpDirEntry{r.name,
                                       codeOf(module, type, int(i)),
                                       &r.flags,
                                       0,
                                       &r.listeners,
                                       defaultAddress(module, r),
                                       keeps ? static_cast<void*>(&r.saved[0]) : nullptr};
    }
}

} // namespace

void yrp_dir_build()
{
    if (yrp_directory.count > 0)
        return;
    if (!yrp_directory.entries)
        yrp_directory.entries = new YrpDirEntry[YRP_ALL_ROWS];
    int count = 0;
    Tables* t = modules();
    for (int m = 0; m < 6; ++m) {
        addEntries(t[m].ints, m, 1, yrp_directory.entries, count);
        addEntries(t[m].reals, m, 2, yrp_directory.entries, count);
        addEntries(t[m].texts, m, 3, yrp_directory.entries, count);
    }
    std::sort(yrp_directory.entries, yrp_directory.entries + count,
              [](const YrpDirEntry& a, const YrpDirEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    yrp_directory.count = count;
}

yrParameterCode yrp_code_by_name(const char* name, int* index)
{
    if (index)
        *index = -1;
    if (!name || std::strncmp(name, "EP_", 3) != 0)
        return 0;
    yrp_dir_build();
    const char* key = name + 3;
    const YrpDirEntry* begin = yrp_directory.entries;
    const YrpDirEntry* end = begin + yrp_directory.count;
    const YrpDirEntry* it =
        std::lower_bound(begin, end, key, [](const YrpDirEntry& e, const char* k) { return std::strcmp(e.name, k) < 0; });
    if (it == end || std::strcmp(it->name, key) != 0)
        return 0;
    if (index)
        *index = int(it - begin);
    return it->code;
}

const char* yrp_name(yrParameterCode code)
{
    thread_local std::string full;
    const char* row = nameOf(code);
    if (!row || !namedRow(row))
        return nullptr;
    full = std::string("EP_") + row;
    return full.c_str();
}

void yrp_reset_store()
{
    fillTables();
    // The directory holds addresses into the rows, which stay in place.
    yrp_last_error = {0, 0};
    yrp_notify_pending = 0;
    yrp_value_exact = 1;
    gSkipUnchanged = 1;
}
