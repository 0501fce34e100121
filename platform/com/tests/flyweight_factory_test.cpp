// The flyweight factory: light objects with their own identity that forward
// their dispatch calls to the object they stand for and keep it alive.
#include "com/class_registry.h"
#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "com/flyweight_factory.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Target : public KvDispatchStub<IDispatch> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IDispatch>>;
    DISPID lastCall = 0;
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        lastCall = id;
        if (result) {
            result->vt = VT_I4;
            result->lVal = 42;
        }
        return S_OK;
    }
};

TEST(FlyWeightFactory, FlyweightsForwardAndKeepTheirTargetAlive)
{
    KvComPtr<IFlyWeightFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_FlyWeightFactory, nullptr, CLSCTX_ALL, kv_iid_of<IFlyWeightFactory>,
                               factory.putVoid()),
              S_OK);
    KvComObject<Target>* target = nullptr;
    ASSERT_EQ(KvComObject<Target>::createInstance(&target), S_OK);
    KvComPtr<IDispatch> hold(target);

    KvComPtr<IDispatch> light;
    ASSERT_EQ(factory->Create(target, light.put()), S_OK);
    EXPECT_NE(static_cast<IDispatch*>(target), light.get());
    EXPECT_EQ(target->refCount(), 2u);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(light->Invoke(17, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(target->lastCall, 17);
    EXPECT_EQ(result.lVal, 42);
    light = nullptr;
    EXPECT_EQ(target->refCount(), 1u);

    IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(factory->Create(nullptr, &out), E_POINTER);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->Create(target, nullptr), E_POINTER);
}

TEST(FlyWeightFactory, CanBeListedAsMissing)
{
    ::setenv("KV_STANDIN_MISSING", "FlyWeightFactory", 1);
    KvComPtr<IFlyWeightFactory> factory;
    EXPECT_EQ(CoCreateInstance(CLSID_FlyWeightFactory, nullptr, CLSCTX_ALL, kv_iid_of<IFlyWeightFactory>,
                               factory.putVoid()),
              REGDB_E_CLASSNOTREG);
    ::unsetenv("KV_STANDIN_MISSING");
}

} // namespace
