// The object layer's automation members.
#include "automation/templates/tp_obj_support.h"

#include "assembly/seams/work_area_chain.h"
#include "automation/document_model/kv_document.h"
#include "automation/services/startup_services.h"
#include "com/bstr.h"
#include "com/class_registry.h"
#include "com/com_object.h"
#include "model/plugin/doc_context_switch.h"
#include "model/plugin/kv_entity.h"

#include <memory>

namespace {

// A new value object of the geometry value server, set to the four values.
template <class Face>
HRESULT newValueObject(REFCLSID clsid, double x, double y, double z, double error, VARIANT* out)
{
    KvComPtr<Face> made;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<Face>, made.putVoid());
    if (FAILED(hr) || !made)
        return hr == E_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
    hr = made->Set(x, y, z, error);
    if (FAILED(hr))
        return E_FAIL;
    out->vt = VT_DISPATCH;
    out->pdispVal = made.detach();
    return S_OK;
}

HRESULT statusResult(const YrStatus& status)
{
    return status.ok() ? S_OK : E_FAIL;
}

} // namespace

HRESULT tpParameterGet(YrObj* face, long code, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    const int id = static_cast<int>(code);
    YrStatus status;

    const int i = face->getInt(id, &status);
    if (status.ok()) {
        out->vt = VT_I4;
        out->lVal = i;
        return S_OK;
    }
    const double d = face->getDouble(id, &status);
    if (status.ok()) {
        out->vt = VT_R8;
        out->dblVal = d;
        return S_OK;
    }
    const YrString text = face->getString(id, &status);
    if (status.ok()) {
        BSTR b = kvBstrFromUtf8(std::string_view(text.data(), text.size()));
        if (!b)
            return E_OUTOFMEMORY;
        out->vt = VT_BSTR;
        out->bstrVal = b;
        return S_OK;
    }
    const Gpoint p = face->getPoint(id, &status);
    if (status.ok())
        return newValueObject<IPoint>(CLSID_SpacekitPoint, p.x, p.y, p.z, p.error(), out);
    const Gvector v = face->getVector(id, &status);
    if (status.ok())
        return newValueObject<IVector>(CLSID_SpacekitVector, v.x, v.y, v.z, v.error(), out);
    YrEntityP entity = face->getEntity(id, &status);
    if (!status.ok())
        return E_FAIL;
    // An entity without its automation face cannot be handed out.
    if (!entity)
        return E_FAIL;
    IObject* object = nullptr;
    if (FAILED(entity->QueryInterface(kv_iid_of<IObject>, reinterpret_cast<void**>(&object))) || !object)
        return E_FAIL;
    out->vt = VT_DISPATCH;
    out->pdispVal = object;
    return S_OK;
}

HRESULT tpParameterPut(YrObj* face, long code, const VARIANT& value)
{
    const int id = static_cast<int>(code);
    YrStatus status(YR_FAILED);
    switch (value.vt) {
    case VT_I2:
    case VT_I4:
    case VT_INT: {
        KvVariant copy;
        if (FAILED(VariantChangeType(&copy, &value, 0, VT_I4)))
            return E_FAIL;
        face->setInt(id, copy.lVal, &status);
        break;
    }
    case VT_R8:
        face->setDouble(id, value.dblVal, &status);
        break;
    case VT_BSTR: {
        const std::string text = kvBstrToUtf8(value.bstrVal);
        face->setString(id, YrString(text.data(), text.size()), &status);
        break;
    }
    case VT_DISPATCH: {
        IDispatch* given = value.pdispVal;
        if (!given)
            return E_FAIL;
        KvComPtr<IPoint> point;
        KvComPtr<IObject> object;
        KvComPtr<IVector> vector;
        double x = 0, y = 0, z = 0, e = 0;
        if (SUCCEEDED(given->QueryInterface(kv_iid_of<IPoint>, point.putVoid())) && point) {
            // A value that cannot be read sets nothing.
            if (FAILED(point->Get(&x, &y, &z, &e)))
                return E_FAIL;
            face->setPoint(id, Gpoint(x, y, z, e), &status);
        } else if (SUCCEEDED(given->QueryInterface(kv_iid_of<IObject>, object.putVoid())) && object) {
            face->setEntity(id, YrEntityP(dynamic_cast<YrEntity*>(object.get())), &status);
        } else if (SUCCEEDED(given->QueryInterface(kv_iid_of<IVector>, vector.putVoid())) && vector) {
            if (FAILED(vector->Get(&x, &y, &z, &e)))
                return E_FAIL;
            face->setVector(id, Gvector(x, y, z, e), &status);
        }
        break;
    }
    default:
        break;
    }
    return statusResult(status);
}

HRESULT tpProperties(KvObj& object, SAFEARRAY** out)
{
    if (!out)
        return E_POINTER;
    YrArray<YrPropertyP> properties;
    YrStatus status;
    object.getProperties(properties, &status);
    return tpWrapperArray(properties, out);
}

HRESULT tpDocument(KvObj& object, IDocument** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    YrDocument* document = object.getDocument();
    if (!document)
        return E_FAIL;
    return document->QueryInterface(kv_iid_of<IDocument>, reinterpret_cast<void**>(out));
}

HRESULT tpSmartId(IUnknown* self, int trick, IDispatch** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KvComPtr<ISmartId> id;
    HRESULT hr = self->QueryInterface(kv_iid_of<ISmartId>, id.putVoid());
    if (FAILED(hr))
        return hr;
    if (trick) {
        *out = id.detach();
        return S_OK;
    }
    KvComPtr<IFlyWeightFactory> factory;
    hr = theFlyweightFactory(factory.put());
    if (FAILED(hr))
        return hr;
    return factory->Create(id.get(), out);
}

HRESULT tpComponent(KvObj& object, ISmartId** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    std::vector<int> path;
    if (yrw_area_s* area = object.getWorkArea()) {
        if (workAreaCompChain(area, path) != 0)
            return E_FAIL;
    } else if (const CompPath* stored = object.getCompPath()) {
        path.assign(stored->entities(), stored->entities() + stored->count());
    }
    if (path.empty())
        return TP_NO_COMPONENT;

    const int holder = path.back();
    path.pop_back();
    std::unique_ptr<CompPath> parent;
    if (!path.empty())
        parent = std::make_unique<CompPath>(static_cast<int>(path.size()), path.data());
    KvDocAndPath location(object.getDocument(), parent.get(), nullptr);
    DocContextSwitch context(location, 0);
    if (context.failure() != 0)
        return E_FAIL;
    KvDocument* document = kvDocumentOf(object.getDocument());
    YrObj* found = document ? document->objectForEntity(holder) : nullptr;
    if (!found)
        return E_FAIL;
    const HRESULT hr = found->QueryInterface(kv_iid_of<ISmartId>, reinterpret_cast<void**>(out));
    found->Release();
    if (FAILED(hr))
        return hr;
    return *out ? S_OK : E_FAIL;
}
