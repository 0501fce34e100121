// Fuzz target of the document unit table reader: any bytes in the stream
// "DimensionTable" must load (or fail) without a crash, and what loaded
// must save again.
#include <cstddef>
#include <cstdint>

#include "platform/ole/ole.h"
#include "platform/xml/sax.h"
#include "variables/unit_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = kvRegisterXmlClasses() == S_OK;
    (void)ready;
    IStream* in = nullptr;
    if (FAILED(oleCreateMemoryStream(&in))) return 0;
    in->Write(data, static_cast<ULONG>(size), nullptr);
    LARGE_INTEGER zero{0};
    in->Seek(zero, STREAM_SEEK_SET, nullptr);
    KVMeasureUnitPersistence table;
    table.load(in);
    in->Release();
    for (const auto& [pair, key] : table.units()) table.currentUnitIndex(pair.first, pair.second);
    for (const auto& [index, key] : table.dimensions()) table.currentDimensionIndex(index);
    IStream* out = nullptr;
    if (SUCCEEDED(oleCreateMemoryStream(&out))) {
        table.save(out);
        out->Release();
    }
    return 0;
}
