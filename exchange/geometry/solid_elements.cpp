#include "exchange/geometry/solid_elements.h"

#include "exchange/geometry/entity_add.h"
#include "exchange/seams/topology_store.h"
#include "history/seams/history_core.h"
#include "model/edb/edb.h"
#include "model/seams/undo_neighbours.h"
#include "topology/seams/entity_cells.h"
#include "ui/graphics/display_elements.h"
#include "ui/graphics/ydl_builders.h"
#include "ui/graphics/ydl_cursor.h"
#include "ui/seams/entity_handle_neighbours.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSolidType = 151;
constexpr int kCellEntity = 8;
constexpr int kCellInteger = 11;
constexpr int kCellTag = 17;
constexpr int kCellTagList = 25;
constexpr int kHistComponentOf = 6;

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
    void mergeEntity(int entity)
    {
        float b[6];
        if (edb_str_inq_bbox(entity, b) == 0)
            merge(b);
    }
};

// Merges an element's box and gives it the element mark.
void takeElement(Box& box, int entity)
{
    if (entity == 0)
        return;
    box.mergeEntity(entity);
    short mask = 0;
    int value = 0;
    if (edb_str_inq_value_mask(entity, &mask, &value) == 0)
        edb_str_set_value(entity, std::uint32_t(value) | kSolidElementMark);
}

bool isSolid(int entity)
{
    short mask = 0;
    return entity > 0 && edb_str_inq_mask(entity, &mask) == 0 && mask > 0 && ent_type_of(entity) == kSolidType;
}

// A list of handles in a malloc array that starts with room for 8 and grows
// by 8.
struct HandleList {
    int* items = nullptr;
    int count = 0;
    int capacity = 0;
    bool push(int h)
    {
        if (count == capacity) {
            void* grown = std::realloc(items, sizeof(int) * std::size_t(capacity + 8));
            if (!grown)
                return false;
            items = static_cast<int*>(grown);
            capacity += 8;
        }
        items[count++] = h;
        return true;
    }
    void release()
    {
        std::free(items);
        *this = HandleList{};
    }
};

// Walks the entity references of the solid's display structure from its
// first element. 260 when the solid has no structure, 261 when it has no
// element (nothing visited), else 0 or the error that ended the walk early.
template <class F>
int walkReferences(int solid, F visit)
{
    if (const int rc = edb_str_open(solid))
        return rc;
    int rc = ydl_element_set_index(1);
    if (rc == 0) {
        for (int index = 1; ydl_element_set_index(index) == 0; ++index) {
            int h = 0;
            const int read = ydl_get_d_instance(&h);
            if (read == YDL_ERR_TYPE)
                continue;
            if (read != 0 || !visit(h))
                break;
        }
    } else {
        rc = YDL_ERR_INDEX;
    }
    edb_str_close();
    return rc;
}

// The body cell of a solid; 1026 when it has none.
int bodyCellOf(int solid, int* cell)
{
    *cell = sget_rel_cell(solid);
    return *cell > 0 ? 0 : kSolidNoBody;
}

// Lists from the display structure; false (nothing written) when there is
// no structure or it is empty, then *result stays 0.
bool listsFromDisplay(int solid, HandleList lists[3], int* result)
{
    bool outOfMemory = false;
    const int rc = walkReferences(solid, [&](int h) {
        const int type = ent_type_of(h);
        HandleList* to = type == kEntPoint ? &lists[2]
            : type == kEntCurve ? &lists[1]
            : (type == kEntSurface || type == kEntTrimmedSurface) ? &lists[0]
            : nullptr;
        if (to && !to->push(h))
            outOfMemory = true;
        return !outOfMemory;
    });
    if (outOfMemory) {
        for (int k = 0; k < 3; ++k)
            lists[k].release();
        *result = -1;
        return true;
    }
    if (rc == EDB_ERR_NO_DISPLAY || rc == YDL_ERR_INDEX)
        return false;
    *result = rc;
    return true;
}

// The faces, edges and vertices below the solid's body cell; 1026 when it
// has none, or the store's error.
int lowerCellsOf(int solid, std::vector<int> cells[3])
{
    int body = 0;
    if (const int rc = bodyCellOf(solid, &body))
        return rc;
    return EclGetLowerCells(body, 11, &cells[2], &cells[1], &cells[0]);
}

// Lists from the body's cells: vertices and edges by ascending cell id,
// faces in the store's order; a cell without entity adds nothing.
int listsFromTopology(int solid, HandleList lists[3])
{
    std::vector<int> cells[3]; // faces, edges, vertices
    if (const int rc = lowerCellsOf(solid, cells))
        return rc;
    std::sort(cells[1].begin(), cells[1].end());
    std::sort(cells[2].begin(), cells[2].end());
    for (int k = 0; k < 3; ++k) {
        if (cells[k].empty())
            continue;
        lists[k].items = static_cast<int*>(std::malloc(sizeof(int) * cells[k].size()));
        if (!lists[k].items)
            return -1;
        lists[k].capacity = int(cells[k].size());
        for (int c : cells[k]) {
            int entity = 0;
            if (EclGetValues(c, kCellEntity, &entity, 0) == 0 && entity != 0)
                lists[k].items[lists[k].count++] = entity;
        }
    }
    return 0;
}

// Rebuilds the solid's display structure from its elements and stores the
// box of what it references.
int rebuildDisplay(int solid, int nf, const int* faces, int ne, const int* edges, int nv, const int* vertices,
                   Box& box)
{
    int rc = edb_str_open(solid);
    if (rc == EDB_ERR_NO_DISPLAY) {
        rc = edb_str_select(solid);
        if (rc == 0)
            rc = ydl_str_begin();
    } else if (rc == 0) {
        rc = ydl_str_erase();
        if (rc != 0)
            edb_str_close();
    }
    if (rc != 0)
        return rc;
    box = Box{};
    const auto add = [&](int entity) {
        if (entity == 0 || rc != 0)
            return;
        rc = ydl_add_entity_ref(entity);
        takeElement(box, entity);
    };
    for (int i = 0; faces && i < nf; ++i)
        add(faces[i]);
    for (int i = 0; vertices && i < nv; ++i)
        add(vertices[i]);
    for (int i = 0; edges && i < ne; ++i)
        add(edges[i]);
    const int closed = edb_str_close();
    return rc ? rc : closed;
}

void redrawWith(int)
{
    yr_view_redraw_all();
}

// Removes the elements' own display postings: they are shown through the
// solid from now on.
void unlinkElements(const EclBodyTopology& record)
{
    const auto unlink = [](int n, const int* handles) {
        for (int i = 0; handles && i < n; ++i)
            if (handles[i])
                edb_str_unlink(handles[i]);
    };
    unlink(record.nFaces, record.faces);
    unlink(record.nEdges, record.edges);
    unlink(record.nVertices, record.vertices);
}

bool itemMatches(int tag, int item)
{
    if (tag == item)
        return true;
    int component = 0;
    return tag != 0 && HistGetValues(tag, kHistComponentOf, &component, 0) == 0 && component == item;
}

} // namespace

int EclClearBodyTopology(EclBodyTopology* record)
{
    if (!record)
        return 1;
    *record = EclBodyTopology{"", nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, "", 0};
    return 0;
}

int yr_sol_compute_box(int solid, float out[6])
{
    Box box;
    const int rc = walkReferences(solid, [&](int h) {
        box.mergeEntity(h);
        return true;
    });
    if (rc == EDB_ERR_NO_DISPLAY) {
        int body = 0;
        if (const int err = bodyCellOf(solid, &body))
            return err;
        // The body cell's box is its entities' box.
        HandleList lists[3];
        const int read = listsFromTopology(solid, lists);
        for (auto& list : lists) {
            for (int i = 0; read == 0 && i < list.count; ++i)
                box.mergeEntity(list.items[i]);
            list.release();
        }
        if (read != 0)
            return read;
    } else if (rc != 0 && rc != YDL_ERR_INDEX) {
        return rc;
    }
    std::memcpy(out, box.v, sizeof box.v);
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
            int* counts[3];
            int** arrays[3];
            for (int k = 0; k < 3; ++k) {
                counts[k] = va_arg(args, int*);
                arrays[k] = va_arg(args, int**);
                *counts[k] = 0;
            }
            HandleList lists[3];
            if (!listsFromDisplay(solid, lists, &result))
                result = listsFromTopology(solid, lists);
            if (result != 0) {
                for (auto& list : lists)
                    list.release();
                break;
            }
            for (int k = 0; k < 3; ++k) {
                *counts[k] = lists[k].count;
                if (lists[k].count > 0)
                    *arrays[k] = lists[k].items;
                else
                    lists[k].release();
            }
        } else if (code == kSolidReqBox) {
            float* box = va_arg(args, float*);
            result = edb_str_read_data(solid, 0, 24, box, nullptr, nullptr, nullptr);
            if (result == EDB_ERR_RANGE) {
                float computed[6];
                result = yr_sol_compute_box(solid, computed);
                if (result == 0)
                    result = eco3_set_solid1(solid, kSolidReqBox, computed, 0);
                if (result == 0)
                    std::memcpy(box, computed, sizeof computed);
            }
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
            result = rebuildDisplay(solid, nf, faces, ne, edges, nv, vertices, box);
            store = result == 0;
        } else if (code == kSolidReqBox) {
            std::memcpy(box.v, va_arg(args, const float*), sizeof box.v);
            store = true;
        }
    }
    va_end(args);
    if (result == 0 && store)
        result = edb_str_write_data(solid, 0, 24, box.v);
    return result;
}

int yr_sol_create(int nf, const int* faces, int ne, const int* edges, int nv, const int* vertices, int redisplay,
                  int* handle, int* value)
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
    int mask = 0, extra = 0;
    ecomskatr(&mask, &extra);
    if (const int rc = edb_str_define(kSolidType, std::uint32_t(mask))) {
        // Without a display layer the solid is still a solid.
        if (const int set = edb_str_set_value_mask(h, kSolidType, std::uint32_t(mask)))
            return set;
        (void)rc;
    } else {
        int added = 0;
        const auto add = [&](int n, const int* handles) {
            for (int i = 0; handles && i < n && added == 0; ++i)
                if (handles[i])
                    added = ydl_add_entity_ref(handles[i]);
        };
        add(f, faces);
        add(v, vertices);
        add(e, edges);
        const int closed = edb_str_close();
        if (added || closed)
            return added ? added : closed;
    }
    if (handle)
        *handle = h;
    if (value)
        *value = mask;
    if (redisplay)
        redrawWith(h);
    return 0;
}

int yr_sol_create_disp(int nf, const int* faces, int ne, const int* edges, int nv, const int* vertices,
                       int redisplay, int* handle)
{
    int h = 0, value = 0;
    if (const int rc = yr_sol_create(nf, faces, ne, edges, nv, vertices, 0, &h, &value))
        return rc;
    if (handle)
        *handle = h;
    if (const int rc = edb_str_post_display(h, 0))
        return rc;
    if (redisplay)
        redrawWith(h);
    return 0;
}

int yr_sol_create_from_topo(const EclBodyTopology* record, int redisplay, int* handle)
{
    if (!record)
        return 1;
    unlinkElements(*record);
    int h = 0, value = 0;
    if (const int rc = yr_sol_create(record->nFaces, record->faces, record->nEdges, record->edges,
                                     record->nVertices, record->vertices, 0, &h, &value))
        return rc;
    if (handle)
        *handle = h;
    if (const int rc = edb_str_post_display(h, 0))
        return rc;
    if (redisplay & 0xFF)
        redrawWith(h);
    return 0;
}

int yr_sol_update_topo(int solid, const EclBodyTopology* record, int redisplay)
{
    if (!record)
        return 1;
    if (redisplay)
        yr_view_erase_ents(1, &solid);
    unlinkElements(*record);
    if (const int rc = eco3_set_solid1(solid, kSolidReqLists, record->nFaces, record->faces, record->nEdges,
                                       record->edges, record->nVertices, record->vertices, 0))
        return rc;
    if (redisplay)
        redrawWith(solid);
    return 0;
}

int yr_sol_get_cell_geoms(int solid, int* nf, int** faces, int* ne, int** edges, int* nv, int** vertices)
{
    std::vector<int> cells[3]; // faces, edges, vertices
    if (const int rc = lowerCellsOf(solid, cells))
        return rc;
    int* const counts[3] = {nf, ne, nv};
    int** const arrays[3] = {faces, edges, vertices};
    for (int k = 0; k < 3; ++k) {
        *arrays[k] = static_cast<int*>(std::malloc(sizeof(int) * std::max<std::size_t>(1, cells[k].size())));
        if (!*arrays[k])
            return -1;
        *counts[k] = int(cells[k].size());
    }
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < cells[k].size(); ++i) {
            (*arrays[k])[i] = 0;
            if (const int rc = EclGetValues(cells[k][i], kCellEntity, &(*arrays[k])[i], 0))
                return rc;
        }
    return 0;
}

int yr_get_solid_srf(int solid, std::vector<int>& surfaces)
{
    int body = 0;
    if (const int rc = bodyCellOf(solid, &body))
        return rc;
    std::vector<int> faces;
    if (const int rc = EclGetLowerCells(body, 8, nullptr, nullptr, &faces))
        return rc;
    for (int face : faces) {
        int entity = 0;
        if (const int rc = EclGetValues(face, kCellEntity, &entity, 0))
            return rc;
        surfaces.push_back(entity);
    }
    return 0;
}

int yr_sol_is_from_item(int mode, int solid, int item)
{
    if (item == 0)
        return 0;
    int body = 0;
    if (bodyCellOf(solid, &body) != 0)
        return 1;
    if (mode == 0) {
        int owner = 0;
        return EclGetValues(body, kCellInteger, &owner, 0) == 0 && owner == item ? 0 : 1;
    }
    if (mode != 1)
        return 1;
    int listed = 0;
    if (EclGetValues(body, kCellTagList, &listed, 0) != 0)
        return 1;
    std::vector<int> cells;
    if (listed == 0)
        cells.push_back(body);
    else if (EclGetTagCells(body, cells) != 0)
        return 1;
    for (int cell : cells) {
        int tag = 0;
        if (EclGetValues(cell, kCellTag, &tag, 0) == 0 && itemMatches(tag, item))
            return 0;
    }
    return 1;
}
