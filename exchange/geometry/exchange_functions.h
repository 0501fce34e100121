// Exported functions through which translators and plug-ins put outside
// geometry into the current work area, build solids cell by cell, carry
// display attributes as short texts and read converted geometry back.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "kernel/base/status.h"
#include "platform/xchglib/gkd.h"

template <class T>
class PList;
class Zoda;
class ParamCvUV;
class ParamSrf;
struct CCell_list;

#define KV_EXPORT extern "C++" __attribute__((visibility("default")))

// Conversion type: 0 general, 1 for translators.
enum TypeConv { kTypeConvGeneral = 0, kTypeConvTranslator = 1 };

inline constexpr int kAttrUnknownKeyword = 65587;
inline constexpr int kStatusLimitsReached = 20044;

// A global parameter by its "EP_" name; fallback when it cannot be read or
// lies outside lo..hi.
int exch_param_int(const char* name, int fallback, int lo, int hi);
double exch_param_double(const char* name, double fallback, double lo, double hi);

// Adding geometry.
KV_EXPORT int addGk(Zoda* object, int unused, int& entity, int& unsupported);
KV_EXPORT int addModSrf(int add, ParamSrf& surface, int draw, int& entity);
// The entity of a curve in a surface's parameter plane: type 71 when its 2D
// curve is missing or runs along a side of the domain, else 75.
KV_EXPORT int addCvUV(ParamCvUV* curve, int& entity);
// Closes every document nothing outside the documents collection holds; 0.
KV_EXPORT int clearDocuments();

// Solids, cells and branches of the current work area's topology store.
KV_EXPORT int create_empty_solid();
KV_EXPORT int create_face_cell(int entity);
KV_EXPORT int create_edge_cell(int entity);
KV_EXPORT int create_vertex_cell(int entity);
// The branch id; a failure is reported negated (-1026 a bad cell, 0 none made).
KV_EXPORT int add_branch(int upper, int lower, void* data);
KV_EXPORT int cell_add_stars(int cell, unsigned short n, const int* uppers, void* data);
KV_EXPORT int modify_branch(int branch, int upper, int lower, void* data);
KV_EXPORT int findBranchNum(int upper, int lower);
KV_EXPORT int delete_branch(int branch, int shrink);
KV_EXPORT int cell_split(int cell, CCell_list* list);
KV_EXPORT int modify_solid(int solid, int draw);
KV_EXPORT int get_cell_stars(int cell, CCell_list* list);
KV_EXPORT int delete_bound(int cell, int branch, int shrink);
KV_EXPORT int delete_star(int cell, int branch, int shrink);
KV_EXPORT int invert_star(int upper, int lower);
KV_EXPORT int cell_set_modified_bounds(int cell, int unused);
KV_EXPORT int unmod_cell(int cell);
KV_EXPORT int add_tag_to_solid(int bodyCell);
KV_EXPORT int getOriginalFaceFromDerived(int faceEntity);
// True when the current work area is the top one (or reached from it through
// component instances).
KV_EXPORT bool isPossibleUseApiCom();

// Attributes and conversion.
KV_EXPORT int setYrAttribute(const YrString& text, int entity);
KV_EXPORT YrString* getYrAttribute(int entity, TypeConv type);
KV_EXPORT int GetNumControlPoints(int& nu, int& nv, TypeConv type);
KV_EXPORT Zoda* getConvertedGk(Status& status, int entity, double* matrix, PList<Zoda*>& created, int move,
                               int toNurbs, int arcsToNurbs, double& error, TypeConv type);
// The NURBS form of a curve or surface (null for anything else); isNew 0
// when the object is already in that form and comes back as it is.
Zoda* convertToNurbsGk(Zoda* object, Status& status, int& isNew, double& error, int nu, int nv, TypeConv type);
