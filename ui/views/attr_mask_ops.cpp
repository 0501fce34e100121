#include "ui/views/attr_mask_ops.h"

#include "ui/seams/views_neighbours.h"
#include "ui/seams/entity_handle_neighbours.h"

#include "model/edb/edb.h"

#include <vector>

namespace {
void replace(std::uint32_t& w, int shift, std::uint32_t bits, int value)
{
    w = (w & ~(bits << shift)) | ((std::uint32_t(value) & bits) << shift);
}
} // namespace

std::int32_t attr_mask_pack(int layer, int colour, int lineType, int width)
{
    // The setter keeps a field given as -1; a new mask writes every field,
    // so -1 goes in by the write rules (its low bits, colour 1).
    std::int32_t mask = 0xF;
    attr_mask_set_fields(&mask, layer == -1 ? 1023 : layer, colour == -1 ? 64 : colour,
                         lineType == -1 ? 15 : lineType, width == -1 ? 3 : width);
    return mask;
}

void attr_mask_set_view(std::int32_t* mask, int view)
{
    if (!mask || view < 1 || view > 4)
        return;
    const auto w = static_cast<std::uint32_t>(*mask);
    *mask = static_cast<std::int32_t>((w & 0xFFFFFF00u) | (1u << (view - 1)));
}

void ecomskatr(std::int32_t* mask, std::int32_t* extra)
{
    if (mask)
    {
        const YrDrawAttrs& a = yrCurrentDrawAttrs();
        *mask = attr_mask_pack(a.layer, a.colour, a.lineType, a.width);
    }
    if (extra)
        *extra = 0;
}

void ent_apply_attr_changes(int handle, const EntAttrFields& which, const EntAttrFields& values)
{
    short type = 0;
    int value = 0;
    edb_str_inq_value_mask(handle, &type, &value);
    auto w = static_cast<std::uint32_t>(value);
    if (which.layer)
        replace(w, 21, 0x3FF, values.layer);
    if (!(w & 0x80000000u)) {
        if (which.colour)
            replace(w, 15, 0x3F, values.colour);
        if (which.lineType && type != 1 && type != 161 && type <= 151)
            replace(w, 11, 0xF, values.lineType - 1);
        if (which.width)
            replace(w, 6, 0x3, values.width);
    }
    edb_str_set_value_mask(handle, type, w);
    if (type != 161)
        return;
    short layer = 0, colour = 0, lineType = 0, width = 0;
    eco3_attr_from_mask(std::int32_t(w), &layer, &colour, &lineType, &width);
    const int n = prof_inq_n_elems(handle);
    if (n <= 0)
        return;
    std::vector<int> members(static_cast<std::size_t>(n));
    prof_inq_elems(handle, n, members.data());
    for (int m : members) {
        short memberType = 0;
        int memberMask = 0;
        edb_str_inq_value_mask(m, &memberType, &memberMask);
        eco3_modify_mask(&memberMask, layer, colour, -1, width);
        edb_str_set_value_mask(m, 41, std::uint32_t(memberMask));
    }
}
