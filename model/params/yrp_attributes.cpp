// Parameter attributes by selector, callbacks and lookup by name, over the
// global tables and, through their handler rows, every module.
#include "model/params/yrp_modules.h"
#include "model/params/yrp_rows.h"
#include "model/params/yrp_store.h"
#include "model/seams/params_neighbours.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace yrp {

namespace {

// Open only while yrp_set_callback runs.
int gAttachGate = 0;

bool sameAsDefault(int v, int def)
{
    return v == def;
}

bool sameAsDefault(double v, double def)
{
    return std::fabs(v - def) <= 9.5367431640625e-7; // 2^-20
}

int readCurrent(yrParameterCode code, int& v)
{
    return yrp_get_giv(code, &v);
}

int readCurrent(yrParameterCode code, double& v)
{
    return yrp_get_gdv(code, &v);
}

// Lengths of modules 3 and 5 are kept in millimetres and shown in the
// document's unit.
double toUser(int module, double v)
{
    return module == 3 || module == 5 ? unitToUser(v) : v;
}

double fromUser(int module, double v)
{
    return module == 3 || module == 5 ? unitFromUser(v) : v;
}

int toUser(int, int v)
{
    return v;
}

int fromUser(int, int v)
{
    return v;
}

// Per-type pieces of the definition selectors.
template <class V>
int writeBound(const NumRow<V>& r, int selector, void* out2)
{
    *static_cast<V*>(out2) = selector == OPT_VMIN ? r.min : r.max;
    return 0;
}

int writeBound(const TextRow&, int, void*)
{
    return YRP_ERR_WRONG_TYPE; // texts have no bounds
}

template <class V>
void writeDefault(const NumRow<V>& r, int module, int slot, int, void* out2)
{
    *static_cast<V*>(out2) = toUser(module, r.def[slot]);
}

void writeDefault(const TextRow& r, int, int slot, int length, void* out2)
{
    copyText(static_cast<char*>(out2), length > 0 ? unsigned(length) : 0u, r.def[slot]);
}

template <class V>
const void* savedAddress(const NumRow<V>& r, int slot)
{
    return r.saved[slot] ? &*r.saved[slot] : &r.def[slot];
}

const void* savedAddress(const TextRow& r, int slot)
{
    return r.saved[slot] ? r.saved[slot]->c_str() : r.def[slot];
}

template <class V>
void* valueAddress(NumRow<V>& r)
{
    return &r.value;
}

void* valueAddress(TextRow& r)
{
    return r.value.get();
}

// The selectors that read a row's bounds, default, saved value or value.
template <class Row>
int getValueAttr(Row& r, int module, int selector, int length, void* out2)
{
    const int slot = unitSlot(module);
    switch (selector) {
    case OPT_VMIN:
    case OPT_VMAX:
        if (!out2)
            return std::is_same_v<Row, TextRow> ? YRP_ERR_WRONG_TYPE : YRP_ERR_NO_POINTER;
        return writeBound(r, selector, out2);
    case OPT_VDEF:
        if (!out2)
            return YRP_ERR_NO_POINTER;
        writeDefault(r, module, slot, length, out2);
        return 0;
    case OPT_VSAV:
        if (!out2)
            return YRP_ERR_NO_POINTER;
        *static_cast<const void**>(out2) = savedAddress(r, slot);
        return 0;
    case YRP_SEL_VALUE:
        if (!storesValues(module))
            return YRP_ERR_WRONG_TYPE;
        if (!out2)
            return YRP_ERR_NO_POINTER;
        *static_cast<void**>(out2) = valueAddress(r);
        return 0;
    }
    return YRP_ERR_NO_SELECTOR;
}

template <class V>
int setValueAttr(NumRow<V>& r, yrParameterCode code, int module, int selector, void* p)
{
    const int slot = unitSlot(module);
    switch (selector) {
    case OPT_VMIN:
    case OPT_VMAX:
    case OPT_VDEF:
        if (!(r.flags & YRP_REDEFINABLE))
            return YRP_ERR_NOT_SETTABLE;
        if (!p)
            return YRP_ERR_NO_POINTER;
        if (selector == OPT_VMIN)
            r.min = *static_cast<const V*>(p);
        else if (selector == OPT_VMAX)
            r.max = *static_cast<const V*>(p);
        else
            r.def[slot] = fromUser(module, *static_cast<const V*>(p));
        return 0;
    case OPT_VSAV: {
        V v{};
        if (p)
            v = *static_cast<const V*>(p);
        else if (storesValues(module))
            v = r.value;
        else if (int e = readCurrent(code, v))
            return e;
        if (sameAsDefault(v, r.def[slot]))
            r.saved[slot].reset();
        else
            r.saved[slot] = v;
        return 0;
    }
    }
    return YRP_ERR_NO_SELECTOR;
}

int setValueAttr(TextRow& r, yrParameterCode code, int module, int selector, void* p)
{
    const int slot = unitSlot(module);
    switch (selector) {
    case OPT_VMIN:
    case OPT_VMAX:
        if (!(r.flags & YRP_REDEFINABLE))
            return YRP_ERR_NOT_SETTABLE;
        return YRP_ERR_WRONG_TYPE;
    case OPT_VDEF:
        return YRP_ERR_NOT_SETTABLE;
    case OPT_VSAV: {
        std::string current;
        const char* v = static_cast<const char*>(p);
        if (!v) {
            if (storesValues(module)) {
                v = r.value.get();
            } else {
                current.resize(YRP_TEXT_SIZE);
                if (int e = yrp_get_gcv(code, YRP_TEXT_SIZE, current.data()))
                    return e;
                v = current.c_str();
            }
        }
        if (std::strcmp(v, r.def[slot]) == 0) {
            r.saved[slot].reset();
            return 0;
        }
        try {
            if (r.saved[slot])
                r.saved[slot]->assign(v); // reuses the buffer when long enough
            else
                r.saved[slot].emplace(v);
        } catch (const std::bad_alloc&) {
            return YRP_ERR_NO_MEMORY;
        }
        return 0;
    }
    }
    return YRP_ERR_NO_SELECTOR;
}

void attach(YrpListener*& head, void* p)
{
    for (YrpListener** link = &head; *link;) {
        if ((*link)->kind == 2) {
            YrpListener* gone = *link;
            *link = gone->next;
            delete gone;
        } else {
            link = &(*link)->next;
        }
    }
    if (p) {
        auto* n = new YrpListener{};
        n->next = head;
        n->kind = 2;
        n->callback = reinterpret_cast<YrpCallback>(p);
        head = n;
    }
}

template <class Row>
void clearRows(std::vector<Row>& rows)
{
    for (Row& r : rows)
        r.flags &= ~YRP_MODIFIED;
}

struct SelectorName {
    const char* name;
    int number;
};

const SelectorName kSelectors[12] = {
    {"OPT_NEXT", OPT_NEXT}, {"OPT_NAME", OPT_NAME}, {"OPT_TYPE", OPT_TYPE}, {"OPT_SSYS", OPT_SSYS},
    {"OPT_FLGS", OPT_FLGS}, {"OPT_VMIN", OPT_VMIN}, {"OPT_VMAX", OPT_VMAX}, {"OPT_VDEF", OPT_VDEF},
    {"OPT_QMOD", OPT_QMOD}, {"OPT_CMOD", OPT_CMOD}, {"OPT_XFLG", OPT_XFLG}, {"OPT_VSAV", OPT_VSAV},
};

// A valid code of modules 0 to 5 (any type and index).
bool inModules(yrParameterCode code)
{
    return code >= 0 && !(code & ~0x1ffff) && moduleOf(code) <= 5;
}

// The global enumeration (OPT_NEXT of the store).
int nextCode(yrParameterCode c, int length, int* out, void* out2)
{
    long long n = static_cast<long long>(c) + 1;
    if (n < 0x1000)
        n = 0x1000;
    if (n > 0x1ffff)
        return YRP_ERR_NO_FURTHER;
    if ((n >> 14) & 7)
        n = c;
    else if (n > 0x30d1)
        n = 0x4fff; // module 1 from its start
    else if (n > 0x222f && n < 0x3000)
        n = 0x3000;
    else if (n > 0x1865 && n < 0x2000)
        n = 0x2000;
    int m = int((n >> 14) & 7);
    if (m == 0) {
        if (!out)
            return YRP_ERR_NO_POINTER;
        *out = int(n);
        if (out2 && length > 3)
            copyName(static_cast<char*>(out2), unsigned(length), "EP_", nameOf(yrParameterCode(n)));
        return 0;
    }
    for (int module = m; module <= 5; ++module) {
        const yrParameterCode from = module == m ? yrParameterCode(n) : yrParameterCode((module << 14) | 0xfff);
        const int e = yrp_module_rows[module].getAttr(OPT_NEXT, from, length, out, out2);
        if (e != YRP_ERR_NO_FURTHER)
            return e;
    }
    return YRP_ERR_NO_FURTHER;
}

} // namespace

int rowGetAttr(int selector, yrParameterCode code, int length, int* out, void* out2)
{
    const int module = moduleOf(code);
    std::uint32_t* flags = flagsOf(code);
    if (!flags)
        return YRP_ERR_NO_PARAMETER;
    switch (selector) {
    case OPT_NAME:
        if (!out2)
            return YRP_ERR_NO_POINTER;
        if (length < 4)
            return YRP_ERR_BUFFER_SHORT;
        copyName(static_cast<char*>(out2), unsigned(length), "EP_", nameOf(code));
        return 0;
    case OPT_FLGS:
    case OPT_XFLG:
        if (!out)
            return YRP_ERR_NO_POINTER;
        *out = int(*flags);
        return 0;
    case OPT_QMOD:
        if (!out)
            return YRP_ERR_NO_POINTER;
        *out = (*flags & YRP_MODIFIED) ? 1 : 0;
        return 0;
    case YRP_SEL_LISTENERS:
        if (!out2)
            return YRP_ERR_NO_POINTER;
        *static_cast<YrpListener***>(out2) = listenersOf(code);
        return 0;
    }
    return visitRow(
        code, [&](auto& r) { return getValueAttr(r, module, selector, length, out2); }, YRP_ERR_NO_PARAMETER);
}

int rowSetAttr(int selector, yrParameterCode code, int value, void* pointer)
{
    const int module = moduleOf(code);
    std::uint32_t* flags = flagsOf(code);
    if (!flags)
        return YRP_ERR_NO_PARAMETER;
    switch (selector) {
    case OPT_FLGS:
        if (!(*flags & YRP_REDEFINABLE))
            return YRP_ERR_NOT_SETTABLE;
        *flags = std::uint32_t(value) | YRP_REDEFINABLE;
        return 0;
    case OPT_XFLG:
        *flags = std::uint32_t(value);
        return 0;
    case OPT_CMOD:
        *flags &= ~YRP_MODIFIED;
        return 0;
    case YRP_SEL_ATTACH:
        attach(*listenersOf(code), pointer);
        return 0;
    }
    return visitRow(
        code, [&](auto& r) { return setValueAttr(r, code, module, selector, pointer); }, YRP_ERR_NO_PARAMETER);
}

void clearModified(int module)
{
    Tables& t = modules()[module];
    clearRows(t.ints);
    clearRows(t.reals);
    clearRows(t.texts);
}

yrParameterCode moduleCodeByName(int module, const char* name)
{
    if (!name || std::strncmp(name, "EP_", 3) != 0)
        return 0;
    const char* key = name + 3;
    Tables& t = modules()[module];
    for (std::size_t i = 0; i < t.ints.size(); ++i)
        if (std::strcmp(t.ints[i].name, key) == 0)
            return codeOf(module, 1, int(i));
    for (std::size_t i = 0; i < t.reals.size(); ++i)
        if (std::strcmp(t.reals[i].name, key) == 0)
            return codeOf(module, 2, int(i));
    for (std::size_t i = 0; i < t.texts.size(); ++i)
        if (std::strcmp(t.texts[i].name, key) == 0)
            return codeOf(module, 3, int(i));
    return 0;
}

int moduleNext(yrParameterCode code, int length, int* out, void* out2)
{
    const int module = moduleOf(code);
    const Tables& t = modules()[module];
    int type = typeOf(code);
    int index = indexOf(code) + 1;
    if (type == 0) {
        type = 1;
        index = 0;
    } else if (indexOf(code) >= t.size(type)) {
        return YRP_ERR_NO_PARAMETER;
    }
    while (type <= 3 && index >= t.size(type)) {
        ++type;
        index = 0;
    }
    if (type > 3)
        return YRP_ERR_NO_FURTHER;
    if (!out)
        return YRP_ERR_NO_POINTER;
    const yrParameterCode next = codeOf(module, type, index);
    *out = next;
    if (out2 && length > 3)
        copyName(static_cast<char*>(out2), unsigned(length), "EP_", nameOf(next));
    return 0;
}

} // namespace yrp

using namespace yrp;

int yrp_get_spec(int selector, yrParameterCode code, int length, int* out, void* out2)
{
    switch (selector) {
    case YRP_SEL_LIST: {
        if (code < 0 || code > 11)
            return YRP_ERR_NO_FURTHER;
        const SelectorName& s = kSelectors[code];
        if (out)
            *out = s.number;
        if (out2 && length > 0) {
            if (std::size_t(length) > std::strlen(s.name) + 4)
                copyName(static_cast<char*>(out2), unsigned(length), "YRP_", s.name);
            else
                static_cast<char*>(out2)[0] = '\0';
        }
        return 0;
    }
    case OPT_NEXT:
        return nextCode(code, length, out, out2);
    case OPT_TYPE:
        if (out)
            *out = typeOf(code);
        return 0;
    case OPT_SSYS:
        if (out)
            *out = moduleOf(code);
        return 0;
    case OPT_NAME:
    case OPT_FLGS:
    case OPT_VMIN:
    case OPT_VMAX:
    case OPT_VDEF:
    case OPT_QMOD:
    case OPT_XFLG:
    case OPT_VSAV:
    case YRP_SEL_LISTENERS:
    case YRP_SEL_VALUE:
        if (!inModules(code))
            return YRP_ERR_NO_PARAMETER;
        if (const int m = moduleOf(code))
            return yrp_module_rows[m].getAttr(selector, code, length, out, out2);
        return rowGetAttr(selector, code, length, out, out2);
    }
    return YRP_ERR_NO_SELECTOR;
}

int yrp_set_spec(int selector, yrParameterCode code, int value, void* pointer)
{
    switch (selector) {
    case OPT_CMOD:
        if (code <= 0) {
            clearModified(0);
            for (int m = 1; m <= 5; ++m)
                if (yrp_module_rows[m].setAttr)
                    yrp_module_rows[m].setAttr(OPT_CMOD, code, value, pointer);
            return 0;
        }
        break;
    case YRP_SEL_ATTACH:
        if (!gAttachGate)
            return YRP_ERR_NO_SELECTOR;
        break;
    case OPT_FLGS:
    case OPT_VMIN:
    case OPT_VMAX:
    case OPT_VDEF:
    case OPT_XFLG:
    case OPT_VSAV:
        break;
    default:
        return YRP_ERR_NO_SELECTOR;
    }
    if (!inModules(code))
        return YRP_ERR_NO_PARAMETER;
    if (const int m = moduleOf(code))
        return yrp_module_rows[m].setAttr(selector, code, value, pointer);
    return rowSetAttr(selector, code, value, pointer);
}

int yrp_set_callback(yrParameterCode code, int enable, YrpCallback callback)
{
    gAttachGate = 1;
    const int e = yrp_set_spec(YRP_SEL_ATTACH, code, 0, enable ? reinterpret_cast<void*>(callback) : nullptr);
    gAttachGate = 0;
    return e;
}

int yrp_src_nam(const char* name)
{
    if (!name)
        return 0;
    // Selector names are matched first: they begin with 'Y', and every other
    // name must begin with 'E'.
    if (std::strncmp(name, "YRP_", 4) == 0) {
        for (const SelectorName& s : kSelectors)
            if (std::strcmp(name + 4, s.name) == 0)
                return s.number;
        return 0;
    }
    if (name[0] != 'E')
        return 0;
    if (std::strncmp(name, "EP_", 3) == 0)
        return yrp_code_by_name(name);
    return yrp_module_rows[4].codeByName(name);
}
