// The body the section fuzz targets share: a work area made once and made
// current, the bytes on a memory stream, and the reader run on them.
#pragma once

#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"

#include <cstdint>
#include <vector>

template <class Reader> int fuzzSectionReader(const std::uint8_t* data, std::size_t size, Reader read)
{
    static yrw_area_s* area = nullptr;
    if (!area && yrw_area_alloc(0, &area) != 0)
        return 0;
    yrw_area_select(area);
    std::vector<std::uint8_t> bytes(data, data + size);
    bin_area stream(bytes.data(), bytes.size(), 0);
    read(stream);
    return 0;
}
