#include "ui/services/script_bridge.h"

#include "baselib/baselib.h"
#include "scriptlib/scriptlib_args.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kOutOfMemory = 65547;

const char* const kReadError = "\a(UTFUN) -  Errore in lettura parametri \n";
const char* const kWriteError = "\a(UTFUN) -  Errore in scrittura parametri \n";
const char* const kTypeError = "\a(UTFUN) -  Tipo parametro errato \n";
const char* const kNotWritable = "\a(UTFUN) -  Parametro non scrivibile \n";
const char* const kRankError = "\a(UTFUN) -  Rango parametro errato \n";

// A result buffer with a built-in block that grows onto the heap.
template <class T, int N>
struct ResultBuffer {
    T builtin[N] = {};
    T* heap = nullptr;
    int capacity = N;
    int count = 0;

    T* data() { return heap ? heap : builtin; }

    bool reserve(int n)
    {
        if (n <= capacity)
            return true;
        const int wanted = std::max(n, capacity * 2);
        if (!heap) {
            T* block = static_cast<T*>(std::malloc(sizeof(T) * std::size_t(wanted)));
            if (!block)
                return false;
            std::memcpy(block, builtin, sizeof builtin);
            heap = block;
        } else {
            T* block = static_cast<T*>(std::realloc(heap, sizeof(T) * std::size_t(wanted)));
            if (!block)
                return false;
            heap = block;
        }
        capacity = wanted;
        return true;
    }

    void release()
    {
        std::free(heap);
        heap = nullptr;
        capacity = N;
        count = 0;
    }
};

enum class Kind { None, Int, Real, Text, Point };

struct Results {
    ResultBuffer<int, 256> ints;
    ResultBuffer<double, 256> reals;
    ResultBuffer<char*, 32> texts;
    ResultBuffer<std::array<double, 3>, 10> points;
    Kind kind = Kind::None;
    bool list = false;
    int dim1 = 1;
    int dim2 = 1;
    bool argumentsEnded = false;

    // Frees the result; the end of the argument reading is kept.
    void clearResult()
    {
        for (int i = 0; i < texts.count; ++i)
            std::free(texts.data()[i]);
        ints.release();
        reals.release();
        texts.release();
        points.release();
        kind = Kind::None;
        list = false;
        dim1 = dim2 = 1;
    }

    void release()
    {
        clearResult();
        argumentsEnded = false;
    }
};

Results results;
ScriptFunctionBody bodies[SCRIPT_FUNCTION_COUNT + 1] = {};

int typeBit(int type)
{
    if (type >= 0 && type <= 6)
        return 1 << type;
    return type == 9 ? 0x80 : 0;
}

template <class T, int N>
int fill(ResultBuffer<T, N>& buffer, const T* values, int count, Kind kind, bool list)
{
    results.clearResult();
    count = std::max(count, 0);
    if (!buffer.reserve(count))
        return kOutOfMemory;
    std::copy(values, values + count, buffer.data());
    buffer.count = count;
    results.kind = kind;
    results.list = list;
    results.dim2 = count;
    return 0;
}

int generalFailure(int)
{
    return 1;
}

// Hands the result back to the interpreter; false when any part fails.
bool handBack(int* hasResult)
{
    Results& r = results;
    if (r.kind == Kind::None)
        return true;
    *hasResult = 1;
    const int list = r.list ? 1 : 0;
    switch (r.kind) {
    case Kind::Int:
        if (!in_cputs(1, list, r.dim1, r.dim2))
            return false;
        for (int k = 0; k < r.ints.count; ++k)
            if (!in_cputj(k + 1, r.ints.data()[k]))
                return false;
        return true;
    case Kind::Real:
        if (!in_cputs(3, list, r.dim1, r.dim2))
            return false;
        for (int k = 0; k < r.reals.count; ++k)
            if (!in_cputd(k + 1, r.reals.data()[k]))
                return false;
        return true;
    case Kind::Text:
        if (!in_cputs(4, list + 1, r.dim1, r.dim2))
            return false;
        for (int k = 0; k < r.texts.count; ++k) {
            const char* t = r.texts.data()[k];
            if (t && !in_cputc(k + 1, t, int(std::strlen(t))))
                return false;
        }
        return true;
    case Kind::Point:
        if (!in_cputs(6, list, r.dim1, r.dim2))
            return false;
        for (int k = 0; k < r.points.count; ++k)
            if (!in_cputp3(k + 1, r.points.data()[k].data()))
                return false;
        return true;
    case Kind::None:
        break;
    }
    return true;
}

// The argument checks; 0 when the body may run, else the call's result.
int checkArguments(const ScriptFunction& f, int argCount, int* errorVariable, std::string& label)
{
    if (argCount < f.minArgs || argCount >= 10) {
        in_perr(12);
        return 1;
    }
    int trailing = 0;
    bool labelGiven = false;
    for (int i = 1; i <= argCount; ++i) {
        int type = -1, kind = 0, writable = 0, count = 0, dim1 = 0, dim2 = 0;
        if (in_qpar(i, &type, &kind, &writable, &count) != 0 || in_qdim(i, &dim1, &dim2) != 0 || type < 0 ||
            (type > 6 && type != 9)) {
            baselib::printf("%s", kReadError);
            return 1;
        }
        if (type == 4)
            count = dim1;
        if (i > f.maxArgs) {
            if (++trailing > 2) {
                in_perr(12);
                return 1;
            }
            if (type >= 0 && type <= 3) {
                if (*errorVariable || count > 1 || !writable) {
                    baselib::printf("%s", kNotWritable);
                    return 1;
                }
                *errorVariable = i;
            } else if (type == 4) {
                char text[40] = {};
                int length = 0;
                if (labelGiven || kind != 1 || dim1 > 32 || !in_gparc(i, 1, sizeof text, text, &length)) {
                    baselib::printf("%s", kReadError);
                    return 1;
                }
                if (std::strncmp(text, "ERR_", 4) == 0) {
                    label = text + 4;
                    labelGiven = true;
                }
            } else {
                baselib::printf("%s", kTypeError);
                return 1;
            }
            continue;
        }
        const int mask = f.masks[i - 1];
        if (mask == 0)
            continue;
        if (!(mask & typeBit(type))) {
            baselib::printf("%s", kTypeError);
            return 1;
        }
        if ((mask & ARG_WRITABLE) && !writable) {
            baselib::printf("%s", kNotWritable);
            return 1;
        }
        const bool single = dim1 <= 1 && (type == 4 || dim2 <= 1);
        if (((mask & ARG_SINGLE) && !single) || (type != 4 && dim1 > 1 && !(mask & ARG_ROWS))) {
            baselib::printf("%s", kRankError);
            return 1;
        }
    }
    return 0;
}

int runCall(int n, int argCount, int* hasResult, char* label, int labelLength)
{
    ScriptFunction& f = scriptFunctions[n];
    int errorVariable = 0;
    std::string errorLabel;
    if (const int refused = checkArguments(f, argCount, &errorVariable, errorLabel))
        return refused;
    ++f.calls;
    const ScriptFunctionBody body = bodies[n] ? bodies[n] : generalFailure;
    const int code = body(argCount);
    if (code == UTFUN_READ_ERROR || code == UTFUN_WRITE_ERROR) {
        baselib::printf("%s", code == UTFUN_READ_ERROR ? kReadError : kWriteError);
        return 1;
    }
    if (errorVariable && !in_pparj(errorVariable, 1, code)) {
        baselib::printf("%s", kWriteError);
        return 1;
    }
    if (!results.argumentsEnded)
        in_fpar();
    if (!handBack(hasResult)) {
        baselib::printf("%s", kWriteError);
        return 1;
    }
    if (code == 0)
        return 0;
    if (errorLabel.empty()) {
        if (errorVariable)
            return 0;
        baselib::printf("\a(UTFUN) - Errore %i in funzione applicativa\n", code);
        return 1;
    }
    if (label && labelLength > 0) {
        std::memset(label, ' ', std::size_t(labelLength));
        std::memcpy(label, errorLabel.data(), std::min(errorLabel.size(), std::size_t(labelLength)));
    }
    return 2;
}

} // namespace

ScriptFunctionBody utfun_set_body(int n, ScriptFunctionBody body)
{
    if (n < 1 || n > SCRIPT_FUNCTION_COUNT)
        return nullptr;
    const ScriptFunctionBody old = bodies[n];
    bodies[n] = body;
    return old;
}

int utfun_(const short* number, const short* argCount, int* hasResult, char* label, const int* labelLength)
{
    int ignored = 0;
    int* has = hasResult ? hasResult : &ignored;
    *has = 0;
    const int n = number ? *number : 0;
    if (n < 1 || n > SCRIPT_FUNCTION_COUNT)
        return 1;
    const int result = runCall(n, argCount ? *argCount : 0, has, label, labelLength ? *labelLength : 0);
    results.release();
    return result;
}

int utfun_set_name(int n, const char* name)
{
    if (n < 1 || n > SCRIPT_FUNCTION_COUNT)
        return 1;
    std::free(scriptFunctions[n].name);
    scriptFunctions[n].name = name ? strdup(name) : nullptr;
    return 0;
}

int utfun_result_ints(const int* values, int count, bool list)
{
    return fill(results.ints, values, count, Kind::Int, list);
}

int utfun_result_reals(const double* values, int count, bool list)
{
    return fill(results.reals, values, count, Kind::Real, list);
}

int utfun_result_texts(const char* const* texts, int count, bool list)
{
    results.clearResult();
    count = std::max(count, 0);
    if (!results.texts.reserve(count))
        return kOutOfMemory;
    int longest = 0;
    for (int k = 0; k < count; ++k) {
        char* copy = nullptr;
        if (texts[k]) {
            copy = strdup(texts[k]);
            if (!copy) {
                results.clearResult();
                return kOutOfMemory;
            }
            longest = std::max(longest, int(std::strlen(copy)));
        }
        results.texts.data()[k] = copy;
        results.texts.count = k + 1;
    }
    results.kind = Kind::Text;
    results.list = list;
    results.dim1 = count;
    results.dim2 = longest;
    return 0;
}

int utfun_result_points(const double (*points)[3], int count, bool list)
{
    results.clearResult();
    count = std::max(count, 0);
    if (!results.points.reserve(count))
        return kOutOfMemory;
    for (int k = 0; k < count; ++k)
        results.points.data()[k] = {points[k][0], points[k][1], points[k][2]};
    results.points.count = count;
    results.kind = Kind::Point;
    results.list = list;
    results.dim2 = count;
    return 0;
}

void utfun_end_arguments()
{
    if (!results.argumentsEnded)
        in_fpar();
    results.argumentsEnded = true;
}

int utfun_int_capacity()
{
    return results.ints.capacity;
}
