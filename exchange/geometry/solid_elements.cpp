#include "exchange/geometry/solid_elements.h"

#include "exchange/geometry/entity_add.h"
#include "exchange/seams/topology_store.h"
#include "model/edb/edb.h"
#include "model/edb/ent_mark.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSolidType = 151;

struct Box {
    float v[6] = {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
    void merge(const float b[6])
    {
        for (int k = 0; k < 3; ++k) {
            if (b[2 * k] > b[2 * k + 1])
                continue; // an empty box adds nothing
            v[2 * k] = std::min(v[2 * k], b[2 * k]);
            v[2 * k + 1] = std::max(v[2 * k + 1], b[2 * k + 1]);
        }
    }
};

// Merges an element's box and gives it the element mark.
void takeElement(Box& box, int entity)
{
    if (entity == 0)
        return;
    float b[6];
    if (edb_str_inq_bbox(entity, b) == 0)
        box.merge(b);
    short mask = 0;
    int value = 0;
    if (edb_str_inq_value_mask(entity, &mask, &value) == 0)
        edb_str_set_value(entity, std::uint32_t(value) | kSolidElementMark);
}

bool isSolid(int entity)
{
    short mask = 0;
    return entity > 0 && edb_str_inq_mask(entity, &mask) == 0 && mask > 0 && ent_type_from_mask(mask) == kSolidType;
}

} // namespace

int EclClearBodyTopology(EclBodyTopology* record)
{
    if (!record)
        return 1;
    *record = EclBodyTopology{"", nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, "", 0};
    return 0;
}

int eco3_get_solid1(int solid, ...)
{
    if (!isSolid(solid))
        return -1;
    va_list args;
    va_start(args, solid);
    int result = 0;
    for (int code = va_arg(args, int); code != 0 && result == 0; code = va_arg(args, int)) {
        if (code == kSolidReqHeader) {
            *va_arg(args, std::int16_t*) = 0;
            *va_arg(args, std::int32_t*) = 0;
        } else if (code == kSolidReqLists) {
            int* nf = va_arg(args, int*);
            va_arg(args, int**);
            int* ne = va_arg(args, int*);
            va_arg(args, int**);
            int* nv = va_arg(args, int*);
            va_arg(args, int**);
            *nf = *ne = *nv = 0;
            // No display structure lists the elements: they come from the
            // body cell's lower cells.
            if (EclGetBodyTopology(solid) != 0)
                result = 1026;
        } else if (code == kSolidReqBox) {
            float* box = va_arg(args, float*);
            result = edb_str_read_data(solid, 0, 24, box, nullptr, nullptr, nullptr);
        }
    }
    va_end(args);
    return result;
}

int eco3_set_solid1(int solid, ...)
{
    if (!isSolid(solid))
        return -1;
    va_list args;
    va_start(args, solid);
    int result = 0;
    bool store = false;
    Box box;
    for (int code = va_arg(args, int); code != 0 && result == 0; code = va_arg(args, int)) {
        if (code == kSolidReqHeader) {
            va_arg(args, int);
            va_arg(args, int);
        } else if (code == kSolidReqLists) {
            const int nf = va_arg(args, int);
            const int* faces = va_arg(args, const int*);
            const int ne = va_arg(args, int);
            const int* edges = va_arg(args, const int*);
            const int nv = va_arg(args, int);
            const int* vertices = va_arg(args, const int*);
            box = Box{};
            for (int i = 0; faces && i < nf; ++i)
                takeElement(box, faces[i]);
            for (int i = 0; vertices && i < nv; ++i)
                takeElement(box, vertices[i]);
            for (int i = 0; edges && i < ne; ++i)
                takeElement(box, edges[i]);
            store = true;
        } else if (code == kSolidReqBox) {
            std::memcpy(box.v, va_arg(args, const float*), sizeof box.v);
            store = true;
        }
    }
    va_end(args);
    // A failed write of the box is the caller's to know.
    if (result == 0 && store)
        result = edb_str_write_data(solid, 0, 24, box.v);
    return result;
}

int yr_sol_create(int nf, const int* faces, int ne, const int* edges, int nv, const int* vertices, int, int* handle,
                  int* value)
{
    if (handle)
        *handle = 0;
    const int f = std::int16_t(nf), e = std::int16_t(ne), v = std::int16_t(nv);
    Box box;
    for (int i = 0; vertices && i < v; ++i)
        takeElement(box, vertices[i]);
    for (int i = 0; edges && i < e; ++i)
        takeElement(box, edges[i]);
    for (int i = 0; faces && i < f; ++i)
        takeElement(box, faces[i]);
    int h = 0, index = 0;
    if (const int rc = edb_str_create(box.v, 24, &h, &index))
        return rc;
    const std::uint32_t attributes = ent_new_attributes();
    if (const int rc = edb_str_set_value_mask(h, kSolidType, attributes))
        return rc;
    if (handle)
        *handle = h;
    if (value)
        *value = std::int32_t(attributes);
    return 0;
}

int yr_sol_create_from_topo(const EclBodyTopology* record, int redisplay, int* handle)
{
    if (!record)
        return 1;
    for (int i = 0; i < record->nFaces; ++i)
        edb_str_unlink(record->faces[i]);
    for (int i = 0; i < record->nEdges; ++i)
        if (record->edges[i])
            edb_str_unlink(record->edges[i]);
    for (int i = 0; i < record->nVertices; ++i)
        edb_str_unlink(record->vertices[i]);
    int value = 0;
    return yr_sol_create(record->nFaces, record->faces, record->nEdges, record->edges, record->nVertices,
                         record->vertices, redisplay, handle, &value);
}
