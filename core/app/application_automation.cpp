// The automation members of the application object (IApplication) and its
// message manager (IMessageManager).

#include "baselib/baselib.h"
#include "core/app/application.h"
#include "core/app/com_addins.h"
#include "core/app/event_manager_registration.h"
#include "core/app/kv_initializer.h"
#include "core/seams/application_neighbours.h"
#include "rasterlib/rasterlib.h"
#include "services/autowrap.h"

#include <filesystem>
#include <string>

LONG interactiveStartupEnded = 0;

namespace {

// A narrow text of an automation string: null for a null BSTR.
struct AnsiText {
    explicit AnsiText(BSTR b) : null(b == nullptr), text(b ? kvBstrToUtf8(b) : std::string()) {}
    const char* get() const { return null ? nullptr : text.c_str(); }
    bool null;
    std::string text;
};

} // namespace

HRESULT CApplication::get_Application(IApplication** out)
{
    if (!out)
        return E_POINTER;
    return static_cast<IApplication*>(this)->QueryInterface(kv_iid_of<IApplication>, reinterpret_cast<void**>(out));
}

HRESULT CApplication::get_Parent(IApplication** out)
{
    return get_Application(out);
}

HRESULT CApplication::get_Name(BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = kvBstrFromUtf8(applProductName);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CApplication::get_FullName(BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    std::string path;
    if (!yr_cerca_file("bin/kelvapp", path))
        return E_FAIL;
    *out = kvBstrFromUtf8(path);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CApplication::get_ActiveDocument(IDispatch** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    YrStatus status;
    KvComPtr<IDispatch> document;
    currentDocument(document.put(), &status);
    if (!document)
        return S_OK;
    return document->QueryInterface(IID_IDocument, reinterpret_cast<void**>(out));
}

HRESULT CApplication::Quit()
{
    // The documents are closed first; the end is queued whatever Close says.
    documentsClose(documents_.get());
    gr_ev_put_command("STOP YES");
    return S_OK;
}

HRESULT CApplication::get_COMAddIns(ICOMAddIns** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!addIns_)
        return E_FAIL;
    return addIns_->QueryInterface(kv_iid_of<ICOMAddIns>, reinterpret_cast<void**>(out));
}

HRESULT CApplication::get_HwndWmain(LONG* out)
{
    if (!out)
        return E_POINTER;
    *out = 0;
    Autowrap wrap(dictionary_.get());
    KvComPtr<IAutowrapObject> wmain;
    HRESULT hr = wrap.GetWmain(wmain.put());
    if (FAILED(hr))
        return hr;
    KvVariant answer;
    KvBstr method("GETHWND");
    hr = wmain->raw_InvokeMethod(method.get(), &answer);
    if (FAILED(hr))
        return hr;
    if (answer.vt == VT_ERROR)
        return S_OK;
    hr = VariantChangeType(&answer, &answer, 0, VT_I4);
    if (SUCCEEDED(hr))
        *out = answer.lVal;
    return hr;
}

HRESULT CApplication::get_MessageManager(LONG trick, IMessageManager** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KvComPtr<IMessageManager> self;
    HRESULT hr = static_cast<IApplication*>(this)->QueryInterface(kv_iid_of<IMessageManager>, self.putVoid());
    if (FAILED(hr))
        return hr;
    if (trick != 0) {
        *out = self.detach();
        return S_OK;
    }
    IDispatch* wrapper = nullptr;
    hr = flyweightWrap(self.get(), &wrapper);
    *out = static_cast<IMessageManager*>(wrapper);
    return hr;
}

HRESULT CApplication::InterfaceSupportsErrorInfo(REFIID riid)
{
    return riid == kv_iid_of<IApplication> ? S_OK : S_FALSE;
}

// ---- IMessageManager -----------------------------------------------------------------

HRESULT CApplication::get_Message(BSTR group, LONG number, BSTR* out)
{
    if (!out)
        return E_POINTER;
    if (number <= 0 || !group)
        return E_INVALIDARG;
    const AnsiText name(group);
    const char* text = io_msg_text(name.get(), static_cast<int>(number));
    *out = kvBstrFromUtf8(text ? text : "");
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CApplication::ShowWarning(BSTR text)
{
    const AnsiText t(text);
    yr_warn_msg(t.get());
    return S_OK;
}

HRESULT CApplication::UIAction(SHORT code)
{
    if (code == 0) {
        addInsStartupComplete();
        interactiveStartupEnded = 1;
        kemFireSimpleEvent("endinteractivestartup", 3, static_cast<IApplication*>(this), 0);
        return S_OK;
    }
    if (code == 1)
        return interactiveStartupEnded ? S_OK : E_FAIL;
    return S_OK;
}

HRESULT CApplication::Load(BSTR fileName)
{
    const AnsiText name(fileName);
    if (!name.get())
        return E_FAIL;
    const std::string text = name.text;
    const bool hasFolder = text.find_first_of("/\\") != std::string::npos;
    std::error_code ec;
    if (hasFolder && std::filesystem::is_regular_file(text, ec))
        return io_load_file(text.c_str(), 0) == 0 ? S_OK : E_FAIL;
    std::string found;
    if (yr_cerca_file("lfiles/" + text, found) && io_load_file(found.c_str(), 0) == 0)
        return S_OK;
    return E_FAIL;
}

HRESULT CApplication::get_ObjectDescription(ISmartId* object, BSTR* out)
{
    if (!out)
        return E_POINTER;
    return objectDescription(object, out);
}

HRESULT CApplication::get_ClassDescription(BSTR className, BSTR* out)
{
    if (!out)
        return E_POINTER;
    return classDescription(className, out);
}
