#include "core/app/event_manager_registration.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ArgCounter : public Kem::IEventHandler {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kem::IEventHandler>>;
    std::vector<LONG> counts;
    KvVariant first;
    HRESULT HandleEvent(Kem::IEvent* e) override
    {
        LONG n = 0;
        e->GetArgCount(&n);
        counts.push_back(n);
        first.clear();
        kemGetArgVariant(e, 0, &first);
        LONG beyond = 0;
        EXPECT_EQ(kemGetArgLong(e, n, &beyond), E_FAIL); // index equal to the count
        return S_OK;
    }
};

SAFEARRAY* arrayOf(int n)
{
    SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 1, static_cast<ULONG>(n)); // lower bound 1
    for (LONG i = 1; i <= n; ++i) {
        KvVariant v(std::int32_t(i * 10));
        SafeArrayPutElement(sa, &i, &v);
    }
    return sa;
}

TEST(EventHelpers, ArgumentsByExpandFlag)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    KvComObject<ArgCounter>* raw = nullptr;
    KvComObject<ArgCounter>::createInstance(&raw);
    KvComPtr<ArgCounter> handler(raw);
    LONG cookie = 0;
    kemAddHandler(static_cast<Kem::IEventHandler*>(handler.get()), "Probe:Other", nullptr, nullptr, &cookie,
                  "Middle2", 1);
    ASSERT_NE(cookie, 0);

    KvVariant three;
    three.vt = VT_ARRAY | VT_VARIANT;
    three.parray = arrayOf(3);
    KvVariant one;
    one.vt = VT_ARRAY | VT_VARIANT;
    one.parray = arrayOf(1);
    EXPECT_EQ(kemFireEvent("Probe", three, 0, nullptr, 0, 1), S_FALSE);
    EXPECT_EQ(kemFireEvent("probe", three, 0, nullptr, 0, 0), S_FALSE);
    EXPECT_EQ(handler->first.vt, VT_ARRAY | VT_VARIANT); // not expanded: the array itself
    kemFireEvent("Probe", one, 0, nullptr, 0, 1);
    EXPECT_EQ(handler->first.vt, VT_ARRAY | VT_VARIANT); // one element: passed whole
    kemFireEvent("Probe", KvVariant(std::int32_t(5)), 0, nullptr, 0, 1);
    kemFireSimpleEvent("Other", 0, nullptr, 0);
    kemFireSimpleEvent("Unsubscribed", 0, nullptr, 0);
    EXPECT_EQ(handler->counts, (std::vector<LONG>{3, 1, 1, 1, 0}));

    kemRemoveHandler(cookie);
    kemFireSimpleEvent("Probe", 0, nullptr, 0);
    EXPECT_EQ(handler->counts.size(), 5u);
    EXPECT_THROW(kemRemoveHandler(cookie), KvComError);

    // no source and no names: nothing is subscribed
    LONG none = 7;
    kemAddHandler(static_cast<Kem::IEventHandler*>(handler.get()), "", nullptr, nullptr, &none, "Middle2", 1);
    EXPECT_EQ(none, 0);
    EXPECT_THROW(kemAddHandler(nullptr, "Probe", nullptr, nullptr, &none, "Middle2", 1), KvComError);
}

TEST(EventHelpers, ReadersCheckTheirArguments)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    KvComPtr<Kem::IEventFactory> f;
    ASSERT_EQ(theKemEventManager()->GetEventFactory(f.put()), S_OK);
    KvComPtr<Kem::IEvent> e;
    ASSERT_EQ(f->CreateEvent(KvBstr("E").get(), nullptr, 2, e.put()), S_OK);
    EXPECT_EQ(kemPutArgVariant(e.get(), 0, KvVariant(2.6)), S_OK);
    EXPECT_EQ(kemPutArgVariant(e.get(), 1, KvVariant(std::int32_t(0))), S_OK);
    EXPECT_EQ(kemPutArgVariant(e.get(), 2, KvVariant(1.0)), E_FAIL);
    LONG l = 0;
    EXPECT_EQ(kemGetArgLong(e.get(), 0, &l), S_OK);
    EXPECT_EQ(l, 3); // rounded by the variant conversion
    SHORT s = 0;
    EXPECT_EQ(kemGetArgShort(e.get(), 0, &s), S_OK);
    EXPECT_EQ(s, 3);
    VARIANT_BOOL b = VARIANT_TRUE;
    EXPECT_EQ(kemGetArgBool(e.get(), 1, &b), S_OK);
    EXPECT_EQ(b, VARIANT_FALSE);
    double d = 0;
    EXPECT_EQ(kemGetArgDouble(e.get(), 0, &d), S_OK);
    EXPECT_DOUBLE_EQ(d, 2.6);
    EXPECT_EQ(kemGetArgDouble(nullptr, 0, &d), E_POINTER);
    EXPECT_EQ(kemGetArgDouble(e.get(), 0, nullptr), E_POINTER);
    EXPECT_EQ(kemGetArgDouble(e.get(), -1, &d), E_FAIL);
    EXPECT_EQ(kemGetArgLong(e.get(), 2, &l), E_FAIL); // index equal to the count
}

} // namespace
