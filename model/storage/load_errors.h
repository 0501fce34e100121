// Load errors: readers report what they lose while a document is read and
// go on; at the end the user sees the list and chooses whether to keep what
// was read. The error systems below collect the reports during a load.
#pragma once

#include "model/seams/error_system.h"

struct yrw_area_s;

// A lost section of the work-area archive, by its index in the section list.
class ErrorInApfSection : public CWarningBasic {
public:
    explicit ErrorInApfSection(int index);
    ~ErrorInApfSection() override;
    HRESULT GetDescription(BSTR* description) override;
    void finalRelease() override { delete this; }
    const char* text() const { return text_; }

private:
    char* text_; // 100 bytes
};

// An entity that could not be loaded.
class ErrorInApfGK : public CWarningBasic {
public:
    explicit ErrorInApfGK(int entityId);
    HRESULT GetDescription(BSTR* description) override;
    // Shows (1) or hides (0) the information dialog about the entity.
    HRESULT Highlight(LONG on) override;
    void finalRelease() override { delete this; }
    int entityId() const { return entityId_; }
    yrw_area_s* workArea() const { return area_; }

private:
    int entityId_;
    yrw_area_s* area_;
};

// A stored unit index out of range: the unit was forced to millimetres.
class ErrorInApfMU : public CWarningBasic {
public:
    HRESULT GetDescription(BSTR* description) override;
    void finalRelease() override { delete this; }
};

// Keeps nothing: every error is dropped and the owner flag set to 1.
class CErrorSystemOneError : public CErrorSystem {
public:
    HRESULT addError(IErrorInfo* error) override;
    LONG* ownerFlag = nullptr;
};

// Shows the collected errors with a continue and an abandon button and
// tells the owner whether to abandon.
class CErrorSystemApfLoad : public CErrorSystem {
public:
    HRESULT manageAllErrors(LONG options) override;
    LONG* ownerFlag = nullptr;
};

// The reports: each goes to the error system on top of the application's
// stack. A lost section stands in a group of its own.
void apfReportLostSection(int index);
void apfReportEntityError(int entityId);
void apfReportUnitForced();
// The information dialog of ErrorInApfGK (0 before its first use) and its
// edit field, made once and reused.
int apfEntityErrorDialog();
int apfEntityErrorEdit();
// Closes the current group of the error system on top of the stack.
void errorsMarkHandled();
// Stores the owner-flag pointer of one of the two load error systems; E_NOINTERFACE
// for another system.
HRESULT setOwnerFlag(IErrorSystem* system, LONG* flag);

// The scope that puts a load error system in force around a load.
struct LoadErrorScope {
    LONG flag = 0;  // 1: abandon (load errors) or an error occurred (one-error system)
    KvComPtr<IApplError> applErrors;

    HRESULT beginApfLoad();
    HRESULT beginOneError();
    // Handles and shows the collected errors; the caller then tests flag.
    void showErrors();
    void end();
};
