// Fuzz target of the form-file reader: any bytes load to a form or to an
// error code, never a crash; the forms are dropped after each input.
#include <cstddef>
#include <cstdint>

#include "baselib/fuzz/fuzz_file.h"
#include "formlib/formlib.h"
#include "formlib/formlib_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = kvFuzzWriteFile(data, size);
    int error = 0;
    const int form = ui_load(0, path.c_str(), "", &error);
    if (form != 0) {
        char text[64];
        ui_stget("N", form, sizeof text, text);
        int count = 0;
        ui_intget1("#", form, &count);
    }
    ui_reset();
    return 0;
}
