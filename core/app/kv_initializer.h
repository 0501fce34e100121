// The initializer interface through which the host program drives the core:
// registration, class objects, creation of the application object, the
// start-up sequence, the command loop and the two steps of structured-
// exception handling.
#pragma once

#include "com/com_object.h"
#include "com/unknown.h"

struct IKvInitializer : IUnknown {
    // Non-zero registers the library's classes and type library, zero
    // unregisters them.
    virtual HRESULT KvAtldll_register(LONG registering) = 0;                          // 3
    virtual HRESULT KvAtldll_getclassobject(REFCLSID rclsid, REFIID riid, void** ppv) = 0; // 4
    // 1: the core handles the exception; 0: the search goes on.
    virtual LONG KvExceptionFilter(unsigned exc) = 0;                                 // 5
    // Never returns.
    virtual void KvMainCommandLoop() = 0;                                             // 6
    virtual HRESULT KvMainInit(LONG argc, char** argv) = 0;                           // 7
    virtual HRESULT KvExceptionCleanupOrExit(LONG exc, LONG stsize, void** stack, LONG entries) = 0; // 8
    virtual HRESULT CreateApplicationObject(LONG isAutomated, IUnknown** pAppl) = 0;  // 9

protected:
    ~IKvInitializer() = default;
};
KV_DEFINE_IID(IKvInitializer, "{D379D660-3ABB-11D3-BD96-00500400405B}");

inline constexpr CLSID CLSID_KvInitializer = kvGuidLiteral("{D379D661-3ABB-11D3-BD96-00500400405B}");

class CKvInitializer : public IKvInitializer {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IKvInitializer>>;

    // A live initializer keeps the core library's module locked.
    CKvInitializer();
    ~CKvInitializer();
    CKvInitializer(const CKvInitializer&) = delete;
    CKvInitializer& operator=(const CKvInitializer&) = delete;

    HRESULT KvAtldll_register(LONG registering) override;
    HRESULT KvAtldll_getclassobject(REFCLSID rclsid, REFIID riid, void** ppv) override;
    LONG KvExceptionFilter(unsigned exc) override;
    void KvMainCommandLoop() override;
    HRESULT KvMainInit(LONG argc, char** argv) override;
    HRESULT KvExceptionCleanupOrExit(LONG exc, LONG stsize, void** stack, LONG entries) override;
    HRESULT CreateApplicationObject(LONG isAutomated, IUnknown** pAppl) override;
};

// The maker's and the product's names, written by CreateApplicationObject.
extern char applCompanyName[64];
extern char applProductName[64];
