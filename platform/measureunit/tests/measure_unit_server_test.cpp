// The measure-unit server as its clients see it: made by ProgID, walked
// through its collections, converting through units and converters, and
// asking its subscribers for the current settings on refresh.

#include "measureunit/measure_unit.h"

#include "com/bstr.h"
#include "com/class_registry.h"
#include "com/com_object.h"
#include "com/connection_point.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

KvComPtr<IMuManager> newServer()
{
    EXPECT_EQ(kvRegisterMeasureUnitClasses(), S_OK);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"MeasureUnit.MeasureUnitManager", &clsid), S_OK);
    KvComPtr<IMuManager> m;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<IMuManager>, m.putVoid()), S_OK);
    return m;
}

std::string text(BSTR b)
{
    return kvBstrToUtf8(b);
}

template <class Obj>
std::string read(Obj* o, HRESULT (Obj::*get)(BSTR*))
{
    KvBstr b;
    EXPECT_EQ((o->*get)(b.out()), S_OK);
    return text(b);
}

KvComPtr<IMuDimension> dimension(IMuManager* m, const char* key)
{
    KvComPtr<IMuDimension> d;
    EXPECT_EQ(m->dimensionByName(KvBstr(key), d.put()), S_OK) << key;
    return d;
}

class Sink : public _IDimensionEvents {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<_IDimensionEvents>>;
    static inline int alive = 0;
    Sink() { ++alive; }
    ~Sink() { --alive; }
    int requests = 0;
    std::function<void(IMuDimension*)> push;
    HRESULT unitsRequest(IMuDimension* d) override
    {
        ++requests;
        if (push) push(d);
        return S_OK;
    }
};


TEST(MeasureUnitServer, CollectionsInCatalogueOrder)
{
    KvComPtr<IMuManager> m = newServer();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m.as<IDispatch>()); // kept in the service dictionary as a dispatch value
    KvComPtr<IMuCollection> dims;
    ASSERT_EQ(m->dimensions(dims.put()), S_OK);
    LONG n = 0;
    ASSERT_EQ(dims->count(&n), S_OK);
    ASSERT_EQ(n, 10);
    const char* keys[] = {"Linear",        "Angle",          "Area",        "Volume",      "Mass", "Time",
                          "InertiaMoment", "Dimension.Mlll", "Dimension.l", "Dimension.ll"};
    for (LONG i = 1; i <= n; ++i) {
        KvComPtr<IDispatch> item;
        ASSERT_EQ(dims->item(i, item.put()), S_OK);
        KvComPtr<IMuDimension> d = item.as<IMuDimension>();
        ASSERT_TRUE(d);
        EXPECT_EQ(read(d.get(), &IMuDimension::name), std::string("Q8MeasureUnit.") + keys[i - 1]);
    }
    KvComPtr<IDispatch> none;
    EXPECT_EQ(dims->item(0, none.put()), E_INVALIDARG);
    EXPECT_EQ(dims->item(n + 1, none.put()), E_INVALIDARG);
    KvComPtr<IMuDimension> missing;
    EXPECT_EQ(m->dimensionByName(KvBstr("Q8MeasureUnit.Nothing"), missing.put()), E_INVALIDARG);
    EXPECT_EQ(missing.get(), nullptr);

    // the linear units in the order of the linear unit codes
    KvComPtr<IMuCollection> units;
    ASSERT_EQ(dimension(m.get(), "Q8MeasureUnit.Linear")->units(units.put()), S_OK);
    ASSERT_EQ(units->count(&n), S_OK);
    EXPECT_EQ(n, 13);
    KvComPtr<IDispatch> foot;
    ASSERT_EQ(units->item(8, foot.put()), S_OK);
    EXPECT_EQ(read(foot.as<IMuUnitItem>().get(), &IMuUnitItem::name), "Q8MeasureUnit.Foot");
}

TEST(MeasureUnitServer, UnitsAndConvertersFollowTheDimensionSettings)
{
    KvComPtr<IMuManager> m = newServer();
    KvComPtr<IMuDimension> linear = dimension(m.get(), "Q8MeasureUnit.Linear");
    KvComPtr<IMuUnitItem> item;
    ASSERT_EQ(linear->unitByName(KvBstr("Q8MeasureUnit.Mile"), item.put()), S_OK);
    KvComPtr<IMuUnit> mile = item.as<IMuUnit>();
    ASSERT_TRUE(mile);
    double v = 0;
    EXPECT_EQ(mile->toBase(1, &v), S_OK);
    EXPECT_EQ(v, 1609344.0);
    LONG system = 0;
    EXPECT_EQ(mile->system(&system), S_OK);
    EXPECT_EQ(system, 2);
    KvBstr shown;
    EXPECT_EQ(mile->format(3218688, shown.out()), S_OK);
    EXPECT_EQ(text(shown), "2 mi");
    EXPECT_EQ(linear->unitByName(KvBstr("Q8MeasureUnit.Parsec"), item.put()), E_INVALIDARG);

    KvComPtr<IMuConverter> c;
    ASSERT_EQ(linear->converter(c.put()), S_OK);
    ASSERT_EQ(linear->setDisplayUnit(KvBstr("Q8MeasureUnit.Inch")), S_OK);
    EXPECT_EQ(c->fromBase(50.8, &v), S_OK); // the converter sees later settings
    EXPECT_EQ(v, 2.0);
    EXPECT_EQ(c->parse(KvBstr("3 ft"), &v), S_OK);
    EXPECT_DOUBLE_EQ(v, 914.4);
    EXPECT_EQ(c->parse(KvBstr("3 parsec"), &v), E_INVALIDARG);
    EXPECT_EQ(c->parse(KvBstr("inch"), &v), E_INVALIDARG);
    EXPECT_EQ(linear->setDisplayUnit(KvBstr("Q8MeasureUnit.Gram")), E_INVALIDARG);
    EXPECT_EQ(read(linear.get(), &IMuDimension::displayUnit), "Q8MeasureUnit.Inch");

    // "AutoSystem" takes the model unit from the unit system
    ASSERT_EQ(linear->setModelUnit(KvBstr("AutoSystem")), S_OK);
    EXPECT_EQ(read(linear.get(), &IMuDimension::modelUnit), "Q8MeasureUnit.Millimeter");
    ASSERT_EQ(linear->setUnitSystem(2), S_OK);
    EXPECT_EQ(read(linear.get(), &IMuDimension::modelUnit), "Q8MeasureUnit.Inch");
    EXPECT_EQ(linear->setUnitSystem(3), E_INVALIDARG);
    EXPECT_EQ(read(linear.get(), &IMuDimension::modelUnit), "Q8MeasureUnit.Inch");
    KvBstr formatted;
    EXPECT_EQ(c->format(2, formatted.out()), S_OK);
    EXPECT_EQ(text(formatted), "2 in");
}

TEST(MeasureUnitServer, RefreshAsksTheSubscribersThroughTheConnectionPoint)
{
    KvComPtr<IMuManager> m = newServer();
    KvComPtr<IMuDimension> area = dimension(m.get(), "Q8MeasureUnit.Area");
    KvComObject<Sink>* sink = nullptr;
    ASSERT_EQ(KvComObject<Sink>::createInstance(&sink), S_OK);
    KvComPtr<_IDimensionEvents> hold(sink);
    sink->push = [&](IMuDimension* d) {
        EXPECT_TRUE(area.isSameObject(d)); // the dimension raises the event with itself
        d->setDisplayUnit(KvBstr("Q8MeasureUnit.SquareInch"));
    };
    DWORD cookie = 0;
    ASSERT_EQ(kvAdvise(area.get(), kv_iid_of<_IDimensionEvents>, sink, &cookie), S_OK);
    EXPECT_EQ(sink->requests, 0);
    ASSERT_EQ(area->refresh(), S_OK);
    EXPECT_EQ(sink->requests, 1);
    EXPECT_EQ(read(area.get(), &IMuDimension::displayUnit), "Q8MeasureUnit.SquareInch");

    // the events of one dimension do not reach the subscribers of another
    ASSERT_EQ(dimension(m.get(), "Q8MeasureUnit.Volume")->refresh(), S_OK);
    EXPECT_EQ(sink->requests, 1);

    ASSERT_EQ(kvUnadvise(area.get(), kv_iid_of<_IDimensionEvents>, cookie), S_OK);
    ASSERT_EQ(area->refresh(), S_OK);
    EXPECT_EQ(sink->requests, 1);
    EXPECT_EQ(kvUnadvise(area.get(), kv_iid_of<_IDimensionEvents>, cookie), CONNECT_E_NOCONNECTION);
    // an object without connection points, and events the dimension lacks
    DWORD none = 7;
    EXPECT_EQ(kvAdvise(m.get(), kv_iid_of<_IDimensionEvents>, sink, &none), E_NOINTERFACE);
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(kvAdvise(area.get(), kv_iid_of<IMuUnit>, sink, &none), CONNECT_E_NOCONNECTION);
}

TEST(MeasureUnitServer, TheServerReleasesItsSubscribersWhenItGoes)
{
    {
        KvComPtr<IMuManager> m = newServer();
        KvComObject<Sink>* sink = nullptr;
        ASSERT_EQ(KvComObject<Sink>::createInstance(&sink), S_OK);
        {
            KvComPtr<_IDimensionEvents> hold(sink);
            DWORD cookie = 0;
            ASSERT_EQ(kvAdvise(dimension(m.get(), "Q8MeasureUnit.Mass").get(), kv_iid_of<_IDimensionEvents>, sink,
                               &cookie),
                      S_OK);
        }
        // the connection point holds the only reference to the sink, and the
        // manager keeps the dimension
        EXPECT_EQ(Sink::alive, 1);
    }
    EXPECT_EQ(Sink::alive, 0);
}

} // namespace
