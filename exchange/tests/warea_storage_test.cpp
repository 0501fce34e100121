#include "baselib/baselib.h"
#include "core/tests/test_support.h"
#include "exchange/seams/file_neighbours.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/warea_storage.h"
#include "exchange/workareas/work_area.h"
#include "exchange/workareas/xref_binding.h"
#include "model/storage/apf_file.h"
#include "model/storage/load_errors.h"
#include "platform/com/com_object.h"
#include "platform/versionmanager/version_manager.h"
#include "platform/xrefhelper/xref_helper.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string narrow(LPCOLESTR name)
{
    std::string out;
    for (; name && *name; ++name)
        out.push_back(char(*name));
    return out;
}

// A storage that records the elements created in it and forwards everything.
class TracingStorage final : public IStorage {
public:
    explicit TracingStorage(IStorage* inner) : inner_(inner) {}
    std::vector<std::string> created;

    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == kv_iid_of<IStorage>) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateStream(LPCOLESTR n, std::uint32_t m, std::uint32_t a, std::uint32_t b, IStream** o) override
    {
        created.push_back(narrow(n));
        return inner_->CreateStream(n, m, a, b, o);
    }
    HRESULT OpenStream(LPCOLESTR n, void* r, std::uint32_t m, std::uint32_t b, IStream** o) override
    {
        return inner_->OpenStream(n, r, m, b, o);
    }
    HRESULT CreateStorage(LPCOLESTR n, std::uint32_t m, std::uint32_t a, std::uint32_t b, IStorage** o) override
    {
        created.push_back(narrow(n));
        return inner_->CreateStorage(n, m, a, b, o);
    }
    HRESULT OpenStorage(LPCOLESTR n, IStorage* p, std::uint32_t m, void* e, std::uint32_t r, IStorage** o) override
    {
        return inner_->OpenStorage(n, p, m, e, r, o);
    }
    HRESULT CopyTo(std::uint32_t c, const IID* e, void* s, IStorage* t) override { return inner_->CopyTo(c, e, s, t); }
    HRESULT MoveElementTo(LPCOLESTR n, IStorage* t, LPCOLESTR nn, std::uint32_t f) override
    {
        return inner_->MoveElementTo(n, t, nn, f);
    }
    HRESULT Commit(std::uint32_t f) override { return inner_->Commit(f); }
    HRESULT Revert() override { return inner_->Revert(); }
    HRESULT EnumElements(std::uint32_t a, void* b, std::uint32_t c, IEnumSTATSTG** o) override
    {
        return inner_->EnumElements(a, b, c, o);
    }
    HRESULT DestroyElement(LPCOLESTR n) override { return inner_->DestroyElement(n); }
    HRESULT RenameElement(LPCOLESTR a, LPCOLESTR b) override { return inner_->RenameElement(a, b); }
    HRESULT SetElementTimes(LPCOLESTR n, const FILETIME* c, const FILETIME* a, const FILETIME* m) override
    {
        return inner_->SetElementTimes(n, c, a, m);
    }
    HRESULT SetClass(REFCLSID c) override { return inner_->SetClass(c); }
    HRESULT SetStateBits(std::uint32_t b, std::uint32_t m) override { return inner_->SetStateBits(b, m); }
    HRESULT Stat(STATSTG* s, std::uint32_t f) override { return inner_->Stat(s, f); }

private:
    IStorage* inner_;
};

bool hasStream(IStorage* st, const char16_t* name)
{
    IStream* s = nullptr;
    if (FAILED(st->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE, 0, &s)))
        return false;
    s->Release();
    return true;
}

int memberCount(KvVersionManager* vm)
{
    std::int32_t n = -1;
    if (vm)
        vm->GetCount(&n);
    return n;
}

// What the replaced archive writer and reader saw.
struct Seen {
    int writes = 0, reads = 0;
    yrw_area_s* current = nullptr;
    int members = -1;
    bool commonBlock = false;
    int writeResult = 0;
    int readResult = 0;
} gSeen;

const GUID kRegistered = kVmKnownGuids[0]; // not in any fixed list

int recordingWriter(apf_file* stream, int, int)
{
    ++gSeen.writes;
    gSeen.current = yrw_area_inquire();
    KvVersionManager* vm = kv_get_version_manager(yrw_area_inquire());
    gSeen.members = memberCount(vm);
    if (gSeen.writeResult == 0) {
        stream->put(1652);
        vm_add_guid(kRegistered, vm);
    }
    return gSeen.writeResult;
}

int recordingReader(apf_file*, const char*, int)
{
    ++gSeen.reads;
    gSeen.current = yrw_area_inquire();
    KvVersionManager* vm = kv_get_version_manager(yrw_area_inquire());
    gSeen.members = memberCount(vm);
    gSeen.commonBlock = vm_has_guid(kVmCommonGuids[0], vm);
    return gSeen.readResult;
}

class WareaStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSeen = Seen{};
        warea_storage_archive() = {recordingWriter, recordingReader};
        ASSERT_EQ(oleCreateMemoryStorage(root_.put()), S_OK);
        area_ = new TestArea(0);
        other_ = new TestArea(0);
        ASSERT_TRUE(area_->area() && other_->area());
    }
    void TearDown() override
    {
        delete other_;
        delete area_;
        warea_storage_archive_reset();
        yrw_area_roles_clear();
    }
    HRESULT save(yrw_area_s* area, IStorage* st)
    {
        KvComPtr<KV_COM_WAREA> p(warea_storage_new(area, nullptr));
        return p->Save(st, 1);
    }
    HRESULT load(yrw_area_s* area, IStorage* st, const yrw_load_options* options = nullptr)
    {
        KvComPtr<KV_COM_WAREA> p(warea_storage_new(area, options));
        return p->Load(st);
    }

    KvComPtr<IStorage> root_;
    TestArea* area_ = nullptr;
    TestArea* other_ = nullptr;
};

TEST_F(WareaStorage, SaveWritesTheStreamsInOrderForTheGivenArea)
{
    // The helper of the top work area takes part in the save.
    yrw_area_set_top(area_->area());
    KvComPtr<IXReference> ref;
    xref_add_file(area_->area(), "/tex/wood.png", ref.put());
    ASSERT_TRUE(ref);

    other_->setCurrent();
    TracingStorage trace(root_);
    EXPECT_EQ(save(area_->area(), &trace), S_OK);
    EXPECT_EQ(trace.created, (std::vector<std::string>{"w_area", "XREF_HELPER", "VM_STREAM", "DimensionTable"}));
    EXPECT_EQ(gSeen.current, area_->area());
    EXPECT_EQ(gSeen.members, kVmCommonCount + kVmModelCount); // a fresh manager with the fixed list
    EXPECT_EQ(yrw_area_inquire(), other_->area());
    EXPECT_EQ(kv_get_version_manager(area_->area()), vm_get_default());

    // The version block reloads with the fixed list and what the writer registered.
    KvVersionManager* vm = nullptr;
    ASSERT_EQ(vm_load_from_storage(root_, &vm), 0);
    EXPECT_EQ(memberCount(vm), kVmCommonCount + kVmModelCount + 1);
    EXPECT_TRUE(vm_has_guid(kRegistered, vm));
    EXPECT_TRUE(vm_has_guid(kVmModelGuids[6], vm));
    EXPECT_FALSE(vm_has_guid(kVmDrawingGuids[0], vm));
    vm_release(vm);

    // A load reads with that set and keeps it for the upgrade; the helper's
    // references come back.
    EXPECT_EQ(load(other_->area(), root_), S_OK);
    EXPECT_EQ(gSeen.reads, 1);
    EXPECT_EQ(gSeen.current, other_->area());
    EXPECT_EQ(gSeen.members, kVmCommonCount + kVmModelCount + 1);
    EXPECT_EQ(memberCount(kv_get_version_manager(other_->area())), kVmCommonCount + kVmModelCount + 1);
    EXPECT_TRUE(xref_select_by_id(other_->area(), 1001));
    EXPECT_FALSE(xref_select_by_id(other_->area(), 999));
    vm_area_reset(other_->area());
    yrw_area_set_top(nullptr);
}

TEST_F(WareaStorage, DrawingsSaveTheirOwnFixedList)
{
    TestArea drawing(1);
    EXPECT_EQ(save(drawing.area(), root_), S_OK);
    EXPECT_EQ(gSeen.members, kVmCommonCount + kVmDrawingCount);
}

TEST_F(WareaStorage, AFailedArchiveWriteLeavesNoVersionBlock)
{
    gSeen.writeResult = 0x10032;
    TracingStorage trace(root_);
    EXPECT_EQ(save(area_->area(), &trace), E_FAIL);
    EXPECT_EQ(trace.created, (std::vector<std::string>{"w_area", "DimensionTable"}));
    EXPECT_FALSE(hasStream(root_, u"VM_STREAM"));
    EXPECT_EQ(kv_get_version_manager(area_->area()), vm_get_default());
}

TEST_F(WareaStorage, LoadWithoutArchiveReadsNothingAndSeesNoBlock)
{
    area_->setCurrent();
    const HRESULT hr = load(area_->area(), root_);
    EXPECT_EQ(hr, STG_E_FILENOTFOUND);
    EXPECT_EQ(gSeen.reads, 0);
    KvVersionManager* vm = kv_get_version_manager(area_->area());
    EXPECT_NE(vm, vm_get_default());
    EXPECT_EQ(memberCount(vm), 0);
    vm_area_reset(area_->area());
}

TEST_F(WareaStorage, AMissingArchiveReachesTheLoadErrorsAsItsSection)
{
    TempRegistry registry;
    ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    std::string reported;
    {
        LoadErrorScope scope;
        ASSERT_EQ(scope.beginApfLoad(), S_OK);
        EXPECT_EQ(load(area_->area(), root_), STG_E_FILENOTFOUND);
        KvComPtr<IErrorSystem> top;
        scope.applErrors->getSysError(top.put());
        ASSERT_TRUE(top);
        // The lost section closes a group of its own.
        auto* system = dynamic_cast<CErrorSystem*>(top.get());
        ASSERT_NE(system, nullptr);
        KvComPtr<IErrorInfo> last;
        system->firstError(last.put());
        ASSERT_TRUE(last);
        auto* section = dynamic_cast<ErrorInApfSection*>(last.get());
        ASSERT_NE(section, nullptr);
        reported = section->text();
        top.reset();
        last.reset();
        scope.end();
    }
    ErrorInApfSection expected(kWareaMissingArchiveSection), unknown(18);
    EXPECT_EQ(reported, expected.text());
    EXPECT_NE(reported, unknown.text());
    EXPECT_EQ(gSeen.reads, 0);
    vm_area_reset(area_->area());
    app.reset();
}

TEST_F(WareaStorage, VersionBlockAbsentOrDamaged)
{
    IStream* s = nullptr;
    ASSERT_EQ(root_->CreateStream(u"w_area", STGM_CREATE | STGM_WRITE, 0, 0, &s), S_OK);
    s->Release();
    // Absent: every optional block reads as absent.
    EXPECT_EQ(load(area_->area(), root_), S_OK);
    EXPECT_EQ(gSeen.reads, 1);
    EXPECT_EQ(gSeen.members, 0);
    EXPECT_FALSE(gSeen.commonBlock);
    vm_area_reset(area_->area());

    // Damaged: the archive is unreadable and not read.
    ASSERT_EQ(root_->CreateStream(u"VM_STREAM", STGM_CREATE | STGM_WRITE, 0, 0, &s), S_OK);
    ULONG n = 0;
    s->Write("\x05\x00\x00\x00", 4, &n);
    s->Release();
    EXPECT_EQ(load(area_->area(), root_), kVmUnreadable);
    EXPECT_EQ(gSeen.reads, 1);
    KvVersionManager* vm = nullptr;
    EXPECT_EQ(vm_load_from_storage(root_, &vm), kVmUnreadable);
    EXPECT_EQ(vm, nullptr);
    vm_area_reset(area_->area());
}

TEST_F(WareaStorage, InterfacesAndIdentity)
{
    KvComPtr<KV_COM_WAREA> p(warea_storage_new(area_->area(), nullptr));
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(p->QueryInterface(kv_iid_of<IStream>, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    for (const IID& iid : {IID_IUnknown, kv_iid_of<IPersist>, kv_iid_of<IPersistStorage>}) {
        ASSERT_EQ(p->QueryInterface(iid, &out), S_OK);
        EXPECT_EQ(out, static_cast<IPersistStorage*>(p.get()));
        p->Release();
    }
    CLSID clsid{};
    p->GetClassID(&clsid);
    EXPECT_EQ(clsid, kvGuidLiteral("{E66CF850-12BF-11D3-84D8-0060B0C3520C}"));
    EXPECT_EQ(p->IsDirty(), E_NOTIMPL);
    EXPECT_EQ(p->InitNew(root_), E_NOTIMPL);
}

TEST(WorkAreaVersionManagers, DefaultOverrideAndAreaManagers)
{
    TestArea a(0);
    KvVersionManager* def = vm_get_default();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(memberCount(def), kVmKnownCount);
    EXPECT_EQ(kv_get_version_manager(a.area()), def);
    EXPECT_TRUE(vm_is_readable(def));

    KvVersionManager* own = nullptr;
    ASSERT_EQ(vm_create(&own), 0);
    vm_area_set(a.area(), own);
    vm_area_set(a.area(), def); // the default does not displace the area's own
    EXPECT_EQ(kv_get_version_manager(a.area()), own);
    // A GUID outside the known list makes the set unreadable.
    EXPECT_TRUE(vm_is_readable(own));
    const GUID stranger = kvGuidLiteral("{00000000-1111-2222-3333-444444444444}");
    vm_add_guid(stranger, own);
    EXPECT_FALSE(vm_is_readable(own));
    vm_area_reset(a.area());
    EXPECT_EQ(kv_get_version_manager(a.area()), def);

    // The override stands in for every area while it is set.
    vm_set_override(own);
    EXPECT_EQ(kv_get_version_manager(a.area()), own);
    vm_set_override(nullptr);
    EXPECT_EQ(kv_get_version_manager(a.area()), def);
    vm_release(own);
    EXPECT_FALSE(vm_has_guid(stranger, nullptr));
    EXPECT_EQ(vm_add_guid(stranger, nullptr), 1);
}

} // namespace

#include "model/storage/bin_area.h"

namespace {

TEST(WorkAreaVersionManagers, InMemoryArchivesSeeTheFixedListOfTheKind)
{
    // The memory copies' managers are process-wide and keep what earlier
    // copies registered: start from fresh ones.
    binAreaReleaseVersionManagers();
    for (int kind : {0, 1}) {
        TestArea a(kind);
        a.setCurrent();
        {
            bin_area measuring;
            KvVersionManager* vm = kv_get_version_manager(a.area());
            EXPECT_NE(vm, vm_get_default());
            EXPECT_EQ(memberCount(vm), kVmCommonCount + (kind == 0 ? kVmModelCount : kVmDrawingCount));
            EXPECT_TRUE(vm_has_guid(kVmCommonGuids[6], vm));
        }
        EXPECT_EQ(kv_get_version_manager(a.area()), vm_get_default());
    }
}

} // namespace

#include "platform/baselib/baselib.h"

namespace {

TEST(CrossReferenceHelper, PathsAskTheProcessSinkForEnvironmentValues)
{
    TestArea top(0);
    yrw_area_set_top(top.area());
    gccenput("KV_XREF_ROOT", "/srv/models");
    KvComPtr<IXReference> file, unknown;
    xref_add_file(top.area(), "$(KV_XREF_ROOT)/wood.png", file.put());
    xref_add_file(top.area(), "$(KV_XREF_NOT_SET)/x.png", unknown.put());
    ASSERT_TRUE(file && unknown);
    BSTR path = nullptr;
    file->GetPath(&path);
    EXPECT_EQ(kvBstrToUtf8(path), "/srv/models/wood.png");
    SysFreeString(path);
    unknown->GetPath(&path);
    EXPECT_EQ(kvBstrToUtf8(path), "$(KV_XREF_NOT_SET)/x.png");
    SysFreeString(path);
    IRuntimeEnvAndEPvalue* sink = nullptr;
    ASSERT_EQ(runtime_env_object(&sink), S_OK);
    unsigned cookie = 0;
    EXPECT_EQ(sink->GetCookie(&cookie), S_OK);
    EXPECT_GT(cookie, 0u);
    EXPECT_EQ(sink->GetCookie(nullptr), E_POINTER);
    sink->Release();
    EXPECT_EQ(runtime_env_object(nullptr), E_POINTER);
    // Nothing of the placeholder reaches the helper while it is in place.
    {
        XrefPlaceholderScope scope(top.area());
        EXPECT_EQ(top.area()->xrefHelper, xref_fake_helper());
        EXPECT_FALSE(xref_find_by_id(top.area(), 1001, nullptr));
    }
    EXPECT_NE(top.area()->xrefHelper, xref_fake_helper());
    EXPECT_EQ(xref_area_state(top.area()), 1);
    gccenput("KV_XREF_ROOT", "");
    yrw_area_set_top(nullptr);
}

} // namespace
