// Section 3 of the work-area archive: the level table of a work area (1024
// levels with two switch tables and optional descriptions).
#pragma once

#include <array>
#include <optional>
#include <string>

class yr_save_load;
struct yrw_area_s;

inline constexpr int kLevelCount = 1024;
inline constexpr int kLevelWords = kLevelCount / 32;

struct LevelRecord {
    int mode = 0;    // 0 none; the level commands use 1 to 3
    int current = 0; // the current level
    std::array<unsigned char, kLevelCount> display{};   // 0 or 1 per level
    std::array<unsigned char, kLevelCount> secondary{}; // 0 or 1 per level
    std::array<unsigned char, kLevelCount> marks{};     // not stored in the archive
    std::array<std::optional<std::string>, kLevelCount> descriptions;
};

// The level record of a work area (made on first use) and its release.
LevelRecord& levelRecordOf(yrw_area_s* area);
void levelRecordRemoveArea(yrw_area_s* area);

// Packs 1024 switches into 32 words (bit j of word i is level 32 i + j)
// and back.
std::array<int, kLevelWords> wa_pack_levels(const std::array<unsigned char, kLevelCount>& switches);
std::array<unsigned char, kLevelCount> wa_unpack_levels(const std::array<int, kLevelWords>& words);

// Reads section 3 after its code into the current work area's level record;
// the record is changed only when the whole table was read. The stream's
// error word, 0x1002E for a negative description length or a missing end
// code, else 0.
int wa_read_levels_section(yr_save_load& stream);
// Writes section 3 of the current work area.
int wa_write_levels_section(yr_save_load& stream);
