// Seams of the display layer, the scene library, the assembly layer, the
// topology cells and the history that the entity database and the entity
// parameters call. The display context keeps the open structure's display
// structure as the display layer will; the rest answer "none" or the
// failure their owners document.
#include "model/seams/assembly_neighbours.h"
#include "model/seams/display_neighbours.h"
#include "model/seams/history_neighbours.h"

#include "model/edb/edb.h"

#include <algorithm>
#include <cfloat>

// The display context (ydl_str_open, ydl_str_close, ydl_str_begin and the
// entity elements) is built by the display layer (ui/graphics).

namespace {
// The scene library's bit of a display flags word.
constexpr std::uint32_t kSkipFalseMirror = 0x00200000;
} // namespace

// ---- scene library --------------------------------------------------------------------

int eph_get_entity_skip_false_mirror(std::uint32_t flags)
{
    return (flags & kSkipFalseMirror) != 0;
}

void eph_set_entity_skip_false_mirror(std::uint32_t* flags, int on)
{
    if (on)
        *flags |= kSkipFalseMirror;
    else
        *flags &= ~kSkipFalseMirror;
}

void eph_mat_bbox(const double m[16], const float in[6], float out[6])
{
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {in[corner & 1], in[2 + ((corner >> 1) & 1)], in[4 + ((corner >> 2) & 1)]};
        for (int r = 0; r < 3; ++r) {
            const double v = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
            lo[r] = std::min(lo[r], v);
            hi[r] = std::max(hi[r], v);
        }
    }
    for (int r = 0; r < 3; ++r) {
        out[2 * r] = static_cast<float>(lo[r]);
        out[2 * r + 1] = static_cast<float>(hi[r]);
    }
}

// ---- entity boxes and the document ---------------------------------------------------

int (*entGetBox3dHook)(int handle, int typeCode, float box[6]) = nullptr;

int entGetBox3d(int handle, int typeCode, float box[6])
{
    return entGetBox3dHook ? entGetBox3dHook(handle, typeCode, box) : EDB_ERR_EMPTY_BOX;
}

IYdlStruct* docTempDisplayElement()
{
    return nullptr;
}

void check(const int*)
{
}

// ---- assembly ---------------------------------------------------------------------------

bool isAssyTempEnt(const TempEnt* entity)
{
    return entity && entity->isKind(0);
}

int (*assyMakeTempEntHook)(const std::vector<int>& path, int* handle) = nullptr;

int assyMakeTempEnt(const std::vector<int>& path, int* handle)
{
    return assyMakeTempEntHook ? assyMakeTempEntHook(path, handle) : 1;
}

int (*assyTempEntPlacementHook)(const AssyTempEnt* entity, double matrix[16]) = nullptr;

int assyTempEntPlacement(const AssyTempEnt* entity, double matrix[16])
{
    return assyTempEntPlacementHook ? assyTempEntPlacementHook(entity, matrix) : 1;
}

// ---- topology cells and history -----------------------------------------------------------

int EclGetCurrentBody(int)
{
    return 0;
}

int EclGetRootCell(int, int*)
{
    return 1026;
}

int EclGetValue(int, int, int*)
{
    return 1026;
}

int HistGetValue(int, int, int*)
{
    return 1040;
}

int HistSetValue(int, int, int)
{
    return 1040;
}

int histItemGetEntity(int)
{
    return 0;
}

int sget_rel_hev(int)
{
    return 0;
}

int HistNameGet(int, char**, int*)
{
    return 1;
}

int HistNameRename(int, const char*)
{
    return 1;
}

int HistNameAdd(const char*, int, int*)
{
    return 1;
}
