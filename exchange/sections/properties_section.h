// Section 5 of the work-area archive: user-defined property classes and
// their properties, tied again to their entities while a document loads.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class yr_save_load;
struct yrw_area_s;

struct PropRecord {
    int first = 0;
    int entity = 0; // the property entity
    int owner = 0;  // the entity carrying the property
    int kind = 0;   // 1 integer, 2 real, 3 byte block
    int size = 0;   // byte size of the value
    int count = 0;  // element count
    int word1 = 0, word2 = 0;
    // The value: an inline 8-byte slot or a block of its own.
    bool inlineValue = true;
    unsigned char slot[8] = {};
    std::vector<unsigned char> block;
    std::uint32_t marked = 0; // bit 31: to be written by the next save
    // The texture a texture property's value was resolved into.
    std::shared_ptr<void> texture;
};

struct PropClassRecord {
    std::string name;
    std::string extra1, extra2;
    int entity = 0;
    int kind = 0;
    int elementSize = 0;
    int count = 0;
    int flags = 0;
    int word1 = 0, word2 = 0;
    int blockLimit = 0;
    int intMin = 0, intMax = 0;
    double realMin = 0, realMax = 0;
    std::uint32_t marked = 0; // bit 31: to be written by the next save
    std::list<PropRecord> properties;
};

inline constexpr int kPropCompNameFlag = 0x2000;
inline constexpr std::uint32_t kPropMarkBit = 0x80000000u;

// The property classes of a work area, and its object table: the 32-bit
// handles an entity's attribute word holds for its class or property.
struct PropStore {
    std::list<PropClassRecord> classes;
    std::vector<const void*> objects; // handle h is objects[h - 1]; null when freed
    std::int32_t addObject(const void* record);
    void dropObject(const void* record);
    const void* object(std::int32_t handle) const;
};
PropStore& propStoreOf(yrw_area_s* area);
void propStoreRemoveArea(yrw_area_s* area);

// What the reader needs of the entity database and the texture service.
class PropEntities {
public:
    virtual ~PropEntities() = default;
    // Stores the 32-bit handle into the entity's 4-byte attribute; 517 when
    // the entity does not exist.
    virtual int setAttribute(int entity, std::int32_t handle);
    // Removes the property's relation (type 22) from its owner and marks the
    // property entity erased (negative value mask).
    virtual void dropProperty(int owner, int property);
    // The owner's entity type, -1 when it cannot be read.
    virtual int entityType(int entity);
    // Resolves a texture object id; null when there is no texture service.
    virtual std::shared_ptr<void> resolveTexture(int id);
};
// The hooks in use (the database by default); null restores the default.
void wa_set_prop_entities(PropEntities* entities);

// Reads section 5 after its code into the current work area's classes.
// 0, 0x1000B for a property without a class, 0x1002E for an unknown code,
// or the stream's error word.
int wa_read_props_section(yr_save_load& stream);
// One class or property record after its code; the stream's error word.
int wa_read_pcl_record(yr_save_load& stream, PropClassRecord& record);
int wa_read_prop_record(yr_save_load& stream, PropRecord& record);

// Writes section 5 of the current work area: the marked classes with their
// marked properties, clearing the marks written. Unmarked classes are
// passed over with all their properties.
int wa_write_props_section(yr_save_load& stream);
