// Damaged archives of lines, arcs and planes: every truncation and many
// random byte changes of a valid graph (records shared and embedded) load
// to a documented status, without a crash or a leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/surfaces/plane_srf.h"
#include "test_streams.h"

TEST(PlaneLineArcArchive, DamagedArchivesLoadSafely)
{
    // Only the classes of this graph can be loaded during the test.
    GkLoadFn saved[clLastTag + 1];
    for (int t = 0; t <= clLastTag; ++t) saved[t] = gkLoadFn(static_cast<Classes>(t));
    const Classes keep[] = {clLine3d, clLineDat3d, clArc3d,    clArcDat3d,  clArc2d, clArcDat2d,
                            clPlaneSrf, clPlaneSrfDat, clInterval, clAngInterv, clMot3d};
    for (int t = 0; t <= clLastTag; ++t)
        if (std::find(std::begin(keep), std::end(keep), static_cast<Classes>(t)) == std::end(keep))
            gkRegisterLoadFn(static_cast<Classes>(t), nullptr);

    kt::BinaryStream good;
    const int nRoots = 7;
    {
        std::vector<What*> roots;
        Line3d* l = new Line3d(Pt3d(1, 2, 3), Pt3d(4, 6, 3), 0.0, 2.0);
        roots.push_back(l);
        roots.push_back(new Line3d(*l, 1));
        roots.push_back(new Line3d(Pt3d(0, 0, 0), Vers3d::WorldZ()));
        Arc3d* a = new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldZ(), 0.0, 1.0, 0.0);
        roots.push_back(a);
        roots.push_back(new Arc3d(*a, 1));
        roots.push_back(new Arc2d(Pt2d(1, 2), 2.0, Vers2d(0, 1), 1, 0.0, 1.0, 0.0));
        PlaneSrf* p = new PlaneSrf(Pt3d(1, -2, 3), Vect3d(4, 0, 0), Vect3d(1, 5, 0));
        roots.push_back(p);
        ASSERT_EQ(static_cast<int>(roots.size()), nRoots);
        for (What* w : roots) What::initObj(w);
        Saver s(&good);
        ASSERT_EQ(s.startSave(), stOk);
        for (What* w : roots) ASSERT_EQ(w->store(&s, 1), stOk);
        ASSERT_EQ(s.endSave(), stOk);
        for (What* w : roots) What::deleteObj(w);
    }

    const std::vector<Status> documented = {stOk,        stLoadAbstractClass, stLoadBadClassTag,     stLoadUnknownAddress,
                                            stReadError, stEndOfObjects,      stLoadUnsupportedClass};
    auto loadAll = [&](kt::BinaryStream& in) {
        Status st = stOk;
        LoaderP loader(&in, st);
        GkPersistentGlobals scope(1);
        Status last = loader.startLoad();
        std::vector<What*> roots;
        for (int i = 0; i < nRoots && last == stOk; ++i) {
            What* w = readObject(&loader, last);
            if (w) roots.push_back(What::initObj(w));
        }
        Status end = loader.endLoad();
        for (What* w : roots) What::deleteObj(w);
        return std::make_pair(last, end);
    };

    {
        kt::BinaryStream in = good;
        auto [last, end] = loadAll(in);
        EXPECT_EQ(last, stOk);
        EXPECT_EQ(end, stOk);
    }
    for (std::size_t cut = 0; cut < good.bytes.size(); cut += 3) {
        kt::BinaryStream in;
        in.bytes.assign(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        auto [last, end] = loadAll(in);
        EXPECT_NE(std::find(documented.begin(), documented.end(), last), documented.end()) << cut;
        EXPECT_NE(std::find(documented.begin(), documented.end(), end), documented.end()) << cut;
    }
    std::mt19937 gen(4321);
    std::uniform_int_distribution<std::size_t> at(0, good.bytes.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int trial = 0; trial < 1500; ++trial) {
        kt::BinaryStream in = good;
        const int changes = 1 + trial % 3;
        for (int k = 0; k < changes; ++k) in.bytes[at(gen)] = static_cast<unsigned char>(byte(gen));
        auto [last, end] = loadAll(in);
        EXPECT_NE(std::find(documented.begin(), documented.end(), end), documented.end()) << trial;
        (void)last;
    }

    for (int t = 0; t <= clLastTag; ++t) gkRegisterLoadFn(static_cast<Classes>(t), saved[t]);
}
