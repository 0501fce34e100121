// The object interfaces keep their slot positions: plug-ins call them by
// position, so the first and last operations of each interface are called
// through the virtual table here.
#include "null_objects.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

struct SlotEntity : Counted<NullEntity<YrEntity>> {
    int isValid() override { return 3; }
    int isA(objType, YrStatus*) override { return 4; }
    int isCurrent(YrStatus*) override { return 20; }
    int isStatic(YrStatus*) override { return 21; }
    int getId(YrStatus*) override { return 38; }
    virtual int after() { return 7777; }
};

template <class I>
int callSlot(I* object, int slot)
{
    void** table = *reinterpret_cast<void***>(object);
    return reinterpret_cast<int (*)(I*, YrStatus*)>(table[slot])(object, nullptr);
}

template <class Base>
struct Pinned : Base {
    virtual int after() { return 7777; }
};

struct PropClassObject : Counted<NullObj<YrPropClass>> {
    YrString getName(YrStatus*) override { return {}; }
    void setValueType(int, YrStatus*) override {}
    int getValueType(YrStatus*) override { return 23; }
    void getUsedBy(YrArray<YrPropertyP>&, YrStatus*) override {}
};

struct PropertyObject : Counted<NullObj<YrProperty>> {
    int getCount(YrStatus*) override { return 21; }
    void getStringValues(YrArray<YrString>&, YrStatus*) override {}
    void getDoubleValues(YrArray<double>&, YrStatus*) override {}
    void getIntValues(YrArray<int>&, YrStatus*) override {}
    void setStringValues(const YrArray<YrString>&, YrStatus*) override {}
    void setDoubleValues(const YrArray<double>&, YrStatus*) override {}
    void setIntValues(const YrArray<int>&, YrStatus*) override {}
    YrPropClassP getPropClass(YrStatus*) override { return {}; }
    YrObjP getOwner(YrStatus*) override { return {}; }
};

struct FeatureObject : Counted<NullFeature> {
    int getFeatureType(YrStatus*) override { return 22; }
};

TEST(ObjectInterfaceSlots, OperationsSitAtTheirPositions)
{
    static_assert(!std::has_virtual_destructor_v<YrObj>);
    static_assert(!std::has_virtual_destructor_v<YrEntity>);
    SlotEntity e;
    YrEntity* entity = &e;
    void** table = *reinterpret_cast<void***>(entity);
    EXPECT_EQ(reinterpret_cast<int (*)(YrEntity*)>(table[3])(entity), 3);
    EXPECT_EQ(callSlot(entity, 20), 20);
    EXPECT_EQ(callSlot(entity, 21), 21);
    EXPECT_EQ(callSlot(entity, 38), 38);
    EXPECT_EQ(reinterpret_cast<int (*)(YrEntity*)>(table[39])(entity), 7777);

    Pinned<PropClassObject> pc;
    YrPropClass* propClass = &pc;
    EXPECT_EQ(callSlot(propClass, 23), 23);
    EXPECT_EQ(reinterpret_cast<int (*)(YrPropClass*)>((*reinterpret_cast<void***>(propClass))[25])(propClass), 7777);

    Pinned<PropertyObject> p;
    YrProperty* property = &p;
    EXPECT_EQ(callSlot(property, 21), 21);
    EXPECT_EQ(reinterpret_cast<int (*)(YrProperty*)>((*reinterpret_cast<void***>(property))[30])(property), 7777);

    Pinned<FeatureObject> f;
    YrFeature* feature = &f;
    EXPECT_EQ(callSlot(feature, 22), 22);
    EXPECT_EQ(reinterpret_cast<int (*)(YrFeature*)>((*reinterpret_cast<void***>(feature))[31])(feature), 7777);
}

} // namespace
