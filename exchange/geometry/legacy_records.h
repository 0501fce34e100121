// The flat curve, surface, UV-curve and trim records of the older procedural
// layer, the functions that move curve records to and from entities of the
// current work area, and the packers of the stored attribute blocks.
#pragma once

#include "kernel/legacy/legacy_records.h"

#include <cstddef>
#include <cstdint>

// Curve record (2268 bytes).
struct yr_cv_rec40 {
    float points[100][4];     // x, y, z, weight (homogeneous when 4 values per point)
    float knots[106];         // without the first and the last knot
    std::int32_t degree;      // 2024
    std::int32_t n;           // 2028 number of control points
    std::int32_t dim;         // 2032 values per point, 3 or 4
    std::int32_t cont;        // 2036
    std::int32_t narc;        // 2040
    std::int32_t njoint;      // 2044 length of joints
    std::int32_t joints[50];  // 2048
    _arc_s arc;               // 2248
    std::int16_t kind;        // 2264: 2 straight line, 3 arc
    std::int16_t header;      // 2266: first two bytes of the entity's attribute block
};
static_assert(sizeof(yr_cv_rec40) == 2268);
static_assert(offsetof(yr_cv_rec40, degree) == 2024 && offsetof(yr_cv_rec40, joints) == 2048 &&
              offsetof(yr_cv_rec40, arc) == 2248 && offsetof(yr_cv_rec40, kind) == 2264 &&
              offsetof(yr_cv_rec40, header) == 2266);

// Surface record.
struct yr_srf_rec40 {
    std::int32_t degreeU, nU, degreeV, nV, dim; // 0, 4 (points per row), 8, 12 (rows), 16
    float knotsU[106];                          // 20
    float knotsV[106];                          // 444
    float net[100][100][4];                     // 868, [row][point]
    std::int32_t contU, narcU, njointU;         // 160868
    std::int32_t jointsU[50];                   // 160880
    std::int32_t contV, narcV, njointV;         // 161080
    std::int32_t jointsV[50];                   // 161092
    std::int16_t attributes[4];                 // 161292
    std::int16_t type;                          // 161300
};
static_assert(offsetof(yr_srf_rec40, net) == 868 && offsetof(yr_srf_rec40, contU) == 160868 &&
              offsetof(yr_srf_rec40, jointsU) == 160880 && offsetof(yr_srf_rec40, contV) == 161080 &&
              offsetof(yr_srf_rec40, jointsV) == 161092 && offsetof(yr_srf_rec40, attributes) == 161292 &&
              offsetof(yr_srf_rec40, type) == 161300);

// UV-curve record.
struct yr_cvuv_rec {
    std::int32_t n;           // 0
    float values[102];        // 4
    float pairs[100][2];      // 412
    std::int32_t ints[4];     // 1212
};
static_assert(sizeof(yr_cvuv_rec) == 1228 && offsetof(yr_cvuv_rec, pairs) == 412);

// Trim record.
struct yr_trim_rec {
    std::int32_t outer[400];        // 0: A integers
    std::int32_t loopInts[400];     // 1600: the loops' integers, loop after loop
    std::int32_t outerFour[4];      // 3200
    std::int32_t loopFour[400][4];  // 3216: four per loop
    std::int32_t pairsC[401][2];    // 9616
    std::int32_t pairsD[401][2];    // 12824
    std::int16_t countA;            // 16032
    std::int16_t reserved[401];
    std::int16_t countB;            // 16836
    std::int16_t loopCounts[800];   // 16838
    std::int16_t countC;            // 18438
    std::int16_t countD;            // 18440
    std::int16_t reserved2;
    std::int32_t displayValue;      // 18444
};
static_assert(sizeof(yr_trim_rec) == 18448 && offsetof(yr_trim_rec, countA) == 16032 &&
              offsetof(yr_trim_rec, countB) == 16836 && offsetof(yr_trim_rec, loopCounts) == 16838 &&
              offsetof(yr_trim_rec, countC) == 18438 && offsetof(yr_trim_rec, countD) == 18440 &&
              offsetof(yr_trim_rec, displayValue) == 18444);

// True when the counts of a record fit its arrays (at most 100 points,
// 106 knots, 50 joints; degree 1 or more; 3 or 4 values per point).
bool yr_cv_rec40_valid(const yr_cv_rec40& rec);

// Curve entities. Status 0 or 1 (refused or failed); a read of another
// entity type answers that type.
int yr_cv_get_rec40(int entity, yr_cv_rec40* rec);
extern "C" __attribute__((visibility("default"))) void eco3_add_r_curve(
    const int* degree, const int* cont, const int* narc, const int* njoint, const int* joints, const int* n,
    const int* dim, const float* knots, const float (*points)[4], const short* kind, const _arc_s* arc,
    const int* redisplay, int* entity, int* status);
int yr_cv_add_rec40(const yr_cv_rec40* rec, int redisplay, int* entity);
int yr_cv_mod_rec40(const yr_cv_rec40* rec, int redisplay, int entity);
int yr_cv_add_line(const float points[6], int redisplay, int* entity);
int yr_pt_add(const float point[3], int redisplay, int* entity);
void yr_cv_line_ends(int entity, float points[6], int* status);
int yr_cv_set_line_ends(const float points[6], int redisplay, int entity);

// Packers: with a null destination the size in bytes, otherwise the record
// written and its size; -1 (nothing written) for counts that do not fit.
int yr_pack_cv_rec40(const yr_cv_rec40* rec, void* dest);
int yr_pack_srf_rec40(const yr_srf_rec40* rec, void* dest);
int yr_pack_cvuv_rec(const yr_cvuv_rec* rec, void* dest);
// Writes at dest + offset and adds the size to *total.
int yr_pack_trim_rec(const yr_trim_rec* rec, void* dest, int offset, int* total);

// ---- surface entities ----------------------------------------------------------------
// The surface record without its attribute values is the kernel's.
static_assert(offsetof(yr_srf_rec40, attributes) == sizeof(_surf_s));

// Primitives with the status convention of their callers: status 1 on
// entry, 0 (or the storing routine's code) on success.
// A new surface entity from a record (posted, drawn when asked).
void yr_srf_add_arrays(const yr_srf_rec40& rec, int draw, int& entity, int& status);
// Writes a record into an existing surface entity (81 or 85); its trimming
// loops go first; an object that cannot take the record is replaced.
void yr_srf_set_arrays(const yr_srf_rec40& rec, int draw, int entity, int& status);
// Reads a surface entity into a record (type short 0); another kind is
// returned and leaves the status at 1.
int yr_srf_get_arrays(int entity, yr_srf_rec40& rec, int& status);

// A surface entity from record fields given one by one, posted.
extern "C" __attribute__((visibility("default"))) void yr_srf_add_rec40(
    const int* degreeU, const int* nU, const float* knotsU, const int* degreeV, const int* nV, const float* knotsV,
    const int* dim, const float (*net)[100][4], const int* redisplay, int* entity, int* status);
// Makes or changes a trimmed surface entity (85) from a surface record and a
// trim record whose loops name UV-curve entities (the outer loop first);
// display: the caller's two display values and isoline counts in u and v
// (2 in a direction the record makes straight). The loops' curves are
// re-based on the new surface. Status 0, -1 when the display cannot be
// built (a new entity is taken out again), else 1 or the database's code.
void yr_trimsrf_put_arrays(int create, const yr_srf_rec40& rec, const yr_trim_rec& trim, const short display[4],
                           int& entity, int redisplay, int& status);
// Rebuilds the display of a surface entity with a display record: the
// 32-byte record (EntGraphAttr), or for an entity whose attribute block is
// 12 bytes long its two display values and isoline counts; a ruled
// direction gets 2 isolines. 0, or -1 when the
// entity has no surface or the display cannot be built (the entity is
// taken out).
int yr_srf_redisplay(int entity, const short* record);

// Makes a new surface entity from a record (create non-zero) or writes the
// record into *entity, with a trim record when trimmed is set (a new one
// takes the current display values instead of the record's); the record's
// type value becomes 0. 0 or the status of the step that failed.
int yr_srf_rec40_apply(int create, int trimmed, yr_srf_rec40* rec, const yr_trim_rec* trim, int redisplay,
                       int* entity);
// A bilinear surface entity through four corners (x, y, z each; the first
// row corners 1 and 2, the second 3 and 4).
void yr_srf_add_corners(const float corners[12], int* entity, int* status);
// Writes a UV-curve record into an existing UV-curve entity; 0 or 1.
int yr_cvuv_set_rec(int entity, const yr_cvuv_rec* rec);
