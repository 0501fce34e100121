#include "services/autowrap.h"

#include "com/com_object.h"
#include "com/dispatch_stub.h"

#include <strings.h>

namespace {

LONG gMainWindowHandle = 0;

class MainWindow : public KvDispatchStub<IAutowrapObject> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IAutowrapObject>, KvEntryVia<IDispatch, IAutowrapObject>>;

    HRESULT raw_InvokeMethod(BSTR name, VARIANT* result) override
    {
        if (!result)
            return E_POINTER;
        VariantInit(result);
        const std::string method = kvBstrToUtf8(name);
        if (strcasecmp(method.c_str(), "GETHWND") != 0)
            return DISP_E_MEMBERNOTFOUND;
        if (gMainWindowHandle == 0) {
            result->vt = VT_ERROR;
            result->scode = DISP_E_MEMBERNOTFOUND;
        } else {
            result->vt = VT_I4;
            result->lVal = gMainWindowHandle;
        }
        return S_OK;
    }
};

} // namespace

HRESULT Autowrap::GetWmain(IAutowrapObject** out)
{
    if (!out)
        return E_POINTER;
    return KvComObject<MainWindow>::createInstance(kv_iid_of<IAutowrapObject>, reinterpret_cast<void**>(out));
}

void autowrapSetMainWindowHandle(LONG handle)
{
    gMainWindowHandle = handle;
}
