// Dimension parameters: values pushed into and taken from design variables,
// the archive form by work-area version, scaling by unit kind, replacers.
#include <gtest/gtest.h>

#include "doubles/dimension_doubles.h"
#include "history/parameters/hpar_dim.h"
#include "history/parameters/hpar_replacer.h"
#include "history/seams/cell_lists.h"
#include "test_kinds.h"

namespace {

class HParDimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hw::reset();
        dd::reset();
    }
    VarRecord& variable(int index, double value)
    {
        VarRecord& r = dd::vars().records[index];
        r.value = value;
        return r;
    }
};

TEST_F(HParDimTest, BoundDimensionPushesItsMagnitude)
{
    variable(4, 1);
    HParDim dim(2.0, 0, 1);
    dim.setVarIndex(4);
    EXPECT_EQ(dim.setValue(-7), 0);
    EXPECT_EQ(var_get_value(4), 7);
    EXPECT_EQ(dim.getValue(), -7);
    EXPECT_EQ(dim.getPreviousValue(), 2);
    dim.setVarIndex(9); // no such variable: the service's status comes back
    EXPECT_EQ(dim.setValue(1), PAR_E_VAR_DEL);

    // Assignment goes through setValue (the target's variable is updated)
    // and ends with the source's previous value and variable.
    HParDim target(5.0, 0, 1);
    target.setVarIndex(4);
    HParDim source(-3.0, 12, 1);
    source.setPreviousValue(8);
    target = source;
    EXPECT_EQ(var_get_value(4), 3);
    EXPECT_EQ(target.getValue(), -3);
    EXPECT_EQ(target.getPreviousValue(), 8);
    EXPECT_EQ(target.getVarIndex(), 0);
    EXPECT_EQ(target.getDimEntity(), 12);
}

TEST_F(HParDimTest, VariableIndexedDimensionTakesTheVariableWithItsSign)
{
    variable(3, 5);
    const struct {
        double current;
        double expected;
    } cases[] = {{-3, -5}, {0, 5}, {2, 5}};
    for (const auto& c : cases) {
        int st = -1;
        HParDimVarInd dim(c.current, 0, 1, 3, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(dim.getValue(), c.expected) << c.current;
        EXPECT_EQ(dim.getPreviousValue(), c.current);
    }
    // A variable replacer maps the source variable and refreshes the value.
    variable(8, 11);
    int st = 0;
    HParDimVarInd dim(-1, 0, 1, 3, st);
    HParVarIndReplacer rep(3, 8);
    HParReplacer wrapped(rep);
    EXPECT_EQ(dim.applyReplacer(wrapped), 0);
    EXPECT_EQ(dim.getVarIndex(), 8);
    EXPECT_EQ(dim.getValue(), -11);
    EXPECT_EQ(dim.scale(2), 0);
    EXPECT_EQ(dim.getValue(), -11);
}

TEST_F(HParDimTest, ReplayRunsTheVariableUsersFirstAndRestoresThePosition)
{
    variable(3, 5);
    dd::vars().users[3] = {21, 22};
    dd::vars().replaying = 1;
    dd::vars().position = 40;
    int st = -1;
    HParDimVarInd dim(1, 0, 1, 3, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(dd::vars().replayed, (std::vector<int>{21, 22}));
    EXPECT_EQ(dd::vars().position, 40);

    CCell_list cells{};
    EclInitList(&cells);
    dim.parents(0x8000, cells);
    EXPECT_GE(cells.count, 2);
    EclFreeList(&cells);
}

TEST_F(HParDimTest, ReplayTakesADependentVariableFromItsMeasureItem)
{
    hw::Area& area = hw::reset();
    hw::Item& item = hw::addItem(area, 50, HistEvSOL);
    HParDim measured(-7.5, 0, 1);
    item.measureValue = &measured;
    item.measureVarInd = 3;
    VarRecord& v = variable(3, 5);
    v.type = VAR_DEPENDENT;
    v.dependentItem = 50;
    dd::vars().users[3] = {21};
    dd::vars().replaying = 1;
    dd::vars().position = 40;
    int targetDuringReplay = -1;
    dd::vars().onReplay = [&](int replayed) {
        if (replayed == 50) targetDuringReplay = item.measureVarInd;
        return 0;
    };
    int st = -1;
    HParDimVarInd dim(1, 0, 1, 3, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(dd::vars().replayed, (std::vector<int>{21, 50})); // users first, then the measure item
    EXPECT_EQ(targetDuringReplay, 0);  // the item does not write into the variable while it runs
    EXPECT_EQ(item.measureVarInd, 3);  // and gets its target back
    EXPECT_EQ(v.value, 7.5);           // the measured magnitude
    EXPECT_EQ(dim.getValue(), 7.5);
    EXPECT_EQ(dd::vars().position, 40);

    // A failing measure item is reported; the variable keeps its value and
    // the item its target.
    dd::vars().onReplay = [](int replayed) { return replayed == 50 ? 1045 : 0; };
    v.value = 5;
    HParDimVarInd failing(1, 0, 1, 3, st);
    EXPECT_EQ(st, 1045);
    EXPECT_EQ(v.value, 5);
    EXPECT_EQ(item.measureVarInd, 3);
    EXPECT_EQ(dd::vars().position, 40);

    // A measure item that no longer exists.
    v.dependentItem = 99;
    HParDimVarInd orphan(1, 0, 1, 3, st);
    EXPECT_EQ(st, 1040);
    EXPECT_EQ(dd::vars().position, 40);
}

TEST_F(HParDimTest, ArchiveReadsTheVariableIndexFromVersion1623)
{
    HParDim dim(2.5, 7, 1);
    dim.setVarIndex(6);
    dim.setPreviousValue(1.5);
    kt::RecordingStream s;
    ASSERT_EQ(HParWrite(dim, s), 0);
    ASSERT_EQ(s.entries.size(), 7u); // id, no path, five fields
    EXPECT_EQ(s.entries[2].type, "double");
    EXPECT_EQ(s.entries[6].type, "int");

    for (const int version : {1622, 1623}) {
        hw::area(yrw_area_inquire()).version = version;
        s.rewind();
        int st = -1;
        HParRef* back = HParRead(s, st);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(st, 0);
        auto* d = static_cast<HParDim*>(back);
        EXPECT_EQ(d->getValue(), 2.5);
        EXPECT_EQ(d->getDimEntity(), 7);
        EXPECT_EQ(d->getPreviousValue(), 1.5);
        EXPECT_EQ(d->getVarIndex(), version >= 1623 ? 6 : 0);
        EXPECT_TRUE(d->isEqual(dim));
        delete back;
    }

    // A version-1622 record has four fields; the next field follows directly.
    hw::area(yrw_area_inquire()).version = 1622;
    kt::RecordingStream old;
    old.put(16);
    old.put(0);
    old.put(4.0);
    old.put(3);
    old.put(1);
    old.put(2.0);
    old.put(9); // sourceVar of HParDimVarInd
    old.rewind();
    int st = -1;
    HParRef* v = HParRead(old, st);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(static_cast<HParDimVarInd*>(v)->getVarIndex(), 9);
    delete v;

    kt::RecordingStream cut;
    cut.put(14);
    cut.put(0);
    cut.put(1.0);
    cut.rewind();
    EXPECT_EQ(HParRead(cut, st), nullptr);
    EXPECT_EQ(st, 5004);
}

TEST_F(HParDimTest, EqualityFlagsAndValidity)
{
    const HParDim a(1.0, 5, 1);
    const HParDim b(2.0, 5, 1);
    const HParDim c(1.0, 6, 1);
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(c));
    HParDim d(1.0, 5, 1);
    d.setDimFlag(0);
    EXPECT_EQ(d.getDimEntity(), 0);
    EXPECT_TRUE(d.isValid());
    d.setDimEntity(4);
    EXPECT_FALSE(d.isValid());
    d.setDimEntity(-1);
    d.setDimFlag(1);
    EXPECT_FALSE(d.isValid());
}

TEST_F(HParDimTest, ScaleFollowsTheMeasureMode)
{
    for (const int mode : {0, 1, 2, 3}) {
        variable(2, 0);
        HParDim dim(-3.0, 0, 1);
        dim.setVarIndex(2);
        EXPECT_EQ(dim.setMeasureMode(&mode), 0);
        EXPECT_EQ(dim.scale(2), 0);
        const bool scaled = mode == 0 || mode == 2;
        EXPECT_EQ(dim.getValue(), scaled ? -6 : -3) << mode;
        EXPECT_EQ(dim.getPreviousValue(), -3) << mode;
        EXPECT_EQ(var_get_value(2), scaled ? 6 : 0) << mode;
    }
}

TEST_F(HParDimTest, MeasuredDimensionsKeepTheirUnitKind)
{
    HParDimAMAngle angle;
    EXPECT_EQ(angle.setKind(2), 1024);
    EXPECT_EQ(angle.setKind(3), 0);
    const int two = 2;
    EXPECT_EQ(angle.setMeasureMode(&two), 1024);
    EXPECT_EQ(*angle.getMeasureMode(), 3);
    HParDimAMDist dist;
    EXPECT_EQ(dist.setKind(2), 0);
    EXPECT_TRUE(dist.isType(88) && dist.isType(14) && dist.isType(47) && dist.isType(90));
    EXPECT_FALSE(dist.isType(91));

    // Scaling doubles a distance and leaves an angle.
    int st = -1;
    HParDimAMDist d(5, 0, 1, 0, st);
    EXPECT_EQ(st, 0);
    HParDimAMAngle a(30, 0, 1, 0, st);
    d.scale(2);
    a.scale(2);
    EXPECT_EQ(d.getValue(), 10);
    EXPECT_EQ(a.getValue(), 30);

    // Copying a plain dimension: an angle takes kind 3, a distance keeps the
    // copied kind.
    HParDim plain(4, 0, 1);
    const int one = 1;
    plain.setMeasureMode(&one);
    EXPECT_EQ(*HParDimAMAngle(plain).getMeasureMode(), 3);
    EXPECT_EQ(*HParDimAMDist(plain, st).getMeasureMode(), 1);
    HParRef* clone = a.clone();
    EXPECT_EQ(clone->typeId(), 91);
    EXPECT_EQ(*static_cast<HParDimAMAngle*>(clone)->getMeasureMode(), 3);
    delete clone;
}

TEST_F(HParDimTest, EntityAndVariableReplacers)
{
    HParDim dim(1.0, 5, 1);
    dim.setVarIndex(3);
    HParEdbIdReplacer edb(5, 50);
    HParReplacer e(edb);
    EXPECT_EQ(dim.applyReplacer(e), 0);
    EXPECT_EQ(dim.getDimEntity(), 50);
    HParEdbIdReplacer other(7, 70);
    HParReplacer o(other);
    dim.applyReplacer(o);
    EXPECT_EQ(dim.getDimEntity(), 0);
    HParVarIndReplacer vars(4, 40);
    HParReplacer v(vars);
    dim.applyReplacer(v);
    EXPECT_EQ(dim.getVarIndex(), 0);
}

TEST_F(HParDimTest, AttachingAnEntityRelatesItOnce)
{
    HParDim dim;
    EXPECT_EQ(dim.attachDimEntity(31, 2), 0);
    EXPECT_EQ(dim.getDimEntity(), 31);
    EXPECT_EQ(dd::vars().relations.count({31, 2, 8}), 1u);
    dim.attachDimEntity(32, 0);
    EXPECT_EQ(dd::vars().relations.size(), 1u);

    variable(3, 4);
    int st = 0;
    HParDimVarInd ind(1, 6, 1, 3, st);
    ind.attachDimEntity(33, 2);
    ASSERT_EQ(dd::vars().attached.size(), 1u);
    EXPECT_EQ(dd::vars().attached[0], std::make_tuple(33, 60, 2));
}

} // namespace

namespace {

TEST_F(HParDimTest, MeasuredDimensionParentsIgnoreKindsUnlessBit4000)
{
    hw::Area& top = hw::reset();
    hw::addItem(top, 30, HistEvSOL);
    HParDimAMDist d;
    d.setExtRef(HParExtRef(30));
    HParDimAMDist missing;
    missing.setExtRef(HParExtRef(99));
    const struct {
        int kinds;
        int count;
    } cases[] = {{0, 1}, {-1, 1}, {0x8, 1}, {0x4000, 0}, {0x4004, 0}};
    for (const auto& c : cases) {
        CCell_list cells{};
        EclInitList(&cells);
        EXPECT_EQ(d.parents(c.kinds, cells), 0);
        EXPECT_EQ(cells.count, c.count) << c.kinds;
        EXPECT_EQ(missing.parents(c.kinds, cells), 0);
        EXPECT_EQ(cells.count, c.count) << c.kinds;
        EclFreeList(&cells);
    }
}

} // namespace

namespace {

TEST_F(HParDimTest, TypedReadersOfMeasuredDimensions)
{
    int st = -1;
    HParDimAMAngle angle(45, 3, 1, 0, st);
    kt::RecordingStream s;
    ASSERT_EQ(HParWrite(angle, s), 0);
    ASSERT_EQ(HParWrite(angle, s), 0);
    ASSERT_EQ(HParWrite(HParDim(1.0, 0, 1), s), 0);
    s.rewind();
    HParDimAMAngle* back = readHParDimAMAngle(s, st);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(back->getValue(), 45);
    EXPECT_EQ(*back->getMeasureMode(), 3);
    delete back;
    EXPECT_EQ(readHParDimAMDist(s, st), nullptr);
    EXPECT_EQ(st, 5006);
    EXPECT_EQ(readHParDimAM(s, st), nullptr); // a plain dimension is not measured
    EXPECT_EQ(st, 5006);
}

} // namespace
