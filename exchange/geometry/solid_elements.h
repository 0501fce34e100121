// Solid entities (type 151) and their element lists: the body-topology
// record, the 24-byte box at the start of a solid's attribute block, the
// display structure that references a solid's faces, edges and vertices,
// and the making of a solid from lists of those elements.
#pragma once

#include <cstdint>
#include <vector>

// Lists of a body: vertex, edge and face entity handles in malloc arrays
// owned by whoever fills the record. Used in memory only, never stored.
struct EclBodyTopology {
    const char* name;
    void* builderData;
    std::int32_t builderWord;
    std::int32_t nVertices;
    int* vertices;
    std::int32_t nEdges;
    int* edges; // an entry may be 0 for an edge without geometry
    std::int32_t nFaces;
    int* faces;
    const char* name2;
    std::int16_t value;
};

// Resets a record (both names the empty text, no lists); 0.
int EclClearBodyTopology(EclBodyTopology* record);

// Requests of eco3_get_solid1 / eco3_set_solid1, a 0-terminated list.
inline constexpr int kSolidReqHeader = 1;
inline constexpr int kSolidReqLists = 2;
inline constexpr int kSolidReqBox = 4;
inline constexpr std::uint32_t kSolidElementMark = 0x80000000u;
inline constexpr int kSolidNoBody = 1026;

// Request 2 of the getter answers (int* nf, int** faces, int* ne, int**
// edges, int* nv, int** vertices): the elements the display structure
// references, else those of the body's cells; arrays come from malloc.
// Request 4 answers the stored box (computed and stored on first ask).
// -1 when the entity is not a readable solid; else 0 or the first error.
extern "C" __attribute__((visibility("default"))) int eco3_get_solid1(int solid, ...);
// Request 2 takes (nf, faces, ne, edges, nv, vertices) and rebuilds the
// display structure from them; request 4 takes a box to store. Errors of
// building, closing and storing are returned.
extern "C" __attribute__((visibility("default"))) int eco3_set_solid1(int solid, ...);

// A new solid entity from its elements; 0 or the entity database's error.
int yr_sol_create(int nf, const int* faces, int ne, const int* edges, int nv, const int* vertices, int redisplay,
                  int* handle, int* value);
// yr_sol_create, then the new solid's display is posted.
int yr_sol_create_disp(int nf, const int* faces, int ne, const int* edges, int nv, const int* vertices,
                       int redisplay, int* handle);
int yr_sol_create_from_topo(const EclBodyTopology* record, int redisplay, int* handle);
// Rebuilds an existing solid's display structure from a record.
int yr_sol_update_topo(int solid, const EclBodyTopology* record, int redisplay);
// The union of the boxes of the entities the solid's display structure
// references, or the box of its body cell when it has no structure.
int yr_sol_compute_box(int solid, float box[6]);
// The geometry entities of the body's cells in three new malloc arrays;
// 0, 1026 no body cell, -1 out of memory, or the topology error.
int yr_sol_get_cell_geoms(int solid, int* nf, int** faces, int* ne, int** edges, int* nv, int** vertices);
// Appends the surface entity of every face; 0, 1026 or the topology error.
int yr_get_solid_srf(int solid, std::vector<int>& surfaces);
// 0 when the solid's body comes from the history item, else 1.
int yr_sol_is_from_item(int mode, int solid, int item);
