#include "xrefhelper/xref_helper.h"

#include "com/class_registry.h"
#include "com/com_object.h"
#include "com/connection_point.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

KvComPtr<IXReferenceHelper> make()
{
    EXPECT_TRUE(SUCCEEDED(xrefHelperRegisterClasses()));
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Q8XReferenceManager.XReferenceHelper", &clsid), S_OK);
    KvComPtr<IXReferenceHelper> h;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, 7, kv_iid_of<IXReferenceHelper>, h.putVoid()), S_OK);
    return h;
}

template <class I>
KvComPtr<I> as(IUnknown* u)
{
    KvComPtr<I> p;
    if (u)
        u->QueryInterface(kv_iid_of<I>, p.putVoid());
    return p;
}

std::string pathOf(IXReference* r)
{
    BSTR b = nullptr;
    r->GetPath(&b);
    KvBstr hold;
    hold.attach(b);
    return hold.utf8();
}

void writeRaw(IStorage* st, const std::vector<unsigned char>& bytes)
{
    IStream* s = nullptr;
    ASSERT_EQ(st->CreateStream(kXReferenceStreamName, STGM_CREATE | STGM_WRITE, 0, 0, &s), S_OK);
    ULONG n = 0;
    if (!bytes.empty())
        s->Write(bytes.data(), ULONG(bytes.size()), &n);
    s->Release();
}

} // namespace

TEST(XReferenceHelperComponent, ReferencesKeepTheirIdsThroughSaveAndLoad)
{
    auto h = make();
    KvComPtr<IXReference> folder, file, again;
    ASSERT_EQ(h->CreateParent(KvBstr(""), KvBstr("/data/tex"), 0, folder.put()), S_OK);
    ASSERT_EQ(h->CreateReference(KvBstr("wood.png"), KvBstr(""), 2, folder, file.put()), S_OK);
    ASSERT_EQ(h->CreateReference(KvBstr("wood.png"), KvBstr(""), 2, folder, again.put()), S_OK);
    EXPECT_EQ(file.get(), again.get());
    std::int32_t id = 0;
    file->GetId(&id);
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(pathOf(file), "/data/tex/wood.png");
    file->SetText(KvBstr("note"));

    KvComPtr<IStorage> st;
    ASSERT_EQ(oleCreateMemoryStorage(st.put()), S_OK);
    ASSERT_EQ(as<IPersistStorage>(h.get())->Save(st, 1), S_OK);

    // A second helper loads through its loader and finds by id.
    auto other = make();
    KvComPtr<IXReferenceHelperPlaceHolder> loader;
    ASSERT_EQ(as<IXReferenceHelperStorage>(other.get())->GetLoader(loader.put()), S_OK);
    ASSERT_EQ(loader->LoadFrom(st), S_OK);
    ASSERT_EQ(loader->LoadFrom(st), S_OK); // a second load adds nothing
    std::int32_t count = 0;
    other->GetCount(&count);
    EXPECT_EQ(count, 2);
    KvComPtr<IXReference> found;
    ASSERT_EQ(as<IXReferenceFinder>(other.get())->FindById(1001, found.put()), S_OK);
    EXPECT_EQ(pathOf(found), "/data/tex/wood.png");
    KvComPtr<IUnknown> stood;
    ASSERT_EQ(loader->GetHelper(stood.put()), S_OK);
    EXPECT_EQ(as<IXReferenceHelper>(stood.get()).get(), other.get());
    // New references go on after the loaded identifiers.
    KvComPtr<IXReference> group;
    other->CreateParent(KvBstr(""), KvBstr("grp"), 3, group.put());
    group->GetId(&id);
    EXPECT_EQ(id, 1002);
}

TEST(XReferenceHelperComponent, DamagedStreamsChangeNothing)
{
    auto rec = [](std::int32_t id, std::int32_t kind, std::int32_t parent, std::int32_t nameLength) {
        std::vector<unsigned char> b;
        for (std::int32_t v : {id, kind, parent, 0, 0, nameLength, 0})
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<unsigned char>(std::uint32_t(v) >> (8 * i)));
        return b;
    };
    auto stream = [](std::int32_t count, std::vector<std::vector<unsigned char>> records) {
        std::vector<unsigned char> b;
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(std::uint32_t(count) >> (8 * i)));
        for (auto& r : records)
            b.insert(b.end(), r.begin(), r.end());
        return b;
    };
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"short count", {1, 0}},
        {"negative count", stream(-1, {})},
        {"count past the records", stream(2, {rec(1000, 0, 0, 0)})},
        {"id below 1000", stream(1, {rec(999, 0, 0, 0)})},
        {"item before its parent", stream(2, {rec(1001, 1, 1000, 0), rec(1000, 0, 0, 0)})},
        {"unknown kind", stream(1, {rec(1000, 7, 0, 0)})},
        {"text longer than the limit", stream(1, {rec(1000, 0, 0, 5000)})},
        {"text past the end", stream(1, {rec(1000, 0, 0, 10)})},
    };
    for (const auto& c : cases) {
        auto h = make();
        KvComPtr<IXReference> keep;
        h->CreateParent(KvBstr(""), KvBstr("x"), 0, keep.put());
        KvComPtr<IStorage> st;
        ASSERT_EQ(oleCreateMemoryStorage(st.put()), S_OK);
        writeRaw(st, c.bytes);
        EXPECT_EQ(as<IPersistStorage>(h.get())->Load(st), STG_E_READFAULT) << c.what;
        std::int32_t count = 0;
        h->GetCount(&count);
        EXPECT_EQ(count, 1) << c.what;
    }
}

namespace {
class EnvSink : public IXReferenceEvents {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IXReferenceEvents>>;
    HRESULT EnvironmentValue(BSTR name, IXReferenceValueCallback* cb) override
    {
        KvBstr n;
        n.attach(SysAllocString(name));
        if (n.utf8() == "ROOT")
            cb->SetValue(KvBstr("/srv"));
        return S_OK;
    }
    HRESULT ParameterValue(BSTR, IXReferenceValueCallback*) override { return S_OK; }
};
} // namespace

TEST(XReferenceHelperComponent, PathsAskTheSubscribersForEnvironmentValues)
{
    auto h = make();
    KvComObject<EnvSink>* sink = nullptr;
    ASSERT_EQ(KvComObject<EnvSink>::createInstance(&sink), S_OK);
    KvComPtr<IUnknown> hold(static_cast<IXReferenceEvents*>(sink));
    DWORD cookie = 0;
    ASSERT_EQ(kvAdvise(h.get(), kv_iid_of<IXReferenceEvents>, hold, &cookie), S_OK);
    KvComPtr<IXReference> known, unknown, fk, fu;
    h->CreateParent(KvBstr(""), KvBstr("$(ROOT)/scenes"), 0, known.put());
    h->CreateParent(KvBstr(""), KvBstr("$(NOPE)/x"), 0, unknown.put());
    h->CreateReference(KvBstr("a.env"), KvBstr(""), 1, known, fk.put());
    h->CreateReference(KvBstr("b.env"), KvBstr(""), 1, unknown, fu.put());
    EXPECT_EQ(pathOf(fk), "/srv/scenes/a.env");
    EXPECT_EQ(pathOf(fu), "$(NOPE)/x/b.env");
    as<IXReferenceHelperStorage>(h.get())->Reset(); // drops the references before the sink goes
}
