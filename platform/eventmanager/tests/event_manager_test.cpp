#include "eventmanager/kem.h"

#include "com/class_registry.h"
#include "com/com_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Recorder : public Kem::IEventHandler {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kem::IEventHandler>>;
    Recorder(std::vector<std::string>* log, std::string tag) : log(log), tag(std::move(tag)) {}
    std::vector<std::string>* log;
    std::string tag;
    bool markHandled = false;
    Kmem::IHelper* removeWith = nullptr; // unsubscribes removeCookie when called
    LONG removeCookie = 0;

    HRESULT HandleEvent(Kem::IEvent* e) override
    {
        KvBstr n;
        e->GetName(n.out());
        log->push_back(tag + ":" + n.utf8());
        if (removeWith)
            removeWith->RemoveHandler(removeCookie);
        if (markHandled)
            e->put_Handled(VARIANT_TRUE);
        return S_OK;
    }
};

struct Fixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(kemRegisterClasses(), S_OK);
        ASSERT_EQ(CoCreateInstance(Kmem::CLSID_Helper, nullptr, CLSCTX_ALL, kv_iid_of<Kmem::IHelper>,
                                   helper.putVoid()),
                  S_OK);
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(u"Kem.EventManager", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<Kem::IEventManager>,
                                   manager.putVoid()),
                  S_OK);
        ASSERT_EQ(helper->Init(manager.get(), KvBstr("").get(), 0), S_OK);
        ASSERT_EQ(manager->GetEventFactory(factory.put()), S_OK);
    }

    KvComPtr<Recorder> recorder(const char* tag)
    {
        KvComObject<Recorder>* r = nullptr;
        EXPECT_EQ(KvComObject<Recorder>::createInstance(&r, &log, tag), S_OK);
        return KvComPtr<Recorder>(r);
    }

    LONG subscribe(Recorder* r, const char* names, const char* placement, LONG number)
    {
        KvComPtr<IDispatch> filter;
        EXPECT_EQ(factory->CreateNameFilter(KvBstr(names).get(), 1, filter.put()), S_OK);
        KvVariant f(filter.get());
        KvVariant h(static_cast<IUnknown*>(r));
        LONG cookie = 0;
        EXPECT_EQ(helper->AddHandler(f, h, KvVariant(), KvVariant(), KvBstr(placement).get(), number, &cookie), S_OK);
        return cookie;
    }

    HRESULT fire(const char* name, IUnknown* source = nullptr)
    {
        KvComPtr<Kem::IEvent> e;
        EXPECT_EQ(factory->CreateEvent(KvBstr(name).get(), source, 0, e.put()), S_OK);
        return manager->FireEvent(e.get(), 0);
    }

    KvComPtr<Kmem::IHelper> helper;
    KvComPtr<Kem::IEventManager> manager;
    KvComPtr<Kem::IEventFactory> factory;
    std::vector<std::string> log;
};

TEST_F(Fixture, DispatchFollowsPlacementNumberAndNames)
{
    auto last = recorder("last");
    auto first = recorder("first");
    auto mid2 = recorder("mid2");
    auto mid2b = recorder("mid2b");
    subscribe(last.get(), "RunCommand", "LastChance", 1);
    subscribe(mid2b.get(), "runcommand:EndCommand", "Middle2", 4);
    subscribe(mid2.get(), "RunCommand", "Middle2", 1);
    subscribe(first.get(), "RUNCOMMAND", "FirstChance", 1);
    EXPECT_EQ(fire("RunCommand"), S_FALSE); // nobody marked it handled
    EXPECT_EQ(log, (std::vector<std::string>{"first:RunCommand", "mid2:RunCommand", "mid2b:RunCommand",
                                              "last:RunCommand"}));
    log.clear();
    fire("EndCommand");
    fire("Other");
    EXPECT_EQ(log, (std::vector<std::string>{"mid2b:EndCommand"}));
}

TEST_F(Fixture, HandledStopsAndRemovalDuringDispatchIsSafe)
{
    auto a = recorder("a");
    auto b = recorder("b");
    auto c = recorder("c");
    subscribe(a.get(), "E", "First", 1);
    const LONG cb = subscribe(b.get(), "E", "Middle", 1);
    subscribe(c.get(), "E", "Last", 1);
    a->removeWith = helper.get(); // a removes b while E is dispatched
    a->removeCookie = cb;
    EXPECT_EQ(fire("E"), S_FALSE);
    EXPECT_EQ(log, (std::vector<std::string>{"a:E", "c:E"}));
    log.clear();
    a->removeWith = nullptr;
    a->markHandled = true;
    EXPECT_EQ(fire("E"), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"a:E"}));
    LONG n = 0;
    helper->GetSubscriptionCount(&n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(helper->RemoveHandler(cb), E_INVALIDARG); // already gone
}

TEST_F(Fixture, SourceFilterAndArguments)
{
    auto r = recorder("src");
    auto other = recorder("any");
    KvComPtr<IDispatch> sourceFilter, nameFilter;
    IUnknown* source = r.get(); // any object will do as the source
    ASSERT_EQ(factory->CreateSourceFilter(source, KvBstr("").get(), sourceFilter.put()), S_OK);
    ASSERT_EQ(factory->CreateNameFilter(KvBstr("Ping").get(), 1, nameFilter.put()), S_OK);
    LONG cookie = 0;
    ASSERT_EQ(helper->AddHandler(KvVariant(sourceFilter.get()), KvVariant(nameFilter.get()),
                                 KvVariant(static_cast<IUnknown*>(r.get())), KvVariant(),
                                 KvBstr("Middle2").get(), 1, &cookie),
              S_OK);
    fire("Ping", source);
    fire("Ping", static_cast<IUnknown*>(other.get()));
    fire("Pong", source);
    EXPECT_EQ(log, (std::vector<std::string>{"src:Ping"}));

    KvComPtr<Kem::IEvent> e;
    ASSERT_EQ(factory->CreateEvent(KvBstr("Args").get(), nullptr, 2, e.put()), S_OK);
    EXPECT_EQ(e->PutArg(1, KvVariant(7)), S_OK);
    EXPECT_EQ(e->PutArg(2, KvVariant(7)), E_INVALIDARG);
    EXPECT_EQ(e->AddArg(KvVariant("x")), S_OK);
    LONG count = 0;
    e->GetArgCount(&count);
    EXPECT_EQ(count, 3);
    KvVariant v;
    ASSERT_EQ(e->GetArg(1, &v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 7);
    EXPECT_EQ(e->GetArg(3, &v), E_INVALIDARG);

    // a handler that is not an event handler, or no handler at all, is refused
    EXPECT_EQ(helper->AddHandler(KvVariant(nameFilter.get()), KvVariant(), KvVariant(), KvVariant(),
                                 KvBstr("Middle2").get(), 1, &cookie),
              E_POINTER);
}

} // namespace
