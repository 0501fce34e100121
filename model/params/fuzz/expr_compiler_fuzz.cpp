// Fuzz target: the expression compiler and processor on any text. A text
// either compiles into code that the processor runs to its end, or is
// refused with a message; nothing it holds crashes either of them.

#include "formlib/formlib.h"
#include "model/params/yrp_services.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int field = [] {
        std::freopen("/dev/null", "w", stdout); // compile errors are printed
        const int dialog = ui_create(0, "FUZZ", "DIALOG");
        yrp_dlg_set_state(dialog, 1);
        return ui_create(dialog, "FIELD", "EDITTEXT");
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string code;
    if (yrp_expr_compile_code(text.c_str(), code).empty())
        yrp_expr_run(true, reinterpret_cast<const unsigned char*>(code.data()), int(code.size()), field, 0,
                     nullptr);
    // The raw bytes as code: cut operands and unknown opcodes end the run.
    yrp_expr_run(true, data, int(size), field, 0, nullptr);
    return 0;
}
