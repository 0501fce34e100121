#include "exchange/storage/document_storage.h"

#include "exchange/files/file_exchange.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/warea_storage.h"
#include "exchange/workareas/work_area.h"
#include "exchange/workareas/work_area_identity.h"
#include "model/params/yrp_store.h"
#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"
#include "model/storage/warea_header.h"
#include "platform/com/bstr.h"
#include "platform/com/com_object.h"
#include "platform/com/class_registry.h"
#include "platform/com/variant.h"
#include "platform/ole/ole_file.h"
#include "platform/ole/ole_propset.h"
#include "platform/ole/storage_component.h"
#include "ui/views/image_objects.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr yrParameterCode kParBuild = 28720;
constexpr int kBuildChars = 50;
constexpr int kParVersionedSave = 5035;

char* gLastSaveError = nullptr;
int gVersionStepFlag = 0;

apf_document_services makeServices()
{
    apf_document_services s{};
    s.createComponent = [](IKvStorageComponent** out) {
        oleRegisterStorageComponent();
        return CoCreateInstance(CLSID_KvStorageComponent, nullptr, CLSCTX_ALL, kv_iid_of<IKvStorageComponent>,
                                reinterpret_cast<void**>(out));
    };
    s.fileManagerMode = []() { return 0; };
    s.fileManager = [](int, const char*, char*) { return 1; };
    s.styleSaveFailed = []() {};
    s.styleLoadEnded = []() {};
    return s;
}

apf_document_services gServices = makeServices();

HRESULT fireText(const char* name, const char* text)
{
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = kvBstrFromUtf8(text ? text : "");
    if (!arg.bstrVal)
        return E_OUTOFMEMORY;
    const HRESULT hr = apfArchiveServices().fireEvent(name, arg);
    VariantClear(&arg);
    return hr;
}

// The path a save (file-manager mode 2, journal code 8) or an open (mode 1,
// code 3) works on: the file manager's answer, the journal's mapping, or
// path itself. 0, or the file manager's error.
int pathToUse(const char* path, int fileManagerMode, int journalCode, char out[260])
{
    std::strncpy(out, path, 259);
    out[259] = 0;
    if (gServices.fileManagerMode() != fileManagerMode) {
        yrw_map_journal_path(out, journalCode);
        return 0;
    }
    char answer[260] = {};
    if (const int rc = gServices.fileManager(3, path, answer))
        return rc;
    std::memcpy(out, answer, 260);
    out[259] = 0;
    return 0;
}

// The storage component with the participants of a work area, for one save
// or one open. Both orders, the save's and the open's, come down to the
// work area, the main storage, the image objects and the plug-ins while
// images and styles have no participant.
struct Session {
    KvComPtr<IKvStorageComponent> component;
    KvComPtr<IPersistFile> file;
    KvComPtr<IPersistStorage> warea;
    KvComPtr<IPersistStorage> images;
    const LoadContext* context = nullptr;
    std::vector<KvComPtr<IPersistStorage>> plugins;

    HRESULT begin(yrw_area_s* area, const yrw_load_options* options)
    {
        HRESULT hr = gServices.createComponent(component.put());
        if (FAILED(hr))
            return hr;
        warea = warea_storage_new(area, options);
        if (!warea)
            return E_OUTOFMEMORY;
        KvComPtr<IPersistStorage> main(new KV_MAIN_STORAGE());
        for (yrw_storage_node* n = yrw_area_storages(area); n; n = n->next) {
            KvComPtr<IPersistStorage> p;
            if (n->object && SUCCEEDED(n->object->QueryInterface(kv_iid_of<IPersistStorage>, p.putVoid())))
                plugins.push_back(p);
        }
        images = imageObjsParticipantNew(area, context);
        if (FAILED(hr = component->AddParticipant(warea)) || FAILED(hr = component->AddParticipant(main)) ||
            FAILED(hr = component->AddParticipant(images)))
            return hr;
        for (const auto& p : plugins)
            if (FAILED(hr = component->AddParticipant(p)))
                return hr;
        return component->QueryInterface(kv_iid_of<IPersistFile>, file.putVoid());
    }
};

int translateSave(HRESULT hr)
{
    switch (hr) {
    case S_OK: return 0;
    case E_FAIL: return 0x10032;
    case STG_E_PATHNOTFOUND: return 0x10023;
    case STG_E_ACCESSDENIED: return 0x10027;
    case STG_E_LOCKVIOLATION: return 0x10024;
    case STG_E_FILEALREADYEXISTS: return 0x10022;
    case STG_E_MEDIUMFULL: return 0x10025;
    default: return hr;
    }
}

unsigned translateOpen(HRESULT hr)
{
    switch (hr) {
    case STG_E_ACCESSDENIED: return 0x10024;
    case STG_E_READFAULT: return 0x1002B;
    case STG_E_SHAREVIOLATION:
    case STG_E_LOCKVIOLATION: return 0x10027;
    default: return unsigned(hr);
    }
}

} // namespace

// ---- KV_MAIN_STORAGE ------------------------------------------------------------------------

HRESULT KV_MAIN_STORAGE::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == kv_iid_of<IUnknown> || iid == kv_iid_of<IPersist> || iid == kv_iid_of<IPersistStorage>) {
        *out = static_cast<IPersistStorage*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG KV_MAIN_STORAGE::AddRef()
{
    return ++count_;
}

ULONG KV_MAIN_STORAGE::Release()
{
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT KV_MAIN_STORAGE::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_KvMainStorage;
    return S_OK;
}

HRESULT KV_MAIN_STORAGE::Save(IStorage* storage, int)
{
    if (!storage)
        return E_POINTER;
    storage->SetClass(CLSID_KvDocumentRoot);
    KvComPtr<IPropertySetStorage> sets;
    if (FAILED(storage->QueryInterface(kv_iid_of<IPropertySetStorage>, sets.putVoid())))
        return S_OK; // no property sets: no stamps
    const std::uint32_t mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    auto openOrCreate = [&](REFGUID fmtid, IPropertyStorage** out) {
        HRESULT hr = sets->Open(fmtid, mode, out);
        if (hr == STG_E_FILENOTFOUND)
            hr = sets->Create(fmtid, nullptr, PROPSETFLAG_DEFAULT, STGM_CREATE | mode, out);
        return hr;
    };
    {
        KvComPtr<IPropertyStorage> summary; // only its existence matters
        if (FAILED(openOrCreate(FMTID_DocSummaryInformation, summary.put())))
            return S_OK;
    }
    KvComPtr<IPropertyStorage> user;
    if (FAILED(openOrCreate(FMTID_UserDefinedProperties, user.put())))
        return S_OK;
    char build[kBuildChars + 1] = {};
    yrp_get_gcv(kParBuild, kBuildChars, build);
    build[kBuildChars] = 0;
    const std::u16string wideBuild = kvUtf8ToUtf16(build);
    const yrw_area_s* area = yrw_area_inquire();
    PROPSPEC specs[2];
    specs[0].ulKind = PRSPEC_LPWSTR;
    specs[0].lpwstr = const_cast<LPOLESTR>(u"KV_LASTSAVE_BUILD");
    specs[1].ulKind = PRSPEC_LPWSTR;
    specs[1].lpwstr = const_cast<LPOLESTR>(u"KV_LASTSAVE_FILEVERSION");
    PROPVARIANT values[2]{};
    values[0].vt = VT_PS_LPWSTR;
    values[0].pwszVal = const_cast<LPOLESTR>(wideBuild.c_str());
    values[1].vt = VT_PS_I4;
    values[1].lVal = area ? std::int32_t(area->version) : kWaLastFormatVersion;
    user->WriteMultiple(2, specs, values, PID_FIRST_USABLE);
    // The stamp component that would also be called here is not installed.
    return S_OK;
}

// ---- services and small state ---------------------------------------------------------------

apf_document_services& apfDocumentServices()
{
    return gServices;
}

void apfDocumentServicesReset()
{
    gServices = makeServices();
}

int apfSetVersionStepFlag(int value)
{
    gVersionStepFlag = value;
    return 0;
}

int apfVersionStepFlag()
{
    return gVersionStepFlag;
}

const char* apfLastSaveError()
{
    return gLastSaveError;
}

void apfClearLastSaveError()
{
    std::free(gLastSaveError);
    gLastSaveError = nullptr;
}

HRESULT wa_fire_presave_event()
{
    const WareaHeader* header = wa_current_header();
    return fireText("PreSaveWorkArea", header ? header->loadId : "");
}

HRESULT wa_fire_load_event(int pre)
{
    WareaHeader* header = wa_current_header();
    if (!pre)
        return fireText("PostLoadWorkArea", header ? header->loadId : "");
    char id[kYrwIdentitySize] = {};
    doc_id_new(id);
    const yrw_area_s* area = yrw_area_inquire();
    if (header && (!area || area == yrw_area_top()))
        std::memcpy(header->loadId, id, sizeof id);
    return fireText("PreLoadWorkArea", id);
}

// ---- save ----------------------------------------------------------------------------------

int apfWriteDocumentStorage(const char* path)
{
    if (!path)
        return 1;
    // A listener that fails the event stops the save before anything is
    // written.
    if (const HRESULT hr = wa_fire_presave_event(); FAILED(hr))
        return hr;
    char target[260] = {};
    if (const int rc = pathToUse(path, 2, 8, target))
        return rc;
    yrw_area_s* area = yrw_area_inquire();
    if (!area)
        return 1;

    Session session;
    HRESULT hr = session.begin(area, nullptr);
    // The version step: the first save after the save command reset the
    // flag only sets it; the document object of the assembly layer that
    // would take the new path is not built yet.
    if (SUCCEEDED(hr) && apfArchiveServices().intParam(kParVersionedSave) && gVersionStepFlag == 0)
        gVersionStepFlag = 1;
    if (SUCCEEDED(hr)) {
        const std::u16string wide = kvUtf8ToUtf16(target);
        hr = session.file->Save(wide.c_str(), 0);
        if (hr == E_FAIL)
            gServices.styleSaveFailed();
    }
    if (session.component) {
        BSTR text = nullptr;
        session.component->ErrorText(&text);
        const HRESULT finished = session.component->Finish();
        if (hr == S_OK)
            hr = finished;
        apfClearLastSaveError();
        if (FAILED(hr) && text) {
            const std::string narrow = kvOleToUtf8(text);
            gLastSaveError = static_cast<char*>(std::malloc(narrow.size() + 1));
            if (gLastSaveError)
                std::memcpy(gLastSaveError, narrow.c_str(), narrow.size() + 1);
        }
        SysFreeString(text);
        if (gServices.fileManagerMode() == 2)
            gServices.fileManager(4, path, target); // the caller's path and the path written
    }
    return translateSave(hr);
}

// ---- open ----------------------------------------------------------------------------------

unsigned apfOpenDocumentStorage(const char* path, const LoadContext* context)
{
    if (!path)
        return 1;
    char source[260] = {};
    // A failing hook is answered with its error, as the save does.
    if (const int rc = pathToUse(path, 1, 3, source))
        return unsigned(rc);
    yrw_area_s* area = yrw_area_inquire();
    if (!area)
        return 1;
    wa_fire_load_event(1);
    const std::u16string wide = kvUtf8ToUtf16(source);
    unsigned result = 0;
    if (StgIsStorageFile(wide.c_str()) != S_OK) {
        apf_file stream(source, 0);
        if (context)
            stream.setLoadContext(context);
        KvVersionManager* empty = nullptr;
        if (vm_create(&empty) == 0) {
            vm_area_set(area, empty);
            vm_release(empty);
        }
        result = unsigned(apfReadWorkArea(&stream, source, 0));
    } else {
        yrw_load_options options;
        if (context) {
            options.mode = context->kind;
            options.factor = context->scale;
        }
        Session session;
        session.context = context;
        HRESULT hr = session.begin(area, context ? &options : nullptr);
        if (SUCCEEDED(hr)) {
            hr = session.file->Load(wide.c_str(), 0);
            gServices.styleLoadEnded();
        }
        if (SUCCEEDED(hr)) {
            for (;;) {
                IUnknown* part = nullptr;
                if (session.component->NextUnclaimed(&part) != S_OK || !part)
                    break;
                yrw_area_add_storage(area, part); // refused when a participant of its class is there
                part->Release();
            }
        }
        result = translateOpen(hr);
    }
    std::strncpy(area->name, path, sizeof area->name - 1);
    area->name[sizeof area->name - 1] = 0;
    wa_fire_load_event(0);
    return result;
}
