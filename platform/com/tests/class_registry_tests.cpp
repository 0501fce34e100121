// The class table: registration, activation by CLSID and ProgID, the
// missing-class list and the lookup hook.
#include <gtest/gtest.h>

#include <cstdlib>

#include "com/class_factory.h"
#include "com/class_registry.h"
#include "com_test_objects.h"

namespace {

constexpr CLSID kThingClsid = kvGuidLiteral("{9E0F6A20-1B2C-4D3E-8F40-5A6B7C8D9E0F}");
constexpr CLSID kOtherClsid = kvGuidLiteral("{9E0F6A21-1B2C-4D3E-8F40-5A6B7C8D9E0F}");
constexpr CLSID kNeverClsid = kvGuidLiteral("{9E0F6A22-1B2C-4D3E-8F40-5A6B7C8D9E0F}");
constexpr CLSID kHookedClsid = kvGuidLiteral("{9E0F6A23-1B2C-4D3E-8F40-5A6B7C8D9E0F}");

// A standard factory that counts its own lifetime.
class CountedFactory : public KvStdClassFactory<TestThing> {
public:
    static inline LifeCounts counts;
    CountedFactory() { ++counts.constructed; }
    ~CountedFactory() { ++counts.destroyed; }
};

KvComPtr<IClassFactory> makeCountedFactory() {
    KvComObject<CountedFactory>* f = nullptr;
    if (FAILED(KvComObject<CountedFactory>::createInstance(&f))) return {};
    return KvComPtr<IClassFactory>(f);
}

class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("KV_STANDIN_MISSING");
        TestThing::counts = {};
        CountedFactory::counts = {};
        ASSERT_EQ(kvRegisterStdClass<TestThing>(kThingClsid, "Kelvora.TestThing"), S_OK);
    }
    void TearDown() override {
        unsetenv("KV_STANDIN_MISSING");
        kvSetClassLookup(nullptr);
        kvUnregisterClass(kThingClsid);
        kvUnregisterClass(kOtherClsid);
        EXPECT_EQ(TestThing::counts.alive(), 0);
        EXPECT_EQ(CountedFactory::counts.alive(), 0) << "the table kept a factory";
    }

    // Creates an object of the class into out; on failure checks that the
    // out pointer was set to null.
    static HRESULT create(REFCLSID clsid, KvComPtr<ITestThing>& out, IUnknown* outer = nullptr) {
        void* p = reinterpret_cast<void*>(0x1);
        const HRESULT hr = CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, kv_iid_of<ITestThing>, &p);
        if (FAILED(hr)) {
            EXPECT_EQ(p, nullptr);
            return hr;
        }
        out.attach(static_cast<ITestThing*>(p));
        return hr;
    }
};

TEST_F(ClassRegistryTest, UnregisteredClassGivesClassNotRegisteredAndNull) {
    KvComPtr<ITestThing> thing;
    EXPECT_EQ(create(kNeverClsid, thing), REGDB_E_CLASSNOTREG);

    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoGetClassObject(kNeverClsid, CLSCTX_ALL, nullptr, IID_IClassFactory, &p), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CoCreateInstance(kThingClsid, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);

    CLSID clsid = kThingClsid;
    EXPECT_EQ(CLSIDFromProgID(u"Kelvora.NoSuchThing", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, CLSID_NULL);
    EXPECT_EQ(CLSIDFromString(u"Kelvora.NoSuchThing", &clsid), CO_E_CLASSSTRING);
    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(kNeverClsid, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(progId, nullptr);
    EXPECT_EQ(kvUnregisterClass(kNeverClsid), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistryTest, CreatesByClsidAndByCaseBlindProgId) {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"kelvora.TESTTHING", &clsid), S_OK);
    EXPECT_EQ(clsid, kThingClsid);
    ASSERT_EQ(CLSIDFromString(u"Kelvora.TestThing", &clsid), S_OK);
    EXPECT_EQ(clsid, kThingClsid);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(kThingClsid, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"Kelvora.TestThing");
    CoTaskMemFree(progId);

    KvComPtr<ITestThing> a, b;
    ASSERT_EQ(create(clsid, a), S_OK);
    // An out-of-process request gets the in-process object.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, kv_iid_of<ITestThing>, b.putVoid()), S_OK);
    EXPECT_NE(a.get(), b.get());
    LONG value = 0;
    EXPECT_EQ(b->GetValue(&value), S_OK);
    EXPECT_EQ(value, 7);

    // Asking for an interface the class lacks creates nothing that survives.
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<ITestAbsent>, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(TestThing::counts.alive(), 2);

    KvComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, kv_iid_of<ITestThing>, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    CoUninitialize();
}

TEST_F(ClassRegistryTest, RefusedAggregationGivesNoAggregationAndNull) {
    KvComPtr<ITestThing> outerObject = makeThing();
    KvComPtr<IUnknown> outer = outerObject.as<IUnknown>();
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(kThingClsid, outer, CLSCTX_ALL, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(TestThing::counts.constructed, 1);  // only the outer object
}

TEST_F(ClassRegistryTest, RegisteringAgainReplacesTheFactoryAndAddsNames) {
    {
        KvComPtr<IClassFactory> first = makeCountedFactory();
        ASSERT_EQ(kvRegisterClass(kOtherClsid, "Kelvora.Other", first), S_OK);
        KvComPtr<IClassFactory> second = makeCountedFactory();
        ASSERT_EQ(kvRegisterClass(kOtherClsid, "Kelvora.Other.1", second), S_OK);
    }
    EXPECT_EQ(CountedFactory::counts.constructed, 2);
    EXPECT_EQ(CountedFactory::counts.destroyed, 1);  // the replaced factory was released

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Kelvora.Other", &clsid), S_OK);
    EXPECT_EQ(clsid, kOtherClsid);
    EXPECT_EQ(CLSIDFromProgID(u"Kelvora.Other.1", &clsid), S_OK);
    EXPECT_EQ(clsid, kOtherClsid);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(kOtherClsid, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"Kelvora.Other");  // the first name stays the answer
    CoTaskMemFree(progId);

    // A name taken by another class moves to it.
    ASSERT_EQ(kvRegisterClass(kThingClsid, "Kelvora.Other", makeCountedFactory()), S_OK);
    EXPECT_EQ(CLSIDFromProgID(u"Kelvora.Other", &clsid), S_OK);
    EXPECT_EQ(clsid, kThingClsid);
    ASSERT_EQ(ProgIDFromCLSID(kOtherClsid, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"Kelvora.Other.1");
    CoTaskMemFree(progId);

    EXPECT_EQ(kvRegisterClass(kOtherClsid, "", makeCountedFactory()), E_INVALIDARG);
    EXPECT_EQ(kvRegisterClass(kOtherClsid, "X", nullptr), E_POINTER);

    // Unregistering drops the class, its names and its factory.
    EXPECT_EQ(kvUnregisterClass(kOtherClsid), S_OK);
    EXPECT_EQ(CLSIDFromProgID(u"Kelvora.Other.1", &clsid), CO_E_CLASSSTRING);
    KvComPtr<ITestThing> thing;
    EXPECT_EQ(create(kOtherClsid, thing), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(kvUnregisterClass(kThingClsid), S_OK);
    EXPECT_EQ(CountedFactory::counts.alive(), 0);
}

TEST_F(ClassRegistryTest, ListedMissingClassesCannotBeCreated) {
    struct Case {
        const char* list;
        bool missing;
    } cases[] = {
        {"Other.Thing, kelvora.TESTTHING", true},
        {" {9e0f6a20-1b2c-4d3e-8f40-5a6b7c8d9e0f} ", true},
        {"9E0F6A20-1B2C-4D3E-8F40-5A6B7C8D9E0F", true},
        {",,Kelvora.TestThing,", true},
        {"Kelvora.TestThin,Kelvora.TestThing.2", false},
        {"{9E0F6A21-1B2C-4D3E-8F40-5A6B7C8D9E0F}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        setenv("KV_STANDIN_MISSING", c.list, 1);
        KvComPtr<ITestThing> thing;
        EXPECT_EQ(create(kThingClsid, thing), c.missing ? REGDB_E_CLASSNOTREG : S_OK) << c.list;
        void* p = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(CoGetClassObject(kThingClsid, CLSCTX_ALL, nullptr, IID_IClassFactory, &p),
                  c.missing ? REGDB_E_CLASSNOTREG : S_OK)
            << c.list;
        if (c.missing) {
            EXPECT_EQ(p, nullptr);
        } else {
            static_cast<IUnknown*>(p)->Release();
        }
        // The name still resolves; only creation fails.
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"Kelvora.TestThing", &clsid), S_OK);
    }
    setenv("KV_STANDIN_MISSING", "KvGizmo.dll, Other", 1);
    EXPECT_TRUE(kvStandinMissing("kvgizmo.DLL"));
    EXPECT_FALSE(kvStandinMissing("KvGizmo"));
    EXPECT_FALSE(kvStandinMissing(""));
    unsetenv("KV_STANDIN_MISSING");
    EXPECT_FALSE(kvStandinMissing("Other"));
}

// A lookup that knows one class and one name outside the table.
HRESULT hookedClassObject(REFCLSID clsid, IClassFactory** factory) {
    if (clsid != kHookedClsid) return REGDB_E_CLASSNOTREG;
    return makeCountedFactory().copyTo(factory);
}

HRESULT hookedProgId(const char* progId, CLSID* clsid) {
    if (std::string_view(progId) != "Module.Hooked") return CO_E_CLASSSTRING;
    *clsid = kHookedClsid;
    return S_OK;
}

TEST_F(ClassRegistryTest, LookupHookAnswersForClassesOutsideTheTable) {
    const KvClassLookup lookup{hookedClassObject, hookedProgId};
    kvSetClassLookup(&lookup);

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Module.Hooked", &clsid), S_OK);
    EXPECT_EQ(clsid, kHookedClsid);
    KvComPtr<ITestThing> thing;
    ASSERT_EQ(create(clsid, thing), S_OK);
    EXPECT_EQ(CountedFactory::counts.alive(), 0);  // the factory was released after use
    EXPECT_EQ(create(kNeverClsid, thing), REGDB_E_CLASSNOTREG);
    // The table comes first.
    ASSERT_EQ(CLSIDFromProgID(u"Kelvora.TestThing", &clsid), S_OK);
    EXPECT_EQ(clsid, kThingClsid);

    setenv("KV_STANDIN_MISSING", "{9E0F6A23-1B2C-4D3E-8F40-5A6B7C8D9E0F}", 1);
    EXPECT_EQ(create(kHookedClsid, thing), REGDB_E_CLASSNOTREG);

    kvSetClassLookup(nullptr);
    unsetenv("KV_STANDIN_MISSING");
    EXPECT_EQ(create(kHookedClsid, thing), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CLSIDFromProgID(u"Module.Hooked", &clsid), CO_E_CLASSSTRING);
}

}  // namespace
