// Warning objects for the statuses of a document open, and the mapping of
// such a status to a result code.
#pragma once

#include "model/seams/error_objects.h"
#include "model/plugin/yr_status.h"

#include <string>

// A warning whose description is one message of the catalogue.
class CFileLoadWarning : public CWarningBasic {
public:
    CFileLoadWarning(const char* group, int number) : group_(group), number_(number) {}
    HRESULT GetDescription(BSTR* description) override;
    void finalRelease() override { delete this; }

private:
    const char* group_; // null: no description
    int number_;
};

class CEE_FIL_TYP : public CFileLoadWarning {
public:
    CEE_FIL_TYP() : CFileLoadWarning("_YR_ALL_", 1103) {}
};

class CFILE_CONTAINS_VG2D_PROFILES : public CFileLoadWarning {
public:
    CFILE_CONTAINS_VG2D_PROFILES() : CFileLoadWarning("_YR_VG_", 258) {}
};

class CFILE_ALREADY_LOADED : public CFileLoadWarning {
public:
    CFILE_ALREADY_LOADED() : CFileLoadWarning(nullptr, 0) {}
};

class CFILE_SPREADSHEET_ERROR : public CFileLoadWarning {
public:
    CFILE_SPREADSHEET_ERROR() : CFileLoadWarning("_YR_ERR_", 763) {}
};

class CFILE_ASSY_DUPL_NAME : public CFileLoadWarning {
public:
    CFILE_ASSY_DUPL_NAME() : CFileLoadWarning("_YR_ERR_", 767) {}
};

class CFILE_REF_BY_DRAWING : public CFileLoadWarning {
public:
    CFILE_REF_BY_DRAWING() : CFileLoadWarning("_YR_ALL_", 1430) {}
};

class CFILE_COMP_NOT_UPDATED : public CFileLoadWarning {
public:
    CFILE_COMP_NOT_UPDATED() : CFileLoadWarning("_YR_ALL_", 1401) {}
    HRESULT get_Severity(LONG* severity) override;
};

// A component failed to load: HandleError runs the reference repair on the
// file; the description exists only once that left a non-zero result.
class CFILE_COMP_LOAD_ERROR : public CWarningBasic {
public:
    explicit CFILE_COMP_LOAD_ERROR(const char* path) : path_(path ? path : "") {}
    HRESULT GetDescription(BSTR* description) override;
    HRESULT HandleError(HANDLE_ERROR_OPT option, IUnknown* context) override;
    void finalRelease() override { delete this; }
    int repairResult() const { return repair_; }

private:
    std::string path_;
    int repair_ = 0;
};

// Hands a warning or error object to the current error collection.
void yr_error_report(CErrorBasic* error);

// Reports the warning of an open's status and sets *result (when given);
// 1 when the open failed, 0 when it counts as a success (the status of a
// loading warning is then cleared).
int openStatusToError(YrStatus& status, const char* path, int* result);
