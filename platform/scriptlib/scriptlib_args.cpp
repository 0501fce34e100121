#include "scriptlib/scriptlib_args.h"

#include <algorithm>
#include <cstring>

namespace {

struct Frame {
    std::vector<InArgument> args;
    InResult result;
    bool finished = false;
    std::vector<int> errors;
};

Frame frame;
int yields = 0;

InArgument* arg(int i)
{
    if (i < 1 || i > int(frame.args.size()))
        return nullptr;
    return &frame.args[std::size_t(i - 1)];
}

template <class T>
int getAt(const std::vector<T>& v, int k, T* out)
{
    if (!out || k < 1 || k > int(v.size()))
        return 0;
    *out = v[std::size_t(k - 1)];
    return 1;
}

template <class T>
int putAt(std::vector<T>& v, int k, const T& value)
{
    if (k < 1 || k > 1 << 20)
        return 0;
    if (k > int(v.size()))
        v.resize(std::size_t(k));
    v[std::size_t(k - 1)] = value;
    return 1;
}

InArgument* variable(int i, int type)
{
    InArgument* a = arg(i);
    return a && a->writable && a->type == type ? a : nullptr;
}

} // namespace

int InArgument::count() const
{
    switch (type) {
    case 4:
        return int(texts.size());
    case 6:
        return int(points.size());
    case 3:
        return int(reals.size());
    default:
        return int(ints.size());
    }
}

void in_frame_set(std::vector<InArgument> arguments)
{
    frame = Frame{};
    frame.args = std::move(arguments);
}

std::vector<InArgument>& in_frame_arguments()
{
    return frame.args;
}

const InResult& in_frame_result()
{
    return frame.result;
}

bool in_frame_finished()
{
    return frame.finished;
}

const std::vector<int>& in_frame_errors()
{
    return frame.errors;
}

int in_qpar(int i, int* type, int* kind, int* writable, int* count)
{
    const InArgument* a = arg(i);
    if (!a)
        return 1;
    if (type)
        *type = a->type;
    if (kind)
        *kind = a->kind;
    if (writable)
        *writable = a->writable ? 1 : 0;
    if (count)
        *count = a->count();
    return 0;
}

int in_qdim(int i, int* dim1, int* dim2)
{
    const InArgument* a = arg(i);
    if (!a)
        return 1;
    if (dim1)
        *dim1 = a->dim1;
    if (dim2)
        *dim2 = a->dim2;
    return 0;
}

int in_gparj(int i, int k, int* value)
{
    const InArgument* a = arg(i);
    if (!a)
        return 0;
    if (a->type == 3) {
        double d = 0;
        if (!getAt(a->reals, k, &d))
            return 0;
        *value = int(d);
        return 1;
    }
    return getAt(a->ints, k, value);
}

int in_gpard(int i, int k, double* value)
{
    const InArgument* a = arg(i);
    if (!a)
        return 0;
    if (a->type != 3) {
        int j = 0;
        if (!getAt(a->ints, k, &j))
            return 0;
        *value = j;
        return 1;
    }
    return getAt(a->reals, k, value);
}

int in_gparc(int i, int k, int size, char* buffer, int* length)
{
    const InArgument* a = arg(i);
    std::string text;
    if (!a || a->type != 4 || size < 1 || !buffer || !getAt(a->texts, k, &text))
        return 0;
    const std::size_t n = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    if (length)
        *length = int(n);
    return 1;
}

int in_gparp3(int i, int k, double* point)
{
    const InArgument* a = arg(i);
    std::array<double, 3> p{};
    if (!a || a->type != 6 || !point || !getAt(a->points, k, &p))
        return 0;
    std::memcpy(point, p.data(), sizeof p);
    return 1;
}

int in_pparj(int i, int k, int value)
{
    InArgument* a = arg(i);
    if (a && a->writable && a->type == 3)
        return putAt(a->reals, k, double(value));
    a = variable(i, 1);
    return a ? putAt(a->ints, k, value) : 0;
}

int in_ppard(int i, int k, double value)
{
    InArgument* a = arg(i);
    if (a && a->writable && a->type == 1)
        return putAt(a->ints, k, int(value));
    a = variable(i, 3);
    return a ? putAt(a->reals, k, value) : 0;
}

int in_pparc(int i, int k, const char* text, int length)
{
    InArgument* a = variable(i, 4);
    if (!a || !text || length < 0)
        return 0;
    return putAt(a->texts, k, std::string(text, std::size_t(length)));
}

int in_pparp3(int i, int k, const double* point)
{
    InArgument* a = variable(i, 6);
    if (!a || !point)
        return 0;
    return putAt(a->points, k, std::array<double, 3>{point[0], point[1], point[2]});
}

void in_fpar()
{
    frame.finished = true;
}

int in_cputs(int type, int list, int dim1, int dim2)
{
    if (type != 1 && type != 3 && type != 4 && type != 6)
        return 0;
    frame.result = InResult{};
    frame.result.announced = true;
    frame.result.type = type;
    frame.result.list = list;
    frame.result.dim1 = dim1;
    frame.result.dim2 = dim2;
    return 1;
}

int in_cputj(int k, int value)
{
    return frame.result.type == 1 ? putAt(frame.result.ints, k, value) : 0;
}

int in_cputd(int k, double value)
{
    return frame.result.type == 3 ? putAt(frame.result.reals, k, value) : 0;
}

int in_cputc(int k, const char* text, int length)
{
    if (frame.result.type != 4 || !text || length < 0)
        return 0;
    return putAt(frame.result.texts, k, std::string(text, std::size_t(length)));
}

int in_cputp3(int k, const double* point)
{
    if (frame.result.type != 6 || !point)
        return 0;
    return putAt(frame.result.points, k, std::array<double, 3>{point[0], point[1], point[2]});
}

void in_perr(int number)
{
    frame.errors.push_back(number);
}

void in_yield()
{
    ++yields;
}

int in_yield_count()
{
    return yields;
}
