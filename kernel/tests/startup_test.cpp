// Kernel start-up: gkInit, the global constants, the event-version stack,
// the option switches, the registry of evaluation caches and circular arrays.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "containers/plist.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/circ_array.h"
#include "kernel/base/event_version.h"
#include "kernel/base/geom.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/kernel_options.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

namespace {

TEST(Startup, GlobalConstantsAndInit)
{
    EXPECT_EQ(Vers3d::WorldX(), Vect3d(1, 0, 0));
    EXPECT_EQ(Vers3d::WorldY(), Vect3d(0, 1, 0));
    EXPECT_EQ(Vers3d::WorldZ(), Vect3d(0, 0, 1));
    EXPECT_EQ(Vers2d::WorldY(), Vect2d(0, 1));
    EXPECT_TRUE(gkIsTransfIdentic(Mot3d::UnitP));
    EXPECT_EQ(Geom::sqTol(), Geom::tol() * Geom::tol());

    gkInit();
    EXPECT_TRUE(gkInitDone());
    int registered = gkAuxStorageRegistry().length();
    gkInit();  // a second call changes nothing
    EXPECT_EQ(gkAuxStorageRegistry().length(), registered);
}

TEST(EventVersion, StackAndDerivedSwitches)
{
    ASSERT_EQ(GkEventVersion::getCurr(), 2000000000);
    EXPECT_FALSE(GkEventVersion::setCurr(5));
    EXPECT_TRUE(GkEventVersion::rightUVSplDerLen());  // default spline mode 2

    GkEventVersion::enable(true);
    GkEventVersion::splineMode(4);
    EXPECT_TRUE(GkEventVersion::setCurr(40));
    EXPECT_FALSE(GkEventVersion::imposeSplineCurvatUV());
    EXPECT_FALSE(GkEventVersion::rightUVSplDerLen());
    GkEventVersion::setCurr(49);
    EXPECT_TRUE(GkEventVersion::imposeSplineCurvatUV());
    EXPECT_TRUE(GkEventVersion::rightUVSplDerLen());

    // Nested: the inner value is dropped when the inner scope ends.
    GkEventVersion::enable(true);
    GkEventVersion::setCurr(10);
    EXPECT_EQ(GkEventVersion::getCurr(), 10);
    GkEventVersion::enable(false);
    EXPECT_EQ(GkEventVersion::getCurr(), 49);
    GkEventVersion::enable(false);  // removes the stack
    EXPECT_EQ(GkEventVersion::getCurr(), 2000000000);
    EXPECT_FALSE(GkEventVersion::setCurr(7));
    GkEventVersion::enable(false);  // without a stack: nothing
    EXPECT_EQ(GkEventVersion::getCurr(), 2000000000);

    struct Case {
        int mode;
        bool curvat3d, curvatUV, rightLen;
    } cases[] = {
        {0, false, false, false}, {1, true, false, false}, {2, false, false, true}, {5, true, true, true},
        {6, false, false, true},  {8, false, true, true},  {9, true, true, true},
    };
    for (const Case& c : cases) {
        GkEventVersion::splineMode(c.mode);
        EXPECT_EQ(GkEventVersion::imposeSplineCurvat3d(), c.curvat3d) << c.mode;
        EXPECT_EQ(GkEventVersion::imposeSplineCurvatUV(), c.curvatUV) << c.mode;
        EXPECT_EQ(GkEventVersion::rightUVSplDerLen(), c.rightLen) << c.mode;
    }
    GkEventVersion::splineMode(2);
}

TEST(OptionSwitches, ScopesRestoreTheValueTheyFound)
{
    ASSERT_EQ(GKDiscontJntsOption::enableOnDomain(), 0);
    {
        GKDiscontJnts_OnDomain outer;
        {
            GKDiscontJnts_OnDomain inner;
            inner.enable();
        }
        EXPECT_EQ(GKDiscontJntsOption::enableOnDomain(), 0);
        GKDiscontJnts_OnDomain other;
        other.enable();
        EXPECT_EQ(GKDiscontJntsOption::enableOnDomain(), 1);
        outer.reset();
        EXPECT_EQ(GKDiscontJntsOption::enableOnDomain(), 0);
        other.enable();
    }
    EXPECT_EQ(GKDiscontJntsOption::enableOnDomain(), 0);

    {
        GKFitCvByPolyl_SharpPts_CvOnSrf s;
        s.enable();
        EXPECT_EQ(GKFitCvByPolylOption::enableSharpPtsCvOnSrf(), 1);
        s.disable();
        EXPECT_EQ(GKFitCvByPolylOption::enableSharpPtsCvOnSrf(), 0);
        s.enable();
    }
    EXPECT_EQ(GKFitCvByPolylOption::enableSharpPtsCvOnSrf(), 0);
}

// A storage that logs what it is asked to forget.
struct LoggingStorage : AuxStorage {
    LoggingStorage(AuxKind k, std::vector<int>* log, int valid = -1) : AuxStorage(k), log_(log), valid_(valid) {}
    void remove(const Geom*) override { log_->push_back(kind()); }
    int invariant() const override { return valid_ < 0 ? AuxStorage::invariant() : valid_; }
    std::vector<int>* log_;
    int valid_;
};

TEST(AuxStorages, RegistryOrderInvariantAndRemoval)
{
    gkInit();  // the kernel's own storages are registered first
    PList<AuxStorage*>& reg = gkAuxStorageRegistry();
    const int before = reg.length();
    std::vector<int> log;
    {
        LoggingStorage driven(auxDrivenEval, &log);
        LoggingStorage cv2d(auxCv2dNurbsEval, &log);
        gkRegisterAuxStorages();
        ASSERT_EQ(reg.length(), before + 2);
        EXPECT_EQ(reg[before], &cv2d);  // appended in kind order
        EXPECT_EQ(reg[before + 1], &driven);

        AuxStorage_removeAll(nullptr);
        EXPECT_EQ(log, (std::vector<int>{auxCv2dNurbsEval, auxDrivenEval}));

        // The default invariant is the registry check.
        EXPECT_TRUE(driven.invariant());
        {
            LoggingStorage broken(auxSrfTab, &log, 0);
            gkRegisterAuxStorages();
            EXPECT_FALSE(driven.invariant());
        }
        EXPECT_TRUE(driven.invariant());

        std::ostringstream os;
        driven.print(os);
        EXPECT_EQ(os.str().rfind("len=" + std::to_string(before + 2), 0), 0u);
    }
    EXPECT_EQ(reg.length(), before);  // destroyed storages leave the registry
}

TEST(CircArray, IndicesWrap)
{
    CircArray<int> ring(5);
    struct Case {
        int i, slot;
    } cases[] = {{0, 0}, {5, 0}, {7, 2}, {-1, 4}, {-6, 4}, {-10, 0}, {123456789, 4}};
    for (const Case& c : cases) EXPECT_EQ(ring.circIndex(c.i), c.slot) << c.i;

    DynCircArray<int> dyn(32);
    dyn.setDynSize(40);
    EXPECT_EQ(dyn.dynSize(), 32);
    dyn.setDynSize(3);
    EXPECT_EQ(dyn.circIndex(4), 1);
    EXPECT_EQ(dyn.circIndex(-1), 2);
    EXPECT_TRUE(dyn.invariant());

    DynCircArray<int> printed(32);
    std::ostringstream os;
    printed.print(os);
    EXPECT_EQ(os.str(), "dynSizeP = 32\n\n");

    // An empty ring has no slot instead of looping forever.
    CircArray<int> empty;
    EXPECT_EQ(empty.circIndex(3), -1);
    dyn.setDynSize(0);
    EXPECT_EQ(dyn.circIndex(3), -1);
}

}  // namespace
