#include "model/plugin/yr_application.h"

#include "exchange/files/file_kinds.h"
#include "model/params/yrp_store.h"
#include "ui/views/dwg_component.h"

template class YrArray<KvComPtr<YrDocument>>;

namespace {
// Kind codes of the file-kind table used here.
constexpr unsigned FK_D = 6;
constexpr unsigned FK_M3 = 7;
constexpr unsigned FK_DXF = 11;
constexpr unsigned FK_M2 = 12;

// Parameter codes.
constexpr int INT_CNV = 4225;
constexpr int IGS2D_CNV = 4394;
constexpr int YRPMX_ACAD_LPHASE = 4733;
constexpr int YRPMX_ACAD_VPORTS = 5024;
}  // namespace

int documentKindOfPath(const char* fileName, YrStatus* status)
{
    if (status)
        status->value(YR_OK);
    switch (yr_file_find_ext(fileName ? fileName : "")) {
    case YR_FK_J5:
    case FK_M3:
        return YR_DOC_MODEL;
    case FK_D:
    case YR_FK_J4:
    case FK_M2:
        return YR_DOC_DRAWING;
    case YR_FK_IGS:
        return yrp_giv(IGS2D_CNV) == 1 && (yrp_giv(INT_CNV) & 1) ? YR_DOC_DRAWING : YR_DOC_MODEL;
    case FK_DXF:
    case YR_FK_DWG:
        return yrp_giv(YRPMX_ACAD_LPHASE) == 0 && yrp_giv(YRPMX_ACAD_VPORTS) == 1 &&
                       dwgComponentCreated()
                   ? YR_DOC_MODEL
                   : YR_DOC_DRAWING;
    default:
        return YR_DOC_NONE;
    }
}
