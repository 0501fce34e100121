// Late binding through the generated dispatch tables, the slots of the
// generated interfaces, the interface maps and the registry rows.

#include "com/class_registry.h"
#include "com/kv_appl_typelib.h"
#include "com/tests/memory_registrar.h"
#include "core/app/kv_initializer.h"
#include "core/tests/test_support.h"
#include "fixture_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

DISPID idOf(IDispatch* d, const char16_t* name, HRESULT* hr = nullptr)
{
    std::u16string text = name;
    LPOLESTR names[] = {text.data()};
    DISPID id = 12345;
    const HRESULT r = d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (hr)
        *hr = r;
    return id;
}

// Calls d with the arguments in client order; the result is in *result.
HRESULT call(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
             UINT* argErr = nullptr)
{
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    DISPPARAMS dp{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    UINT err = 999;
    const HRESULT hr = d->Invoke(id, IID_NULL, 0, flags, &dp, result, nullptr, &err);
    if (argErr)
        *argErr = err;
    return hr;
}

VARIANT longArg(LONG v)
{
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

VARIANT hyperArg(std::int64_t v)
{
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I8;
    x.llVal = v;
    return x;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        KvComObject<FixtureThing>* obj = nullptr;
        ASSERT_EQ(KvComObject<FixtureThing>::createInstance(&obj), S_OK);
        thing_.attach(static_cast<IFixture*>(obj));
        thing_->AddRef();
        ASSERT_EQ(thing_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(disp_.put())), S_OK);
    }
    KvComPtr<IFixture> thing_;
    KvComPtr<IDispatch> disp_;
};

}  // namespace

TEST(TypelibApplication, LateBindingReachesTheApplication)
{
    TempRegistry registry;
    char saved[sizeof applProductName];
    std::memcpy(saved, applProductName, sizeof saved);
    std::strcpy(applProductName, "Kelvora");
    {
        KvComPtr<IApplication> app = makeApplication();
        ASSERT_TRUE(app);
        UINT count = 0;
        EXPECT_EQ(app->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 1u);
        ITypeInfo* info = reinterpret_cast<ITypeInfo*>(&count);
        EXPECT_EQ(app->GetTypeInfo(0, 0, &info), E_NOTIMPL);
        EXPECT_EQ(info, nullptr);

        EXPECT_EQ(idOf(app.get(), u"NAME"), 3);
        EXPECT_EQ(idOf(app.get(), u"Quit"), 9);
        KvVariant name;
        ASSERT_EQ(call(app.get(), 3, DISPATCH_PROPERTYGET, {}, &name), S_OK);
        ASSERT_EQ(name.vt, VT_BSTR);
        EXPECT_EQ(kvBstrToUtf8(name.bstrVal), "Kelvora");

        // The Visible put takes its value as the named argument.
        VARIANT no;
        VariantInit(&no);
        no.vt = VT_BOOL;
        no.boolVal = VARIANT_FALSE;
        ASSERT_EQ(call(app.get(), 6, DISPATCH_PROPERTYPUT, {no}, nullptr), S_OK);
        VARIANT_BOOL visible = VARIANT_TRUE;
        EXPECT_EQ(app->get_Visible(&visible), S_OK);
        EXPECT_EQ(visible, VARIANT_FALSE);

        // The message manager's own face answers with its own table.
        KvComPtr<IMessageManager> mm;
        ASSERT_EQ(app->get_MessageManager(1, mm.put()), S_OK);
        EXPECT_EQ(idOf(mm.get(), u"message"), 1);
        KvBstr group("MSG");
        VARIANT g;
        VariantInit(&g);
        g.vt = VT_BSTR;
        g.bstrVal = group.get();
        KvVariant text;
        EXPECT_EQ(call(mm.get(), 1, DISPATCH_PROPERTYGET, {g, longArg(0)}, &text), E_INVALIDARG);
        EXPECT_EQ(text.vt, VT_EMPTY);
        EXPECT_EQ(idOf(mm.get(), u"Quit"), DISPID_UNKNOWN);

        // MessageManager's optional trick: given 1, the object's own face.
        KvVariant own;
        ASSERT_EQ(call(app.get(), 16, DISPATCH_PROPERTYGET, {longArg(1)}, &own), S_OK);
        ASSERT_EQ(own.vt, VT_DISPATCH);
        EXPECT_EQ(own.pdispVal, static_cast<IDispatch*>(mm.get()));
    }
    std::memcpy(applProductName, saved, sizeof saved);
}

TEST_F(Fixture, NamesAndArgumentErrors)
{
    HRESULT hr = S_OK;
    EXPECT_EQ(idOf(disp_.get(), u"NoSuchMember", &hr), DISPID_UNKNOWN);
    EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(idOf(disp_.get(), u"sUm", &hr), 1);
    EXPECT_EQ(hr, S_OK);
    // Parameter names come after the member's.
    std::u16string m = u"Sum", p = u"C", q = u"nope";
    LPOLESTR names[] = {m.data(), p.data(), q.data()};
    DISPID ids[3] = {};
    EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);

    DISPID id = 0;
    EXPECT_EQ(disp_->GetIDsOfNames(kv_iid_of<IFixture>, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(disp_->Invoke(1, kv_iid_of<IFixture>, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);

    KvVariant r;
    EXPECT_EQ(call(disp_.get(), 1, DISPATCH_METHOD, {longArg(1)}, &r), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call(disp_.get(), 1, DISPATCH_METHOD, {longArg(1), longArg(2), longArg(3), longArg(4)}, &r),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call(disp_.get(), 99, DISPATCH_METHOD, {}, &r), DISP_E_MEMBERNOTFOUND);

    // An unconvertible argument: its index in rgvarg (reverse order).
    KvBstr word("seven");
    VARIANT w;
    VariantInit(&w);
    w.vt = VT_BSTR;
    w.bstrVal = word.get();
    UINT err = 0;
    EXPECT_EQ(call(disp_.get(), 1, DISPATCH_METHOD, {w, longArg(2), longArg(3)}, &r, &err), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(err, 2u);
    EXPECT_EQ(call(disp_.get(), 1, DISPATCH_METHOD, {longArg(1), w}, &r, &err), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(err, 0u);

    // The omitted optional argument takes its default of 5; a missing-marker too.
    ASSERT_EQ(call(disp_.get(), 1, DISPATCH_METHOD, {longArg(1), longArg(2)}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_I4);
    EXPECT_EQ(r.lVal, 8);
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    ASSERT_EQ(call(disp_.get(), 1, DISPATCH_METHOD, {longArg(1), longArg(2), missing}, &r), S_OK);
    EXPECT_EQ(r.lVal, 8);
    ASSERT_EQ(call(disp_.get(), 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {longArg(1), longArg(2), longArg(30)}, &r),
              S_OK);
    EXPECT_EQ(r.lVal, 33);
    // An optional VARIANT without a default arrives as "missing".
    ASSERT_EQ(call(disp_.get(), 9, DISPATCH_METHOD, {}, &r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    ASSERT_EQ(call(disp_.get(), 9, DISPATCH_METHOD, {longArg(0)}, &r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_FALSE);
}

TEST_F(Fixture, IntegersArriveWholeOrOverflow)
{
    KvVariant r;
    ASSERT_EQ(call(disp_.get(), 4, DISPATCH_METHOD, {longArg(70000)}, &r), S_OK);
    EXPECT_EQ(FixtureThing::lastWide, 70000);
    EXPECT_EQ(r.lVal, 70000);
    UINT err = 9;
    FixtureThing::lastWide = 0;
    EXPECT_EQ(call(disp_.get(), 4, DISPATCH_METHOD, {hyperArg(std::int64_t{1} << 40)}, &r, &err), DISP_E_OVERFLOW);
    EXPECT_EQ(err, 0u);
    VARIANT big;
    VariantInit(&big);
    big.vt = VT_R8;
    big.dblVal = 1099511627776.0;
    EXPECT_EQ(call(disp_.get(), 4, DISPATCH_METHOD, {big}, &r), DISP_E_OVERFLOW);
    EXPECT_EQ(FixtureThing::lastWide, 0);
    ASSERT_EQ(call(disp_.get(), 4, DISPATCH_METHOD, {hyperArg(-70000)}, &r), S_OK);
    EXPECT_EQ(r.lVal, -70000);
    // A short parameter refuses 70000 instead of cutting it to 4464.
    FixtureThing::lastNarrow = 0;
    EXPECT_EQ(call(disp_.get(), 3, DISPATCH_METHOD, {longArg(70000)}, &r, &err), DISP_E_OVERFLOW);
    EXPECT_EQ(FixtureThing::lastNarrow, 0);
    ASSERT_EQ(call(disp_.get(), 3, DISPATCH_METHOD, {longArg(-32768)}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_I2);
    EXPECT_EQ(r.iVal, -32768);
}

TEST_F(Fixture, PropertiesOutArgumentsAndTableBodies)
{
    KvVariant r;
    ASSERT_EQ(call(disp_.get(), 2, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(kvBstrToUtf8(r.bstrVal), "start");
    KvBstr next("next");
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = next.get();
    ASSERT_EQ(call(disp_.get(), 2, DISPATCH_PROPERTYPUT, {v}, nullptr), S_OK);
    ASSERT_EQ(call(disp_.get(), 2, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(kvBstrToUtf8(r.bstrVal), "next");
    // A put without the named argument is refused.
    DISPPARAMS plain{&v, nullptr, 1, 0};
    EXPECT_EQ(disp_->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &plain, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
    // More named arguments than arguments.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS inconsistent{&v, &named, 0, 1};
    EXPECT_EQ(disp_->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &inconsistent, nullptr, nullptr, nullptr),
              E_INVALIDARG);

    // Table bodies: notimpl and refused puts are failures, early and late bound.
    EXPECT_EQ(thing_->Unsupported(1), E_NOTIMPL);
    EXPECT_EQ(call(disp_.get(), 5, DISPATCH_METHOD, {longArg(1)}, &r), E_NOTIMPL);
    EXPECT_EQ(thing_->put_Locked(3), static_cast<HRESULT>(0x800710DDu));
    EXPECT_TRUE(FAILED(call(disp_.get(), 6, DISPATCH_PROPERTYPUT, {longArg(3)}, nullptr)));
    ASSERT_EQ(call(disp_.get(), 6, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r.lVal, 42);
    // forward: the body calls the class's operation.
    ASSERT_EQ(call(disp_.get(), 7, DISPATCH_METHOD, {longArg(11)}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_I4);
    EXPECT_EQ(r.lVal, 11);

    // An out argument by reference and the return value.
    KvVariant whole;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &whole;
    VARIANT d;
    VariantInit(&d);
    d.vt = VT_R8;
    d.dblVal = 3.25;
    ASSERT_EQ(call(disp_.get(), 8, DISPATCH_METHOD, {d, ref}, &r), S_OK);
    EXPECT_EQ(whole.vt, VT_I4);
    EXPECT_EQ(whole.lVal, 3);
    EXPECT_DOUBLE_EQ(r.dblVal, 0.25);
    UINT err = 9;
    EXPECT_EQ(call(disp_.get(), 8, DISPATCH_METHOD, {d, longArg(0)}, &r, &err), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(err, 0u);
}

TEST_F(Fixture, InterfaceMapOrderAndIdentity)
{
    KvComPtr<IFixtureOther> other;
    ASSERT_EQ(thing_->QueryInterface(kv_iid_of<IFixtureOther>, reinterpret_cast<void**>(other.put())), S_OK);
    KvComPtr<IUnknown> u1, u2;
    ASSERT_EQ(thing_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(u1.put())), S_OK);
    ASSERT_EQ(other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(u2.put())), S_OK);
    EXPECT_EQ(u1.get(), u2.get());
    EXPECT_EQ(static_cast<void*>(u1.get()), static_cast<void*>(thing_.get()));
    EXPECT_EQ(static_cast<void*>(disp_.get()), static_cast<void*>(thing_.get()));
    void* none = &none;
    EXPECT_EQ(thing_->QueryInterface(kvGuidLiteral("{6B1C2A1E-5D3E-4F70-9A11-0C2D3E4F5A60}"), &none),
              E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // The function entry answers only while the object is open.
    FixtureThing::open = false;
    none = &none;
    EXPECT_EQ(thing_->QueryInterface(kv_iid_of<IFixtureOther>, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    FixtureThing::open = true;
    // The aggregate entry hands out the inner object's face, whose identity
    // is the outer object's.
    KvComPtr<IFixtureArs> ars;
    ASSERT_EQ(thing_->QueryInterface(kv_iid_of<IFixtureArs>, reinterpret_cast<void**>(ars.put())), S_OK);
    LONG kind = 0;
    EXPECT_EQ(ars->get_Kind(&kind), S_OK);
    EXPECT_EQ(kind, 8);
    KvComPtr<IUnknown> u3;
    ASSERT_EQ(ars->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(u3.put())), S_OK);
    EXPECT_EQ(u3.get(), u1.get());
    ars.reset();
    // The blind last entry.
    KvComPtr<IFixture> legacy;
    ASSERT_EQ(thing_->QueryInterface(FixtureThing::kLegacy, reinterpret_cast<void**>(legacy.put())), S_OK);
    EXPECT_EQ(legacy.get(), thing_.get());

    // The second face has its own table; an interface argument is asked for its IID.
    KvVariant r;
    EXPECT_EQ(idOf(other.get(), u"Take"), 1);
    VARIANT peer;
    VariantInit(&peer);
    peer.vt = VT_DISPATCH;
    peer.pdispVal = other.get();  // not the IFixture face: the QueryInterface finds it
    ASSERT_EQ(call(other.get(), 1, DISPATCH_METHOD, {peer}, &r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    ASSERT_EQ(call(disp_.get(), 10, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_DISPATCH);
    EXPECT_EQ(r.pdispVal, static_cast<IDispatch*>(other.get()));
}

namespace {
class HandObject : public KvDispatchImpl<IFixtureHand> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IFixtureHand>, KvEntryVia<IDispatch, IFixtureHand>>;
    HRESULT Ping(LONG* out) override
    {
        *out = 5;
        return S_OK;
    }
};
}  // namespace

TEST(TypelibSlots, AHandDeclaredFaceGetsItsDispatchFromTheTables)
{
    KvComObject<HandObject>* obj = nullptr;
    ASSERT_EQ(KvComObject<HandObject>::createInstance(&obj), S_OK);
    KvComPtr<IFixtureHand> hand(obj);
    EXPECT_EQ(idOf(hand.get(), u"PING"), 1);
    KvVariant r;
    ASSERT_EQ(call(hand.get(), 1, DISPATCH_METHOD, {}, &r), S_OK);
    EXPECT_EQ(r.lVal, 5);
}

TEST(TypelibSlots, EntityIsDeletedAtSlot33)
{
    EXPECT_EQ(kvDispTableOf<IKVEntity>().count, 8u + 19u);
    EXPECT_EQ(kvVirtualSlot(&IKVEntity::isDeleted), 3 + 4 + 8 + 18);
    EXPECT_EQ(kvVirtualSlot(&IKVEntity::get_Parameter), 7);
    EXPECT_EQ(kvVirtualSlot(&IKVEntity::get_Static), 15);
    std::vector<DISPID> own;
    const KvDispTable& t = kvDispTableOf<IKVEntity>();
    for (std::size_t i = 8; i < t.count; ++i)
        if (own.empty() || own.back() != t.members[i].id)
            own.push_back(t.members[i].id);
    EXPECT_EQ(own, (std::vector<DISPID>{10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
}


TEST(TypelibRegistry, ProgIdResolvesToTheRegistryClsid)
{
    EXPECT_EQ(kvClsid_KVArs, kvGuidLiteral("{D3442076-C991-11D3-BDD6-00500400405B}"));
    EXPECT_EQ(kvRegClsid_KVArs, kvGuidLiteral("{D3442074-C991-11D3-BDD6-00500400405B}"));

    KvComModule module;
    module.init(kv_fixture_typelibObjectMap, kv_fixture_typelibObjectMapCount, kv_fixture_typelibScripts,
                kv_fixture_typelibScriptCount, LIBID_KV_FixtureLib, kvTypeLibName_KV_FixtureLib);
    module.setModulePaths("/opt/lib/libfixture.so", "/opt/bin/host");
    MemoryRegistrar r;
    r.values["CLSID|"] = "";
    r.values["Other.Key|"] = "kept";
    const auto before = r.values;
    ASSERT_EQ(module.registerServer(r), S_OK);
    EXPECT_EQ(r.values["Kv_appl.KVArs\\CLSID|"], "{D3442074-C991-11D3-BDD6-00500400405B}");
    EXPECT_EQ(r.values["Kv_appl.KVArs.1\\CLSID|"], "{D3442074-C991-11D3-BDD6-00500400405B}");
    EXPECT_EQ(r.values["Kv_appl.KVArs|"], "KVArs Class");
    EXPECT_EQ(r.values["CLSID\\{D3442074-C991-11D3-BDD6-00500400405B}\\InprocServer32|ThreadingModel"], "Apartment");
    EXPECT_EQ(r.values.count("CLSID\\{D3442076-C991-11D3-BDD6-00500400405B}|"), 0u);
    ASSERT_EQ(module.unregisterServer(r), S_OK);
    EXPECT_EQ(r.values, before);

    // The class objects: found by ProgID and by the registry CLSID.
    KvComPtr<IClassFactory> factory;
    ASSERT_EQ(module.getClassObject(kvRegClsid_KVArs, IID_IClassFactory, reinterpret_cast<void**>(factory.put())),
              S_OK);
    module.term();

    ASSERT_EQ(kv_fixture_typelibRegisterClassObjects(), S_OK);
    CLSID found{};
    ASSERT_EQ(CLSIDFromProgID(u"Kv_appl.KVArs", &found), S_OK);
    EXPECT_EQ(found, kvRegClsid_KVArs);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(kvRegClsid_KVArs, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"Kv_appl.KVArs");
    CoTaskMemFree(progId);
    KvComPtr<IFixtureArs> ars;
    ASSERT_EQ(CoCreateInstance(found, nullptr, CLSCTX_INPROC_SERVER, kv_iid_of<IFixtureArs>,
                               reinterpret_cast<void**>(ars.put())),
              S_OK);
    LONG kind = 0;
    EXPECT_EQ(ars->get_Kind(&kind), S_OK);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(CoCreateInstance(kvClsid_KVArs, nullptr, CLSCTX_INPROC_SERVER, kv_iid_of<IFixtureArs>,
                               reinterpret_cast<void**>(ars.put())),
              REGDB_E_CLASSNOTREG);
    kv_fixture_typelibRevokeClassObjects();
    EXPECT_EQ(CLSIDFromProgID(u"Kv_appl.KVArs", &found), CO_E_CLASSSTRING);
}
