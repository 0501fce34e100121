#include "core/app/com_addins.h"

#include "automation/document/snapshot_enum.h"
#include "com/class_registry.h"
#include "core/app/application.h"
#include "core/app/user_registry.h"
#include "core/seams/application_neighbours.h"
#include "win32/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// The collection whose modes the items use (the application's).
CCOMAddIns* gCollection = nullptr;

// An add-in: its ProgID and, while connected, its component.
class CCOMAddIn : public KvDispatchStub<ICOMAddIn> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ICOMAddIn>, KvEntryVia<IDispatch, ICOMAddIn>>;

    ~CCOMAddIn()
    {
        if (component_) {
            component_->Release();
            component_ = nullptr;
        }
        SysFreeString(progId_);
    }

    void setProgId(BSTR progId) { progId_ = SysAllocString(progId); }

    HRESULT get_Connect(VARIANT_BOOL* out) override
    {
        if (!out)
            return E_POINTER;
        *out = component_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    HRESULT put_Connect(VARIANT_BOOL value) override
    {
        const ext_ConnectMode cm = gCollection ? gCollection->connectMode : ext_cm_AfterStartup;
        const ext_DisconnectMode dm = gCollection ? gCollection->disconnectMode : ext_dm_UserClosed;
        if (value != VARIANT_FALSE) {
            if (component_)
                return S_OK;
            CLSID clsid{};
            HRESULT hr = CLSIDFromProgID(progId_, &clsid);
            if (SUCCEEDED(hr))
                hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<_IDTExtensibility2>,
                                      reinterpret_cast<void**>(&component_));
            if (FAILED(hr)) {
                component_ = nullptr;
                return hr;
            }
            SAFEARRAY* custom = nullptr;
            IDispatch* app = theApplication();
            // the component stays even when it refuses the connection
            return component_->OnConnection(app, cm, component_, &custom);
        }
        if (!component_)
            return S_OK;
        SAFEARRAY* custom = nullptr;
        const HRESULT hr = component_->OnDisconnection(dm, &custom);
        component_->Release();
        component_ = nullptr;
        return hr;
    }

    HRESULT get_Description(BSTR* out) override
    {
        if (const HRESULT hr = readable(out); FAILED(hr))
            return hr;
        // The class's documentation string comes from its type library; the
        // components of this platform publish no type information.
        KvComPtr<IDispatch> disp;
        HRESULT hr = component_->QueryInterface(IID_IDispatch, disp.putVoid());
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(hr))
            hr = disp->GetTypeInfo(0, 0, &info);
        if (SUCCEEDED(hr))
            hr = E_NOTIMPL;
        return hr;
    }

    HRESULT get_Guid(BSTR* out) override
    {
        if (const HRESULT hr = readable(out); FAILED(hr))
            return hr;
        CLSID clsid{};
        const HRESULT hr = CLSIDFromProgID(progId_, &clsid);
        if (FAILED(hr))
            return hr;
        *out = kvBstrFromUtf8(kvGuidToText(clsid));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT get_Parent(IDispatch** out) override
    {
        if (const HRESULT hr = readable(out); FAILED(hr))
            return hr;
        *out = theApplication();
        if (*out)
            (*out)->AddRef();
        return S_OK;
    }

    HRESULT get_ProgID(BSTR* out) override
    {
        if (const HRESULT hr = readable(out); FAILED(hr))
            return hr;
        *out = SysAllocString(progId_);
        return S_OK;
    }

    HRESULT get_Object(IDispatch** out) override
    {
        if (const HRESULT hr = readable(out); FAILED(hr))
            return hr;
        return component_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
    }

    HRESULT Update() override
    {
        if (!connected())
            return E_FAIL;
        SAFEARRAY* custom = nullptr;
        return component_->OnAddInsUpdate(&custom);
    }

private:
    // The getters' common check: E_POINTER for a null out pointer, E_FAIL
    // while not connected (the out value untouched).
    HRESULT readable(const void* out)
    {
        if (!out)
            return E_POINTER;
        return connected() ? S_OK : E_FAIL;
    }

    bool connected()
    {
        VARIANT_BOOL c = VARIANT_FALSE;
        return SUCCEEDED(get_Connect(&c)) && c != VARIANT_FALSE;
    }

    BSTR progId_ = nullptr;
    _IDTExtensibility2* component_ = nullptr;
};

// The ProgID an item reports, as a narrow string; false when it reports none.
bool reportedProgId(ICOMAddIn* item, std::string& out)
{
    BSTR b = nullptr;
    if (FAILED(item->get_ProgID(&b)) || !b)
        return false;
    out = kvBstrToUtf8(b);
    SysFreeString(b);
    return true;
}

bool isNumericIndex(VARTYPE vt)
{
    return vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8;
}

using CAddInEnum = KvSnapshotEnum<ICOMAddIn, VT_UNKNOWN>;

} // namespace

// ---- the collection ------------------------------------------------------------------

CCOMAddIns::CCOMAddIns()
{
    if (!gCollection)
        gCollection = this;
}

CCOMAddIns::~CCOMAddIns()
{
    if (gCollection == this)
        gCollection = nullptr;
}

void CCOMAddIns::finalRelease()
{
    std::vector<ICOMAddIn*> items;
    items.swap(items_);
    for (ICOMAddIn* i : items)
        i->Release();
}

HRESULT CCOMAddIns::get__NewEnum(IUnknown** out)
{
    return CAddInEnum::create(items_, out);
}

HRESULT CCOMAddIns::get_Count(LONG* out)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<LONG>(items_.size());
    return S_OK;
}

HRESULT CCOMAddIns::get_Parent(IApplication** out)
{
    if (!out)
        return E_POINTER;
    *out = theApplication();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

int CCOMAddIns::position(const VARIANT& index, bool ignoreCase) const
{
    if (isNumericIndex(index.vt)) {
        KvVariant v;
        if (FAILED(VariantChangeType(&v, &index, 0, VT_I4)))
            return -1;
        return v.lVal >= 0 && static_cast<std::size_t>(v.lVal) < items_.size() ? v.lVal : -1;
    }
    if (index.vt != VT_BSTR)
        return -1;
    const std::string wanted = kvBstrToUtf8(index.bstrVal);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        std::string id;
        if (reportedProgId(items_[i], id) &&
            (ignoreCase ? strcasecmp(id.c_str(), wanted.c_str()) == 0 : id == wanted))
            return static_cast<int>(i);
    }
    return -1;
}

HRESULT CCOMAddIns::Item(VARIANT index, ICOMAddIn** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const int found = position(index, true);
    if (found < 0)
        return E_INVALIDARG;
    *out = items_[static_cast<std::size_t>(found)];
    (*out)->AddRef();
    return S_OK;
}

void CCOMAddIns::updateItems()
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->Update();
}

HRESULT CCOMAddIns::Update()
{
    char* path = yr_reg_user_key_path("AddIns");
    if (!path)
        return E_FAIL;
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, path, &key);
    std::free(path);
    if (opened != ERROR_SUCCESS)
        return E_FAIL;
    DWORD subKeys = 0, longest = 0;
    if (RegQueryInfoKeyA(key, &subKeys, &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return E_FAIL;
    }
    // Every sub-key is tried; the first failure of an Add is the result.
    HRESULT result = S_OK;
    std::string name(longest + 1, '\0');
    for (DWORD i = subKeys; i-- > 0;) {
        DWORD nameLen = longest + 1;
        HKEY sub = nullptr;
        char progId[255];
        DWORD size = sizeof progId, type = 0;
        bool read = RegEnumKeyExA(key, i, name.data(), &nameLen) == ERROR_SUCCESS &&
                    RegOpenKeyExA(key, name.c_str(), &sub) == ERROR_SUCCESS;
        if (read) {
            read = RegQueryValueExA(sub, "ProgId", &type, reinterpret_cast<BYTE*>(progId), &size) ==
                       ERROR_SUCCESS &&
                   type == REG_SZ && size > 0;
            RegCloseKey(sub);
        }
        if (!read) {
            RegCloseKey(key);
            return E_FAIL;
        }
        progId[sizeof progId - 1] = '\0';
        if (position(KvVariant(static_cast<const char*>(progId)), false) < 0) {
            KvBstr b(progId);
            const HRESULT hr = Add(b.get());
            if (FAILED(hr) && SUCCEEDED(result))
                result = hr;
        }
    }
    RegCloseKey(key);
    updateItems();
    return result;
}

HRESULT CCOMAddIns::Add(BSTR progId)
{
    VARIANT byName;
    VariantInit(&byName);
    byName.vt = VT_BSTR;
    byName.bstrVal = progId; // borrowed, not cleared
    if (position(byName, false) >= 0)
        return S_OK;
    KvComObject<CCOMAddIn>* created = nullptr;
    HRESULT hr = KvComObject<CCOMAddIn>::createInstance(&created);
    if (FAILED(hr))
        return hr;
    KvComPtr<ICOMAddIn> item(created);
    created->setProgId(progId);
    hr = item->put_Connect(VARIANT_TRUE);
    if (FAILED(hr))
        return hr; // not kept: the item and any component it made go
    items_.push_back(item.detach());
    updateItems();
    return S_OK;
}

HRESULT CCOMAddIns::Remove(VARIANT index)
{
    const int found = position(index, false);
    if (found < 0)
        return E_INVALIDARG;
    ICOMAddIn* item = items_[static_cast<std::size_t>(found)];
    items_.erase(items_.begin() + found);
    item->put_Connect(VARIANT_FALSE);
    item->Release();
    updateItems();
    return S_OK;
}

void CCOMAddIns::disconnectAll()
{
    disconnectMode = ext_dm_HostShutdown;
    std::vector<ICOMAddIn*> items;
    items.swap(items_);
    for (ICOMAddIn* item : items) {
        item->put_Connect(VARIANT_FALSE);
        item->Release();
    }
}

void CCOMAddIns::startupComplete()
{
    connectMode = ext_cm_AfterStartup;
    KvComPtr<IUnknown> unk;
    KvComPtr<IEnumVARIANT> e;
    if (FAILED(get__NewEnum(unk.put())) || FAILED(unk->QueryInterface(kv_iid_of<IEnumVARIANT>, e.putVoid())))
        return;
    KvVariant v;
    ULONG fetched = 0;
    while (e->Next(1, &v, &fetched) == S_OK && fetched == 1) {
        KvComPtr<ICOMAddIn> item;
        KvComPtr<IDispatch> object;
        KvComPtr<_IDTExtensibility2> ext;
        if (v.vt == VT_UNKNOWN && v.punkVal &&
            SUCCEEDED(v.punkVal->QueryInterface(kv_iid_of<ICOMAddIn>, item.putVoid())) &&
            SUCCEEDED(item->get_Object(object.put())) &&
            SUCCEEDED(object->QueryInterface(kv_iid_of<_IDTExtensibility2>, ext.putVoid()))) {
            SAFEARRAY* custom = nullptr;
            ext->OnStartupComplete(&custom);
        }
        v.clear();
    }
}

// ---- the application's add-ins -----------------------------------------------------------

HRESULT createCOMAddInsCollection(ICOMAddIns** out)
{
    if (!out)
        return E_POINTER;
    return KvComObject<CCOMAddIns>::createInstance(kv_iid_of<ICOMAddIns>, reinterpret_cast<void**>(out));
}

namespace {
KvComPtr<ICOMAddIns> applicationAddIns()
{
    KvComPtr<ICOMAddIns> addIns;
    if (IApplication* app = theApplication())
        app->get_COMAddIns(addIns.put());
    return addIns;
}
} // namespace

void updateAddInsAtStartup()
{
    if (KvComPtr<ICOMAddIns> addIns = applicationAddIns())
        addIns->Update();
}

void addInsStartupComplete()
{
    if (KvComPtr<ICOMAddIns> addIns = applicationAddIns())
        static_cast<CCOMAddIns*>(addIns.get())->startupComplete();
}

HRESULT disconnectAllAddIns()
{
    if (KvComPtr<ICOMAddIns> addIns = applicationAddIns())
        static_cast<CCOMAddIns*>(addIns.get())->disconnectAll();
    return S_OK;
}

HRESULT addInByScript(int add, const char* progId)
{
    KvComPtr<ICOMAddIns> addIns = applicationAddIns();
    if (!addIns)
        return E_FAIL;
    HRESULT hr;
    if (add) {
        KvBstr b(progId ? progId : "");
        hr = addIns->Add(b.get());
    } else {
        KvVariant v(progId ? progId : "");
        hr = addIns->Remove(v);
    }
    if (FAILED(hr)) {
        const char* m = msgText("_API_MSG", add ? 4 : 6);
        char text[512];
        std::snprintf(text, sizeof text, "%s %s\n", m ? m : "", progId ? progId : "");
        yr_warn_msg(text);
    }
    return hr;
}
