#include "model/edb/attr_mask.h"

namespace {
std::uint32_t field(std::uint32_t word, int shift, std::uint32_t bits)
{
    return (word >> shift) & bits;
}

void put(std::uint32_t& word, int shift, std::uint32_t bits, std::uint32_t value)
{
    word = (word & ~(bits << shift)) | ((value & bits) << shift);
}
} // namespace

void eco3_attr_from_mask(std::int32_t mask, short* layer, short* colour, short* lineType, short* width)
{
    const auto w = static_cast<std::uint32_t>(mask);
    *layer = static_cast<short>(field(w, 21, 0x3ff));
    *colour = static_cast<short>(field(w, 15, 0x3f));
    *lineType = static_cast<short>(field(w, 11, 0xf) + 1);
    *width = static_cast<short>(field(w, 6, 0x3));
}

void attr_mask_set_fields(std::int32_t* mask, int layer, int colour, int lineType, int width)
{
    auto w = static_cast<std::uint32_t>(*mask);
    if (layer != -1)
        put(w, 21, 0x3ff, static_cast<std::uint32_t>(layer));
    if (colour != -1)
        put(w, 15, 0x3f, colour < 0 || colour > 63 ? 1u : static_cast<std::uint32_t>(colour));
    if (lineType != -1)
        put(w, 11, 0xf, static_cast<std::uint32_t>(lineType - 1));
    if (width != -1)
        put(w, 6, 0x3, static_cast<std::uint32_t>(width));
    *mask = static_cast<std::int32_t>(w);
}

void eco3_modify_mask(std::int32_t* mask, int layer, int colour, int lineType, int width)
{
    *mask = static_cast<std::int32_t>((static_cast<std::uint32_t>(*mask) & 0x7FFFFFF0u) | 0xFu);
    attr_mask_set_fields(mask, layer, colour, lineType, width);
}

void attr_mask_from_old(std::int32_t* mask)
{
    const auto old = static_cast<std::uint32_t>(*mask);
    std::uint32_t w = (old & 0x80000000u) | 0xFu;
    put(w, 21, 0x3ff, field(old, 21, 0x3ff));
    put(w, 15, 0x3f, field(old, 17, 0xf));
    put(w, 11, 0xf, field(old, 15, 0x3));
    put(w, 6, 0x3, field(old, 8, 0x3));
    *mask = static_cast<std::int32_t>(w);
}
