// Section 13 of the work-area archive: the kernel objects of the entities,
// read back through the kernel loader, and the rescaling of a load in other
// units, which first makes the shared bases of deformed objects unique.
#pragma once

#include <map>
#include <set>

class yr_save_load;
class What;

inline constexpr int kGeomSectionBad = 0x10033;
inline constexpr int kGeomLoaderConstant = 4441;

// Hands out one copy slot per source object, so that deformed objects on one
// base end up sharing one copy of it.
class CloneAndCopy {
public:
    CloneAndCopy();
    ~CloneAndCopy();
    CloneAndCopy(const CloneAndCopy&) = delete;
    CloneAndCopy& operator=(const CloneAndCopy&) = delete;

    // The slot of source's copy in *slot; true when source was met before
    // (the slot holds its copy), false when the slot was just reserved.
    bool reuse(const What* source, What*** slot);
    // Treats the objects obj shares, then obj itself, each once.
    void makeUnique(What* obj);

    // How many were made (tests).
    static int made();

private:
    std::set<const What*> visited_;
    std::map<const What*, What*> copies_;
};

// Makes the base of a deformed curve or surface unique through reuse; 0 when
// done, -1 when the object is not deformed or the kernel offers no such
// operation yet.
int wa_make_base_unique(What* obj, CloneAndCopy& reuse);

// Reads section 13 after its code; 0, or 0x10033 when an object was lost.
// The entities that own an object are those the entity section read with
// an object id.
int wa_read_geometry_section(yr_save_load& stream);

// The report of an entity whose object was lost (tests count it).
extern void (*wa_report_entity_error)(int entity);
