#include "ui/services/file_load_warnings.h"

#include "com/bstr.h"
#include "model/params/yrp_store.h"
#include "ui/services/ui_parameter_codes.h"
#include "ui/seams/ui_services_neighbours.h"

#include <new>

const char* msgText(const char* group, int number);

using namespace ui_params;

namespace {


HRESULT catalogueDescription(const char* group, int number, BSTR* description)
{
    if (!description)
        return E_POINTER;
    *description = nullptr;
    if (!group)
        return S_OK;
    const char* text = msgText(group, number);
    *description = kvBstrFromUtf8(text ? text : "");
    return S_OK;
}

template <class W, class... A>
void report(A... args)
{
    if (W* w = new (std::nothrow) W(args...))
        yr_error_report(w);
}

} // namespace

HRESULT CFileLoadWarning::GetDescription(BSTR* description)
{
    return catalogueDescription(group_, number_, description);
}

HRESULT CFILE_COMP_NOT_UPDATED::get_Severity(LONG* severity)
{
    if (!severity)
        return E_POINTER;
    *severity = LONG(0x80000000u);
    return S_OK;
}

HRESULT CFILE_COMP_LOAD_ERROR::GetDescription(BSTR* description)
{
    return catalogueDescription(repair_ ? "_YR_ERR_" : nullptr, 276, description);
}

HRESULT CFILE_COMP_LOAD_ERROR::HandleError(HANDLE_ERROR_OPT, IUnknown*)
{
    repair_ = yr_fix_references(path_.c_str(), 0);
    return S_OK;
}

void yr_error_report(CErrorBasic* error)
{
    addSysErrorInfo(error);
}

int openStatusToError(YrStatus& status, const char* path, int* result)
{
    int code = result ? *result : 0;
    switch (status.value()) {
    case 0:
        code = 0;
        break;
    case 1003:
        report<CEE_FIL_TYP>();
        code = 65578;
        break;
    case 1018:
        report<CFILE_COMP_LOAD_ERROR>(path);
        code = 2;
        break;
    case 1019:
        report<CFILE_ALREADY_LOADED>();
        code = 3;
        break;
    case 1020:
        report<CFILE_SPREADSHEET_ERROR>();
        code = 6;
        break;
    case 1021:
        report<CFILE_ASSY_DUPL_NAME>();
        code = 7;
        break;
    case 1022:
        report<CFILE_REF_BY_DRAWING>();
        code = 4;
        break;
    case 1007:
        if (status.yrError() == 65599) {
            report<CFILE_CONTAINS_VG2D_PROFILES>();
            code = 65599;
        } else {
            code = status.yrError();
        }
        break;
    case 1023:
        if (!yrp_giv(EP_SKIP_NOT_UPDATED)) {
            report<CFILE_COMP_NOT_UPDATED>();
            code = 5;
        }
        break;
    default:
        code = status.value();
        break;
    }
    if (result)
        *result = code;
    if (!status.ok() && !status.loadingWarning())
        return 1;
    status.value(0);
    return 0;
}
