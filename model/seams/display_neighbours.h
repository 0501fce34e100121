// What the entity database needs of the display layer and the scene
// library, which are not built yet: the display-structure interface, the
// display context's open structure and the bounding box of an entity.
#pragma once

#include <cstdint>

struct EdbStruct;
struct yrw_area_s;

// The owner record of a display structure: its work area and, for an entity
// element, the structure record it draws.
struct YdlOwner {
    yrw_area_s* area = nullptr;
    EdbStruct* structure = nullptr;
};

// A display structure or element, reference counted. The scene container of
// a work area is one whose elements are the posted display structures.
class IYdlStruct {
public:
    virtual unsigned addRef() = 0;
    virtual unsigned release() = 0;
    // xmin, xmax, ymin, ymax, zmin, zmax; an empty structure gives xmin > xmax.
    virtual void getBox(float box[6]) = 0;
    virtual void refresh() = 0;
    virtual int count() = 0;
    virtual IYdlStruct* elementAt(int position) = 0; // 0-based, null outside
    virtual void add(IYdlStruct* element) = 0;
    virtual void remove(IYdlStruct* element) = 0;
    virtual void clear() = 0;
    virtual int kind() = 0; // 18: an entity element bound to a structure
    virtual YdlOwner* owner() = 0;

protected:
    ~IYdlStruct() = default;
};

constexpr int YDL_ENTITY_ELEMENT = 18;

// ---- display context of the open structure ----------------------------------------
// 260 when the structure has no display structure; else the context takes a
// reference to it and a structure is open, not being built.
int ydl_str_open(EdbStruct* structure);
// 263 when no structure is open; else releases the context's reference and
// clears the open and building marks.
int ydl_str_close();
// 262 while a display structure is being built; else starts building the
// display structure of the table's open structure (clearing it), creating a
// new entity element when it has none.
int ydl_str_begin();
// The display context's current display structure (null when none).
IYdlStruct* ydl_current_struct();
// Forgets the context's state (tests start from a clean context).
void ydl_context_reset();
// A new entity element bound to a structure, or null while there is no
// display layer to draw it (then the structure stays without one).
IYdlStruct* ydl_new_entity_element(EdbStruct* structure);

// ---- scene library ----------------------------------------------------------------
// The skip-false-mirror bit of a display flags word.
int eph_get_entity_skip_false_mirror(std::uint32_t flags);
void eph_set_entity_skip_false_mirror(std::uint32_t* flags, int on);
// The axis-aligned box of a box (xmin, xmax, ...) transformed by a row-major
// 4x4 matrix.
void eph_mat_bbox(const double matrix[16], const float in[6], float out[6]);

// ---- entity boxes and the document's temporary element ----------------------------
// The bounding box of an entity by its type code; 529 (empty box) while no
// display layer computes boxes. Tests may route the call through the hook.
int entGetBox3d(int handle, int typeCode, float box[6]);
extern int (*entGetBox3dHook)(int handle, int typeCode, float box[6]);
// The display element of the active document's temporary entities; null
// while there is no document object.
IYdlStruct* docTempDisplayElement();

// ---- status report ------------------------------------------------------------------
// Reports a failing status on the I/O window when debug output is on (there
// is no I/O window yet: nothing is printed).
void check(const int* status);
