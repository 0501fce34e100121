// The topology store of a work area (cells, branches, body topology) as the
// geometry exchange functions call it. Until the store is built every call
// answers its failure.
#pragma once

#include <vector>

struct CCell_list;

// Cell kinds.
inline constexpr int kCellVertex = 1;
inline constexpr int kCellEdge = 2;
inline constexpr int kCellFace = 4;
inline constexpr int kCellBody = 5;

// A new cell of kind standing for entity (0: none); 0 and the id, or an error.
int EclCreateCell(int kind, int entity, int* cell);
// Sets a cell value (19 degenerate, 22 modified bounds).
int EclSetCellValue(int cell, int which, int value);
int EclAddBound(int upper, int lower, const void* data, int* branch);
int EclAddStars(int cell, int n, const int* uppers, const void* data);
int EclModifyBranch(int branch, int upper, int lower, const void* data);
int EclFindBranch(int upper, int lower);
int EclDeleteBranch(int branch, int shrink);
int EclSplitCell(int cell, CCell_list* list);
int EclGetStars(int cell, CCell_list* list);
int EclDeleteBound(int cell, int branch, int shrink);
int EclDeleteStar(int cell, int branch, int shrink);
int EclInvertStar(int upper, int lower);
int EclUpdateCellGeom(int cell);
int EclAddTagsToBody(int bodyCell);
// The entity of the original face a face entity derives from; 0 none.
int EclOriginalFaceEntity(int faceEntity);
// 0 when the body cell's topology could be read (it is not read here).
int EclGetBodyTopology(int bodyCell);

// Cell attributes read from a 0-terminated list of (attribute id, int* out):
// 1 kind, 8 the cell's entity, 11 an integer of the cell, 17 its tag value,
// 25 a flag; 1026 for a bad cell.
int EclGetValues(int cell, ...);
// The lower cells of a cell by the kind mask (8 faces only, 11 vertices,
// edges and faces); each list may be null. 0 or the store's error.
int EclGetLowerCells(int cell, int kinds, std::vector<int>* vertices, std::vector<int>* edges,
                     std::vector<int>* faces);
// The cells a body cell with attribute 25 set stands for in tag queries.
int EclGetTagCells(int cell, std::vector<int>& cells);
