#include "services/autowrap.h"

#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "win32/standin.h"

#include <strings.h>

namespace {

LONG gMainWindowHandle = 0;
KvComPtr<IDictionary> gDictionary;
KvComPtr<IUnknown> gPushed;

class MainWindow : public KvDispatchStub<IAutowrapObject> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IAutowrapObject>, KvEntryVia<IDispatch, IAutowrapObject>>;

    HRESULT raw_InvokeMethod(BSTR name, VARIANT* result) override
    {
        if (!result)
            return E_POINTER;
        VariantInit(result);
        const std::string method = kvBstrToUtf8(name);
        autowrapMethodLog().push_back(method);
        if (strcasecmp(method.c_str(), "enablemeasure") == 0 || strcasecmp(method.c_str(), "disablemeasure") == 0) {
            // The pushed object is the call's argument.
            gPushed.reset();
            result->vt = VT_I4;
            result->lVal = 1;
            return S_OK;
        }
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

HRESULT Autowrap::PutDict(IDictionary* dictionary)
{
    kvStandinTrace("autowrap", "PutDict");
    gDictionary = dictionary;
    return S_OK;
}

HRESULT Autowrap::PushData(IUnknown* data)
{
    kvStandinTrace("autowrap", "PushData");
    gPushed = data;
    return S_OK;
}

HRESULT Autowrap::Release()
{
    kvStandinTrace("autowrap", "Release");
    gPushed.reset();
    gDictionary.reset();
    return S_OK;
}

std::vector<std::string>& autowrapMethodLog()
{
    static std::vector<std::string> log;
    return log;
}

IDictionary* autowrapDictionary()
{
    return gDictionary.get();
}
