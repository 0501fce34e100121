#include "ui/views/view_params.h"

#include "exchange/workareas/work_area.h"
#include "model/params/yrp_store.h"
#include "model/seams/application_services.h"

#include <string>

namespace {
// The parameters are named without their "EP_" prefix here.
yrParameterCode codeOf(const char* name)
{
    return yrp_code_by_name((std::string("EP_") + name).c_str());
}
} // namespace

int viewIntParam(const char* name)
{
    const yrParameterCode code = codeOf(name);
    return code ? yrp_giv(code) : 0;
}

double viewDoubleParam(const char* name)
{
    const yrParameterCode code = codeOf(name);
    return code ? yrp_gdv(code) : 0.0;
}

void viewSetIntParam(const char* name, int value)
{
    if (const yrParameterCode code = codeOf(name))
        yrp_set_giv(code, value);
}

bool viewInDrawing()
{
    const yrw_area_s* area = yrw_area_inquire();
    return area && (area->kind == 1 || isDrawingWarea());
}

bool viewInModel()
{
    const yrw_area_s* area = yrw_area_inquire();
    return area && !viewInDrawing();
}
