// A connectable outside service, as a stand-in: it accepts the connection
// to the application through either connection interface, keeps the
// application while connected and lets it go on disconnection. It refuses a
// second connection and a disconnection without a connection (E_UNEXPECTED).
// Every call writes a trace line under the component's name.
//
// The services that the application connects at start-up are instances of
// it until each service's own operations are built.
#pragma once

#include "services/addin.h"

#include "com/com_object.h"

#include <string>

class KvConnectableService : public _IDTExtensibility2, public IKVServicePlugin {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<_IDTExtensibility2>, KvEntry<IKVServicePlugin>, KvEntryVia<IDispatch, _IDTExtensibility2>>;

    explicit KvConnectableService(std::string component);
    void finalRelease();

    bool connected() const { return application_.get() != nullptr; }
    const std::string& component() const { return component_; }

    // IDispatch
    HRESULT GetTypeInfoCount(UINT* n) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ti) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

    // _IDTExtensibility2
    HRESULT OnConnection(IDispatch* application, ext_ConnectMode mode, IDispatch* addInInstance,
                         SAFEARRAY** custom) override;
    HRESULT OnDisconnection(ext_DisconnectMode mode, SAFEARRAY** custom) override;
    HRESULT OnAddInsUpdate(SAFEARRAY** custom) override;
    HRESULT OnStartupComplete(SAFEARRAY** custom) override;
    HRESULT OnBeginShutdown(SAFEARRAY** custom) override;

    // IKVServicePlugin
    HRESULT Connect(IDispatch* application, LONG mode, VARIANT extra) override;
    HRESULT Disconnect(IDispatch* application, LONG mode, VARIANT extra) override;

    using _IDTExtensibility2::AddRef;
    using _IDTExtensibility2::QueryInterface;
    using _IDTExtensibility2::Release;

private:
    HRESULT connect(IDispatch* application, const char* how, LONG mode);
    HRESULT disconnect(const char* how, LONG mode);

    std::string component_;
    KvComPtr<IDispatch> application_;
};

// A new instance for a component name, as IUnknown.
HRESULT kvCreateConnectableService(const char* component, IUnknown** out);

// Registers the connectable services that are created by class (the
// configuration manager, the style-manager add-in, the service plug-ins, the command manager, the input-coordinates
// add-in and tool, the user command factory) in the process's class table;
// a second call replaces the entries. The program calls it at start, which
// also keeps this library linked in. Answers the first failure.
HRESULT kvRegisterServiceClasses();
