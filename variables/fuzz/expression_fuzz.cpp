// Fuzz target of the expression evaluator and the classification of typed
// value texts: any text must give a status, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/seams/work_area.h"
#include "variables/expression_eval.h"
#include "variables/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static yrw_area_s area;
    static const bool ready = [] {
        yrw_area_select(&area);
        int st = 0;
        var_create("a", "2", &st);
        var_create("b", "a*3", &st);
        in_set_error_switch(1);
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    double value = 0;
    in_eval_expr(text.c_str(), &value);
    int index = 0;
    par_exp_type_and_value(text.c_str(), 0, 0, &index, &value);
    char buffer[1100];
    const std::string cut = text.substr(0, sizeof buffer - 1);
    cut.copy(buffer, cut.size());
    buffer[cut.size()] = '\0';
    int length = sizeof buffer;
    std::int16_t refs[kVarRefsMax];
    std::int32_t areas[kVarRefsMax];
    int count = 0;
    int error = 0;
    var_read_text(buffer, &length, 0, 0, &value, refs, areas, &count, &error);
    return 0;
}
