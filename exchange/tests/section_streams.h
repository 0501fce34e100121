// Memory streams for the section tests: what a writer puts on a memory
// stream, written in one pass (some writers change what they write from,
// so they cannot be measured first).
#pragma once

#include "model/storage/bin_area.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace section_streams {

using Bytes = std::vector<unsigned char>;

inline Bytes capture(const std::function<void(yr_save_load&)>& write)
{
    Bytes out(1 << 16);
    bin_area area(out.data(), out.size(), 1);
    write(area);
    EXPECT_EQ(area.errorWord(), 0);
    out.resize(size_t(area.position()));
    return out;
}

} // namespace section_streams
