// The entity object: parameters, display attributes, blanking with undo,
// box, and history links.
#include "model/edb/attr_mask.h"
#include "model/entparams/yrp_entity.h"
#include "model/params/yrp_store.h"
#include "model/plugin/kv_entity.h"
#include "object_test_support.h"

namespace {

class PlainEntity : public KvEntity {
public:
    void setMove(const Gmatrix&, YrStatus* s) override { yrStatusSet(s, YR_NOT_APPLICABLE); }
    KvObj* clone(YrDocument*, YrStatus* s) override
    {
        yrStatusSet(s, YR_NOT_AVAILABLE);
        return nullptr;
    }
};

int (*savedBoxHook)(int, int, float*) = nullptr;

struct KvEntityTest : ObjectFixture {
    PlainEntity entity;
    int handle = 0;

    void SetUp() override
    {
        ObjectFixture::SetUp();
        yrp_reset_store();
        savedBoxHook = entGetBox3dHook;
        handle = EdbFixture::make(41, 0);
        std::int32_t word = 0;
        attr_mask_set_fields(&word, 5, 2, 1, 1);
        edb_str_set_value(handle, static_cast<std::uint32_t>(word));
        entity.init(&docA, handle);
    }
    void TearDown() override
    {
        entGetBox3dHook = savedBoxHook;
        ObjectFixture::TearDown();
    }
};

TEST_F(KvEntityTest, AttributeSettersCheckTheirRanges)
{
    struct Case {
        const char* what;
        void (KvEntity::*set)(int, YrStatus*);
        int (KvEntity::*get)(YrStatus*);
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {"layer 1024", &KvEntity::setLayer, &KvEntity::getLayer, 1024, false},
        {"layer 1023", &KvEntity::setLayer, &KvEntity::getLayer, 1023, true},
        {"line type 0", &KvEntity::setLineType, &KvEntity::getLineType, 0, false},
        {"line type 16", &KvEntity::setLineType, &KvEntity::getLineType, 16, true},
        {"width 4", &KvEntity::setLineWidth, &KvEntity::getLineWidth, 4, false},
        {"width 3", &KvEntity::setLineWidth, &KvEntity::getLineWidth, 3, true},
        {"colour = count", &KvEntity::setColor, &KvEntity::getColor, 16, true},
        {"colour = count + 1", &KvEntity::setColor, &KvEntity::getColor, 17, false},
        {"colour -1", &KvEntity::setColor, &KvEntity::getColor, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int before = 0;
        edb_str_inq_value(handle, &before);
        YrStatus st;
        (entity.*c.set)(c.value, &st);
        int after = 0;
        edb_str_inq_value(handle, &after);
        if (c.accepted) {
            EXPECT_EQ(st.value(), 0);
            EXPECT_EQ((entity.*c.get)(&st), c.value);
        } else {
            EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
            EXPECT_EQ(after, before);
        }
    }
    // The other three attributes are left as they were.
    YrStatus st;
    entity.setLineWidth(2, &st);
    EXPECT_EQ(entity.getLayer(&st), 1023);
    EXPECT_EQ(entity.getColor(&st), 16);
    EXPECT_EQ(entity.getLineType(&st), 16);
}

TEST_F(KvEntityTest, ParameterAliasAndMissingHandle)
{
    YrStatus a;
    YrStatus b;
    EXPECT_EQ(entity.getInt(100083, &a), entity.getInt(EP_ENT_VALID, &b));
    EXPECT_EQ(a.value(), b.value());
    EXPECT_EQ(a.yrError(), b.yrError());

    PlainEntity none;
    none.bind(&docA);
    YrStatus st;
    EXPECT_EQ(none.getColor(&st), 0);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    none.setLayer(3, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
}

TEST_F(KvEntityTest, BlankedAndDeletedEntities)
{
    YrStatus st;
    EXPECT_EQ(entity.isBlanked(&st), 0);
    EXPECT_EQ(st.value(), 0);
    edb_str_set_mask(handle, 41 + 0x100 * 2);
    EXPECT_EQ(entity.isBlanked(&st), 1);

    edb_str_set_mask(handle, -41);
    EXPECT_EQ(entity.isBlanked(&st), 0);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
}

TEST_F(KvEntityTest, BlankIsUndoneAndRedoneThroughTheUndoManager)
{
    YrStatus st;
    entity.blank(1, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(entity.isBlanked(&st), 1);
    ASSERT_EQ(yr_undo_count(), 1);
    yr_undo_n(1);
    EXPECT_EQ(entity.isBlanked(&st), 0);
    yr_redo_n(1);
    EXPECT_EQ(entity.isBlanked(&st), 1);
    entity.blank(0, &st);
    EXPECT_EQ(entity.isBlanked(&st), 0);
    yr_undo_n(1);
    EXPECT_EQ(entity.isBlanked(&st), 1);
    // The redraw flag is the document's display flag only for the call.
    EXPECT_EQ(layers.redrawFlag, 1);
}

TEST_F(KvEntityTest, BoxFromGeometryWhenNoneIsStored)
{
    entGetBox3dHook = [](int, int, float box[6]) {
        const float b[6] = {1, 2, 3, 4, 5, 6};
        for (int i = 0; i < 6; ++i)
            box[i] = b[i];
        return 0;
    };
    float stored[6];
    ASSERT_EQ(edb_str_inq_bbox(handle, stored), 529);
    double box[6];
    YrStatus st;
    entity.getBbox(box, &st);
    EXPECT_EQ(st.value(), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(box[i], i + 1);
}

TEST_F(KvEntityTest, ChildrenLeaveOutInactiveItemsAndNeedAHistoryItem)
{
    YrArray<YrObjP> children(2);
    YrStatus st;
    entity.getChildren(children, &st);
    EXPECT_EQ(st.value(), YR_FAILED);
    EXPECT_EQ(children.size(), 0);

    const int active = EdbFixture::make(41);
    const int inactive = EdbFixture::make(41);
    layers.relItem[handle] = 50;
    layers.itemClasses[60] = {1021};
    layers.itemClasses[61] = {1021};
    layers.dependentOwners[50] = {60, 61};
    layers.ints[{60, 100}] = active;
    layers.ints[{61, 100}] = inactive;
    layers.ints[{61, 9}] = 1;
    entity.getChildren(children, &st);
    EXPECT_EQ(st.value(), 0);
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0]->isCurrent(nullptr), 0);
    EXPECT_EQ(static_cast<FakeObject*>(children[0].get())->handle, active);
    EXPECT_FALSE(entity.isStatic(&st));
}

} // namespace

namespace {

std::vector<int> gTempPath;

TEST_F(KvEntityTest, RelativeIdThroughComponents)
{
    YrStatus st;
    EXPECT_EQ(entity.getRelId(&st), handle);

    // Bound two component levels below the current one: a temporary entity
    // of the assembly layer stands for it.
    layers.currentPath = {3, 4};
    PlainEntity deep;
    deep.init(&docA, handle);
    layers.currentPath.clear();
    auto saved = assyMakeTempEntHook;
    assyMakeTempEntHook = [](const std::vector<int>& path, int* temp) {
        gTempPath = path;
        *temp = -9;
        return 0;
    };
    EXPECT_EQ(deep.getRelId(&st), -9);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(gTempPath, (std::vector<int>{3, 4, handle}));
    assyMakeTempEntHook = saved;

    // Not in the active document: 1002.
    PlainEntity elsewhere;
    elsewhere.init(&docB, handle);
    EXPECT_EQ(elsewhere.getRelId(&st), 0);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
}

TEST_F(KvEntityTest, HighlightModes)
{
    YrStatus st;
    entity.setHighlightMode(3, &st);
    EXPECT_EQ(st.value(), YR_FAILED);
    for (int mode : {0, 1, 2}) {
        entity.setHighlightMode(mode, &st);
        EXPECT_EQ(st.value(), 0);
    }
    PlainEntity none;
    none.bind(&docA);
    none.highlight(1, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
}

} // namespace
