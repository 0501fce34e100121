// KV_COM_WAREA: saves and loads one work area in the storage the compound
// document gives it.
#include "exchange/workareas/warea_storage.h"

#include "exchange/seams/file_neighbours.h"
#include "exchange/seams/unit_table.h"
#include "exchange/seams/warea_storage_neighbours.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/work_area.h"
#include "exchange/workareas/xref_binding.h"
#include "model/storage/apf_file.h"
#include "model/storage/load_errors.h"

#include <new>
#include <string>

namespace {

constexpr std::uint32_t kOpenMode = STGM_SHARE_EXCLUSIVE | STGM_READ;                 // 0x10
constexpr std::uint32_t kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE; // 0x1011

std::u16string wide(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out.push_back(char16_t(static_cast<unsigned char>(*p)));
    return out;
}

warea_archive_calls gArchive = {apfWriteWorkArea, apfReadWorkArea};

} // namespace

warea_archive_calls& warea_storage_archive()
{
    return gArchive;
}

void warea_storage_archive_reset()
{
    gArchive = {apfWriteWorkArea, apfReadWorkArea};
}

KV_COM_WAREA::KV_COM_WAREA(yrw_area_s* area, const yrw_load_options* options) : area_(area), options_(options) {}

KV_COM_WAREA::~KV_COM_WAREA() = default;

HRESULT KV_COM_WAREA::QueryInterface(REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == kv_iid_of<IPersist> || riid == kv_iid_of<IPersistStorage>) {
        *out = static_cast<IPersistStorage*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG KV_COM_WAREA::AddRef()
{
    return ++count_;
}

ULONG KV_COM_WAREA::Release()
{
    const ULONG n = --count_;
    if (n == 0)
        delete this;
    return n;
}

HRESULT KV_COM_WAREA::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_KV_COM_WAREA;
    return S_OK;
}

HRESULT KV_COM_WAREA::IsDirty()
{
    return E_NOTIMPL;
}

HRESULT KV_COM_WAREA::InitNew(IStorage*)
{
    return E_NOTIMPL;
}

HRESULT KV_COM_WAREA::SaveCompleted(IStorage*)
{
    return E_NOTIMPL;
}

HRESULT KV_COM_WAREA::HandsOffStorage()
{
    return E_NOTIMPL;
}

const char* KV_COM_WAREA::archiveStreamName() const
{
    return "w_area";
}

const char* KV_COM_WAREA::dimensionTableStreamName() const
{
    return "DimensionTable";
}

HRESULT KV_COM_WAREA::saveDimensionTable(IStream* stream)
{
    return HRESULT(muSaveUnitTable(area_, stream));
}

HRESULT KV_COM_WAREA::loadDimensionTable(IStream* stream)
{
    return HRESULT(muLoadUnitTable(area_, stream));
}

void KV_COM_WAREA::finishDimensionTable()
{
    muReleaseUnitTable(area_);
}

HRESULT KV_COM_WAREA::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    IStream* table = nullptr;
    if (SUCCEEDED(storage->OpenStream(wide(dimensionTableStreamName()).c_str(), nullptr, kOpenMode, 0, &table)) &&
        table) {
        loadDimensionTable(table);
        table->Release();
    }

    IStream* stream = nullptr;
    const HRESULT opened = storage->OpenStream(wide(archiveStreamName()).c_str(), nullptr, kOpenMode, 0, &stream);
    if (FAILED(opened) || !stream) {
        // Every optional block reads as absent for this work area.
        KvVersionManager* empty = nullptr;
        if (vm_create(&empty) == 0) {
            vm_area_set(yrw_area_inquire(), empty);
            vm_release(empty);
        }
        apfReportLostSection(kWareaMissingArchiveSection);
        return FAILED(opened) ? opened : E_FAIL;
    }

    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_select(area_);
    int result = 0;
    {
        apf_file reader(stream, 0);
        if (options_) {
            LoadContext context;
            context.set(options_->mode, options_->factor);
            reader.setLoadContext(&context);
        }
        KvVersionManager* manager = nullptr;
        const long loaded = vm_load_from_storage(storage, &manager);
        if (loaded == 0) {
            vm_area_set(yrw_area_inquire(), manager);
            xref_helper_load(yrw_area_inquire(), storage);
            result = gArchive.read(&reader, "nome_file_per_debug", 0);
            vm_release(manager);
        } else {
            // A version block that cannot be read makes the archive unreadable.
            result = int(loaded);
        }
    }
    stream->Release();
    yrw_app_load_old_images(storage);
    yrw_area_select(previous);
    finishDimensionTable();
    xref_helper_resolve(yrw_area_inquire());
    return result;
}

HRESULT KV_COM_WAREA::Save(IStorage* storage, int)
{
    if (!storage)
        return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr = storage->CreateStream(wide(archiveStreamName()).c_str(), kCreateMode, 0, 0, &stream);
    if (FAILED(hr) || !stream)
        return FAILED(hr) ? hr : E_FAIL;

    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_select(area_);
    KvVersionManager* manager = nullptr;
    int written = int(vm_create(&manager));
    if (written == 0) {
        vm_area_set(area_, manager);
        vm_area_register_fixed_guids(area_);
        {
            apf_file writer(stream);
            written = gArchive.write(&writer, 0, 0);
            if (written == 0)
                written = writer.finish();
        }
        if (written == 0) {
            xref_helper_save(area_, storage);
            if (vm_save_to_storage(storage, manager) != 0)
                written = E_FAIL;
        }
        vm_area_reset(area_);
        vm_release(manager);
    }
    stream->Release();
    yrw_area_select(previous);

    IStream* table = nullptr;
    hr = storage->CreateStream(wide(dimensionTableStreamName()).c_str(), kCreateMode, 0, 0, &table);
    if (FAILED(hr) || !table)
        return FAILED(hr) ? hr : E_FAIL;
    hr = saveDimensionTable(table);
    table->Release();
    return written != 0 ? E_FAIL : hr;
}

KV_COM_WAREA* warea_storage_new(yrw_area_s* area, const yrw_load_options* options)
{
    return new (std::nothrow) KV_COM_WAREA(area, options);
}
