// Entering paths through component, link and layout levels, joining and
// simplifying paths, and the path manager scope.
#include <gtest/gtest.h>

#include <random>

#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "history/parameters/hpar_path_manager.h"
#include "kernel/base/vect3d.h"
#include "test_kinds.h"

namespace {

class HParEntering : public ::testing::Test {
protected:
    void SetUp() override { top = &hw::reset(); }
    void TearDown() override { EXPECT_EQ(HParExtRef::enteredCount(), 0); }
    yrw_area_s* current() const { return yrw_area_inquire(); }
    hw::Area* top = nullptr;
};

struct Motion {
    Mot3d ours;
    gp_Trsf occt;
};

Motion randomMotion(std::mt19937& gen)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    double ax = u(gen), ay = u(gen), az = u(gen);
    while (ax * ax + ay * ay + az * az < 1e-2) ax = u(gen);
    const double a = angle(gen);
    const double tx = 10 * u(gen), ty = 10 * u(gen), tz = 10 * u(gen);
    Motion m;
    m.ours = translation(tx, ty, tz)(rotation(Vect3d(ax, ay, az), a));
    gp_Trsf rot;
    rot.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(ax, ay, az)), a);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(tx, ty, tz));
    m.occt = move.Multiplied(rot);
    return m;
}

double maxDifference(const Mot3d& m, const gp_Trsf& t)
{
    const double* e = m.entries();
    double worst = 0;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            worst = std::max(worst, std::abs(e[3 * col + row] - t.Value(row + 1, col + 1)));
    for (int row = 0; row < 3; ++row) worst = std::max(worst, std::abs(e[9 + row] - t.Value(row + 1, 4)));
    return worst;
}

TEST_F(HParEntering, ComponentLevelMakesItsAreaCurrentWithItsPlacement)
{
    const Mot3d placement = translation(1, 2, 3);
    hw::Area& sub = hw::addComponent(*top, 10, 100, placement);
    HParExtRef p = pathOf({10, 20});
    Mot3d got;
    int passed = -1;
    ASSERT_EQ(p.enter(got, passed), 0);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(current(), hw::handle(sub));
    EXPECT_EQ(HParExtRef::enteredCount(), 1);
    EXPECT_TRUE(HParExtRef::anyEntered());
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(got.entries()[i], placement.entries()[i]);
    p.leave();
    EXPECT_EQ(current(), hw::handle(*top));
    EXPECT_EQ(HParExtRef::enteredCount(), 0);
}

TEST_F(HParEntering, LevelsThatCannotBeEnteredLeaveTheAreaUnchanged)
{
    hw::addComponent(*top, 10, 100, Mot3d(), /*flag2=*/false);
    hw::addItem(*top, 30, HistEvSOL);
    hw::addItem(*top, 40, HistEvASSYLINK);  // a link without a linked area
    struct Case {
        HParExtRef path;
        int status;
    };
    const Case cases[] = {{pathOf({10, 20}), 1074}, {pathOf({30, 20}), 1063}, {pathOf({40, 20}), 1063},
                          {pathOf({99, 20}), 1063}};
    for (const Case& c : cases) {
        HParExtRef p = c.path;
        Mot3d got;
        int passed = 0;
        EXPECT_EQ(p.enter(got, passed), c.status);
        EXPECT_EQ(current(), hw::handle(*top));
        EXPECT_EQ(HParExtRef::enteredCount(), 0);
        int error = 0;
        {
            HParHierPathManager manager(c.path, error);
            EXPECT_EQ(error, c.status);
        }
        EXPECT_EQ(current(), hw::handle(*top));
    }
}

TEST_F(HParEntering, NestedComponentsComposeLikeRigidMotionProducts)
{
    std::mt19937 gen(20261218);
    for (int run = 0; run < 1000; ++run) {
        hw::Area& t = hw::reset();
        const Motion a = randomMotion(gen);
        const Motion b = randomMotion(gen);
        hw::Area& mid = hw::addComponent(t, 10, 100, a.ours);
        hw::Area& low = hw::addComponent(mid, 20, 200, b.ours);
        HParExtRef p = pathOf({10, 20, 30});
        Mot3d got;
        int passed = 0;
        ASSERT_EQ(p.enter(got, passed), 0);
        EXPECT_EQ(current(), hw::handle(low));
        ASSERT_LT(maxDifference(got, a.occt.Multiplied(b.occt)), 1e-12) << run;
        p.leave();
        ASSERT_EQ(current(), hw::handle(t));
    }
}

TEST_F(HParEntering, LinkAndLayoutLevels)
{
    hw::Area& linked = hw::newArea();
    hw::Item& link = hw::addItem(*top, 40, HistEvASSYLINK);
    link.linkArea = hw::handle(linked);
    link.linkPlacement = translation(0, 0, 5);
    HParExtRef p = pathOf({40, 2});
    Mot3d got;
    int passed = 0;
    ASSERT_EQ(p.enter(got, passed), 0);
    EXPECT_EQ(current(), hw::handle(linked));
    EXPECT_DOUBLE_EQ(got.entries()[11], 5.0);
    p.leave();

    hw::Area& model = hw::newArea();
    hw::addItem(*top, 50, HistEvLYMODEL).modelArea = hw::handle(model);
    HParExtRef q = pathOf({50, 2});
    EXPECT_EQ(q.enter(got, passed), 1063);  // a layout level needs a drawing
    top->drawing = true;
    ASSERT_EQ(q.enter(got, passed), 0);
    EXPECT_EQ(current(), hw::handle(model));
    q.leave();
}

TEST_F(HParEntering, LightComponentThenPassedLevelGives1076)
{
    hw::Area& sub = hw::addComponent(*top, 10, 100, Mot3d(), true, /*light=*/true);
    sub.componentKind = 3;
    HParExtRef p = pathOf({10, 77, 20});  // 77 is not known in the light area
    Mot3d got;
    int passed = 0;
    EXPECT_EQ(p.enter(got, passed), 1076);
    EXPECT_EQ(passed, 1);
    p.leave();

    int error = -1;
    HParHierPathManager manager(pathOf({10, 77, 20}), error);
    EXPECT_EQ(error, 0);  // 1076 counts as success
    int skipped = 0;
    EXPECT_EQ(manager.placementState(skipped), 1);
    EXPECT_EQ(skipped, 1);
    sub.componentKind = 1;
    EXPECT_EQ(manager.placementState(skipped), 2);
}

TEST_F(HParEntering, ManagerOverOneLevelChangesNothing)
{
    for (const HParExtRef& path : {pathOf({5}), HParExtRef()}) {
        int error = -1;
        HParHierPathManager manager(path, error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(current(), hw::handle(*top));
        EXPECT_EQ(HParExtRef::enteredCount(), 0);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(manager.getPlacement().entries()[i], Mot3d().entries()[i]);
        int skipped = -1;
        EXPECT_EQ(manager.placementState(skipped), 0);
        EXPECT_EQ(skipped, 0);
    }
}

TEST_F(HParEntering, ManagerScopeRestoresTheArea)
{
    hw::Area& sub = hw::addComponent(*top, 10, 100, translation(1, 0, 0));
    {
        int error = -1;
        HParHierPathManager manager(pathOf({10, 20}), translation(0, 2, 0), error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(current(), hw::handle(sub));
        EXPECT_DOUBLE_EQ(manager.getPlacement().entries()[9], 1.0);
        EXPECT_DOUBLE_EQ(manager.getPlacement().entries()[10], 2.0);
    }
    EXPECT_EQ(current(), hw::handle(*top));
}

TEST_F(HParEntering, ComposeJoinsAndSimplifies)
{
    HParExtRef result;
    int st = -1;
    pathOf({10, 20}).compose(pathOf({30, 40}), result, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(itemsOf(result), (std::vector<int>{10, 30, 40}));

    hw::Area& sub = hw::addComponent(*top, 10, 100, Mot3d());
    hw::Item& back = hw::addItem(sub, 30, HistEvASSYLINK);
    back.linkedComponent = 10;
    back.linkArea = hw::handle(*top);
    pathOf({10, 20}).compose(pathOf({30, 40}), result, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(itemsOf(result), std::vector<int>{40});
    EXPECT_EQ(result.isRelative(), 0);
    EXPECT_EQ(current(), hw::handle(*top));

    pathOf({10, 20}).compose(HParExtRef(), result, st);
    EXPECT_EQ(itemsOf(result), (std::vector<int>{10, 20}));
    pathOf({10}).compose(pathOf({7, 8}, 1), result, st);
    EXPECT_EQ(itemsOf(result), (std::vector<int>{7, 8}));
    EXPECT_EQ(result.isRelative(), 1);
    pathOf({10, 20}).compose(pathOf({7, 8}, 1), result, st);
    EXPECT_EQ(st, 1072);
    EXPECT_EQ(itemsOf(result), (std::vector<int>{10, 20}));

    HParExtRef rel = pathOf({10, 30, 40}, 1);
    EXPECT_EQ(rel.simplify(st), 1072);
    HParExtRef abs = pathOf({10, 30, 40});
    EXPECT_EQ(abs.simplify(st), 0);
    EXPECT_EQ(itemsOf(abs), std::vector<int>{40});
}

TEST_F(HParEntering, TargetWorkAreaAndArchetypeLinks)
{
    EXPECT_EQ(HParExtRef().targetWorkArea(), nullptr);
    EXPECT_EQ(pathOf({3}).targetWorkArea(), hw::handle(*top));
    hw::Area& sub = hw::addComponent(*top, 10, 100, Mot3d());
    EXPECT_EQ(pathOf({10, 3}).targetWorkArea(), hw::handle(sub));
    EXPECT_EQ(current(), hw::handle(*top));

    hw::Area& linked = hw::newArea();
    hw::Item& link = hw::addItem(*top, 40, HistEvASSYLINK);
    link.linkArea = hw::handle(linked);
    link.archetype = 5;
    hw::addItem(linked, 5, HistEvSOL).refs = {6};
    hw::addItem(linked, 6, HistEvSOL);
    hw::addItem(linked, 7, HistEvSOL);
    EXPECT_TRUE(pathOf({40, 6}).linksIntoArchetype());
    EXPECT_TRUE(pathOf({40, 5}).linksIntoArchetype());
    EXPECT_FALSE(pathOf({40, 7}).linksIntoArchetype());
    EXPECT_FALSE(pathOf({40, 6}, 1).linksIntoArchetype());
    EXPECT_EQ(current(), hw::handle(*top));
    EXPECT_EQ(BareRef(pathOf({40, 6})).checkValidity(), 1060);
    EXPECT_EQ(BareRef(pathOf({40, 7})).checkValidity(), 0);
}

}  // namespace
