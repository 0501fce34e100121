// Checks the surface-class tests share: derivatives against central
// differences, the store/load/store round trip, and archives of an older
// version written with edited entries.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace kt {

// Orders 2 to 4 of evalPtDers at uv against central differences (step h)
// of the order below: element j of order k + 1 is element j - 1 of order k
// along v, or element j along u (relative tolerance rel).
inline void expectDersMatchDifferences(const ParamSrf& s, const Pt2d& uv, double h, double rel)
{
    Pt3d p;
    Vect3d d[4][5];
    ASSERT_EQ(s.evalPtDers(uv, p, d[0], d[1], d[2], d[3]), stOk);
    auto order = [&](const Pt2d& at, int o, int k) {
        Pt3d pp;
        Vect3d e[3][5];
        s.evalPtDers(at, pp, e[0], e[1], e[2], nullptr);
        return e[o][k];
    };
    for (int o = 1; o <= 3; ++o)
        for (int j = 0; j <= o + 1; ++j) {
            const bool alongV = j > 0;
            const int src = alongV ? j - 1 : j;
            const Pt2d a = alongV ? Pt2d(uv.x, uv.y + h) : Pt2d(uv.x + h, uv.y);
            const Pt2d b = alongV ? Pt2d(uv.x, uv.y - h) : Pt2d(uv.x - h, uv.y);
            const Vect3d fd = (order(a, o - 1, src) - order(b, o - 1, src)) / (2 * h);
            EXPECT_LT((d[o][j] - fd).norm(), rel * (1.0 + fd.norm())) << "order " << o + 1 << " element " << j;
        }
}

// The four sides run counter-clockwise: side 0 from (umin, vmin), 1 from
// (umax, vmin), 2 from (umax, vmax), 3 from (umin, vmax), each ending at the
// next corner.
inline void expectSidesOnCorners(const ParamSrf& s, double tol)
{
    const Box2d d = s.domain();
    const Pt2d c[4] = {Pt2d(d.u0(), d.v0()), Pt2d(d.u1(), d.v0()), Pt2d(d.u1(), d.v1()), Pt2d(d.u0(), d.v1())};
    for (int side = 0; side < 4; ++side) {
        ParamCv3d* e = s.creaOrigEdge(side);
        ASSERT_NE(e, nullptr) << side;
        What::initObj(e);
        Pt3d a, b, p, q;
        e->evalCore(e->t0(), &a, nullptr, nullptr);
        e->evalCore(e->t1(), &b, nullptr, nullptr);
        s.evalCore(c[side], &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        s.evalCore(c[(side + 1) % 4], &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_LT(std::sqrt(sqdist(a, p)), tol) << side;
        EXPECT_LT(std::sqrt(sqdist(b, q)), tol) << side;
        What::deleteObj(e);
    }
}

// Store, load, store: the same bytes, and the loaded surface (which passes
// its invariant) gives the same points at every uv.
inline void expectStoreRoundTrip(const ParamSrf& s, const std::vector<Pt2d>& uvs)
{
    BinaryStream s1;
    Status st = stOk;
    std::vector<What*> out = roundTrip(s1, {&s}, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(out.size(), 1u);
    const ParamSrf* l = ParamSrf::cast(out[0]);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getDesc(), s.getDesc());
    EXPECT_TRUE(l->invariant());
    for (const Pt2d& uv : uvs) {
        Pt3d p, q;
        s.evalCore(uv, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        l->evalCore(uv, &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(sqdist(p, q), 0.0);
    }
    BinaryStream s2;
    std::vector<What*> again = roundTrip(s2, {l}, st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(s1.bytes, s2.bytes);
    for (What* w : out) What::deleteObj(w);
    for (What* w : again) What::deleteObj(w);
}

// Writes an archive of the given version holding w, lets edit change the
// recorded entries and reads it back: the object (one use held by the
// caller), or null with the failure in st.
inline What* storeEditLoad(What* w, float version, const std::function<void(RecordingStream&)>& edit, Status& st)
{
    RecordingStream rec;
    {
        rec.put(static_cast<char>(0));
        rec.put(version);
        rec.put(Geom::tol());
        Saver s(&rec);
        EXPECT_EQ(w->store(&s, 1), stOk);
        EXPECT_EQ(s.endSave(), stOk);
    }
    if (edit) edit(rec);
    rec.rewind();
    st = stOk;
    LoaderP loader(&rec, st);
    GkPersistentGlobals scope(1);
    EXPECT_EQ(loader.startLoad(), stOk);
    What* back = readObject(&loader, st);
    if (st != stOk) return nullptr;
    What::initObj(back);
    st = loader.endLoad();
    if (st != stOk) {
        What::deleteObj(back);
        return nullptr;
    }
    return back;
}

// Archives below 1.6 kept the box of each object of the given classes as
// a box object: its What part (an int) after the use count.
inline void oldBoxes(RecordingStream& rec, std::initializer_list<Classes> tags)
{
    auto& e = rec.entries;
    for (std::size_t i = 1; i + 1 < e.size(); ++i) {
        if (e[i].type != "int" || e[i - 1].type != "uint" || e[i + 1].type != "int") continue;
        for (Classes t : tags)
            if (e[i].value == static_cast<int>(t)) {
                e.insert(e.begin() + static_cast<std::ptrdiff_t>(i + 2), RecordingStream::Entry{"int", 0});
                break;
            }
    }
}

// Restores the loading version and mask the archives of a test set.
class ArchiveTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Zoda::loadingVersion = Zoda::version;
        Zoda::loadingMask = 0;
    }
};

}  // namespace kt
