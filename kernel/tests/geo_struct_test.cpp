// Lists of shared planar and spatial geometry: use counts of the elements,
// order, copies, transforms, the printed text and the stored record, and
// loading of sound and damaged records.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "containers/plist.h"
#include "kernel/base/geo_struct.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "test_streams.h"

namespace {

Line2d* newLine2d(double x, double y)
{
    return static_cast<Line2d*>(What::initObj(new Line2d(Pt2d(x, y), Pt2d(x + 1, y + 2), 0.0, 0.0)));
}

Line3d* newLine3d(double x)
{
    return static_cast<Line3d*>(What::initObj(new Line3d(Pt3d(x, 0, 0), Pt3d(x, 1, 2), 0.0, 0.0)));
}

template <class T>
std::string printed(const T& o)
{
    std::ostringstream os;
    o.print(os);
    return os.str();
}

std::string geomText(const Geom& g)
{
    std::ostringstream os;
    g.Geom::print(os);
    return os.str();
}

std::vector<std::string> types(const kt::RecordingStream& rec)
{
    std::vector<std::string> t;
    for (const auto& e : rec.entries) t.push_back(e.type);
    return t;
}

} // namespace

TEST(GeoList2d, EmptyListPrintsAndStoresNoElements)
{
    GeoList2d l;
    EXPECT_FALSE(l.hasBBox());
    EXPECT_TRUE(l.invariant());
    EXPECT_EQ(printed(l), geomText(l) + "pBBox 0\nNumero elementi: 0\n\n");

    kt::RecordingStream rec;
    Saver s(&rec);
    ASSERT_EQ(l.store(&s, 0), stOk);
    EXPECT_EQ(types(rec), (std::vector<std::string>{"int", "short", "int"}));
    EXPECT_EQ(rec.entries[1].value, 0);
    EXPECT_EQ(rec.entries[2].value, 0);

    kt::RecordingStream withHeader;
    Saver s2(&withHeader);
    ASSERT_EQ(l.store(&s2, 1), stOk);
    EXPECT_EQ(types(withHeader), (std::vector<std::string>{"uint", "int", "int", "short", "int"}));
    EXPECT_EQ(withHeader.entries[1].value, static_cast<int>(clGeoList2d));
}

TEST(GeoList2d, BoxIsOwnedCopiedAndStored)
{
    Box2d b(0, 1, 2, 3);
    GeoList2d l(b);
    ASSERT_TRUE(l.hasBBox());
    EXPECT_EQ(l.bBox(), b);
    l.bBox(Box2d(-1, 1, -1, 1));
    EXPECT_EQ(l.bBox(), Box2d(-1, 1, -1, 1));

    GeoList2d c(l, 1);
    l.bBox(b);
    EXPECT_EQ(c.bBox(), Box2d(-1, 1, -1, 1));  // the copy owns its box

    GeoList2d none;
    c = none;
    EXPECT_FALSE(c.hasBBox());
    none = l;
    ASSERT_TRUE(none.hasBBox());
    EXPECT_EQ(none.bBox(), b);

    std::ostringstream box;
    b.print(box);
    EXPECT_EQ(printed(l), geomText(l) + "pBBox:\n" + box.str() + "Numero elementi: 0\n\n");

    kt::RecordingStream rec;
    Saver s(&rec);
    ASSERT_EQ(l.store(&s, 0), stOk);
    ASSERT_GE(rec.entries.size(), 3u);
    EXPECT_EQ(rec.entries[1].type, "short");
    EXPECT_EQ(rec.entries[1].value, 1);
    kt::RecordingStream boxRec;
    Saver sb(&boxRec);
    ASSERT_EQ(b.store(&sb, 0), stOk);
    ASSERT_EQ(rec.entries.size(), 2 + boxRec.entries.size() + 1);
    EXPECT_EQ(rec.entries.back().type, "int");
    EXPECT_EQ(rec.entries.back().value, 0);
}

TEST(GeoList2d, ElementUsesOrderAndIdentity)
{
    Line2d* a = newLine2d(0, 0);
    Line2d* b = newLine2d(1, 0);
    Line2d* c = newLine2d(2, 0);
    {
        GeoList2d l;
        l.append(a);
        l.append(a);
        EXPECT_EQ(a->getUsedCount(), 3);  // the caller's use and two of the list
        EXPECT_EQ(l.length(), 2);
    }
    EXPECT_EQ(a->getUsedCount(), 1);

    PList<Geom2d*> items;
    items.append(a);
    items.append(b);
    items.append(c);
    GeoList2d l(items);
    EXPECT_FALSE(l.hasBBox());
    l.swtch();
    ASSERT_EQ(l.length(), 3);
    EXPECT_EQ(l[0], c);
    EXPECT_EQ(l[1], b);
    EXPECT_EQ(l[2], a);
    EXPECT_TRUE(l.contains(*b));
    Line2d same(*b, 0);
    EXPECT_FALSE(l.contains(same));

    std::ostringstream elems;
    elems << "Numero elementi: 3\n";
    for (int i = 0; i < 3; ++i) elems << "\nElemento " << i << " di classe " << l[i]->getDesc() << ":\n" << printed(*l[i]);
    elems << "\n";
    EXPECT_EQ(printed(l), geomText(l) + "pBBox 0\n" + elems.str());

    PList<What*> shared;
    l.getSharedObject(shared);
    EXPECT_EQ(shared.length(), 3);

    GeoList2d cleaned(items);
    cleaned.clean();  // forgets without releasing
    EXPECT_EQ(a->getUsedCount(), 3);
    for (Geom2d* g : {static_cast<Geom2d*>(a), static_cast<Geom2d*>(b), static_cast<Geom2d*>(c)}) g->removeUse();

    What::deleteObj(a);
    What::deleteObj(b);
    What::deleteObj(c);
}

TEST(GeoList2d, CopyModesAndAssignment)
{
    Line2d* a = newLine2d(0, 0);
    Line2d* b = newLine2d(3, 1);
    GeoList2d l(Box2d(0, 5, 0, 5));
    l.append(a);
    l.append(b);

    GeoList2d shared(l, 1);
    EXPECT_EQ(shared[0], a);
    EXPECT_EQ(shared[1], b);
    EXPECT_EQ(a->getUsedCount(), 3);

    What* w = l.clone(0);
    GeoList2d* fresh = GeoList2d::cast(w);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->length(), 2);
    EXPECT_NE((*fresh)[0], a);
    EXPECT_EQ((*fresh)[0]->getDesc(), clLine2d);
    EXPECT_EQ((*fresh)[0]->getUsedCount(), 1);
    EXPECT_EQ(a->getUsedCount(), 3);
    EXPECT_TRUE(fresh->hasBBox());
    EXPECT_TRUE(fresh->invariant());

    // Assignment shares the source's elements and releases its own.
    Geom2d* clonedA = (*fresh)[0];
    clonedA->addUse();
    *fresh = shared;
    EXPECT_EQ((*fresh)[0], a);
    EXPECT_EQ(a->getUsedCount(), 4);
    EXPECT_EQ(clonedA->getUsedCount(), 1);
    What::deleteObj(clonedA);
    *fresh = *fresh;
    EXPECT_EQ(a->getUsedCount(), 4);
    delete fresh;
    EXPECT_EQ(a->getUsedCount(), 3);

    What::deleteObj(a);
    What::deleteObj(b);
}

TEST(GeoList2d, TransformsReachEveryElement)
{
    Line2d* a = newLine2d(1, 1);
    GeoList2d* l = static_cast<GeoList2d*>(What::initObj(new GeoList2d(Box2d(0, 1, 0, 1))));
    l->append(a);
    l->transl(Vect2d(2, 0));
    EXPECT_DOUBLE_EQ(a->pt().x, 3.0);
    EXPECT_DOUBLE_EQ(a->pt().y, 1.0);
    EXPECT_EQ(l->bBox(), Box2d(0, 1, 0, 1));  // the box is left alone

    // Non-uniform scale: a new list without box holding new objects.
    Geom2d* g = l->scale(Vect2d(2, 3));
    GeoList2d* scaled = GeoList2d::cast(g);
    ASSERT_TRUE(scaled);
    EXPECT_FALSE(scaled->hasBBox());
    ASSERT_EQ(scaled->length(), 1);
    EXPECT_NE((*scaled)[0], a);
    EXPECT_EQ((*scaled)[0]->getUsedCount(), 1);
    delete scaled;

    // A list held twice is scaled once inside a shared-transform scope.
    What::initObj(l);
    {
        GKTransfSharedObjs scope;
        EXPECT_EQ(l->scale(2.0), stOk);
        EXPECT_EQ(l->scale(2.0), stRefused);
    }
    EXPECT_DOUBLE_EQ(a->pt().x, 6.0);
    EXPECT_DOUBLE_EQ(a->pt().y, 2.0);
    EXPECT_EQ(l->scale(0.5), stOk);  // outside a scope
    EXPECT_DOUBLE_EQ(a->pt().x, 3.0);

    What::deleteObj(l);
    What::deleteObj(l);
    What::deleteObj(a);
}

TEST(GeoList3d, ListBehaviourOverSpatialElements)
{
    Line3d* a = newLine3d(0);
    Line3d* b = newLine3d(1);
    GeoList3d l(Box3d(0, 1, 0, 1, 0, 1));
    l.append(a);
    l.append(b);
    l.append(a);
    EXPECT_EQ(a->getUsedCount(), 3);
    EXPECT_TRUE(l.contains(*b));
    Line3d other(*b, 0);
    EXPECT_FALSE(l.contains(other));
    EXPECT_TRUE(l.invariant());

    GeoList3d copy(l, 0);
    EXPECT_NE(copy[1], b);
    EXPECT_EQ(copy[0]->getUsedCount(), 1);

    l.transl(Vect3d(0, 0, 5));
    EXPECT_DOUBLE_EQ(b->pt().z, 5.0);

    Status st = stRefused;
    Geom3d* g = l.scale(Vect3d(1, 2, 3), &st);
    GeoList3d* scaled = GeoList3d::cast(g);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(st, stOk);
    EXPECT_FALSE(scaled->hasBBox());
    EXPECT_EQ(scaled->length(), 3);
    delete scaled;

    kt::RecordingStream rec;
    Saver s(&rec);
    ASSERT_EQ(l.store(&s, 1), stOk);
    EXPECT_EQ(rec.entries[1].value, static_cast<int>(clGeoList3d));
    EXPECT_TRUE(printed(l).find("Numero elementi: 3\n") != std::string::npos);

    What::deleteObj(a);
    What::deleteObj(b);
}

namespace {

// An archive of a 2d list (a, b, a; no box) and of a Line3d root.
struct Archive {
    kt::RecordingStream rec;
    std::size_t listId = 0, tag = 0, hasBox = 0, count = 0;
    unsigned int lineId = 0;

    Archive()
    {
        Line2d* a = newLine2d(0, 0);
        Line2d* b = newLine2d(5, 5);
        GeoList2d* l = static_cast<GeoList2d*>(What::initObj(new GeoList2d()));
        l->append(a);
        l->append(b);
        l->append(a);
        Line3d* x = newLine3d(7);
        Saver s(&rec);
        EXPECT_EQ(s.startSave(), stOk);
        EXPECT_EQ(l->store(&s, 1), stOk);
        EXPECT_EQ(x->store(&s, 1), stOk);
        EXPECT_EQ(s.endSave(), stOk);
        for (What* w : {static_cast<What*>(l), static_cast<What*>(a), static_cast<What*>(b), static_cast<What*>(x)})
            What::deleteObj(w);
        for (std::size_t i = 1; i < rec.entries.size(); ++i) {
            const auto& e = rec.entries[i];
            if (e.type == "int" && e.value == static_cast<int>(clGeoList2d) && rec.entries[i - 1].type == "uint" && !tag) {
                tag = i;
                listId = i - 1;
                hasBox = i + 2;
                count = i + 3;
            }
            if (e.type == "int" && e.value == static_cast<int>(clLine3d) && rec.entries[i - 1].type == "uint")
                lineId = static_cast<unsigned int>(rec.entries[i - 1].value);
        }
        EXPECT_NE(tag, 0u);
        EXPECT_EQ(rec.entries[hasBox].type, "short");
        EXPECT_EQ(rec.entries[count].value, 3);
    }
};

struct Loaded {
    Status last = stOk, end = stOk;
    std::vector<What*> roots;
    ~Loaded()
    {
        for (What* w : roots) What::deleteObj(w);
    }
};

void loadArchive(kt::RecordingStream& in, Loaded& out)
{
    in.rewind();
    Status st = stOk;
    LoaderP loader(&in, st);
    out.last = loader.startLoad();
    for (int i = 0; i < 2 && out.last == stOk; ++i) {
        What* w = readObject(&loader, out.last);
        if (w) out.roots.push_back(What::initObj(w));
    }
    out.end = loader.endLoad();
}

} // namespace

TEST(GeoList2d, StoreLoadRoundTrip)
{
    Archive ar;
    Loaded ld;
    loadArchive(ar.rec, ld);
    ASSERT_EQ(ld.last, stOk);
    ASSERT_EQ(ld.end, stOk);
    ASSERT_EQ(ld.roots.size(), 2u);
    GeoList2d* l = GeoList2d::cast(ld.roots[0]);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->length(), 3);
    EXPECT_FALSE(l->hasBBox());
    EXPECT_EQ(l->getUsedCount(), 1);
    EXPECT_EQ((*l)[0], (*l)[2]);
    EXPECT_EQ((*l)[0]->getUsedCount(), 2);
    EXPECT_EQ((*l)[1]->getUsedCount(), 1);
    Line2d* b = Line2d::cast((*l)[1]);
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->pt().x, 5.0);
    EXPECT_TRUE(l->invariant());
}

TEST(GeoList2d, DamagedRecordsAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(Archive&)> damage;
    };
    const std::vector<Case> cases = {
        {"negative count", [](Archive& a) { a.rec.entries[a.count].value = -1; }},
        {"huge count", [](Archive& a) { a.rec.entries[a.count].value = 1 << 30; }},
        {"bad box flag", [](Archive& a) { a.rec.entries[a.hasBox].value = 2; }},
        {"element is the list", [](Archive& a) { a.rec.entries[a.count + 2].value = a.rec.entries[a.listId].value; }},
        {"element is spatial", [](Archive& a) { a.rec.entries[a.count + 1].value = a.lineId; }},
    };
    for (const Case& c : cases) {
        Archive ar;
        c.damage(ar);
        Loaded ld;
        loadArchive(ar.rec, ld);
        EXPECT_TRUE(ld.last == stReadError || ld.end == stReadError) << c.what << " " << ld.last << " " << ld.end;
    }

    // Every truncation loads without a crash or a leak; a load reported
    // as sound gives the whole list.
    Archive ar;
    for (std::size_t cut = 0; cut < ar.rec.entries.size(); ++cut) {
        kt::RecordingStream in;
        in.entries.assign(ar.rec.entries.begin(), ar.rec.entries.begin() + static_cast<std::ptrdiff_t>(cut));
        Loaded ld;
        loadArchive(in, ld);
        if (ld.last != stOk || ld.end != stOk) continue;
        ASSERT_FALSE(ld.roots.empty()) << cut;
        GeoList2d* l = GeoList2d::cast(ld.roots[0]);
        ASSERT_TRUE(l) << cut;
        EXPECT_EQ(l->length(), 3) << cut;
        EXPECT_TRUE(l->invariant()) << cut;
    }
}

TEST(GeoList2d, StoreReportsWriteErrors)
{
    Line2d* a = newLine2d(0, 0);
    GeoList2d l(Box2d(0, 1, 0, 1));
    l.append(a);
    l.append(a);
    std::size_t written = 0;
    {
        kt::RecordingStream full;
        Saver s(&full);
        ASSERT_EQ(l.store(&s, 1), stOk);
        written = full.entries.size();
    }
    ASSERT_GT(written, 6u);
    for (std::size_t n = 0; n < written; ++n) {
        kt::RecordingStream rec;
        kt::FailingStream fail(rec, static_cast<int>(n));
        Saver s(&fail);
        EXPECT_EQ(l.store(&s, 1), stWriteError) << n;
    }
    What::deleteObj(a);
}

TEST(GeoList3d, StoreLoadRoundTripWithBox)
{
    kt::RecordingStream rec;
    {
        Line3d* a = newLine3d(0);
        Line3d* b = newLine3d(4);
        GeoList3d* l = static_cast<GeoList3d*>(What::initObj(new GeoList3d(Box3d(0, 1, 2, 3, 4, 5))));
        l->append(a);
        l->append(b);
        Saver s(&rec);
        ASSERT_EQ(s.startSave(), stOk);
        ASSERT_EQ(l->store(&s, 1), stOk);
        ASSERT_EQ(s.endSave(), stOk);
        for (What* w : {static_cast<What*>(l), static_cast<What*>(a), static_cast<What*>(b)}) What::deleteObj(w);
    }
    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w = What::initObj(readObject(&loader, st));
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(loader.endLoad(), stOk);
    GeoList3d* l = GeoList3d::cast(w);
    ASSERT_TRUE(l);
    ASSERT_TRUE(l->hasBBox());
    EXPECT_EQ(l->bBox(), Box3d(0, 1, 2, 3, 4, 5));
    ASSERT_EQ(l->length(), 2);
    Line3d* b = Line3d::cast((*l)[1]);
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->pt().x, 4.0);
    EXPECT_TRUE(l->invariant());
    What::deleteObj(w);
}
