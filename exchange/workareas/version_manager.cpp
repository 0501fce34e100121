// The version managers of the process and of the work areas.
#include "exchange/workareas/version_manager.h"

#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"
#include "platform/com/class_registry.h"
#include "platform/ole/ole.h"
#include "platform/versionmanager/version_manager.h"

#include <utility>

// The fixed lists of the work-area kinds, and the list of every block this
// program knows.
const GUID kVmCommonGuids[] = {
    kvGuidLiteral("{4679A27D-A33F-4741-865F-1656B92E547E}"),
    kvGuidLiteral("{1411F018-AB60-41AF-A0DB-DE17A2D2DBB3}"),
    kvGuidLiteral("{74406B2C-6648-4DF1-9CFB-B8CD934A02F8}"),
    kvGuidLiteral("{0B1E4B44-EC44-443F-BABE-C4D06F7FA228}"),
    kvGuidLiteral("{49653905-7051-44DE-84CE-746EE54DDAA0}"),
    kvGuidLiteral("{E0ECE7F1-9EB3-4EBD-97D9-722C8BCF5D30}"),
    kvGuidLiteral("{059A2DEA-BF04-4C7E-AD30-42A73C01D4F4}"),
};
const GUID kVmModelGuids[] = {
    kvGuidLiteral("{EF25C297-514A-4C3F-81C3-785213A46A5F}"),
    kvGuidLiteral("{DC455E17-80D9-4A8F-9E61-FAC720686E15}"),
    kvGuidLiteral("{DD71E573-7E3B-4A42-B557-F67863E531F4}"),
    kvGuidLiteral("{B1E515EC-2824-4A80-8C40-8C11A0281CFB}"),
    kvGuidLiteral("{37FD3DC8-475D-4C90-8641-EF7F28291495}"),
    kvGuidLiteral("{931451D0-E25A-4CF9-A2E5-B8E8563B5A99}"),
    kvGuidLiteral("{4E75667C-203E-403A-9C18-6963AD13FF52}"),
};
const GUID kVmDrawingGuids[] = {
    kvGuidLiteral("{9947565B-8603-4349-B85A-755DAD5295A2}"),
    kvGuidLiteral("{E6260CC6-C86B-4DC9-9D4C-2C65099FDEF8}"),
};
const GUID kVmKnownGuids[] = {
    kvGuidLiteral("{14CB91E9-56CA-43C8-9A9A-44D379CE3D0F}"),
    kvGuidLiteral("{E01321B8-4E13-4A41-A33D-5BFCAB7DF313}"),
    kvGuidLiteral("{1B1AB511-26E2-4416-A1BE-E868A380F2A0}"),
    kvGuidLiteral("{4679A27D-A33F-4741-865F-1656B92E547E}"),
    kvGuidLiteral("{1411F018-AB60-41AF-A0DB-DE17A2D2DBB3}"),
    kvGuidLiteral("{2E38BAC1-61FE-4E32-B455-4B5953D4CD1E}"),
    kvGuidLiteral("{74406B2C-6648-4DF1-9CFB-B8CD934A02F8}"),
    kvGuidLiteral("{0B1E4B44-EC44-443F-BABE-C4D06F7FA228}"),
    kvGuidLiteral("{91C4B410-F799-4855-A818-7935DD9A2E80}"),
    kvGuidLiteral("{7EBC1146-D51F-4A72-A9DD-5C987465A643}"),
    kvGuidLiteral("{AF82FE1E-A793-4E6B-8499-284815FC4FBC}"),
    kvGuidLiteral("{49653905-7051-44DE-84CE-746EE54DDAA0}"),
    kvGuidLiteral("{9947565B-8603-4349-B85A-755DAD5295A2}"),
    kvGuidLiteral("{E6260CC6-C86B-4DC9-9D4C-2C65099FDEF8}"),
    kvGuidLiteral("{8D66296C-4BE8-43ED-A536-255C72023E33}"),
    kvGuidLiteral("{64FE26F7-25A8-4A15-937B-C225A8852892}"),
    kvGuidLiteral("{6ECFFCE9-6C9A-4C74-8CAA-68E7B37D148A}"),
    kvGuidLiteral("{BE3FB646-CD74-42B7-A7FC-5B05EC93E675}"),
    kvGuidLiteral("{058F005A-481A-4156-9A46-965EFB593A31}"),
    kvGuidLiteral("{9884F71E-E353-49F9-ABDB-B6E861A4E261}"),
    kvGuidLiteral("{E4B8A39D-CC50-46A7-BD08-6B03A5C0DD87}"),
    kvGuidLiteral("{D9F0C8C4-D60B-4D4D-9E5E-EB1693A61D32}"),
    kvGuidLiteral("{7CB6DF0D-CBD5-4B1D-AE17-DFD81212FA4C}"),
    kvGuidLiteral("{BCD25411-9A6B-4712-88D3-4AE73C53E2F8}"),
    kvGuidLiteral("{689AD7EF-16C2-4600-8098-08A20E47F04D}"),
    kvGuidLiteral("{E0ECE7F1-9EB3-4EBD-97D9-722C8BCF5D30}"),
    kvGuidLiteral("{DC455E17-80D9-4A8F-9E61-FAC720686E15}"),
    kvGuidLiteral("{DD71E573-7E3B-4A42-B557-F67863E531F4}"),
    kvGuidLiteral("{53E8B2A4-0F82-440F-99A3-AA9FB27A06AA}"),
    kvGuidLiteral("{EF25C297-514A-4C3F-81C3-785213A46A5F}"),
    kvGuidLiteral("{38A74F5E-A5AC-40A2-99D9-CF39E16AAB9D}"),
    kvGuidLiteral("{86F1F0AE-2869-4A08-A89A-42510DC40D5A}"),
    kvGuidLiteral("{931451D0-E25A-4CF9-A2E5-B8E8563B5A99}"),
    kvGuidLiteral("{94BF4609-1629-402D-B7AE-286FA23A3A69}"),
    kvGuidLiteral("{D2798E70-5800-4216-AD50-DF75760F32C0}"),
    kvGuidLiteral("{E56499EE-5C1C-43D9-BFDC-5AFCA64DA5A6}"),
    kvGuidLiteral("{28D28817-967F-444D-8E4D-38E68C3F720D}"),
    kvGuidLiteral("{824B9903-26AE-4AE8-BB93-3422A40AD00D}"),
    kvGuidLiteral("{A6E9B022-E128-4736-A760-F5BE52B0F73F}"),
    kvGuidLiteral("{75D47769-9F1B-4886-8436-18BB59F969D5}"),
    kvGuidLiteral("{37FD3DC8-475D-4C90-8641-EF7F28291495}"),
    kvGuidLiteral("{059A2DEA-BF04-4C7E-AD30-42A73C01D4F4}"),
    kvGuidLiteral("{A85D2F8A-C003-40E3-8DDA-7F5DA3D66E3C}"),
    kvGuidLiteral("{296E8AC4-27DC-45BB-8C15-F2FEE28AFDEC}"),
    kvGuidLiteral("{A3B1E0CA-24D8-4924-84AC-57B9E0DDD080}"),
    kvGuidLiteral("{ED0B41A2-8657-4B67-A650-F1E3B98BCCE8}"),
    kvGuidLiteral("{1C8685EB-A003-4F56-BA21-2C2E85C8D227}"),
    kvGuidLiteral("{D4C444D9-F492-4486-83D6-34ED0487E683}"),
    kvGuidLiteral("{43F7CF85-0E36-42C5-9898-2203ADD7DFB8}"),
    kvGuidLiteral("{654B065D-FF9C-4D63-9425-4B79426B8C1D}"),
    kvGuidLiteral("{F587057D-C346-43A3-B65C-E63CDA5A825C}"),
    kvGuidLiteral("{2981DC39-E496-40C2-96F4-5A5DCBEF221C}"),
    kvGuidLiteral("{CBF6C3EF-2357-46FE-9492-97D360EA82FF}"),
    kvGuidLiteral("{5814D77F-49C2-4540-8FB8-1C83732923EB}"),
    kvGuidLiteral("{D92F2AAB-3365-422C-8A98-BEE1C4982A6C}"),
    kvGuidLiteral("{FA18A328-2A62-4F88-BE82-B97429D66A4C}"),
    kvGuidLiteral("{EF57962B-1695-478A-BFFE-FCCC8F581B06}"),
    kvGuidLiteral("{CCC69442-E28B-4AB3-AC1E-9363D6ADABCA}"),
    kvGuidLiteral("{85DC57C1-6445-489E-8248-9C9EC03BDEF6}"),
    kvGuidLiteral("{19289F75-F9A1-4E52-9274-93AD32242C0E}"),
    kvGuidLiteral("{F90A00DB-EFCE-4E3E-87BE-C477491F15A8}"),
    kvGuidLiteral("{6674F1C7-C9C6-409E-AF0B-434DCD75224E}"),
    kvGuidLiteral("{602C3FC7-2D4F-47A6-9D91-2328FAB5F465}"),
    kvGuidLiteral("{8F1ECAD6-D917-4860-BFB5-2CF4D00670EF}"),
    kvGuidLiteral("{B1E515EC-2824-4A80-8C40-8C11A0281CFB}"),
    kvGuidLiteral("{EEB12C9D-7A57-4E6A-BB67-A84BC9F37581}"),
    kvGuidLiteral("{5A848334-D02A-4B6F-B42F-2BC13940A0E0}"),
    kvGuidLiteral("{2EA48FBE-8F82-4A91-96C8-93EC9C3203F4}"),
    kvGuidLiteral("{373E61B7-B2DA-477D-8976-D14D81B3993F}"),
    kvGuidLiteral("{1EF9341E-0AAC-43C5-8AA3-C4D05A3E2FD9}"),
    kvGuidLiteral("{4E75667C-203E-403A-9C18-6963AD13FF52}"),
    kvGuidLiteral("{C871EE77-7385-4725-9E4A-D9723D1AA68F}"),
};

static_assert(sizeof kVmKnownGuids / sizeof kVmKnownGuids[0] == kVmKnownCount);

namespace {

KvVersionManager* gDefault = nullptr;
KvVersionManager* gOverride = nullptr;

KvVersionManager* managerOf(const yrw_area_s* area)
{
    return static_cast<KvVersionManager*>(area->versionManager);
}

void store(yrw_area_s* area, KvVersionManager* manager)
{
    if (manager)
        manager->AddRef();
    if (KvVersionManager* old = managerOf(area))
        old->Release();
    area->versionManager = manager;
}

void registerAll(KvVersionManager* manager, const GUID* guids, int count)
{
    for (int i = 0; i < count; ++i)
        manager->Register(&guids[i]);
}

} // namespace

long vm_create(KvVersionManager** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    static const bool registered = SUCCEEDED(versionManagerRegisterClasses());
    (void)registered;
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"Q8VersionManager.VersionManager", &clsid);
    if (FAILED(hr))
        return hr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                          kv_iid_of<KvVersionManager>, reinterpret_cast<void**>(out));
    if (FAILED(hr) || !*out) {
        *out = nullptr;
        return FAILED(hr) ? hr : E_FAIL;
    }
    return 0;
}

void vm_release(KvVersionManager* manager)
{
    if (manager)
        manager->Release();
}

KvVersionManager* kv_get_version_manager(yrw_area_s* area)
{
    if (gOverride)
        return gOverride;
    return area ? managerOf(area) : nullptr;
}

int vm_add_guid(const GUID& guid, KvVersionManager* manager)
{
    if (!manager)
        return 1;
    return manager->Register(&guid) == S_OK ? 0 : 1;
}

bool vm_has_guid(const GUID& guid, KvVersionManager* manager)
{
    return manager && manager->Query(&guid, 0) == S_OK;
}

long vm_create_default()
{
    if (gDefault)
        return 0;
    const long hr = vm_create(&gDefault);
    if (hr != 0)
        return hr;
    return vm_register_known_guids();
}

KvVersionManager* vm_get_default()
{
    vm_create_default();
    return gDefault;
}

int vm_release_default()
{
    if (!gDefault)
        return 1;
    vm_release(std::exchange(gDefault, nullptr));
    vm_release(std::exchange(gOverride, nullptr));
    binAreaReleaseVersionManagers();
    return 0;
}

void vm_swap_default(KvVersionManager** reference)
{
    if (reference)
        std::swap(gDefault, *reference);
}

void vm_set_override(KvVersionManager* manager)
{
    if (manager)
        manager->AddRef();
    vm_release(std::exchange(gOverride, manager));
}

int vm_area_init(yrw_area_s* area)
{
    if (!area)
        return 1;
    store(area, vm_get_default()); // a manager held before is released
    return 0;
}

int vm_area_release(yrw_area_s* area)
{
    if (!area)
        return 1;
    store(area, nullptr);
    return 0;
}

int vm_area_set(yrw_area_s* area, KvVersionManager* manager)
{
    if (!area)
        return 1;
    KvVersionManager* def = vm_get_default();
    if (manager && manager == def)
        return 0;
    store(area, manager);
    return 0;
}

int vm_area_reset(yrw_area_s* area)
{
    if (!area)
        return 1;
    KvVersionManager* def = vm_get_default();
    if (managerOf(area) != def)
        store(area, def);
    return 0;
}

int vm_area_set_new()
{
    KvVersionManager* made = nullptr;
    const long hr = vm_create(&made);
    if (hr != 0)
        return int(hr);
    const int rc = vm_area_set(yrw_area_inquire(), made);
    vm_release(made);
    return rc;
}

long vm_load_from_storage(IStorage* storage, KvVersionManager** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KvVersionManager* made = nullptr;
    const long hr = vm_create(&made);
    if (hr != 0)
        return hr;
    IStream* stream = nullptr;
    const HRESULT opened = storage ? storage->OpenStream(u"VM_STREAM", nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream)
                                   : STG_E_FILENOTFOUND;
    if (opened == STG_E_FILENOTFOUND || (SUCCEEDED(opened) && !stream)) {
        *out = made; // no block of the archive is present
        return 0;
    }
    HRESULT loaded = opened;
    if (SUCCEEDED(opened)) {
        IPersistStream* persist = nullptr;
        loaded = made->QueryInterface(kv_iid_of<IPersistStream>, reinterpret_cast<void**>(&persist));
        if (SUCCEEDED(loaded)) {
            loaded = persist->Load(stream);
            persist->Release();
        }
        stream->Release();
    }
    if (FAILED(loaded)) {
        vm_release(made);
        return kVmUnreadable;
    }
    *out = made;
    return 0;
}

long vm_save_to_storage(IStorage* storage, KvVersionManager* manager)
{
    if (!storage || !manager)
        return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr = storage->CreateStream(u"VM_STREAM", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &stream);
    if (FAILED(hr))
        return hr;
    if (!stream)
        return E_FAIL;
    IPersistStream* persist = nullptr;
    hr = manager->QueryInterface(kv_iid_of<IPersistStream>, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(hr)) {
        hr = persist->Save(stream, 1);
        persist->Release();
    }
    stream->Release();
    return FAILED(hr) ? hr : 0;
}

bool vm_is_readable(KvVersionManager* manager)
{
    if (!manager)
        return false;
    IUnknown* set = nullptr;
    if (FAILED(manager->GetSet(&set)) || !set)
        return false;
    bool readable = false;
    if (KvVersionManager* def = vm_get_default()) {
        std::uint32_t flags = 0;
        readable = SUCCEEDED(def->Compare(set, &flags)) && (flags & 2u);
    }
    set->Release();
    return readable;
}

int vm_register_known_guids()
{
    if (gDefault)
        registerAll(gDefault, kVmKnownGuids, kVmKnownCount);
    return 0;
}

int vm_register_fixed_guids(KvVersionManager* manager, int kind)
{
    if (!manager)
        return 1;
    registerAll(manager, kVmCommonGuids, kVmCommonCount);
    if (kind == 0)
        registerAll(manager, kVmModelGuids, kVmModelCount);
    else if (kind == 1)
        registerAll(manager, kVmDrawingGuids, kVmDrawingCount);
    return 0;
}

int vm_area_register_fixed_guids(yrw_area_s* area)
{
    if (!area)
        return 1;
    return vm_register_fixed_guids(kv_get_version_manager(area), area->kind);
}
