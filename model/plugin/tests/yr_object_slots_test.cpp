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


struct SlotPoint : Counted<NullPoint> {
    int isReferenced(YrStatus*) override { return 39; }
    Gpoint getCoord(YrStatus*) override { return Gpoint(42, 0, 0, 0); }
    virtual int after() { return 7777; }
};

struct SlotCurve : Counted<NullCurve> {
    int isReferenced(YrStatus*) override { return 39; }
    int getCurveType(YrStatus*) override { return 42; }
    int isIsoparametric(int&, double&, YrStatus*) override { return 52; }
    virtual int after() { return 7777; }
};

struct SlotSurface : Counted<NullSurface> {
    int isReferenced(YrStatus*) override { return 39; }
    int getSurfaceType(YrStatus*) override { return 42; }
    int getUserType(YrStatus*) override { return 66; }
    virtual int after() { return 7777; }
};

template <class I>
void* slotOf(I* object, int slot)
{
    return (*reinterpret_cast<void***>(object))[slot];
}

TEST(ObjectInterfaceSlots, GeometricEntitiesContinueAfterTheEntitySlots)
{
    SlotPoint p;
    YrPoint* point = &p;
    EXPECT_EQ(callSlot(point, 39), 39);
    EXPECT_EQ(reinterpret_cast<Gpoint (*)(YrPoint*, YrStatus*)>(slotOf(point, 42))(point, nullptr).x, 42);
    EXPECT_EQ(reinterpret_cast<int (*)(YrPoint*)>(slotOf(point, 44))(point), 7777);

    SlotCurve c;
    YrCurve* curve = &c;
    EXPECT_EQ(callSlot(curve, 39), 39);
    EXPECT_EQ(callSlot(curve, 42), 42);
    int inU = 0;
    double value = 0;
    EXPECT_EQ(reinterpret_cast<int (*)(YrCurve*, int&, double&, YrStatus*)>(slotOf(curve, 52))(curve, inU, value,
                                                                                                 nullptr),
              52);
    EXPECT_EQ(reinterpret_cast<int (*)(YrCurve*)>(slotOf(curve, 75))(curve), 7777);

    SlotSurface s;
    YrSurface* surface = &s;
    EXPECT_EQ(callSlot(surface, 39), 39);
    EXPECT_EQ(callSlot(surface, 42), 42);
    EXPECT_EQ(callSlot(surface, 66), 66);
    EXPECT_EQ(reinterpret_cast<int (*)(YrSurface*)>(slotOf(surface, 86))(surface), 7777);
}

} // namespace
