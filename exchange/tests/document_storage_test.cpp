#include "exchange/storage/document_storage.h"

#include "exchange/files/file_exchange.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/version_manager.h"
#include "model/params/yrp_store.h"
#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"
#include "model/storage/warea_header.h"
#include "platform/com/bstr.h"
#include "platform/com/com_object.h"
#include "platform/com/variant.h"
#include "platform/ole/ole_file.h"
#include "platform/ole/storage_component.h"
#include "test_areas.h"
#include "test_sections.h"

#include "platform/ole/tests/lock_holder.h"
#include "platform/ole/tests/oracles.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr CLSID kPluginClass = kvGuidLiteral("{A1B2C3D4-0000-4000-8000-00000000C0DE}");

std::vector<std::string> gEvents;
int gMarks = 0;

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::u16string wide(const std::string& s)
{
    return kvUtf8ToUtf16(s);
}

// A plug-in participant of a class nobody else knows: one stream "data".
class Plugin : public IPersistStorage {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IPersistStorage>, KvEntryVia<IPersist, IPersistStorage>>;
    HRESULT GetClassID(CLSID* out) override
    {
        *out = kPluginClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage*) override { return S_OK; }
    HRESULT Save(IStorage* storage, int) override
    {
        IStream* s = nullptr;
        HRESULT hr = storage->CreateStream(u"data", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
        if (FAILED(hr))
            return hr;
        ULONG n = 0;
        hr = s->Write("plug-in bytes", 13, &n);
        s->Release();
        return hr;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
};

// Pulls the streams of the part of a class out of a saved file.
std::string partStream(const std::string& file, const CLSID& clsid, const char16_t* stream)
{
    IStorage* root = nullptr;
    if (FAILED(oleLoadStorageFile(wide(file).c_str(), &root)))
        return "<no file>";
    std::string out = "<no part>";
    IEnumSTATSTG* items = nullptr;
    root->EnumElements(0, nullptr, 0, &items);
    STATSTG st{};
    ULONG got = 0;
    while (items->Next(1, &st, &got) == S_OK && got == 1) {
        if (st.type == STGTY_STORAGE && st.clsid == clsid) {
            IStorage* sub = nullptr;
            IStream* s = nullptr;
            if (SUCCEEDED(root->OpenStorage(st.pwcsName, nullptr, STGM_READ, nullptr, 0, &sub)) &&
                SUCCEEDED(sub->OpenStream(stream, nullptr, STGM_READ, 0, &s))) {
                char buffer[256];
                ULONG n = 0;
                s->Read(buffer, sizeof buffer, &n);
                out.assign(buffer, n);
                s->Release();
            }
            if (sub)
                sub->Release();
        }
        oleFreeName(st.pwcsName);
    }
    items->Release();
    root->Release();
    return out;
}

class DocumentStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/doc_storage_XXXXXX";
        dir_ = mkdtemp(pattern);
        test_sections::install();
        gEvents.clear();
        gMarks = 0;
        apfArchiveServicesReset();
        apfDocumentServicesReset();
        apf_archive_services& s = apfArchiveServices();
        s.fireEvent = [](const char* name, const VARIANT& arg) {
            std::string text = name;
            if (arg.vt == VT_BSTR)
                text += " " + kvOleToUtf8(arg.bstrVal);
            gEvents.push_back(text);
            return S_OK;
        };
        s.markEntities = [](unsigned, int on) {
            gMarks += on ? 1 : -1;
            return 0;
        };
        header_.kind = 0;
        header_.formatVersion = 1652;
        std::strcpy(header_.loadId, "load-id-of-this-session");
        wa_pin_current_header(&header_);
        area_.setCurrent();
        yrw_area_set_top(area_.area());
    }
    void TearDown() override
    {
        wa_pin_current_header(nullptr);
        apfResetSectionTables();
        apfArchiveServicesReset();
        apfDocumentServicesReset();
        apfClearLastSaveError();
        yrw_area_release_storages(area_.area());
        std::filesystem::remove_all(dir_);
    }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    int entries() const
    {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir_))
            (void)e, ++n;
        return n;
    }

    std::string dir_;
    WareaHeader header_;
    TestArea area_;
};

TEST_F(DocumentStorage, SaveWritesTheDocumentTheOraclesRead)
{
    // The build stamp is the text parameter YR_CFVER as it stands.
    char build[51] = {};
    yrp_get_gcv(28720, sizeof build, build);
    const std::string file = path("x.j5");
    ASSERT_EQ(yrw_save_by_kind(file.c_str()), 0);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"PreSaveWorkArea load-id-of-this-session"}));
    EXPECT_EQ(gMarks, 0);
    EXPECT_EQ(test_sections::written,
              (std::vector<int>{2, 3, 4, 13, 14, 5, 6, 7, 8, 9, 15, 17, 16, 250}));
    ASSERT_EQ(yrw_save_by_kind(file.c_str()), 0); // a second save: one of each stamp
    EXPECT_EQ(entries(), 1);

    // Reading back gives every section in the writer's order.
    test_sections::read.clear();
    gEvents.clear();
    area_.area()->name[0] = 0;
    EXPECT_EQ(apfOpenDocumentStorage(file.c_str(), nullptr), 0u);
    EXPECT_EQ(test_sections::read, test_sections::written.size() ? std::vector<int>(test_sections::written.begin() + 14,
                                                                                    test_sections::written.end())
                                                                 : std::vector<int>{});
    EXPECT_STREQ(area_.area()->name, file.c_str());
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].rfind("PreLoadWorkArea ", 0), 0u);
    EXPECT_EQ(gEvents[1], "PostLoadWorkArea " + gEvents[0].substr(16)); // the same identifier
    EXPECT_EQ(header_.formatVersion, 1652);

    if (!haveOracles())
        GTEST_SKIP() << "python3-olefile or gsf missing";
    const std::string py = "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                           "print(o.root.clsid); "
                           "p=[e[0] for e in o.listdir(streams=False, storages=True) if len(e)==1 and "
                           "o.getclsid(e[0])=='E66CF850-12BF-11D3-84D8-0060B0C3520C'][0]; "
                           "print(sorted(e[1] for e in o.listdir() if e[0]==p))\" " + file;
    EXPECT_EQ(runCommand(py), "39AAEA35-F71F-11D2-BD59-00500400405B\n['DimensionTable', 'VM_STREAM', 'w_area']\n");
    EXPECT_EQ(runCommand("gsf listprops " + file), "KV_LASTSAVE_BUILD\nKV_LASTSAVE_FILEVERSION\nmsole:codepage\n");

    // The archive stream as the archive dump tool sees it: the section
    // openers in the writer's order.
    const std::string archive = path("w_area.apf");
    runCommand("/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
               "open(sys.argv[2],'wb').write(o.openstream([e for e in o.listdir() if e[-1]=='w_area'][0]).read())\" " +
               file + " " + archive);
    const std::string tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "apfdump";
    std::istringstream dump(runCommand(tool + " " + archive));
    std::vector<int> openers;
    for (std::string line; std::getline(dump, line);) {
        std::istringstream fields(line);
        std::size_t at = 0;
        std::string kind;
        int code = 0;
        if (fields >> at >> kind >> code && (kind == "section" || (kind == "code" && (code == 1 || code == 255))))
            openers.push_back(code);
    }
    EXPECT_EQ(openers, (std::vector<int>{1, 110, 2, 3, 4, 13, 14, 5, 6, 7, 8, 9, 15, 17, 16, 250, 255}));
    EXPECT_EQ(runCommand("gsf props " + file + " KV_LASTSAVE_BUILD KV_LASTSAVE_FILEVERSION"),
              "KV_LASTSAVE_BUILD: \t= \"" + std::string(build) + "\"\nKV_LASTSAVE_FILEVERSION: \t= 1652\n");
}

// Without a header pinned by a test the work area keeps its own: a saved
// model reads back with its magic, kind and format version, and the area
// takes the version it was stored in.
TEST_F(DocumentStorage, TheAreaWritesAndReadsItsOwnHeader)
{
    wa_pin_current_header(nullptr);
    yrw_area_s* a = area_.area();
    const std::string file = path("own.j5");
    ASSERT_EQ(yrw_save_by_kind(file.c_str()), 0);
    EXPECT_EQ(std::string(a->header.magic, 8), "YR_MODEL");
    a->header = WareaHeader{};
    a->version = 1000;
    EXPECT_EQ(apfOpenDocumentStorage(file.c_str(), nullptr), 0u);
    EXPECT_EQ(std::string(a->header.magic, 8), "YR_MODEL");
    EXPECT_EQ(a->header.kind, 0);
    EXPECT_EQ(a->header.formatVersion, 1652);
    EXPECT_EQ(a->version, 1652);
}

TEST_F(DocumentStorage, FailedSavesKeepTheOldFileAndSayWhy)
{
    const std::string file = path("keep.j5");
    ASSERT_EQ(apfWriteDocumentStorage(file.c_str()), 0);
    const std::string before = bytesOf(file);

    test_sections::failWriter = 7; // a section writer fails half-way
    EXPECT_EQ(apfWriteDocumentStorage(file.c_str()), 0x10032);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(entries(), 1);
    test_sections::failWriter = 0;

    EXPECT_EQ(apfWriteDocumentStorage(path("missing/x.j5").c_str()), 0x10023);
    chmod(file.c_str(), 0444);
    EXPECT_EQ(apfWriteDocumentStorage(file.c_str()), 0x10027);
    ASSERT_NE(apfLastSaveError(), nullptr);
    EXPECT_NE(std::string(apfLastSaveError()).find(file), std::string::npos);
    chmod(file.c_str(), 0644);

    {
        LockHolder holder(file);
        ASSERT_TRUE(holder.locked());
        EXPECT_EQ(apfWriteDocumentStorage(file.c_str()), 0x10024); // locked on save
        EXPECT_EQ(apfOpenDocumentStorage(file.c_str(), nullptr), 0x10027u); // locked on open
    }
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(apfWriteDocumentStorage(file.c_str()), 0);
    EXPECT_EQ(apfLastSaveError(), nullptr);

    // A listener refusing the pre-save event stops the save.
    apfArchiveServices().fireEvent = [](const char*, const VARIANT&) { return E_ACCESSDENIED; };
    EXPECT_EQ(apfWriteDocumentStorage(path("refused.j5").c_str()), E_ACCESSDENIED);
    EXPECT_FALSE(std::filesystem::exists(path("refused.j5")));
}

// A component whose file operations answer a given HRESULT.
HRESULT gAnswer = S_OK;
class FailingComponent : public IKvStorageComponent, public IPersistFile {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IKvStorageComponent>, KvEntry<IPersistFile>,
                                            KvEntryVia<IPersist, IPersistFile>>;
    HRESULT AddParticipant(IPersistStorage*) override { return S_OK; }
    HRESULT Finish() override { return S_OK; }
    HRESULT NextUnclaimed(IUnknown** out) override
    {
        *out = nullptr;
        return S_FALSE;
    }
    HRESULT ErrorText(BSTR* out) override
    {
        *out = nullptr;
        return S_OK;
    }
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(LPCOLESTR, std::uint32_t) override { return gAnswer; }
    HRESULT Save(LPCOLESTR, int) override { return gAnswer; }
    HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }
};

TEST_F(DocumentStorage, StorageFailuresTranslateByDirection)
{
    const std::string file = path("t.j5");
    ASSERT_EQ(apfWriteDocumentStorage(file.c_str()), 0);
    apfDocumentServices().createComponent = [](IKvStorageComponent** out) {
        KvComObject<FailingComponent>* c = nullptr;
        KvComObject<FailingComponent>::createInstance(&c);
        c->AddRef();
        *out = c;
        return S_OK;
    };
    struct Case {
        HRESULT hr;
        unsigned onSave, onOpen;
    };
    const Case cases[] = {
        {E_FAIL, 0x10032, unsigned(E_FAIL)},
        {STG_E_PATHNOTFOUND, 0x10023, unsigned(STG_E_PATHNOTFOUND)},
        {STG_E_ACCESSDENIED, 0x10027, 0x10024},
        {STG_E_LOCKVIOLATION, 0x10024, 0x10027},
        {STG_E_SHAREVIOLATION, unsigned(STG_E_SHAREVIOLATION), 0x10027},
        {STG_E_FILEALREADYEXISTS, 0x10022, unsigned(STG_E_FILEALREADYEXISTS)},
        {STG_E_MEDIUMFULL, 0x10025, unsigned(STG_E_MEDIUMFULL)},
        {STG_E_READFAULT, unsigned(STG_E_READFAULT), 0x1002B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hr);
        gAnswer = c.hr;
        gEvents.clear();
        EXPECT_EQ(unsigned(apfWriteDocumentStorage(file.c_str())), c.onSave);
        EXPECT_EQ(apfOpenDocumentStorage(file.c_str(), nullptr), c.onOpen);
        EXPECT_EQ(gEvents.back().rfind("PostLoadWorkArea", 0), 0u); // fired after a failed load too
    }
}

TEST_F(DocumentStorage, OpenReadsPlainArchivesKeepsForeignPartsAndRefusesOtherRoots)
{
    // A plain archive: read without the component, with an empty manager.
    const std::string plain = path("plain.j5");
    {
        apf_file s(plain.c_str(), 1);
        ASSERT_EQ(apfWriteWorkArea(&s, 0, 0), 0);
    }
    test_sections::read.clear();
    EXPECT_EQ(apfOpenDocumentStorage(plain.c_str(), nullptr), 0u);
    EXPECT_EQ(test_sections::read.size(), 14u);
    EXPECT_NE(area_.area()->versionManager, nullptr);

    // A plug-in's part survives a load without the plug-in.
    KvComObject<Plugin>* plugin = nullptr;
    KvComObject<Plugin>::createInstance(&plugin);
    plugin->AddRef();
    yrw_area_add_storage(area_.area(), static_cast<IPersistStorage*>(plugin));
    plugin->Release();
    const std::string file = path("plugin.j5");
    ASSERT_EQ(apfWriteDocumentStorage(file.c_str()), 0);
    EXPECT_EQ(partStream(file, kPluginClass, u"data"), "plug-in bytes");
    yrw_area_release_storages(area_.area());
    EXPECT_EQ(apfOpenDocumentStorage(file.c_str(), nullptr), 0u);
    IUnknown* kept = nullptr;
    ASSERT_EQ(yrw_area_find_storage(area_.area(), kPluginClass, &kept), 0);
    kept->Release();
    const std::string again = path("again.j5");
    ASSERT_EQ(apfWriteDocumentStorage(again.c_str()), 0);
    EXPECT_EQ(partStream(again, kPluginClass, u"data"), "plug-in bytes");

    // A compound file of another root class: refused before any part is read.
    IStorage* root = nullptr;
    ASSERT_EQ(oleCreateMemoryStorage(&root), S_OK);
    root->SetClass(kPluginClass);
    const std::string foreign = path("foreign.doc");
    ASSERT_EQ(oleSaveStorageFile(root, wide(foreign).c_str()), S_OK);
    root->Release();
    test_sections::read.clear();
    const std::string before = bytesOf(foreign);
    EXPECT_EQ(apfOpenDocumentStorage(foreign.c_str(), nullptr), unsigned(STG_E_INVALIDHEADER));
    EXPECT_TRUE(test_sections::read.empty());
    EXPECT_EQ(bytesOf(foreign), before);
}

} // namespace

namespace {

TEST_F(DocumentStorage, VersionedSaveAnnouncesTheOptionalBlockUnlessTheAssemblyLayerSaysNo)
{
    constexpr GUID kBlock = kvGuidLiteral("{689AD7EF-16C2-4600-8098-08A20E47F04D}");
    apf_archive_services& s = apfArchiveServices();
    s.intParam = [](int code) { return code == 5035 ? 1 : 0; };
    for (int refuse = 1; refuse >= 0; --refuse) {
        SCOPED_TRACE(refuse);
        KvVersionManager* fresh = nullptr;
        ASSERT_EQ(vm_create(&fresh), 0);
        vm_area_set(area_.area(), fresh);
        vm_release(fresh);
        s.assemblyOptionalBlock = refuse ? [](int* flag) { *flag = 0; } : [](int*) {};
        IStream* stream = nullptr;
        ASSERT_EQ(oleCreateMemoryStream(&stream), S_OK);
        {
            apf_file archive(stream);
            EXPECT_EQ(apfWriteWorkArea(&archive, 0, 0), 0);
        }
        stream->Release();
        EXPECT_EQ(vm_has_guid(kBlock, kv_get_version_manager(area_.area())), !refuse);
    }
    apfSetVersionStepFlag(0);
    ASSERT_EQ(apfWriteDocumentStorage(path("v.j5").c_str()), 0);
    EXPECT_EQ(apfVersionStepFlag(), 1); // the first save only sets the flag
}

} // namespace

namespace {

// Documented answers of an open: success, the stream and storage codes, and
// a storage HRESULT handed on unchanged.
bool clearCode(unsigned rc)
{
    return rc == 0 || (rc >= 0x10021 && rc <= 0x1003F) || (rc >= 0x80030000u && rc <= 0x800300FFu);
}

TEST_F(DocumentStorage, DamagedDocumentsGiveAClearCodeInBoundedTime)
{
    const std::string file = path("good.j5");
    ASSERT_EQ(apfWriteDocumentStorage(file.c_str()), 0);
    const std::string bytes = bytesOf(file);
    const std::string damaged = path("damaged.j5");
    auto openBytes = [&](const std::string& content) {
        {
            std::ofstream out(damaged, std::ios::binary | std::ios::trunc);
            out << content;
        }
        return apfOpenDocumentStorage(damaged.c_str(), nullptr);
    };
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const unsigned rc = openBytes(bytes.substr(0, cut));
        EXPECT_TRUE(clearCode(rc)) << "cut at " << cut << ": " << std::hex << rc;
    }
    std::uint32_t seed = 4141;
    for (int round = 0; round < 300; ++round) {
        std::string flipped = bytes;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1664525u + 1013904223u;
            flipped[(seed >> 8) % flipped.size()] ^= char(1u << (seed & 7));
        }
        const unsigned rc = openBytes(flipped);
        EXPECT_TRUE(clearCode(rc)) << "round " << round << ": " << std::hex << rc;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    yrw_area_release_storages(area_.area());
}

} // namespace

namespace {

std::vector<std::string> gRequests;
int gHookAnswer = 0;
std::string gHookPath;

TEST_F(DocumentStorage, FileManagerHookRedirectsOrStopsSaveAndOpen)
{
    gRequests.clear();
    apf_document_services& d = apfDocumentServices();
    d.fileManager = [](int request, const char* path, char* buffer) {
        gRequests.push_back(std::to_string(request) + " " + path);
        if (request == 3 && gHookAnswer == 0)
            std::strcpy(buffer, gHookPath.c_str());
        return request == 3 ? gHookAnswer : 0;
    };
    static int mode = 0;
    d.fileManagerMode = []() { return mode; };
    const std::string asked = path("asked.j5");
    gHookPath = path("managed.j5");

    mode = 2;
    gHookAnswer = 0;
    ASSERT_EQ(apfWriteDocumentStorage(asked.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(gHookPath));
    EXPECT_FALSE(std::filesystem::exists(asked));
    EXPECT_EQ(gRequests, (std::vector<std::string>{"3 " + asked, "4 " + asked}));

    gHookAnswer = 0x10099; // a failing hook: its error, nothing written
    EXPECT_EQ(apfWriteDocumentStorage(path("other.j5").c_str()), 0x10099);
    EXPECT_FALSE(std::filesystem::exists(path("other.j5")));

    mode = 1;
    gEvents.clear();
    EXPECT_EQ(apfOpenDocumentStorage(asked.c_str(), nullptr), 0x10099u); // not a read of an unfilled buffer
    EXPECT_TRUE(gEvents.empty());
    gHookAnswer = 0;
    EXPECT_EQ(apfOpenDocumentStorage(asked.c_str(), nullptr), 0u); // reads the managed file
    EXPECT_STREQ(area_.area()->name, asked.c_str());                // named by the caller's path
}

} // namespace
