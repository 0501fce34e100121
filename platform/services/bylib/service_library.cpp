// A service library loaded by name: its one entry hands out the library's
// service object (KV_SERVICE_ENTRY and KV_SERVICE_NAME are given by the
// build for each library).
#include "services/connectable_service.h"

#include "com/com_object.h"

namespace {
KvComPtr<IUnknown>& service()
{
    static KvComPtr<IUnknown>* s = new KvComPtr<IUnknown>;
    return *s;
}
} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT KV_SERVICE_ENTRY(IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!service()) {
        HRESULT hr = kvCreateConnectableService(KV_SERVICE_NAME, service().put());
        if (FAILED(hr))
            return hr;
    }
    return service().copyTo(out);
}
