// Section 4 of the work-area archive: every entity of the current work area
// as its kind code, its structure record and the attribute record of its
// kind.
#pragma once

#include <vector>

class yr_save_load;

// Statuses of the entity readers.
enum : int {
    kEntBadCode = 0x1002E,     // unknown kind, or a record this program cannot read
    kEntSkipped = 0x10038,     // kinds 35 to 39: the entity is kept with mask 0xFF01
    kEntVariational = 0x1003F, // a variational profile in a classic-sketcher session
    kEntWriteFailed = 0x10032, // an attribute record this program cannot write
};
inline constexpr short kEntSkippedMask = short(0xFF01);

// The kind code of an entity type (the low byte of its mask; 256 for a
// deferred entity).
int wa_entity_kind(int type);

int wa_write_entity_section(yr_save_load& stream);
int wa_write_entity_record(yr_save_load& stream, int entity, int type);
// Reads after the section code up to and including 254.
int wa_read_entity_section(yr_save_load& stream);
// scale: the load scale, or null for none.
int wa_read_entity_record(yr_save_load& stream, int kind, int entity, const double* scale);

// Entities read as kind 62 (kept for the work area to complete).
std::vector<int>& wa_deferred_entities();
// The geometric object id each entity read carried (entity, id), for the
// geometry section.
struct WaEntityObject {
    int entity;
    unsigned id;
};
std::vector<WaEntityObject>& wa_entity_objects();

// Neighbours the entity section asks; the defaults are the seams of the
// owners not built yet.
struct wa_entity_services {
    // 1 when the profile entity is held by the variational sketcher.
    int (*profileIsVariational)(int entity);
    // 1 when the session edits profiles with the classic sketcher.
    int (*classicSketcher)();
};
wa_entity_services& waEntityServices();
void waEntityServicesReset();

// Attribute blocks this section builds and reads back.
// Kind 31: the hatching record, packed in front of its loops.
struct WaHatchRecord {
    float origin[3] = {};
    float axes[6] = {};
    float f10 = 0, f11 = 0, f12 = 0, f13 = 0, f14 = 1.0f;
    short s1 = 0, s2 = 0, s3 = 0;
    std::vector<int> aInts;
    std::vector<short> bShorts;
    std::vector<int> cInts; // as many as the sum of bShorts
    char name[256] = {};
};
// Packs the record and its loops (each: count, then 2 x count floats);
// unpacking answers the offset of the first loop, or -1 for a damaged block.
std::vector<unsigned char> wa_pack_hatch(const WaHatchRecord& r, const std::vector<std::vector<float>>& loops);
int wa_unpack_hatch(const unsigned char* block, int size, WaHatchRecord& r);
std::vector<std::vector<float>> wa_hatch_loops(const unsigned char* block, int size);

// Kinds 32 and 33: a drafting symbol (type 197) or a 2D section (type 198)
// with the drafting settings it is drawn with.
struct WaSymbolRecord {
    int k = 0;               // 0: the name and the two triples follow
    char name[256] = {};
    float a[3] = {}, b[3] = {};
};
struct WaSectionRecord {
    char name[256] = {};
    int i1 = 0;
    std::vector<float> points; // 2 per point
    float f = 0;
    int j[4] = {};
};
std::vector<unsigned char> wa_pack_symbol(const WaSymbolRecord& r);
std::vector<unsigned char> wa_pack_section(const WaSectionRecord& r);
bool wa_unpack_symbol(const unsigned char* block, int size, WaSymbolRecord& r);
bool wa_unpack_section(const unsigned char* block, int size, WaSectionRecord& r);
// The settings packed into such a block (the current ones when packing);
// false for a block without them.
bool wa_unpack_symbol_settings(const unsigned char* block, int size, int type, struct WaSettingsRecords& out);

// Kind 34: the named id list.
struct WaNamedIds {
    char name[256] = {};
    int value = 0;
    std::vector<int> ids;
};
std::vector<unsigned char> wa_pack_named_ids(const WaNamedIds& r);
bool wa_unpack_named_ids(const unsigned char* block, int size, WaNamedIds& r);
