// The cross-reference helper of the work areas.
#include "exchange/workareas/xref_binding.h"

#include "exchange/workareas/work_area.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/xrefhelper/xref_helper.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

template <class I>
I* ask(IUnknown* object)
{
    void* out = nullptr;
    if (!object || FAILED(object->QueryInterface(kv_iid_of<I>, &out)))
        return nullptr;
    return static_cast<I*>(out);
}

// The helper object a placeholder stands for (one reference), or null.
IXReferenceHelper* helperOf(IUnknown* member)
{
    auto* holder = static_cast<IXReferenceHelperPlaceHolder*>(member);
    if (!holder)
        return nullptr;
    IUnknown* object = nullptr;
    if (FAILED(holder->GetHelper(&object)) || !object)
        return nullptr;
    IXReferenceHelper* helper = ask<IXReferenceHelper>(object);
    object->Release();
    return helper;
}

void keep(IUnknown*& member, IUnknown* value)
{
    if (member == value)
        return;
    if (member)
        member->Release();
    member = value;
}

// The inert placeholder: every interface is itself, counts never change.
class FakeXRM final : public IXReferenceHelperPlaceHolder {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetHelper(IUnknown**) override { return E_NOTIMPL; }
    HRESULT LoadFrom(IStorage*) override { return E_NOTIMPL; }
};

FakeXRM gFake;

void splitPath(const std::string& path, std::string& folder, std::string& item)
{
    const auto cut = path.find_last_of("/\\");
    folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
    item = cut == std::string::npos ? path : path.substr(cut + 1);
}

void addFile(yrw_area_s*, const char* path, std::int32_t kind, IXReference** out)
{
    if (out)
        *out = nullptr;
    if (!path || !out)
        return;
    std::string folder, item;
    splitPath(path, folder, item);
    IXReferenceHelper* helper = nullptr;
    xref_get_helper(&helper);
    if (!helper)
        return;
    KvComPtr<IXReference> parent;
    if (SUCCEEDED(helper->CreateParent(KvBstr(""), KvBstr(folder), 0, parent.put())) && parent)
        helper->CreateReference(KvBstr(item), KvBstr(""), kind, parent, out);
    helper->Release();
}

std::string textOf(HRESULT hr, BSTR b)
{
    KvBstr hold;
    hold.attach(b);
    return SUCCEEDED(hr) ? hold.utf8() : std::string();
}

// A failing call of a dump: its operation, what failed and the code.
struct DumpError {
    const char* operation;
    HRESULT code;
};

void check(HRESULT hr, const char* operation)
{
    if (FAILED(hr))
        throw DumpError{operation, hr};
}

std::string nameOf(IXReference* r)
{
    BSTR b = nullptr;
    const HRESULT hr = r->GetName(&b);
    check(hr, "GetName");
    return textOf(hr, b);
}

// The folder a reference lies in: its own for a parent, its parent's for an
// item.
std::string folderOf(IXReference* r)
{
    KvComPtr<IXReference> parent;
    check(r->GetParent(parent.put()), "GetParent");
    IXReference* owner = parent ? parent.get() : r;
    BSTR b = nullptr;
    const HRESULT hr = owner->GetFolder(&b);
    check(hr, "GetFolder");
    return textOf(hr, b);
}

void printReference(IXReference* r)
{
    std::string path = folderOf(r);
    if (!path.empty())
        path += "\\";
    std::printf("%s%s\n", path.c_str(), nameOf(r).c_str());
}

// Runs a dump; a failing COM call is printed as its texts and code.
template <class F>
void dump(F f)
{
    try {
        f();
    } catch (const DumpError& e) {
        std::printf("%s %s %d\n", e.operation, "call failed", int(e.code));
    }
    std::fflush(stdout);
}

IXReference* currentOf(yrw_area_s* area)
{
    return area ? static_cast<IXReference*>(area->currentXref) : nullptr;
}

std::string guidText(const GUID& g)
{
    char out[40];
    std::snprintf(out, sizeof out, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return out;
}

} // namespace

IUnknown* xref_fake_helper()
{
    return &gFake;
}

void xref_get_helper(IXReferenceHelper** out)
{
    if (!out)
        return;
    *out = nullptr;
    yrw_area_s* top = yrw_area_top();
    if (top && top->xrefHelper) {
        *out = helperOf(top->xrefHelper);
        return;
    }
    static const bool registered = SUCCEEDED(xrefHelperRegisterClasses());
    (void)registered;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(u"Q8XReferenceManager.XReferenceHelper", &clsid)))
        return;
    IXReferenceHelper* helper = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                kv_iid_of<IXReferenceHelper>, reinterpret_cast<void**>(&helper))) ||
        !helper)
        return;
    // The helper asks its run-time values of the process's sink.
    IRuntimeEnvAndEPvalue* sink = nullptr;
    if (SUCCEEDED(runtime_env_object(&sink)) && sink) {
        sink->Connect(helper);
        sink->Release();
    }
    if (top)
        keep(top->xrefHelper, ask<IXReferenceHelperPlaceHolder>(helper));
    *out = helper;
}

void xref_area_helper(yrw_area_s* area, IXReferenceHelper** out)
{
    if (!out)
        return;
    *out = nullptr;
    if (area && area->xrefHelper) {
        *out = helperOf(area->xrefHelper);
        return;
    }
    xref_get_helper(out);
    if (area && !area->xrefHelper && *out)
        area->xrefHelper = ask<IXReferenceHelperPlaceHolder>(*out);
}

long xref_helper_load(yrw_area_s* area, IStorage* storage)
{
    IXReferenceHelper* helper = nullptr;
    xref_get_helper(&helper);
    if (!helper)
        return E_FAIL;
    long result = E_NOINTERFACE;
    if (IXReferenceHelperStorage* access = ask<IXReferenceHelperStorage>(helper)) {
        IXReferenceHelperPlaceHolder* loader = nullptr;
        result = access->GetLoader(&loader);
        if (SUCCEEDED(result) && loader) {
            result = loader->LoadFrom(storage);
            if (SUCCEEDED(result) && area)
                keep(area->xrefHelper, loader);
            else
                loader->Release();
        }
        access->Release();
    }
    helper->Release();
    return result;
}

void xref_helper_resolve(yrw_area_s* area)
{
    if (!area)
        area = yrw_area_top();
    if (!area || !area->xrefHelper || area->xrefHelper == &gFake)
        return;
    IXReferenceHelper* helper = helperOf(area->xrefHelper);
    if (!helper)
        return;
    IXReferenceHelperPlaceHolder* own = ask<IXReferenceHelperPlaceHolder>(helper);
    helper->Release();
    if (own && static_cast<IUnknown*>(own) != area->xrefHelper)
        keep(area->xrefHelper, own);
    else if (own)
        own->Release();
}

long xref_helper_save(yrw_area_s* area, IStorage* storage)
{
    yrw_area_s* top = yrw_area_top();
    if (area && top && top->xrefHelper && !area->xrefHelper) {
        area->xrefHelper = top->xrefHelper;
        area->xrefHelper->AddRef();
    }
    if (!area || !area->xrefHelper)
        return 1;
    IXReferenceHelper* helper = helperOf(area->xrefHelper);
    if (!helper)
        return 1;
    long result = E_NOINTERFACE;
    if (IPersistStorage* persist = ask<IPersistStorage>(helper)) {
        result = persist->Save(storage, 1);
        persist->Release();
    }
    helper->Release();
    return result;
}

bool xref_find_by_id(yrw_area_s* area, int id, IXReference** out)
{
    if (out)
        *out = nullptr;
    yrw_area_s* owner = area && area->xrefHelper ? area : yrw_area_top();
    if (!owner || !owner->xrefHelper || owner->xrefHelper == &gFake)
        return false;
    IXReferenceHelper* helper = helperOf(owner->xrefHelper);
    IXReferenceFinder* finder = ask<IXReferenceFinder>(helper);
    if (helper)
        helper->Release();
    if (!finder)
        return false;
    finder->FindById(id, out);
    finder->Release();
    return true;
}

bool xref_select_by_id(yrw_area_s* area, int id)
{
    if (id < 1000 || !area)
        return false;
    IXReference* found = nullptr;
    if (!xref_find_by_id(area, id, &found) || !found)
        return false;
    keep(area->currentXref, found);
    return true;
}

void xref_add(yrw_area_s*, const char* parentText, const char* item, IXReference** out)
{
    if (out)
        *out = nullptr;
    if (!out)
        return;
    IXReferenceHelper* helper = nullptr;
    xref_get_helper(&helper);
    if (!helper)
        return;
    KvComPtr<IXReference> parent;
    if (SUCCEEDED(helper->CreateParent(KvBstr(""), KvBstr(parentText ? parentText : ""), 3, parent.put())) && parent)
        helper->CreateReference(KvBstr(item ? item : ""), KvBstr(""), 1, parent, out);
    helper->Release();
}

void xref_add_file(yrw_area_s* area, const char* path, IXReference** out)
{
    addFile(area, path, 1, out);
}

void xref_add_texture_file(yrw_area_s* area, const char* path, IXReference** out)
{
    addFile(area, path, 2, out);
}

void xref_set_text(yrw_area_s* area, const char* text)
{
    if (!area || !area->currentXref || !text)
        return;
    static_cast<IXReference*>(area->currentXref)->SetText(KvBstr(text));
}

int xref_find_path(yrw_area_s* area, const char* text)
{
    return xref_find_path_from(area, text, 0, nullptr);
}

int xref_find_path_from(yrw_area_s* area, const char* text, int start, const char** rest)
{
    IXReference* current = currentOf(area);
    std::int32_t position = 0;
    int result = -1;
    if (current && text) {
        const HRESULT hr = current->FindPath(KvBstr(text), KvBstr("/\\"), start, &position);
        result = hr == S_OK ? position : -1;
    }
    if (rest && text) {
        // The helper's position is kept inside the text.
        const std::size_t length = std::strlen(text);
        const std::size_t at = position < 0 ? 0 : std::min<std::size_t>(std::size_t(position), length);
        *rest = text + at;
    }
    return result;
}

void xref_print_current(yrw_area_s* area)
{
    if (IXReference* current = currentOf(area))
        dump([&] { printReference(current); });
}

void xref_print_current_item(yrw_area_s* area, int index)
{
    IXReference* current = currentOf(area);
    if (!current)
        return;
    dump([&] {
        KvComPtr<IXReference> item;
        check(current->GetSubItem(index, item.put()), "GetSubItem");
        printReference(item.get());
    });
}

void xref_print_all(yrw_area_s* area)
{
    IXReference* current = currentOf(area);
    if (!current)
        return;
    dump([&] {
        std::int32_t n = 0;
        check(current->GetSubItemCount(&n), "GetSubItemCount");
        for (std::int32_t i = n - 1; i >= 0; --i) {
            KvComPtr<IXReference> item;
            check(current->GetSubItem(i, item.put()), "GetSubItem");
            printReference(item.get());
        }
    });
}

void xref_print_helper_set(yrw_area_s* area)
{
    IXReferenceHelper* helper = nullptr;
    xref_area_helper(area, &helper);
    if (!helper)
        return;
    dump([&] {
        std::int32_t n = 0;
        check(helper->GetCount(&n), "GetCount");
        std::printf("\n \n Helper Set size: %d\n", int(n));
        std::printf("\n \n Helper Set size: %d\n", int(n));
        for (std::int32_t i = 0; i < n; ++i) {
            KvComPtr<IXReference> r;
            check(helper->GetItem(i, r.put()), "GetItem");
            std::printf(" -%p- ", static_cast<void*>(r.get()));
            std::string sub;
            std::int32_t subCount = 0;
            check(r->GetSubItemCount(&subCount), "GetSubItemCount");
            if (subCount > 0) {
                KvComPtr<IXReference> first;
                check(r->GetSubItem(0, first.put()), "GetSubItem");
                sub = nameOf(first.get());
            }
            std::int32_t id = 0;
            check(r->GetId(&id), "GetId");
            BSTR pathText = nullptr;
            const HRESULT hr = r->GetPath(&pathText);
            check(hr, "GetPath");
            std::printf("XReference: Nome -%s- path -%s- subItem -%s- ID -%d- GUID -%s-\n", nameOf(r.get()).c_str(),
                        textOf(hr, pathText).c_str(), sub.c_str(), int(id),
                        guidText(kv_iid_of<IXReference>).c_str());
        }
    });
    helper->Release();
}

int xref_object_state(IXReference* object)
{
    std::int32_t state = 1;
    if (object)
        object->GetState(&state);
    return state;
}

int xref_area_state(yrw_area_s* area)
{
    if (!area || !area->currentXref)
        return 1;
    return xref_object_state(static_cast<IXReference*>(area->currentXref));
}

int xref_area_release(yrw_area_s* area)
{
    if (!area)
        return 1;
    keep(area->currentXref, nullptr);
    keep(area->xrefHelper, nullptr);
    return 0;
}

XrefPlaceholderScope::XrefPlaceholderScope(yrw_area_s* area) : area_(area), saved_(area ? area->xrefHelper : nullptr)
{
    if (area_)
        area_->xrefHelper = &gFake;
}

XrefPlaceholderScope::~XrefPlaceholderScope()
{
    if (area_)
        area_->xrefHelper = saved_;
}
