// Object template, interface tables, smart pointer and the standard factory.
#include <gtest/gtest.h>

#include "com/class_factory.h"
#include "com/com_object.h"
#include "com_test_objects.h"

namespace {

class ComObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestThing::counts = {};
        TestThing::constructResult = S_OK;
    }
    void TearDown() override { EXPECT_EQ(TestThing::counts.alive(), 0) << "an object leaked"; }
};

TEST_F(ComObjectTest, CountReachesZeroAndDestroysExactlyOnce) {
    KvComObject<TestThing>* obj = nullptr;
    ASSERT_EQ(KvComObject<TestThing>::createInstance(&obj), S_OK);
    EXPECT_EQ(obj->refCount(), 0u);  // the creator takes the first reference

    EXPECT_EQ(obj->AddRef(), 1u);
    ITestOther* other = nullptr;
    ASSERT_EQ(obj->QueryInterface(kv_iid_of<ITestOther>, reinterpret_cast<void**>(&other)), S_OK);
    EXPECT_EQ(obj->refCount(), 2u);
    EXPECT_EQ(other->Ping(), 8);

    EXPECT_EQ(obj->Release(), 1u);
    EXPECT_EQ(TestThing::counts.destroyed, 0);
    // The last reference may be dropped through any interface.
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(TestThing::counts.finalReleased, 1);
    EXPECT_EQ(TestThing::counts.destroyed, 1);
}

TEST_F(ComObjectTest, QueryInterfaceAnswersTheTableAndIUnknownWithOneIdentity) {
    KvComPtr<ITestThing> thing = makeThing();
    ASSERT_TRUE(thing);

    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(thing->QueryInterface(kv_iid_of<ITestAbsent>, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(thing->QueryInterface(kv_iid_of<ITestThing>, nullptr), E_POINTER);

    // IUnknown from any interface is the same pointer.
    KvComPtr<IUnknown> viaThing = thing.as<IUnknown>();
    KvComPtr<ITestOther> other = thing.as<ITestOther>();
    ASSERT_TRUE(other);
    KvComPtr<IUnknown> viaOther = other.as<IUnknown>();
    EXPECT_EQ(viaThing.get(), viaOther.get());
    EXPECT_TRUE(other.isSameObject(thing));

    // IDispatch is answered through ITestThing, and really is that interface.
    KvComPtr<IDispatch> disp = other.as<IDispatch>();
    ASSERT_TRUE(disp);
    EXPECT_EQ(static_cast<IDispatch*>(thing.get()), disp.get());
    EXPECT_FALSE(thing.as<ITestAbsent>());
    EXPECT_FALSE(thing.as<IClassFactory>());
}

TEST_F(ComObjectTest, FailedFinalConstructDestroysTheObject) {
    TestThing::constructResult = E_OUTOFMEMORY;
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(KvComObject<TestThing>::createInstance(kv_iid_of<ITestThing>, &p), E_OUTOFMEMORY);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(TestThing::counts.constructed, 1);
    EXPECT_EQ(TestThing::counts.destroyed, 1);
}

TEST_F(ComObjectTest, CreateForAnAbsentInterfaceDestroysTheObject) {
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(KvComObject<TestThing>::createInstance(kv_iid_of<ITestAbsent>, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(TestThing::counts.destroyed, 1);
}

TEST_F(ComObjectTest, SmartPointerKeepsExactlyOneReferencePerHolder) {
    KvComObject<TestThing>* obj = nullptr;
    ASSERT_EQ(KvComObject<TestThing>::createInstance(&obj, 3), S_OK);
    {
        KvComPtr<ITestThing> a(obj);
        EXPECT_EQ(obj->refCount(), 1u);
        KvComPtr<ITestThing> b = a;  // copy
        KvComPtr<ITestThing> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(obj->refCount(), 2u);
        c = a;  // same object assigned: count unchanged
        EXPECT_EQ(obj->refCount(), 2u);
        c = c;
        EXPECT_EQ(obj->refCount(), 2u);

        ITestThing* raw = nullptr;
        EXPECT_EQ(a.copyTo(&raw), S_OK);
        EXPECT_EQ(obj->refCount(), 3u);
        KvComPtr<ITestThing> d;
        d.attach(raw);  // takes the reference over
        EXPECT_EQ(obj->refCount(), 3u);
        raw = d.detach();
        EXPECT_EQ(obj->refCount(), 3u);
        raw->Release();

        KvComPtr<ITestOther> other;
        EXPECT_EQ(a.queryInterface(other.put()), S_OK);
        EXPECT_EQ(obj->refCount(), 3u);
        EXPECT_EQ(a.queryInterface(other.put()), S_OK);  // put() releases the old one
        EXPECT_EQ(obj->refCount(), 3u);
        LONG v = 0;
        EXPECT_EQ(a->GetValue(&v), S_OK);
        EXPECT_EQ(v, 3);
    }
    EXPECT_EQ(TestThing::counts.destroyed, 1);

    KvComPtr<ITestThing> empty;
    ITestOther* none = reinterpret_cast<ITestOther*>(0x1);
    EXPECT_EQ(empty.queryInterface(&none), E_POINTER);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ComObjectTest, StandardFactoryMakesNewObjectsAndRefusesAggregation) {
    IClassFactory* factory = nullptr;
    {
        KvComObject<KvStdClassFactory<TestThing>>* f = nullptr;
        ASSERT_EQ(KvComObject<KvStdClassFactory<TestThing>>::createInstance(&f), S_OK);
        factory = f;
        factory->AddRef();
    }
    KvComPtr<ITestThing> a, b;
    ASSERT_EQ(factory->CreateInstance(nullptr, kv_iid_of<ITestThing>, b.putVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, kv_iid_of<ITestThing>, a.putVoid()), S_OK);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(TestThing::counts.alive(), 2);

    KvComPtr<IUnknown> outer = a.as<IUnknown>();
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(TestThing::counts.constructed, 2);
    EXPECT_EQ(factory->Release(), 0u);
}

}  // namespace
