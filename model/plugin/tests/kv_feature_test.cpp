// The feature object: kinds, properties, activation, profile, children.
#include "model/params/yrp_store.h"
#include "model/plugin/kv_feature.h"
#include "object_test_support.h"

namespace {

struct KvFeatureTest : ObjectFixture {
    KvFeature feature;
    static constexpr int kItem = 70;
    static constexpr int kSweep = 71;

    void SetUp() override
    {
        ObjectFixture::SetUp();
        yrp_reset_store();
        item(kItem, HistEvFSWB);
        item(kSweep, 20);
        layers.ints[{kItem, 903}] = kSweep;
        feature.init(&docA, kItem);
    }
    void item(int id, int type, int subtype = 0)
    {
        layers.itemClasses[id] = {type};
        layers.ints[{id, 1}] = type;
        layers.ints[{id, 900}] = subtype;
    }
};

TEST_F(KvFeatureTest, KindsFromItemTypeAndSubtype)
{
    struct Case {
        int type, subtype, kind, status;
    };
    const Case cases[] = {
        {HistEvFILL, 0, 8, 0},       {HistEvTHREAD, 0, 14, 0},     {HistEvCHAMF, 0, 9, 0},
        {HistEvFSWB, 5, 4, 0},       {HistEvFSWB, 1, 0, 0},        {HistEvFSWB, 38, 3, 0},
        {HistEvFSWB, 10, 6, 0},      {HistEvFSWB, 39, 0, YR_FAILED}, {HistEvFSWB, 0, 0, YR_FAILED},
        {1021, 0, 0, YR_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.subtype);
        item(kItem, c.type, c.subtype);
        YrStatus st;
        EXPECT_EQ(feature.getFeatureType(&st), c.kind);
        EXPECT_EQ(st.value(), c.status);
    }
}

TEST_F(KvFeatureTest, ThinPropertiesNeedAThinSweep)
{
    YrStatus st;
    EXPECT_EQ(feature.getInt(100157, &st), 0);
    EXPECT_EQ(st.value(), 0);
    feature.getInt(100159, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    feature.getDouble(100158, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);

    layers.ints[{kSweep, 500}] = 3;
    layers.ints[{kSweep, 508}] = 1;
    layers.dims[{kSweep, 509}] = 2.5;
    EXPECT_EQ(feature.getInt(100159, &st), 1);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(feature.getDouble(100158, &st), 2.5);

    layers.ints.erase({kItem, 903});
    feature.getInt(100156, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
}

TEST_F(KvFeatureTest, SetIntKeepsIntegerCodesIntegers)
{
    YrStatus st;
    feature.setInt(EP_GENOPT, 3, &st);
    EXPECT_EQ(st.value(), 0);
    int value = 0;
    ASSERT_EQ(yrp_get_giv(EP_GENOPT, &value), 0);
    EXPECT_EQ(value, 3);

    // A double code takes the value through the double path.
    feature.setInt(EP_ALFA, 3, &st);
    EXPECT_EQ(st.value(), 0);
    double d = 0;
    ASSERT_EQ(yrp_get_gdv(EP_ALFA, &d), 0);
    EXPECT_EQ(d, 3.0);
}

TEST_F(KvFeatureTest, DeactivateOnlyQueuesTheItem)
{
    YrStatus st;
    EXPECT_TRUE(feature.isActive(&st));
    feature.deactivate(&st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_FALSE(feature.isActive(&st));
    EXPECT_EQ(layers.queued, std::vector<int>{kItem});
    EXPECT_TRUE(layers.regenerated.empty());
    feature.activate(&st);
    EXPECT_TRUE(feature.isActive(&st));
}

TEST_F(KvFeatureTest, ChamferHasNoProfile)
{
    item(kItem, HistEvCHAMF);
    YrStatus st;
    EXPECT_FALSE(feature.getProfile(&st));
    EXPECT_EQ(st.value(), YR_NOT_APPLICABLE);
    feature.getReserved(&st);
    EXPECT_EQ(st.value(), YR_PLACEHOLDER);
}

TEST_F(KvFeatureTest, DependentFeatureIsListedOnce)
{
    // Feature 80 depends on this one through two of its items, 81 and 82;
    // the sweep item is left out.
    item(80, HistEvFILL);
    item(81, 20);
    item(82, 20);
    layers.compRoot[81] = 80;
    layers.compRoot[82] = 80;
    layers.compRoot[kSweep] = kItem;
    layers.dependentOwners[kItem] = {kSweep, 81, 80, 82};
    YrArray<YrObjP> children;
    YrStatus st;
    feature.getChildren(children, &st);
    EXPECT_EQ(st.value(), 0);
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0].get(), static_cast<YrObj*>(docA.features[80].get()));
}

} // namespace

namespace {

struct SurfaceObject : Counted<NullSurface> {};

TEST_F(KvFeatureTest, SurfacesAreTheFacesItsItemsMade)
{
    // Body 500 (current body of result cell 400) has three faces; faces 501
    // and 502 come from items whose component chain passes through this
    // feature, face 503 from another feature.
    layers.ints[{kItem, 150}] = 400;
    layers.currentBody[400] = 500;
    layers.faces[500] = {501, 502, 503};
    item(90, 20);
    item(91, 20);
    item(92, HistEvFILL);
    layers.ints[{90, 6}] = kItem;
    layers.ints[{91, 6}] = 90;
    const int entities[] = {EdbFixture::make(81), EdbFixture::make(81), EdbFixture::make(81)};
    const int owners[] = {90, 91, 92};
    SurfaceObject surfaces[3];
    for (int i = 0; i < 3; ++i) {
        layers.cellValues[{501 + i, 17}] = owners[i];
        layers.cellValues[{501 + i, 8}] = entities[i];
        docA.placed[entities[i]] = &surfaces[i];
    }
    YrArray<YrSurfaceP> out;
    YrStatus st;
    feature.getSurfaces(out, &st);
    EXPECT_EQ(st.value(), 0);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].get(), &surfaces[0]);
    EXPECT_EQ(out[1].get(), &surfaces[1]);

    // The solid is the body's entity.
    layers.cellValues[{500, 8}] = entities[0];
    feature.getSolid(&st);
    EXPECT_EQ(st.value(), YR_FAILED); // a surface object is no solid

    // Update regenerates the sweep item.
    feature.update(&st);
    EXPECT_EQ(st.value(), 0);
    ASSERT_EQ(layers.regenerated.size(), 1u);
    EXPECT_EQ(layers.regenerated[0], std::vector<int>{kSweep});
}

TEST_F(KvFeatureTest, DimensionValuesByKind)
{
    layers.dims[{kSweep, 604}] = 40.0;
    layers.dims[{kSweep, 605}] = 5.0;
    YrStatus st;
    EXPECT_EQ(feature.getDouble(100160, &st), 40.0);
    EXPECT_EQ(feature.getDouble(100162, &st), 5.0);

    // A thread reads its own height and diameter.
    item(kItem, HistEvTHREAD);
    layers.dims[{kItem, 2501}] = 12.0;
    layers.dims[{kItem, 2502}] = 8.0;
    EXPECT_EQ(feature.getDouble(100160, &st), 12.0);
    EXPECT_EQ(feature.getDouble(100161, &st), 8.0);

    // A draft angle, and a missing value: 1007 with the history's code.
    item(kItem, HistEvSOLDRAFT);
    layers.dims[{kItem, 2706}] = 3.0;
    EXPECT_EQ(feature.getDouble(100162, &st), 3.0);
    layers.dims.erase({kItem, 2706});
    feature.getDouble(100162, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(st.yrError(), 1040);
}

} // namespace
