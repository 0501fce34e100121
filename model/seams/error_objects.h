// Error objects: the COM objects through which failures reach users and
// automation clients, the translation of error codes into texts, and the
// reporting operations that file errors in the current error system.
#pragma once

#include "com/error_info.h"
#include "com/unknown.h"

#include <cstddef>
#include <string>

enum HANDLE_ERROR_OPT : LONG {
    HE_MAIN_ERROR = 1,
    HE_SECONDARY_ERROR = 2,
    HE_HANDLED_ERROR = 3,
    HE_NESTED_ERROR = 4,
};

struct Iq8error : IErrorInfo {
    virtual HRESULT HandleError(HANDLE_ERROR_OPT option, IUnknown* context) = 0;
    virtual HRESULT Highlight(LONG on) = 0;
    virtual HRESULT get_Severity(LONG* severity) = 0;
    virtual HRESULT GetNextError(IErrorInfo** next) = 0;
    // Takes over the caller's reference on next (no AddRef).
    virtual HRESULT SetNextError(IErrorInfo* next) = 0;

protected:
    ~Iq8error() = default;
};
KV_DEFINE_IID(Iq8error, "{2635C815-3F86-11D3-84E5-0060B0C3520C}");

// The common base of every error kind. The count starts at 0: the first
// holder (normally an error system) takes the first reference.
class CErrorBasic : public Iq8error {
public:
    CErrorBasic() = default;
    CErrorBasic(const CErrorBasic&) = delete;
    CErrorBasic& operator=(const CErrorBasic&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetGUID(GUID* guid) override;
    HRESULT GetSource(BSTR* source) override;
    HRESULT GetDescription(BSTR* description) override;
    HRESULT GetHelpFile(BSTR* helpFile) override;
    HRESULT GetHelpContext(DWORD* helpContext) override;
    HRESULT HandleError(HANDLE_ERROR_OPT option, IUnknown* context) override;
    HRESULT Highlight(LONG on) override;
    HRESULT get_Severity(LONG* severity) override;
    HRESULT GetNextError(IErrorInfo** next) override;
    HRESULT SetNextError(IErrorInfo* next) override;
    virtual ~CErrorBasic();
    // Destroys and frees the object; run when the count falls from 1 to 0.
    virtual void finalRelease() = 0;

private:
    LONG count_ = 0;
    IErrorInfo* next_ = nullptr;
};

// A warning: severity -1.
class CWarningBasic : public CErrorBasic {
public:
    HRESULT get_Severity(LONG* severity) override;
};

// An error known by its numeric code.
class CErrorInt : public CErrorBasic {
public:
    explicit CErrorInt(LONG code) : code_(code) {}
    HRESULT GetSource(BSTR* source) override;
    HRESULT GetDescription(BSTR* description) override;
    void finalRelease() override { delete this; }
    LONG code() const { return code_; }

private:
    LONG code_;
};

// An error known by a ready text.
class CErrorString : public CErrorBasic {
public:
    explicit CErrorString(const char* text) : text_(text ? text : ""), null_(text == nullptr) {}
    HRESULT GetDescription(BSTR* description) override;
    void finalRelease() override { delete this; }

private:
    std::string text_;
    bool null_;
};

// The text of an error code (what CErrorInt::GetDescription gives).
std::string errorCodeText(LONG code);
// The same into the caller's buffer of size bytes (truncated, always
// terminated when size > 0).
void errorCodeText(LONG code, char* buffer, std::size_t size);
// The source family of an error code: "ydl", "edb", "eph", "ecl" or "unknown".
const char* errorCodeSource(LONG code);
// Whether a catalogue text holds exactly the given conversions (in order,
// each 'd' or 's'; "%%" is no conversion): a text that fails this is shown
// as it stands, never used as a format.
bool catalogueFormatMatches(const char* text, const char* conversions);

// The reporting operations: they file in the current error system of the
// process-wide application and release what they obtained.
void addSysError(LONG code);
void addSysErrorText(const char* text);
void addSysErrorInfo(IErrorInfo* error);
// Drops the whole stack of error systems.
void errorStateReset();
