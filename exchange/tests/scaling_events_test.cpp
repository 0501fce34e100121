#include "exchange/workareas/scaling_events.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/eventmanager/kem.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An event holding one argument and, when asked, a source.
class FakeEvent final : public Kem::IEvent {
public:
    FakeEvent(const VARIANT& arg, bool source) : source_(source) { VariantCopy(&arg_, const_cast<VARIANT*>(&arg)); }
    ~FakeEvent() { VariantClear(&arg_); }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetArg(LONG index, VARIANT* value) override
    {
        return index == 0 ? VariantCopy(value, &arg_) : E_INVALIDARG;
    }
    HRESULT PutArg(LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT GetArgCount(LONG* n) override
    {
        *n = 1;
        return S_OK;
    }
    HRESULT AddArg(VARIANT) override { return E_NOTIMPL; }
    HRESULT GetSource(IUnknown** source) override
    {
        *source = source_ ? static_cast<IUnknown*>(this) : nullptr;
        return source_ ? S_OK : E_FAIL;
    }
    HRESULT get_Handled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Handled(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    VARIANT arg_{};
    bool source_;
};

VARIANT arrayOf(std::vector<VARIANT> items)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(items.size()));
    for (LONG i = 0; i < LONG(items.size()); ++i) {
        SafeArrayPutElement(a, &i, &items[std::size_t(i)]);
        VariantClear(&items[std::size_t(i)]);
    }
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = a;
    return v;
}

VARIANT str(const char* s)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = kvBstrFromUtf8(s);
    return v;
}
VARIANT dbl(double d)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}
VARIANT i4(int n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

class Document final : public ScalingDocument {
public:
    int type() const override { return 1; }
    std::u16string active() const override { return active_; }
    bool activate(const std::u16string& name) override
    {
        if (!name.empty() && name != u"arm" && name != u"base")
            return false;
        active_ = name;
        return true;
    }
    int lookupSetting() const override { return setting_; }
    void setLookupSetting(int v) override { setting_ = v; }
    std::u16string active_ = u"base";
    int setting_ = 5;
};

Document* gDocument = nullptr;
std::vector<std::string> gFired;
std::vector<double> gFiredFactors;

class ScalingEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFired.clear();
        gFiredFactors.clear();
        gDocument = &document_;
        auto& s = scaling_neighbours();
        s.activeDocument = [] { return static_cast<ScalingDocument*>(gDocument); };
        s.fire = [](const char* name, const VARIANT& args) {
            LONG i = 0;
            VARIANT f;
            VariantInit(&f);
            SafeArrayGetElement(args.parray, &i, &f);
            gFired.push_back(name + std::string(" ") + kvBstrToUtf8(KvBstr(gDocument->active_.c_str())));
            gFiredFactors.push_back(f.dblVal);
            return S_OK;
        };
    }
    void TearDown() override { scaling_neighbours_reset(); }
    void announce(ScalingEventListener& l, const char* name, double factor)
    {
        VARIANT a = arrayOf({str(name), dbl(factor), i4(3)});
        FakeEvent e(a, true);
        EXPECT_EQ(l.onWAScaled(&e), 0);
        VariantClear(&a);
    }
    Document document_;
};

TEST_F(ScalingEvents, ReplayFiresOncePerRealScaling)
{
    ScalingEventListener l;
    announce(l, "arm", 2.0);
    announce(l, "base", 1.0);    // factor 1: nothing
    announce(l, "missing", 3.0); // not found: dropped
    announce(l, "", 0.5);        // empty name: no component active
    EXPECT_EQ(l.replay(), 0);
    EXPECT_EQ(gFired, (std::vector<std::string>{"ScalingOccurred arm", "ScalingOccurred "}));
    EXPECT_EQ(gFiredFactors, (std::vector<double>{2.0, 0.5}));
    EXPECT_EQ(document_.active_, u"base"); // put back
    EXPECT_EQ(document_.setting_, 5);

    gDocument = nullptr;
    gFired.clear();
    EXPECT_EQ(l.replay(), E_FAIL);
    EXPECT_TRUE(gFired.empty());
}

TEST_F(ScalingEvents, EventsWithoutTheArrayAddNothing)
{
    ScalingEventListener l;
    VARIANT plain = dbl(2.0);
    FakeEvent notArray(plain, true);
    EXPECT_EQ(l.onWAScaled(&notArray), 1);
    VARIANT a = arrayOf({str("x"), dbl(2.0), i4(1)});
    FakeEvent noSource(a, false);
    EXPECT_EQ(l.onWAScaled(&noSource), 1);
    VARIANT shortArray = arrayOf({str("x"), dbl(2.0)});
    FakeEvent tooShort(shortArray, true);
    EXPECT_EQ(l.onWAScaled(&tooShort), 1);
    EXPECT_TRUE(l.factors.empty());
    EXPECT_EQ(l.onScalingOccurred(&notArray), 1);
    VariantClear(&a);
    VariantClear(&shortArray);
}

TEST_F(ScalingEvents, DataConversionReplayNeedsAModelAndKnownAreas)
{
    WADataConvertionEventListener l;
    VARIANT id = str("0123456789");
    FakeEvent e(id, false);
    EXPECT_EQ(l.onDataConversion(&e), 0);
    ASSERT_EQ(l.identities.size(), 1u);
    TestArea drawing(1);
    drawing.setCurrent();
    EXPECT_EQ(l.replay(), 0); // a drawing converts nothing
    TestArea model(0);
    model.setCurrent();
    EXPECT_EQ(l.replay(), E_FAIL); // no area has that identity
    VariantClear(&id);
}

} // namespace

namespace {

TEST(ScalingListeners, NamedHandlersReachTheMembers)
{
    ScalingEventListener scaling;
    EXPECT_EQ(scaling.handlerCount(), 0u); // filled on the first lookup
    Kem::IEventHandler* scaled = scaling.findHandler("wascaledHANDLER");
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaling.findHandler("ScalingOccurredHandler") != nullptr, true);
    EXPECT_EQ(scaling.findHandler("WADataConvertionHandler"), nullptr);
    EXPECT_EQ(scaling.findHandler(nullptr), nullptr);
    EXPECT_EQ(scaling.handlerCount(), 2u); // registered once

    VARIANT args = arrayOf({str("arm"), dbl(25.4), i4(2)});
    FakeEvent good(args, true);
    VariantClear(&args);
    EXPECT_EQ(scaled->HandleEvent(&good), S_OK);
    ASSERT_EQ(scaling.names.size(), 1u);
    EXPECT_EQ(scaling.names[0], u"arm");
    EXPECT_EQ(scaling.factors[0], 25.4);
    VARIANT plain = dbl(2.0);
    FakeEvent bad(plain, true);
    EXPECT_EQ(scaled->HandleEvent(&bad), HRESULT(1)); // the member's answer
    EXPECT_EQ(scaling.names.size(), 1u);

    WADataConvertionEventListener conversion;
    Kem::IEventHandler* convert = conversion.findHandler("WADataConvertionHandler");
    ASSERT_NE(convert, nullptr);
    EXPECT_EQ(conversion.findHandler("WAScaledHandler"), nullptr);
    VARIANT id = str("{A1}");
    FakeEvent named(id, false);
    VariantClear(&id);
    EXPECT_EQ(convert->HandleEvent(&named), S_OK);
    EXPECT_EQ(conversion.identities, std::vector<std::u16string>{u"{A1}"});
}

} // namespace
