// Error systems: the collections of error objects of one operation, the
// error dialog that shows them, and the application's stack of error
// systems behind IApplError.
#pragma once

#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "model/seams/error_objects.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

enum MANAGE_ERROR_OPT : LONG {
    ME_DEFAULT = 0,
    ME_NO_SHOW_ERRS = 1,
    ME_NO_HANDLE_ERR = 2,
};

struct IErrorSystem : IDispatch {
    virtual HRESULT addErrorUnkn(IUnknown* error) = 0;
    virtual HRESULT clearAll() = 0;
    virtual HRESULT prevErrorsHandled() = 0;
    virtual HRESULT manageAllErrors(LONG options) = 0;
    virtual HRESULT getLastErrorUnkn(IUnknown** error) = 0;
    virtual HRESULT getLastError(IErrorInfo** error) = 0;
    virtual HRESULT addError(IErrorInfo* error) = 0;

protected:
    ~IErrorSystem() = default;
};
KV_DEFINE_IID(IErrorSystem, "{2635C81A-3F86-11D3-84E5-0060B0C3520C}");

struct IApplError : IDispatch {
    virtual HRESULT sysError(IDispatch** out) = 0;
    virtual HRESULT getSysError(IErrorSystem** out) = 0;
    // Takes over the caller's reference on system; null pushes a new one.
    virtual HRESULT pushSysError(IErrorSystem* system) = 0;
    virtual HRESULT popSysError() = 0;
    virtual HRESULT clearAll() = 0;

protected:
    ~IApplError() = default;
};
KV_DEFINE_IID(IApplError, "{2635C81C-3F86-11D3-84E5-0060B0C3520C}");

// What the error dialog shows: built by showErrors and handed to the
// dialog runner.
struct ErrorDialogLayout {
    std::string caption;
    std::string mainText;               // label of the main-error field
    std::vector<std::string> lines;     // the list
    std::vector<std::string> buttons;   // push buttons "0", "1", ...
    std::vector<std::string> buttonPositions;  // "PSXY" of each button
    int buttonWidth = 0;
    bool moreButton = false;            // "IDC_MORE"
    std::string morePosition;
    int height = 0;                     // y of the dialog
    bool visible = false;               // "S" = 1 was set
};

// Reads one input event of the dialog: the number n of "ITEM n" (or a bare
// number), or kErrorDialogEndOfInput. Without a runner (no display) the
// input ends at once.
inline constexpr int kErrorDialogEndOfInput = -2147483647 - 1;
using ErrorDialogRunner = std::function<int(ErrorDialogLayout& layout)>;
void setErrorDialogRunner(ErrorDialogRunner runner);

class CErrorSystem : public KvDispatchStub<IErrorSystem> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IErrorSystem>, KvEntryVia<IDispatch, IErrorSystem>>;

    CErrorSystem();
    virtual ~CErrorSystem();
    void finalRelease();

    HRESULT addErrorUnkn(IUnknown* error) override;
    HRESULT clearAll() override;
    HRESULT prevErrorsHandled() override;
    HRESULT manageAllErrors(LONG options) override;
    HRESULT getLastErrorUnkn(IUnknown** error) override;
    HRESULT getLastError(IErrorInfo** error) override;
    HRESULT addError(IErrorInfo* error) override;

    // The newest error of the most recent non-empty level (a reference
    // added), or null.
    virtual HRESULT firstError(IErrorInfo** error);
    // Shows the dialog; labels: null-terminated button texts or null.
    int showErrors(const char* const* labels);

    LONG maxSeverity() const { return maxSeverity_; }
    std::size_t levelCount() const { return levels_.size(); }

protected:
    std::list<std::list<IErrorInfo*>> levels_;  // front: current level, newest first
    LONG maxSeverity_ = static_cast<LONG>(0x80000000u);
    bool mainErrorNotListed_ = false;
    std::string caption_;
};

// A new plain error system (count 0, constructed), or E_OUTOFMEMORY.
HRESULT createErrorSystem(IErrorSystem** out);
// The application's IApplError (one reference), null without application.
KvComPtr<IApplError> theApplError();
// Number of error systems on the application's stack.
std::size_t applErrorStackSize();
