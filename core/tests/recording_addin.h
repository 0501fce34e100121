// A test add-in: records each call of the add-in interface with its mode,
// in one process-wide log, under the ProgID it was registered with.
#pragma once

#include "com/class_factory.h"
#include "com/dispatch_stub.h"
#include "services/addin.h"

#include <string>
#include <vector>

inline std::vector<std::string>& addInLog()
{
    static std::vector<std::string> log;
    return log;
}

template <int N>
class RecordingAddIn : public KvDispatchStub<_IDTExtensibility2> {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<_IDTExtensibility2>, KvEntryVia<IDispatch, _IDTExtensibility2>>;
    static inline HRESULT connectResult = S_OK;

    HRESULT OnConnection(IDispatch* app, ext_ConnectMode mode, IDispatch* self, SAFEARRAY** custom) override
    {
        record("OnConnection " + std::to_string(mode) + (app ? " app" : " noapp") + (self ? "" : " noself") +
               (custom && !*custom ? "" : " custom"));
        return connectResult;
    }
    HRESULT OnDisconnection(ext_DisconnectMode mode, SAFEARRAY**) override
    {
        record("OnDisconnection " + std::to_string(mode));
        return S_OK;
    }
    HRESULT OnAddInsUpdate(SAFEARRAY**) override
    {
        record("OnAddInsUpdate");
        return S_OK;
    }
    HRESULT OnStartupComplete(SAFEARRAY**) override
    {
        record("OnStartupComplete");
        return S_OK;
    }
    HRESULT OnBeginShutdown(SAFEARRAY**) override
    {
        record("OnBeginShutdown");
        return S_OK;
    }

private:
    static void record(const std::string& call) { addInLog().push_back("AddIn" + std::to_string(N) + " " + call); }
};
