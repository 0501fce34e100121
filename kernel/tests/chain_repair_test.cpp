// Joint repair of chains read from older archives: a joint that misses along
// a diagonal by a little more than the curves' errors gets the second curve's
// error raised over the gap; newer archives and real gaps are left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "containers/plist.h"
#include "kernel/base/geom.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/saver.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "test_streams.h"
#include "uv_fixtures.h"

namespace {

const double kErr = 1e-4;     // the curves' error
const double kDiag = 0.8e-4;  // each coordinate of a diagonal gap: distance 1.13e-4
const double kRepaired = std::sqrt(2.0) * kDiag * 1.0001;

// Keeps the global tolerance and loading version across a test.
class ChainRepair : public ::testing::Test {
protected:
    void SetUp() override { savedTol_ = Geom::tol(); }
    void TearDown() override
    {
        Geom::tol(savedTol_);
        Zoda::loadingVersion = Zoda::version;
        Zoda::loadingMask = 0;
    }
    double savedTol_ = 0;
};

// Archives below 1.6 kept a surface's box as a box object: its What part
// (an int) comes before the six bounds. Rewrites the records of the given
// surface class into that older form.
void useOldSurfaceBoxes(kt::RecordingStream& rec, Classes surfaceTag)
{
    auto& e = rec.entries;
    for (std::size_t i = 1; i + 1 < e.size(); ++i)
        if (e[i].type == "int" && e[i].value == static_cast<int>(surfaceTag) && e[i - 1].type == "uint" &&
            e[i + 1].type == "int")
            e.insert(e.begin() + static_cast<std::ptrdiff_t>(i + 2), kt::RecordingStream::Entry{"int", 0});
}

// Writes an archive of the given version holding the object, then reads it
// back (one use held by the caller).
What* storeAndLoad(What* w, float version)
{
    kt::RecordingStream rec;
    {
        rec.put(static_cast<char>(0));
        rec.put(version);
        rec.put(Geom::tol());
        Saver s(&rec);
        EXPECT_EQ(w->store(&s, 1), stOk);
        EXPECT_EQ(s.endSave(), stOk);
    }
    if (version < 1.6f) useOldSurfaceBoxes(rec, clPlaneSrf);
    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    GkPersistentGlobals scope(1);
    EXPECT_EQ(loader.startLoad(), stOk);
    What* back = What::initObj(readObject(&loader, st));
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(loader.endLoad(), stOk);
    return back;
}

Line2d* line(double x0, double y0, double x1, double y1)
{
    return new Line2d(Pt2d(x0, y0), Pt2d(x1, y1), kErr, 0.0);
}

} // namespace

TEST_F(ChainRepair, PlanarChainJointsByVersion)
{
    // Joint 0-1 misses along the diagonal (repaired), joint 1-2 misses along
    // x by more than the error (a real gap, kept), joint 2-3 lies within the
    // error (nothing to do).
    PList<ParamCv2d*> l(8);
    l.append(line(0, 0, 1, 0));
    l.append(line(1 + kDiag, kDiag, 1, 1));
    l.append(line(1 + 1.5 * kErr, 1, 2, 1));
    l.append(line(2 + 0.5 * kErr, 1, 2, 2));
    Chain2d* chain = static_cast<Chain2d*>(What::initObj(new Chain2d(l)));
    for (int i = 0; i < 4; ++i) ASSERT_NEAR((*chain)[i]->error(), kErr, 1e-10);

    struct Case {
        float version;
        bool repaired;
    } const cases[] = {{1.0f, true}, {1.29f, true}, {1.3f, false}, {2.0f, false}};
    for (const Case& c : cases) {
        What* w = storeAndLoad(chain, c.version);
        Chain2d* back = Chain2d::cast(w);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->length(), 4);
        EXPECT_NEAR((*back)[0]->error(), kErr, 1e-10) << c.version;
        EXPECT_NEAR((*back)[1]->error(), c.repaired ? kRepaired : kErr, 1e-10) << c.version;
        EXPECT_NEAR((*back)[2]->error(), kErr, 1e-10) << c.version;
        EXPECT_NEAR((*back)[3]->error(), kErr, 1e-10) << c.version;
        What::deleteObj(w);
    }
    What::deleteObj(chain);
}

TEST_F(ChainRepair, ClosedPlanarLoopRepairsLastToFirst)
{
    // Only the joint from the last curve back to the first misses.
    PList<ParamCv2d*> l(8);
    l.append(line(0, 0, 2, 0));
    l.append(line(2, 0, 2, 1));
    l.append(line(2, 1, 0, 1));
    l.append(line(0, 1, kDiag, kDiag));
    Loop2d* loop = static_cast<Loop2d*>(What::initObj(new Loop2d(l)));

    What* w = storeAndLoad(loop, 1.0f);
    Loop2d* back = Loop2d::cast(w);
    ASSERT_TRUE(back);
    EXPECT_NEAR((*back)[0]->error(), kRepaired, 1e-10);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR((*back)[i]->error(), kErr, 1e-10) << i;
    What::deleteObj(w);

    // The same curves as an open chain: the outer ends are not a joint.
    Chain2d* open = static_cast<Chain2d*>(What::initObj(new Chain2d(l)));
    w = storeAndLoad(open, 1.0f);
    Chain2d* openBack = Chain2d::cast(w);
    ASSERT_TRUE(openBack);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR((*openBack)[i]->error(), kErr, 1e-10) << i;
    What::deleteObj(w);
    What::deleteObj(open);
    What::deleteObj(loop);
}

TEST_F(ChainRepair, ParameterPlaneChainJointsByVersion)
{
    uvfix::Plane10 pl;
    auto seg = [&](double u0, double v0, double u1, double v1) {
        return new ParamCvUV(new Line2d(Pt2d(u0, v0), Pt2d(u1, v1), 1e-9, 0.0), pl.s, kErr);
    };
    PList<ParamCvUV*> l(8);
    l.append(seg(1, 1, 3, 1));
    l.append(seg(3 + kDiag, 1 + kDiag, 3, 3));
    l.append(seg(3 + 1.5 * kErr, 3, 5, 3));
    ChainUV* chain = static_cast<ChainUV*>(What::initObj(new ChainUV(l)));
    ASSERT_NEAR(chain->operator[](1)->error(), kErr, 1e-10);

    for (float version : {1.0f, 2.0f}) {
        What* w = storeAndLoad(chain, version);
        ChainUV* back = ChainUV::cast(w);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->length(), 3);
        EXPECT_NEAR((*back)[0]->error(), kErr, 1e-10);
        EXPECT_NEAR((*back)[1]->error(), version < 1.29f ? kRepaired : kErr, 1e-10) << version;
        EXPECT_NEAR((*back)[2]->error(), kErr, 1e-10);
        What::deleteObj(w);
    }
    What::deleteObj(chain);
}
