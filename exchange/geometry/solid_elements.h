// Solid entities (type 151) and their element lists: the body-topology
// record, the 24-byte box at the start of a solid's attribute block, and
// the making of a solid from lists of face, edge and vertex entities.
#pragma once

#include <cstdint>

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

extern "C" __attribute__((visibility("default"))) int eco3_get_solid1(int solid, ...);
extern "C" __attribute__((visibility("default"))) int eco3_set_solid1(int solid, ...);

// A new solid entity from its elements; 0 or the entity database's error.
int yr_sol_create(int nf, const int* faces, int ne, const int* edges, int nv, const int* vertices, int redisplay,
                  int* handle, int* value);
int yr_sol_create_from_topo(const EclBodyTopology* record, int redisplay, int* handle);
