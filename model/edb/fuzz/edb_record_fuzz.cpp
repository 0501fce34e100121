// Fuzz target: the entity records and the handle counter of the archive,
// read from any bytes into an empty table of a work area at a version
// taken from the input. Whatever is read, the table's records must keep
// increasing handles.
#include "model/edb/edb.h"
#include "model/edb/edb_archive.h"
#include "model/seams/work_area.h"
#include "model/storage/bin_area.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    EdbTable table;
    yrw_area_s area;
    area.edbTable = &table;
    area.version = static_cast<short>(700 + (data[0] | (data[1] << 8)) % 400);
    yrw_area_select(&area);
    std::vector<std::uint8_t> bytes(data + 2, data + size);
    bin_area stream(bytes.data(), bytes.size(), 0);
    edb_read_counter(stream);
    for (int i = 0; i < 64; ++i) {
        unsigned id = 0;
        if (edb_read_header(stream, &id) != 0)
            break;
    }
    for (int i = 2; i <= edb_inq_n_ptabind(); ++i)
        if (edb_str_at(i)->handle <= edb_str_at(i - 1)->handle)
            std::abort();
    yrw_area_select(nullptr);
    return 0;
}
