// Section 3 of the work-area archive.
#include "exchange/sections/level_section.h"

#include "exchange/sections/stream_items.h"

#include "exchange/workareas/work_area.h"
#include "model/storage/archive_stream.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

std::map<const yrw_area_s*, std::unique_ptr<LevelRecord>>& records()
{
    static std::map<const yrw_area_s*, std::unique_ptr<LevelRecord>> m;
    return m;
}

bool readPacked(yr_save_load& s, std::array<unsigned char, kLevelCount>& out)
{
    std::array<int, kLevelWords> words{};
    s.read_ints(kLevelWords, words.data());
    if (s.errorWord())
        return false;
    out = wa_unpack_levels(words);
    return true;
}

void writePacked(yr_save_load& s, const std::array<unsigned char, kLevelCount>& switches)
{
    const std::array<int, kLevelWords> words = wa_pack_levels(switches);
    s.write_ints(kLevelWords, words.data());
}

} // namespace

LevelRecord& levelRecordOf(yrw_area_s* area)
{
    std::unique_ptr<LevelRecord>& r = records()[area];
    if (!r)
        r = std::make_unique<LevelRecord>();
    return *r;
}

void levelRecordRemoveArea(yrw_area_s* area)
{
    records().erase(area);
}

std::array<int, kLevelWords> wa_pack_levels(const std::array<unsigned char, kLevelCount>& switches)
{
    std::array<int, kLevelWords> words{};
    for (int level = 0; level < kLevelCount; ++level)
        if (switches[size_t(level)])
            words[size_t(level / 32)] = int(unsigned(words[size_t(level / 32)]) | (1u << (level % 32)));
    return words;
}

std::array<unsigned char, kLevelCount> wa_unpack_levels(const std::array<int, kLevelWords>& words)
{
    std::array<unsigned char, kLevelCount> switches{};
    for (int level = 0; level < kLevelCount; ++level)
        switches[size_t(level)] = (unsigned(words[size_t(level / 32)]) >> (level % 32)) & 1u;
    return switches;
}

int wa_read_levels_section(yr_save_load& s)
{
    // Read into a local record first: a damaged table leaves the work
    // area's levels as they were.
    auto local = std::make_unique<LevelRecord>();
    s >> local->mode >> local->current;
    std::array<unsigned char, kLevelCount> present{};
    if (!readPacked(s, local->display) || !readPacked(s, local->secondary) || !readPacked(s, present))
        return s.errorWord();
    for (int level = 0; level < kLevelCount; ++level) {
        if (!present[size_t(level)])
            continue;
        std::string text;
        if (!wa_items::readShortText(s, text))
            return s.errorWord() ? s.errorWord() : kArcErrBadCode;
        local->descriptions[size_t(level)] = std::move(text);
    }
    if (const int rc = wa_items::readEndCode(s))
        return rc;
    LevelRecord& target = levelRecordOf(yrw_area_inquire());
    target.mode = local->mode;
    target.current = local->current;
    target.display = local->display;
    target.secondary = local->secondary;
    target.descriptions = std::move(local->descriptions);
    return 0;
}

int wa_write_levels_section(yr_save_load& s)
{
    const LevelRecord& r = levelRecordOf(yrw_area_inquire());
    s.write_section(3);
    s << r.mode << r.current;
    writePacked(s, r.display);
    writePacked(s, r.secondary);
    std::array<unsigned char, kLevelCount> present{};
    for (int level = 0; level < kLevelCount; ++level)
        present[size_t(level)] = r.descriptions[size_t(level)].has_value();
    writePacked(s, present);
    for (const std::optional<std::string>& d : r.descriptions)
        if (d)
            wa_items::writeShortText(s, *d);
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}
