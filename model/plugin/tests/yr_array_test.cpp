#include "model/plugin/yr_array.h"
#include "null_objects.h"

#include "kernel/base/geom.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A curve interface that counts its references; it is never deleted by
// Release, so that the counts stay readable after the last release.
struct CountedCurve : NullCurve {
    int refs = 0;
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

TEST(YrArray, CountsBelowOneHoldNoBlock)
{
    for (int n : {0, -5}) {
        YrArray<double> a(n);
        EXPECT_EQ(a.size(), n);
        EXPECT_EQ(a.data(), nullptr);
        YrArray<double> copy(a);
        EXPECT_EQ(copy.size(), n);
        EXPECT_EQ(copy.data(), nullptr);
    }
    YrArray<double> a(3);
    a.resize(-1);
    EXPECT_EQ(a.size(), -1);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(noIntArray.size(), 0);
    EXPECT_EQ(noDoubleArray.size(), 0);
    EXPECT_EQ(noSurfacePArray.size(), 0);
    EXPECT_TRUE(noYrString.empty());
}

TEST(YrArray, ResizeKeepsTheFrontAndAppends)
{
    YrArray<int> ints(2);
    ints[0] = 7;
    ints[1] = 9;
    const int* before = ints.data();
    ints.resize(2);
    EXPECT_EQ(ints.data(), before);
    ints.resize(4);
    EXPECT_EQ(ints.size(), 4);
    EXPECT_EQ(ints[0], 7);
    EXPECT_EQ(ints[1], 9);
    ints.resize(1);
    EXPECT_EQ(ints[0], 7);

    const Gpoint q(1, 2, 3, 1e-3);
    YrArray<Gpoint> points(&q, 1);
    points.resize(3);
    EXPECT_EQ(points[0], q);
    EXPECT_EQ(points[0].error(), 1e-3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(points[i], Gpoint(0, 0, 0, 0));
        EXPECT_EQ(points[i].error(), Geom::tol());
    }

    const int values[] = {1, 2, 3};
    YrArray<int> fromValues(values, 3);
    YrArray<int> other;
    other = fromValues;
    EXPECT_EQ(other[2], 3);
    other = other;
    EXPECT_EQ(other.size(), 3);
}

TEST(YrArray, HoldersCountReferences)
{
    CountedCurve c[3];
    {
        YrArray<YrCurveP> curves(3);
        for (int i = 0; i < 3; ++i)
            curves[i] = &c[i];
        for (const CountedCurve& x : c)
            EXPECT_EQ(x.refs, 1);
        {
            const YrArray<YrCurveP> copy(curves);
            for (const CountedCurve& x : c)
                EXPECT_EQ(x.refs, 2);
        }
        for (const CountedCurve& x : c)
            EXPECT_EQ(x.refs, 1);
        curves = curves;
        for (const CountedCurve& x : c)
            EXPECT_EQ(x.refs, 1);
        curves[0] = &c[0];
        EXPECT_EQ(c[0].refs, 1);
        curves.resize(5);
        EXPECT_FALSE(curves[4]);
        curves.resize(1);
        EXPECT_EQ(c[1].refs, 0);
        EXPECT_EQ(c[0].refs, 1);

        edgeBound e;
        e.second = &c[0];
        const YrArray<edgeBound> edges(&e, 1);
        EXPECT_EQ(c[0].refs, 3);
        EXPECT_FALSE(edges[0].first);
        e.second = nullptr;

        faceBound f;
        f.curves = curves;
        YrArray<faceBound> bounds(&f, 1);
        // curves, edges, f.curves and the copy in bounds.
        EXPECT_EQ(c[0].refs, 4);
    }
    for (const CountedCurve& x : c)
        EXPECT_EQ(x.refs, 0);
}

// An object that only the holder keeps alive: assigning it to the holder
// that owns it must take the new reference before the old one goes.
struct SelfOwned final : NullCurve {
    int refs = 0;
    bool* destroyed;
    explicit SelfOwned(bool* d) : destroyed(d) {}
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        if (--refs == 0) {
            *destroyed = true;
            delete this;
            return 0;
        }
        return refs;
    }
};

TEST(YrInterfaceP, AssignmentTakesTheNewReferenceFirst)
{
    bool aGone = false, bGone = false;
    auto* a = new SelfOwned(&aGone);
    auto* b = new SelfOwned(&bGone);
    YrCurveP h(a);
    YrCurveP other(b);
    // b is kept only by other; h takes it, then other lets go of its own.
    h = other;
    EXPECT_TRUE(aGone);
    other = h.get();
    EXPECT_EQ(b->refs, 2);
    other = YrCurveP();
    EXPECT_EQ(b->refs, 1);
    // Reassigning a holder from a holder of the same object changes nothing.
    YrCurveP same(h);
    h = same;
    EXPECT_EQ(b->refs, 2);
    same = nullptr;
    h = h.get();
    EXPECT_FALSE(bGone);
    EXPECT_EQ(b->refs, 1);
}

// An element whose default constructor throws on request.
struct Fragile {
    static int live;
    static int throwAt;
    int v = 0;
    Fragile()
    {
        if (throwAt >= 0 && live >= throwAt)
            throw std::runtime_error("no room");
        ++live;
    }
    Fragile(const Fragile& o) : v(o.v) { ++live; }
    Fragile& operator=(const Fragile&) = default;
    ~Fragile() { --live; }
};
int Fragile::live = 0;
int Fragile::throwAt = -1;

TEST(YrArray, FailedElementLeavesTheArrayAsItWas)
{
    {
        YrArray<Fragile> a(2);
        a[0].v = 4;
        a[1].v = 5;
        const Fragile* block = a.data();
        Fragile::throwAt = 3;  // two live, the third new one fails
        EXPECT_THROW(a.resize(6), std::runtime_error);
        Fragile::throwAt = -1;
        EXPECT_EQ(a.size(), 2);
        EXPECT_EQ(a.data(), block);
        EXPECT_EQ(a[1].v, 5);
        EXPECT_EQ(Fragile::live, 2);
        Fragile::throwAt = 2;
        EXPECT_THROW(YrArray<Fragile> b(a), std::runtime_error);
        Fragile::throwAt = -1;
        EXPECT_EQ(Fragile::live, 2);
    }
    EXPECT_EQ(Fragile::live, 0);
}

TEST(YrArray, StringsAndInputRecordsCopy)
{
    YrArray<YrString> texts(2);
    texts[0] = "a text long enough to leave the small-string buffer behind";
    YrArray<YrString> copy(texts);
    texts[0].clear();
    EXPECT_EQ(copy[0], "a text long enough to leave the small-string buffer behind");

    eInputData d;
    d = YrString("value");
    d.number = 0.5;
    d.kind = eInputType(3);
    YrArray<eInputData> inputs(&d, 1);
    inputs.resize(2);
    EXPECT_EQ(inputs[0].text, "value");
    EXPECT_EQ(inputs[0].number, 0.5);
    EXPECT_EQ(inputs[0].kind, 3);
    EXPECT_TRUE(inputs[1].text.empty());

    // An array deleted through a pointer runs the library's destructor.
    auto* heap = new YrArray<edgeBound>(3);
    delete heap;
    void* block = main_new(24);
    main_delete(block);
}

} // namespace
