// The run-time value sink the cross-reference helpers ask for environment and
// parameter values.
#include "exchange/workareas/xref_binding.h"

#include "model/params/yrp_store.h"
#include "platform/baselib/baselib.h"
#include "platform/com/com_object.h"
#include "platform/com/connection_point.h"
#include "platform/xrefhelper/xref_helper.h"

#include <string>

namespace {

class CRuntimeEnvAndEPvalue;
CRuntimeEnvAndEPvalue* gSink = nullptr;

void answer(IXReferenceValueCallback* callback, const std::string& value)
{
    if (callback)
        callback->SetValue(KvBstr(value));
}

class CRuntimeEnvAndEPvalue : public IRuntimeEnvAndEPvalue, public IXReferenceEvents {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IRuntimeEnvAndEPvalue>, KvEntry<IXReferenceEvents>>;

    void finalRelease() { gSink = nullptr; }

    HRESULT Connect(IUnknown* helper) override
    {
        DWORD cookie = 0;
        const HRESULT hr = kvAdvise(helper, kv_iid_of<IXReferenceEvents>, static_cast<IXReferenceEvents*>(this),
                                    &cookie);
        if (SUCCEEDED(hr))
            cookie_ = cookie;
        return hr;
    }
    HRESULT GetCookie(unsigned* cookie) override
    {
        if (!cookie)
            return E_POINTER;
        *cookie = cookie_;
        return S_OK;
    }
    HRESULT EnvironmentValue(BSTR name, IXReferenceValueCallback* callback) override
    {
        const char* value = gccenget(kvBstrToUtf8(name).c_str());
        if (value) // an unknown name is not answered
            answer(callback, value);
        return S_OK;
    }
    HRESULT ParameterValue(BSTR name, IXReferenceValueCallback* callback) override
    {
        const std::string n = kvBstrToUtf8(name);
        char text[257] = {};
        if (n == "EP_CUR_PATH") {
            if (const int code = yrp_src_nam("EP_CUR_FILE"); code > 0)
                yrp_get_gcv(code, sizeof text, text);
            std::string path = text;
            const auto cut = path.find_last_of("/\\");
            answer(callback, path.empty() || cut == std::string::npos ? std::string() : path.substr(0, cut));
            return S_OK;
        }
        const int code = yrp_src_nam(n.c_str());
        if (code <= 0 || yrp_get_gcv(code, sizeof text, text) != 0)
            return S_OK;
        answer(callback, text);
        return S_OK;
    }

private:
    unsigned cookie_ = 0;
};

} // namespace

HRESULT runtime_env_object(IRuntimeEnvAndEPvalue** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!gSink) {
        KvComObject<CRuntimeEnvAndEPvalue>* made = nullptr;
        if (FAILED(KvComObject<CRuntimeEnvAndEPvalue>::createInstance(&made)) || !made)
            return E_OUTOFMEMORY;
        gSink = made;
    }
    *out = static_cast<IRuntimeEnvAndEPvalue*>(gSink);
    (*out)->AddRef();
    return S_OK;
}
