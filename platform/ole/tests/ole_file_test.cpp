#include "ole/ole_file.h"
#include "ole/ole_propset.h"

#include "lock_holder.h"
#include "oracles.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr CLSID kRootClass = kvGuidLiteral("{39AAEA35-F71F-11D2-BD59-00500400405B}");
constexpr CLSID kPartClass = kvGuidLiteral("{E66CF850-12BF-11D3-84D8-0060B0C3520C}");

template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
};

std::u16string wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

void writeStream(IStorage* s, const char16_t* name, const std::string& bytes)
{
    Ref<IStream> stream;
    ASSERT_EQ(s->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream.p), S_OK);
    ULONG n = 0;
    ASSERT_EQ(stream.p->Write(bytes.data(), ULONG(bytes.size()), &n), S_OK);
}

std::string readStream(IStorage* s, const char16_t* name)
{
    Ref<IStream> stream;
    if (FAILED(s->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream.p)))
        return "<missing>";
    std::string out;
    char buffer[4096];
    ULONG n = 0;
    do {
        stream.p->Read(buffer, sizeof buffer, &n);
        out.append(buffer, n);
    } while (n == sizeof buffer);
    return out;
}

// A small document: a classed root, a classed part with a large and a small
// stream, and user-defined properties.
void buildDocument(IStorage* root)
{
    root->SetClass(kRootClass);
    Ref<IStorage> part;
    ASSERT_EQ(root->CreateStorage(u"WArea", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &part.p), S_OK);
    part.p->SetClass(kPartClass);
    std::string big(10000, 0);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    writeStream(part.p, u"w_area", big);
    writeStream(part.p, u"VM_STREAM", "vm");
    writeStream(root, u"Empty", "");
}

class OleFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ole_file_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override
    {
        if (!std::getenv("OLE_TEST_KEEP"))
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
};

TEST_F(OleFile, RoundTripKeepsTreeClassesAndBytesAndOraclesAgree)
{
    Ref<IStorage> root;
    ASSERT_EQ(oleCreateMemoryStorage(&root.p), S_OK);
    buildDocument(root.p);
    const std::string file = path("doc.j5");
    ASSERT_EQ(oleSaveStorageFile(root.p, wide(file).c_str()), S_OK);
    EXPECT_EQ(entries(), 1); // no temporary file left
    EXPECT_EQ(StgIsStorageFile(wide(file).c_str()), S_OK);

    Ref<IStorage> back;
    ASSERT_EQ(oleLoadStorageFile(wide(file).c_str(), &back.p), S_OK);
    STATSTG st{};
    back.p->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(st.clsid, kRootClass);
    Ref<IStorage> part;
    ASSERT_EQ(back.p->OpenStorage(u"WArea", nullptr, STGM_READ, nullptr, 0, &part.p), S_OK);
    part.p->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(st.clsid, kPartClass);
    EXPECT_EQ(readStream(part.p, u"w_area").size(), 10000u);
    EXPECT_EQ(readStream(part.p, u"w_area")[9999], char(9999 * 7));
    EXPECT_EQ(readStream(part.p, u"VM_STREAM"), "vm");
    EXPECT_EQ(readStream(back.p, u"Empty"), "");

    if (!haveOracles())
        GTEST_SKIP() << "python3-olefile or gsf missing";
    const std::string py = "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                           "print(o.root.clsid); print(o.getclsid('WArea')); "
                           "print(sorted('/'.join(e) for e in o.listdir())); "
                           "print(len(o.openstream('WArea/w_area').read()))\" " + file;
    EXPECT_EQ(runCommand(py), "39AAEA35-F71F-11D2-BD59-00500400405B\nE66CF850-12BF-11D3-84D8-0060B0C3520C\n"
                       "['Empty', 'WArea/VM_STREAM', 'WArea/w_area']\n10000\n");
}

TEST_F(OleFile, UserDefinedPropertiesAreReadByGsfAndRewrittenInPlace)
{
    Ref<IStorage> root;
    ASSERT_EQ(oleCreateMemoryStorage(&root.p), S_OK);
    Ref<IPropertySetStorage> sets;
    ASSERT_EQ(root.p->QueryInterface(kv_iid_of<IPropertySetStorage>, reinterpret_cast<void**>(&sets.p)), S_OK);
    Ref<IPropertyStorage> user;
    EXPECT_EQ(sets.p->Open(FMTID_UserDefinedProperties, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &user.p),
              STG_E_FILENOTFOUND);
    ASSERT_EQ(sets.p->Create(FMTID_UserDefinedProperties, nullptr, PROPSETFLAG_DEFAULT,
                             STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &user.p),
              S_OK);
    for (int round = 0; round < 2; ++round) {
        PROPSPEC specs[2];
        specs[0].ulKind = PRSPEC_LPWSTR;
        specs[0].lpwstr = const_cast<LPOLESTR>(u"KV_TEXT");
        specs[1].ulKind = PRSPEC_LPWSTR;
        specs[1].lpwstr = const_cast<LPOLESTR>(u"KV_NUMBER");
        PROPVARIANT values[2]{};
        const std::u16string text = round ? u"second" : u"first";
        values[0].vt = VT_PS_LPWSTR;
        values[0].pwszVal = const_cast<LPOLESTR>(text.c_str());
        values[1].vt = VT_PS_I4;
        values[1].lVal = 1650 + round;
        ASSERT_EQ(user.p->WriteMultiple(2, specs, values, PID_FIRST_USABLE), S_OK);
    }
    PROPID ids[2] = {2, 3};
    LPOLESTR names[2] = {};
    ASSERT_EQ(user.p->ReadPropertyNames(2, ids, names), S_OK);
    EXPECT_EQ(std::u16string(names[0]), u"KV_TEXT");
    EXPECT_EQ(std::u16string(names[1]), u"KV_NUMBER");
    delete[] names[0];
    delete[] names[1];

    const std::string file = path("props.j5");
    ASSERT_EQ(oleSaveStorageFile(root.p, wide(file).c_str()), S_OK);
    Ref<IStorage> back;
    ASSERT_EQ(oleLoadStorageFile(wide(file).c_str(), &back.p), S_OK);
    Ref<IPropertySetStorage> backSets;
    ASSERT_EQ(back.p->QueryInterface(kv_iid_of<IPropertySetStorage>, reinterpret_cast<void**>(&backSets.p)), S_OK);
    Ref<IPropertyStorage> doc;
    EXPECT_EQ(backSets.p->Open(FMTID_DocSummaryInformation, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &doc.p), S_OK);
    Ref<IPropertyStorage> backUser;
    ASSERT_EQ(backSets.p->Open(FMTID_UserDefinedProperties, STGM_READ | STGM_SHARE_EXCLUSIVE, &backUser.p), S_OK);
    PROPSPEC spec{};
    spec.ulKind = PRSPEC_LPWSTR;
    spec.lpwstr = const_cast<LPOLESTR>(u"kv_number"); // names compare without case
    PROPVARIANT value{};
    ASSERT_EQ(backUser.p->ReadMultiple(1, &spec, &value), S_OK);
    EXPECT_EQ(value.vt, VT_PS_I4);
    EXPECT_EQ(value.lVal, 1651);

    if (!haveOracles())
        GTEST_SKIP() << "python3-olefile or gsf missing";
    EXPECT_EQ(runCommand("gsf listprops " + file), "KV_NUMBER\nKV_TEXT\nmsole:codepage\n");
    EXPECT_EQ(runCommand("gsf props " + file + " KV_TEXT KV_NUMBER"), "KV_TEXT: \t= \"second\"\nKV_NUMBER: \t= 1651\n");
}

TEST_F(OleFile, FailuresMapToStorageCodesAndKeepTheOldFile)
{
    Ref<IStorage> root;
    ASSERT_EQ(oleCreateMemoryStorage(&root.p), S_OK);
    buildDocument(root.p);
    EXPECT_EQ(oleSaveStorageFile(root.p, wide(path("no/such/doc.j5")).c_str()), STG_E_PATHNOTFOUND);
    Ref<IStorage> none;
    EXPECT_EQ(oleLoadStorageFile(wide(path("missing.j5")).c_str(), &none.p), STG_E_FILENOTFOUND);
    EXPECT_EQ(oleLoadStorageFile(wide(dir_).c_str(), &none.p), STG_E_ACCESSDENIED); // a folder
    {
        std::ofstream(path("plain.j5")) << "not a compound file";
    }
    EXPECT_EQ(StgIsStorageFile(wide(path("plain.j5")).c_str()), S_FALSE);

    const std::string file = path("ro.j5");
    std::ofstream(file) << "old";
    chmod(file.c_str(), 0444);
    EXPECT_EQ(oleSaveStorageFile(root.p, wide(file).c_str()), STG_E_ACCESSDENIED);
    chmod(file.c_str(), 0644);

    // Another process holds a write lock on the target.
    {
        LockHolder holder(file);
        ASSERT_TRUE(holder.locked());
        EXPECT_EQ(oleSaveStorageFile(root.p, wide(file).c_str()), STG_E_LOCKVIOLATION);
        EXPECT_EQ(oleLoadStorageFile(wide(file).c_str(), &none.p), STG_E_LOCKVIOLATION);
    }
    std::ifstream in(file);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old");
    EXPECT_EQ(entries(), 2); // plain.j5 and ro.j5: no temporary file
}

TEST(OleCodec, DamagedBytesGiveACodeAndNeverCrash)
{
    Ref<IStorage> root;
    ASSERT_EQ(oleCreateMemoryStorage(&root.p), S_OK);
    buildDocument(root.p);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(oleStorageToBytes(root.p, bytes), S_OK);
    for (std::size_t cut = 0; cut < bytes.size(); cut += bytes.size() < 4096 ? 1 : 61) {
        Ref<IStorage> back;
        const HRESULT hr = oleStorageFromBytes(bytes.data(), cut, &back.p);
        EXPECT_TRUE(hr == S_OK || FAILED(hr));
    }
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> damaged = bytes;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            damaged[(seed >> 8) % damaged.size()] ^= std::uint8_t(1u << (seed & 7));
        }
        Ref<IStorage> back;
        const HRESULT hr = oleStorageFromBytes(damaged.data(), damaged.size(), &back.p);
        EXPECT_TRUE(hr == S_OK || FAILED(hr));
    }
}

} // namespace
