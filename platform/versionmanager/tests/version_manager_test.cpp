#include "versionmanager/version_manager.h"

#include "com/class_registry.h"
#include "com/com_object.h"
#include "ole/ole.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr GUID kA = kvGuidLiteral("{4679A27D-A33F-4741-865F-1656B92E547E}");
constexpr GUID kB = kvGuidLiteral("{1411F018-AB60-41AF-A0DB-DE17A2D2DBB3}");
constexpr GUID kC = kvGuidLiteral("{9947565B-8603-4349-B85A-755DAD5295A2}");

KvComPtr<KvVersionManager> make()
{
    EXPECT_TRUE(SUCCEEDED(versionManagerRegisterClasses()));
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Q8VersionManager.VersionManager", &clsid), S_OK);
    KvComPtr<KvVersionManager> vm;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, 7, kv_iid_of<KvVersionManager>, reinterpret_cast<void**>(vm.put())),
              S_OK);
    return vm;
}

KvComPtr<IStream> streamOf(const std::vector<unsigned char>& bytes)
{
    KvComPtr<IStream> s;
    EXPECT_EQ(oleCreateMemoryStream(s.put()), S_OK);
    ULONG n = 0;
    if (!bytes.empty())
        s->Write(bytes.data(), ULONG(bytes.size()), &n);
    s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    return s;
}

std::vector<unsigned char> bytesOf(IStream* s)
{
    STATSTG st{};
    s->Stat(&st, STATFLAG_NONAME);
    std::vector<unsigned char> out(st.cbSize.QuadPart);
    s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    ULONG n = 0;
    s->Read(out.data(), ULONG(out.size()), &n);
    return out;
}

KvComPtr<IPersistStream> persist(KvVersionManager* vm)
{
    KvComPtr<IPersistStream> p;
    EXPECT_EQ(vm->QueryInterface(kv_iid_of<IPersistStream>, reinterpret_cast<void**>(p.put())), S_OK);
    return p;
}

} // namespace

TEST(VersionManagerComponent, SetQueryAndStreamRoundTrip)
{
    auto vm = make();
    ASSERT_TRUE(vm);
    EXPECT_EQ(vm->Register(&kA), S_OK);
    EXPECT_EQ(vm->Register(&kB), S_OK);
    EXPECT_EQ(vm->Register(&kA), S_OK); // twice: no further effect
    std::int32_t count = 0;
    vm->GetCount(&count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(vm->Query(&kA, 0), S_OK);
    EXPECT_EQ(vm->Query(&kC, 0), S_FALSE);

    KvComPtr<IStream> s;
    ASSERT_EQ(oleCreateMemoryStream(s.put()), S_OK);
    ASSERT_EQ(persist(vm)->Save(s, 1), S_OK);
    const auto bytes = bytesOf(s);
    ASSERT_EQ(bytes.size(), 4u + 32u);
    EXPECT_EQ(bytes[0], 2); // the count, little-endian
    EXPECT_EQ(bytes[4], 0x7D); // Data1 of the first GUID, little-endian
    EXPECT_EQ(bytes[7], 0x46);

    auto back = make();
    ASSERT_EQ(persist(back)->Load(streamOf(bytes)), S_OK);
    GUID g{};
    ASSERT_EQ(back->GetAt(0, &g), S_OK);
    EXPECT_EQ(g, kA);
    ASSERT_EQ(back->GetAt(1, &g), S_OK);
    EXPECT_EQ(g, kB);
    EXPECT_EQ(back->GetAt(2, &g), E_INVALIDARG);
}

TEST(VersionManagerComponent, DamagedStreamsFailAndKeepTheSet)
{
    std::vector<unsigned char> good(4 + 16, 0);
    good[0] = 1;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> shortGuid(good.begin(), good.end() - 1);
    std::vector<unsigned char> negative = {0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<unsigned char> huge = {0x01, 0x10, 0x00, 0x00}; // 4097
    std::vector<unsigned char> bigCount = {0x00, 0x00, 0x00, 0x40};
    const Case cases[] = {
        {"empty", {}}, {"short count", {1, 0}}, {"short GUID", shortGuid},
        {"negative count", negative}, {"count past the limit", huge}, {"count far past the end", bigCount},
    };
    for (const Case& c : cases) {
        auto vm = make();
        vm->Register(&kC);
        EXPECT_TRUE(FAILED(persist(vm)->Load(streamOf(c.bytes)))) << c.what;
        EXPECT_EQ(vm->Query(&kC, 0), S_OK) << c.what;
        std::int32_t count = 0;
        vm->GetCount(&count);
        EXPECT_EQ(count, 1) << c.what;
    }
}

TEST(VersionManagerComponent, CompareTellsWhetherTheOtherSetIsKnown)
{
    auto known = make();
    known->Register(&kA);
    known->Register(&kB);
    struct Case {
        std::vector<GUID> other;
        std::uint32_t flags;
    };
    const Case cases[] = {{{}, 2}, {{kA}, 2}, {{kB, kA}, 3}, {{kA, kC}, 0}};
    for (const Case& c : cases) {
        auto other = make();
        for (const GUID& g : c.other)
            other->Register(&g);
        KvComPtr<IUnknown> set;
        ASSERT_EQ(other->GetSet(set.put()), S_OK);
        std::uint32_t flags = 99;
        ASSERT_EQ(known->Compare(set, &flags), S_OK);
        EXPECT_EQ(flags, c.flags) << c.other.size();
    }
    // Only snapshots of this component compare.
    std::uint32_t flags = 0;
    EXPECT_EQ(known->Compare(known.get(), &flags), E_INVALIDARG);
}
