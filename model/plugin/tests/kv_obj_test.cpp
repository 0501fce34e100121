// The root object: liveness, global parameters, context binding; and the
// document context switch.
#include "model/params/yrp_store.h"
#include "object_test_support.h"

#include <cmath>
#include <numbers>

namespace {

// A concrete root object.
class PlainObj : public KvObj {
public:
    void getProperties(YrArray<YrPropertyP>&, YrStatus* s) override { yrStatusSet(s, YR_NOT_APPLICABLE); }
    KvObj* clone(YrDocument*, YrStatus* s) override
    {
        yrStatusSet(s, YR_NOT_AVAILABLE);
        return nullptr;
    }
};

struct KvObjTest : ObjectFixture {
    void SetUp() override
    {
        ObjectFixture::SetUp();
        yrp_reset_store();
    }
};

TEST_F(KvObjTest, LivesOnceBoundAndAnswersGlobalParameters)
{
    PlainObj o;
    EXPECT_FALSE(o.isValid());
    o.bind(&docA);
    EXPECT_TRUE(o.isValid());

    YrStatus st;
    EXPECT_EQ(o.getInt(987654, &st), 0);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(st.yrError(), 0x10002);

    const std::string text(600, 'k');
    o.setString(EP_DIRUSER, YrString(text.c_str()), &st);
    ASSERT_EQ(st.value(), 0);
    const YrString back = o.getString(EP_DIRUSER, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(back.size(), 511u);

    const Gpoint p = o.getPoint(1, &st);
    EXPECT_EQ(st.value(), YR_NOT_SUPPORTED);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(p.z, 0.0);
    EXPECT_EQ(p.error(), defError());
    EXPECT_TRUE(o.isA(KV_OBJECT, &st));
    EXPECT_FALSE(o.isA(KV_ENTITY, &st));
}

TEST_F(KvObjTest, ParameterCallsOnAnotherDocumentComeBack)
{
    PlainObj o;
    o.bind(&docB);
    YrStatus st;
    o.setInt(EP_GENOPT, 3, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(kvCurrentDocument(), &docA);
    EXPECT_EQ(yrw_area_inquire(), &docA.area.area);
}

TEST_F(KvObjTest, WorkAreaContextsAndCopyContext)
{
    TestArea other;
    PlainObj inArea;
    {
        KvDocAndPath location(&docA, nullptr, &other.area);
        DocContextSwitch sw(location, 0);
        ASSERT_EQ(sw.failure(), 0);
        inArea.bind(&docA);
    }
    EXPECT_EQ(inArea.getCompPath(), nullptr);
    EXPECT_EQ(inArea.getWorkArea(), &other.area);
    YrStatus st;
    EXPECT_FALSE(inArea.isCurrent(&st));
    yrw_area_select(&other.area);
    EXPECT_TRUE(inArea.isCurrent(&st));
    yrw_area_select(&docA.area.area);

    // Bound by path in a component; copyContext takes its document and
    // path and keeps the own work area.
    layers.currentPath = {7};
    PlainObj inComponent;
    inComponent.bind(&docB);
    layers.currentPath.clear();
    ASSERT_NE(inComponent.getCompPath(), nullptr);

    PlainObj copy;
    copy.bind(&docA, &other.area);
    copy.copyContext(inArea);
    EXPECT_EQ(copy.getDocument(), &docA);
    EXPECT_EQ(copy.getCompPath(), nullptr);
    EXPECT_EQ(copy.getWorkArea(), &other.area);
    copy.copyContext(inComponent);
    EXPECT_EQ(copy.getDocument(), &docB);
    EXPECT_EQ(copy.getCompPath(), inComponent.getCompPath());
    EXPECT_EQ(copy.getWorkArea(), &other.area);
}

TEST_F(KvObjTest, DocumentReferenceIsHeldWhileBound)
{
    const ULONG before = docB.refs;
    {
        PlainObj o;
        o.bind(&docB);
        EXPECT_EQ(docB.refs, before + 1);
    }
    EXPECT_EQ(docB.refs, before);
}

// ---- context switch ----------------------------------------------------------------------

using DocContextSwitchTest = ObjectFixture;

TEST_F(DocContextSwitchTest, ActiveDocumentAtCurrentPathCapturesNothing)
{
    for (int before : {0, 1}) {
        eph_set_no_output(before);
        const long paths = CompPath::madeCount();
        const int queries = layers.profileQueries;
        const int activations = docA.makeCurrentCalls;
        {
            KvDocAndPath location(&docA, nullptr, nullptr);
            DocContextSwitch sw(location, 0);
            EXPECT_EQ(sw.failure(), 0);
            EXPECT_EQ(eph_inq_no_output(), 1);
        }
        EXPECT_EQ(CompPath::madeCount(), paths);
        EXPECT_EQ(layers.profileQueries, queries);
        EXPECT_EQ(docA.makeCurrentCalls, activations);
        EXPECT_EQ(eph_inq_no_output(), before);
    }
}

TEST_F(DocContextSwitchTest, AnotherDocumentIsActiveForTheModelOnly)
{
    layers.profile = 55;
    {
        KvDocAndPath location(&docB, nullptr, nullptr);
        DocContextSwitch sw(location, 0);
        EXPECT_EQ(sw.failure(), 0);
        EXPECT_EQ(kvCurrentDocument(), &docB);
        EXPECT_EQ(currentUiDocument(), &docA);
        EXPECT_EQ(yrw_area_inquire(), &docB.area.area);
        layers.profile = 0;
    }
    EXPECT_EQ(kvCurrentDocument(), &docA);
    EXPECT_EQ(currentUiDocument(), &docA);
    EXPECT_EQ(yrw_area_inquire(), &docA.area.area);
    EXPECT_EQ(layers.profile, 55);

    // No user-interface document before: none after.
    setCurrentUiDocument(nullptr);
    {
        DocContextSwitch sw(static_cast<YrDocument*>(&docB), 0);
        EXPECT_EQ(kvCurrentDocument(), &docB);
    }
    EXPECT_EQ(kvCurrentDocument(), &docA);
    EXPECT_EQ(currentUiDocument(), nullptr);

    // A null document: captured and restored, nothing activated.
    docA.makeCurrent(1);
    const int calls = docB.makeCurrentCalls;
    {
        DocContextSwitch sw(static_cast<YrDocument*>(nullptr), 1);
        EXPECT_EQ(sw.failure(), 0);
    }
    EXPECT_EQ(docB.makeCurrentCalls, calls);
    EXPECT_EQ(kvCurrentDocument(), &docA);
    EXPECT_EQ(currentUiDocument(), &docA);
}

TEST_F(DocContextSwitchTest, NestedSwitchesRestoreFlagAndAreaInOrder)
{
    TestArea other;
    {
        KvDocAndPath byArea(&docA, nullptr, &other.area);
        DocContextSwitch outer(byArea, 0);
        EXPECT_EQ(docContextWorkAreaMode(), 1);
        EXPECT_EQ(yrw_area_inquire(), &other.area);
        {
            layers.currentPath.clear();
            const CompPath sub(1, std::vector<int>{9}.data());
            KvDocAndPath byPath(&docB, &sub, nullptr);
            DocContextSwitch inner(byPath, 0);
            EXPECT_EQ(inner.failure(), 0);
            EXPECT_EQ(docContextWorkAreaMode(), 0);
            EXPECT_EQ(kvCurrentDocument(), &docB);
            EXPECT_EQ(layers.currentPath, std::vector<int>{9});
        }
        EXPECT_EQ(docContextWorkAreaMode(), 1);
        EXPECT_EQ(kvCurrentDocument(), &docA);
        EXPECT_EQ(yrw_area_inquire(), &other.area);
        EXPECT_TRUE(layers.currentPath.empty());
    }
    EXPECT_EQ(docContextWorkAreaMode(), 0);
    EXPECT_EQ(yrw_area_inquire(), &docA.area.area);
    EXPECT_EQ(kvCurrentDocument(), &docA);
}

TEST_F(DocContextSwitchTest, MotionIntoAPlacedComponent)
{
    const double half = std::numbers::pi / 2;
    layers.placements[21] = translation(100, 0, 0)(rotz(half));
    const CompPath path(1, std::vector<int>{21}.data());
    KvDocAndPath location(&docA, &path, nullptr);
    {
        DocContextSwitch sw(location, 0, 1);
        ASSERT_EQ(sw.failure(), 0);
        ASSERT_TRUE(sw.hasMot3d());
        const Mot3d& m = *sw.getMot3d();
        const Pt3d o = m.orig();
        const Vers3d ux = m.ux();
        EXPECT_NEAR(o.x, 100, 1e-12);
        EXPECT_NEAR(o.y, 0, 1e-12);
        EXPECT_NEAR(ux.x, 0, 1e-12);
        EXPECT_NEAR(ux.y, 1, 1e-12);
        EXPECT_NEAR(ux.z, 0, 1e-12);
    }
    EXPECT_TRUE(layers.currentPath.empty());
}

TEST_F(DocContextSwitchTest, ContextThatCannotBeEnteredIsRefused)
{
    // A path whose component cannot be entered: 1007, and the caller's
    // context comes back.
    layers.refuseComponent = 13;
    const CompPath path(1, std::vector<int>{13}.data());
    PlainObj o;
    o.bind(&docA);
    {
        KvDocAndPath location(&docA, &path, nullptr);
        DocContextSwitch sw(location, 0);
        YrStatus st;
        EXPECT_FALSE(sw.entered(&st));
        EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    }
    EXPECT_TRUE(layers.currentPath.empty());

    // A document that will not become active: its change never lands in
    // the active one.
    docB.refuseActivation = true;
    PlainObj onB;
    onB.bind(&docB);
    YrStatus st;
    onB.setInt(EP_GENOPT, 5, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    int value = 0;
    yrp_get_giv(EP_GENOPT, &value);
    EXPECT_NE(value, 5);

    // A location without a document.
    KvDocAndPath nowhere(nullptr, nullptr, nullptr);
    DocContextSwitch sw(nowhere, 0);
    EXPECT_EQ(sw.failure(), YR_NOT_AVAILABLE);
}

} // namespace

namespace {

// A plug-in object of the core's own kind, embedding its internal object.
struct HoldingObject : FakeObject, KvObjHolder {
    PlainObj inner;
    KvObj* internalObject() override { return &inner; }
};

TEST_F(DocContextSwitchTest, PlugInObjectsSwitchToTheirInternalObjectsContext)
{
    HoldingObject own;
    own.inner.bind(&docB);
    {
        DocContextSwitch sw(static_cast<YrObj*>(&own), 0);
        EXPECT_EQ(sw.failure(), 0);
        EXPECT_EQ(kvCurrentDocument(), &docB);
    }
    EXPECT_EQ(kvCurrentDocument(), &docA);

    FakeObject foreign;
    DocContextSwitch sw(static_cast<YrObj*>(&foreign), 0);
    EXPECT_EQ(sw.failure(), YR_NOT_AVAILABLE);
    EXPECT_EQ(kvCurrentDocument(), &docA);
}

} // namespace
