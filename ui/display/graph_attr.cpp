#include "ui/display/graph_attr.h"

#include "model/edb/edb.h"

#include "kernel/base/box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

EntGraphAttr& current()
{
    static EntGraphAttr r = {0, 0, 5, 5, {0, 0, 0, 0, 0}, 0, 0.0f, 0.0f, 0.0f};
    return r;
}

bool trimmedType(int handle)
{
    return edb_inq_type(handle) == 85;
}

} // namespace

void getCurrentGraphAttr(EntGraphAttr* record)
{
    *record = current();
    record->marker = 0;
}

void setCurrentGraphAttr(const EntGraphAttr* record)
{
    const std::int16_t marker = current().marker;
    current() = *record;
    current().marker = marker;
}

int entReadGraphAttr(int handle, EntGraphAttr* record)
{
    EntGraphAttr r = current();
    const int size = trimmedType(handle) ? int(sizeof r) : ENT_GRAPH_ATTR_UNTRIMMED;
    if (edb_str_read_data(handle, 0, size, &r, nullptr, nullptr, nullptr) != 0)
        return 1;
    if (size == ENT_GRAPH_ATTR_UNTRIMMED)
        r.toleranceWord = current().toleranceWord;
    *record = r;
    return 0;
}

int entWriteGraphAttr(int handle, const EntGraphAttr* record)
{
    EntGraphAttr r = *record;
    r.marker = -1;
    return edb_str_set_attrs(handle, &r, trimmedType(handle) ? int(sizeof r) : ENT_GRAPH_ATTR_UNTRIMMED);
}

int graphAttrEqual(const EntGraphAttr* a, const EntGraphAttr* b)
{
    EntGraphAttr x = *a, y = *b;
    x.marker = y.marker = 0;
    return std::memcmp(&x, &y, sizeof x) == 0 ? 1 : 0;
}

double boxRelTolerance(const Box3d& box, double value)
{
    const double m = std::max({std::fabs(box.x0()), std::fabs(box.y0()), std::fabs(box.z0()), std::fabs(box.x1()),
                               std::fabs(box.y1()), std::fabs(box.z1())});
    return value * (1.0 + m);
}
