// Writing and reading kernel object graphs: the archive header, the writer's
// ids and end section, the loader's tag rules, sharing, checks of stored
// values and the repairs of older archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "containers/array.h"
#include "containers/llist.h"
#include "kernel/base/app_vect3d.h"
#include "kernel/base/geom.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "test_streams.h"

namespace {

using kt::BinaryStream;
using kt::FailingStream;
using kt::RecordingStream;

// A stored object holding up to two references to other kernel objects; it
// takes the tag of a class whose loading is not built (restored after each
// test), and expects its references to be points.
constexpr Classes kHolderTag = clGeoList3d;

struct Holder : Geom3d {
    Holder(What* a, What* b) : child{a, b}
    {
        for (What* c : child)
            if (c) What::initObj(c);
    }
    Holder(Loader* l, Status& st)
    {
        st = What::operator()(l);
        if (st != stOk) return;
        gkstream* in = LoaderP::from(l)->getstream();
        int n = 0;
        st = gkReadIdCount(in, n, 2);
        if (st != stOk) return;
        LList<unsigned int> ids;
        for (int i = 0; i < n; ++i) {
            unsigned int id = 0;
            *in >> id;
            ids.append(id);
        }
        if (!in->good()) {
            st = stReadError;
            return;
        }
        LoaderP::from(l)->toChangeAdd(this, ids);
    }
    ~Holder() override
    {
        for (What* c : child)
            if (c) What::deleteObj(c);
    }
    Classes getDesc() const override { return kHolderTag; }
    What* clone(int) const override { return nullptr; }
    Status store(Saver* s, int header) const override
    {
        gkstream* out = s->getstream();
        if (header) {
            *out << getStoreId(s);
            *out << static_cast<int>(kHolderTag);
            if (!out->good()) return stWriteError;
        }
        Status st = What::store(s, 0);
        if (st != stOk) return st;
        int n = child[1] ? 2 : (child[0] ? 1 : 0);
        *out << n;
        for (int i = 0; i < n; ++i) *out << s->toSaveAdd(child[i]);
        return out->good() ? stOk : stWriteError;
    }
    Status update(Loader* l, LList<unsigned int>& ids) override
    {
        for (int i = 0; ids.len > 0; ++i) {
            Pt3d* p = nullptr;
            Status st = LoaderP::from(l)->getNewAddrAs(ids.at(0), p);
            if (st != stOk) return st;
            child[i] = What::initObj(p);
            ids.removeFirst();
        }
        return stOk;
    }
    What* child[2] = {nullptr, nullptr};
};

// Registers Holder for its tag during a test and restores the table after.
class Persistence : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = gkLoadFn(kHolderTag);
        gkRegisterLoadFn(kHolderTag, &gkLoadNew<Holder>);
        savedTol_ = Geom::tol();
    }
    void TearDown() override
    {
        gkRegisterLoadFn(kHolderTag, saved_);
        Geom::tol(savedTol_);
        Zoda::loadingVersion = Zoda::version;
        Zoda::loadingMask = 0;
    }
    GkLoadFn saved_ = nullptr;
    double savedTol_ = 0;
};

// Exposes the end-section object reader.
struct ObjectLoader : LoaderP {
    using LoaderP::LoaderP;
    using LoaderP::loadObject;
};

std::string lines(std::initializer_list<const char*> items)
{
    std::string s;
    for (const char* i : items) s += std::string(i) + "\n";
    return s;
}

TEST_F(Persistence, WriterTranscriptOfOnePoint)
{
    RecordingStream rec;
    Pt3d* p = new Pt3d(1, 2, 3, 0.5);
    What::initObj(p);
    {
        Saver s(&rec);
        EXPECT_EQ(s.startSave(), stOk);
        EXPECT_EQ(p->store(&s, 1), stOk);
        EXPECT_EQ(s.endSave(), stOk);
    }
    EXPECT_EQ(rec.transcript(), lines({"char:0", "float:2", "double:0.001", "uint:1", "int:32", "int:1", "double:1",
                                       "double:2", "double:3", "float:0.5", "int:-1", "ctl:0", "int:0"}));
    What::deleteObj(p);
}

TEST_F(Persistence, ObjectHeldTwiceIsWrittenOnceAndReferencedById)
{
    RecordingStream rec;
    Pt3d* p = new Pt3d(4, 5, 6, 0.25);
    Holder h(p, p);
    {
        Saver s(&rec);
        EXPECT_EQ(h.store(&s, 1), stOk);
        EXPECT_EQ(s.endSave(), stOk);
    }
    EXPECT_EQ(rec.transcript(),
              lines({"uint:1", "int:12", "int:0", "int:2", "uint:2", "uint:2", "int:-1", "ctl:0", "uint:2", "int:32",
                     "int:2", "double:4", "double:5", "double:6", "float:0.25", "ctl:0", "int:0"}));
}

TEST_F(Persistence, ChainsAndSelfReferenceAreWrittenOnce)
{
    // root -> b -> c, where b and c are only referred to: both go to the end
    // section, c after b. selfRef refers to itself: its own id, written once.
    RecordingStream rec;
    Pt3d* c = new Pt3d(1, 1, 1, 0.125);
    Holder* b = new Holder(c, nullptr);
    Holder root(b, nullptr);
    Holder selfRef(nullptr, nullptr);
    selfRef.child[0] = &selfRef;
    {
        Saver s(&rec);
        root.store(&s, 1);
        selfRef.store(&s, 1);
        EXPECT_EQ(s.endSave(), stOk);
    }
    selfRef.child[0] = nullptr;
    EXPECT_EQ(rec.transcript(), lines({"uint:1", "int:12", "int:0", "int:1", "uint:2",  // root
                                       "uint:3", "int:12", "int:0", "int:1", "uint:3",  // selfRef
                                       "int:-1",                                        // end section
                                       "ctl:0", "uint:2", "int:12", "int:1", "int:1", "uint:4",  // b
                                       "ctl:0", "uint:4", "int:32", "int:1", "double:1", "double:1", "double:1",
                                       "float:0.125",  // c
                                       "ctl:0", "int:0"}));
}

TEST_F(Persistence, EmptyWriterEndsTheGraphOnce)
{
    RecordingStream rec;
    { Saver s(&rec); }
    EXPECT_EQ(rec.transcript(), lines({"int:-1", "ctl:0", "int:0"}));
    RecordingStream twice;
    {
        Saver s(&twice);
        EXPECT_EQ(s.endSave(), stOk);
    }
    EXPECT_EQ(twice.transcript(), lines({"int:-1", "ctl:0", "int:0"}));
}

TEST_F(Persistence, WriteFailuresAnswer6000)
{
    RecordingStream rec;
    for (int n : {0, 1, 2}) {
        FailingStream f(rec, n);
        EXPECT_EQ(GkPersistentGlobals::save(&f), stWriteError) << n;
    }
    Pt3d p(1, 2, 3);
    for (int n : {0, 1, 3, 5}) {
        FailingStream f(rec, n);
        Saver s(&f);
        EXPECT_EQ(p.store(&s, 1), stWriteError) << n;
        EXPECT_EQ(s.endSave(), stWriteError);
    }
    Saver s(&rec);
    EXPECT_EQ(p.What::store(&s, 1), stWriteError);  // the What part has no header of its own
}

TEST_F(Persistence, BinaryStreamUsesFixedWireWidths)
{
    BinaryStream bin;
    Pt3d* p = new Pt3d(1, 2, 3, 0.5);
    What::initObj(p);
    {
        Saver s(&bin);
        s.startSave();
        EXPECT_EQ(bin.bytes.size(), 13u);  // char, float, double
        p->store(&s, 1);
        EXPECT_EQ(bin.bytes.size(), 13u + 4 + 4 + 4 + 24 + 4);
        s.endSave();
    }
    EXPECT_EQ(bin.bytes.size(), 13u + 40 + 4 + 4);
    // Little-endian id 1 right after the header.
    EXPECT_EQ(bin.bytes[13], 1);
    EXPECT_EQ(bin.bytes[14], 0);

    bin.rewind();
    Status st;
    LoaderP loader(&bin, st);
    EXPECT_EQ(loader.startLoad(), stOk);
    What* w = readObject(loader.LoaderPtr(), st);
    ASSERT_EQ(st, stOk);
    Pt3d* q = Pt3d::cast(w);
    ASSERT_NE(q, nullptr);
    What::initObj(q);
    EXPECT_EQ(loader.endLoad(), stOk);
    EXPECT_EQ(q->vec(), Vect3d(1, 2, 3));
    EXPECT_EQ(q->error(), 0.5f);
    EXPECT_EQ(q->getUsedCount(), 1);
    What::deleteObj(q);
    What::deleteObj(p);
}

TEST_F(Persistence, LoadedGraphKeepsItsSharing)
{
    RecordingStream rec;
    {
        Holder root(new Pt3d(7, 8, 9), nullptr);
        root.child[1] = What::initObj(root.child[0]);
        Saver s(&rec);
        s.startSave();
        root.store(&s, 1);
        s.endSave();
    }

    rec.rewind();
    Status st;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w = readObject(loader.LoaderPtr(), st);
    ASSERT_EQ(st, stOk);
    What::initObj(w);
    ASSERT_EQ(loader.endLoad(), stOk);
    Holder* root = static_cast<Holder*>(w);
    ASSERT_NE(root->child[0], nullptr);
    EXPECT_EQ(root->child[0], root->child[1]);
    EXPECT_EQ(root->child[0]->getUsedCount(), 2);
    EXPECT_EQ(root->getUsedCount(), 1);
    EXPECT_EQ(static_cast<Pt3d*>(root->child[0])->vec(), Vect3d(7, 8, 9));
    What::deleteObj(root);
}

TEST_F(Persistence, RootNotTakenKeepsCountZero)
{
    RecordingStream rec;
    Pt3d p(1, 2, 3);
    {
        Saver s(&rec);
        p.store(&s, 1);
        s.endSave();
    }
    rec.rewind();
    Status st;
    LoaderP loader(&rec, st);
    What* w = readObject(loader.LoaderPtr(), st);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(loader.endLoad(), stOk);
    EXPECT_EQ(w->getUsedCount(), 0);
    What::delIfUnusd(w);
}

// A stream holding one record header (id, tag) and nothing else.
RecordingStream recordHeader(unsigned int id, int tag)
{
    RecordingStream r;
    r.put(id);
    r.put(tag);
    return r;
}

TEST_F(Persistence, TagRulesOfBothReaders)
{
    // The root reader refuses tags without a loading path; the object
    // loader of the end section has its own column.
    GkLoadFn savedArc = gkLoadFn(clArc3d);
    gkRegisterLoadFn(clArc3d, nullptr);  // a class whose loading is not built
    struct Case {
        int tag;
        Status root, object;
    } cases[] = {
        {clWhat, stLoadAbstractClass, stLoadAbstractClass},
        {clParamSrf, stLoadAbstractClass, stLoadAbstractClass},
        {52, stLoadBadClassTag, stLoadUnsupportedClass},
        {85, stLoadBadClassTag, stLoadBadClassTag},
        {-1, stLoadBadClassTag, stLoadBadClassTag},
        {clInterval, stLoadUnsupportedClass, stLoadUnsupportedClass},
        {clPtUV, stLoadBadClassTag, stLoadUnsupportedClass},
        {clVarnikSrf, stLoadBadClassTag, stLoadUnsupportedClass},
        {clArc3d, stLoadBadClassTag, stLoadUnsupportedClass},
        {clCPntCvDat2d, stLoadUnsupportedClass, gkLoadFn(clCPntCvDat2d) ? stReadError : stLoadUnsupportedClass},
    };
    for (const Case& c : cases) {
        RecordingStream r = recordHeader(1, c.tag);
        Status st = stOk;
        LoaderP loader(&r, st);
        EXPECT_EQ(readObject(loader.LoaderPtr(), st), nullptr);
        EXPECT_EQ(st, c.root) << "tag " << c.tag;

        RecordingStream o = recordHeader(1, c.tag);
        ObjectLoader ol(&o, st);
        EXPECT_EQ(ol.loadObject(), c.object) << "tag " << c.tag;
    }
    gkRegisterLoadFn(clArc3d, savedArc);

    // The end of the object list.
    RecordingStream end = recordHeader(0, 32);
    Status st;
    ObjectLoader ol(&end, st);
    EXPECT_EQ(ol.loadObject(), stEndOfObjects);
}

TEST_F(Persistence, EndSectionRules)
{
    auto endLoadOf = [](std::function<void(RecordingStream&)> fill) {
        RecordingStream r;
        fill(r);
        Status st;
        LoaderP loader(&r, st);
        return loader.endLoad();
    };
    // No end-section objects: -1 then the end id.
    EXPECT_EQ(endLoadOf([](RecordingStream& r) { r.put(-1); r.put(0u); }), stOk);
    // Missing leading -1.
    EXPECT_EQ(endLoadOf([](RecordingStream& r) { r.put(0); r.put(0u); }), stReadError);
    // A stream at its end where an object may start ends the list.
    EXPECT_EQ(endLoadOf([](RecordingStream& r) { r.put(-1); }), stOk);
    // An abstract class in the end section.
    EXPECT_EQ(endLoadOf([](RecordingStream& r) { r.put(-1); r.put(1u); r.put(37); }), stReadError);
    // A record cut short.
    EXPECT_EQ(endLoadOf([](RecordingStream& r) { r.put(-1); r.put(1u); r.put(32); r.put(0); r.put(1.0); }),
              stReadError);
}

TEST_F(Persistence, HeaderChecksAndLoadingScope)
{
    struct Case {
        float version;
        double tol;
        Status expect;
    } cases[] = {
        {1.5f, 0.01, stOk},
        {-1.0f, 0.01, stReadError},
        {std::numeric_limits<float>::quiet_NaN(), 0.01, stReadError},
        {1.5f, 0.0, stReadError},
        {1.5f, -0.01, stReadError},
        {1.5f, std::numeric_limits<double>::infinity(), stReadError},
        {1.5f, std::numeric_limits<double>::quiet_NaN(), stReadError},
    };
    for (const Case& c : cases) {
        Geom::tol(0.001);
        Zoda::loadingVersion = 2.0f;
        Zoda::loadingMask = 0;
        PersistState before = GkPersistentGlobals::state();
        RecordingStream r;
        r.put(static_cast<char>(7));
        r.put(c.version);
        r.put(c.tol);
        {
            GkPersistentGlobals scope(1);
            EXPECT_TRUE(GkPersistentGlobals::waitingToLoadGlobals());
            EXPECT_EQ(GkPersistentGlobals::load(&r), c.expect);
            EXPECT_EQ(Zoda::loadingMask, 7);  // read before any failure: stays
            if (c.expect == stOk) {
                EXPECT_EQ(Zoda::loadVers(), 1.5f);
                EXPECT_EQ(Geom::tol(), c.tol);
                EXPECT_EQ(Geom::sqTol(), c.tol * c.tol);
                EXPECT_EQ(GkPersistentGlobals::state(), psHeaderRead);
            } else {
                EXPECT_EQ(Geom::tol(), 0.001);
                if (!(c.version >= 0)) {
                    EXPECT_EQ(Zoda::loadVers(), 2.0f);  // a refused version changes nothing
                }
            }
        }
        EXPECT_EQ(Zoda::loadVers(), 2.0f);  // back to its value before the scope
        EXPECT_EQ(GkPersistentGlobals::state(), before);
    }
    // The tolerance read from an archive stays in force after the scope.
    RecordingStream r;
    r.put(static_cast<char>(0));
    r.put(1.0f);
    r.put(0.05);
    {
        GkPersistentGlobals scope(0);
        EXPECT_FALSE(GkPersistentGlobals::waitingToLoadGlobals());
        EXPECT_EQ(GkPersistentGlobals::load(&r), stOk);
    }
    EXPECT_EQ(Geom::tol(), 0.05);
}

TEST_F(Persistence, RepairStepsByVersion)
{
    auto bits = [](std::initializer_list<int> steps) {
        unsigned int b = 0;
        for (int s : steps) b |= 1u << s;
        return b;
    };
    EXPECT_EQ(LoaderP::repairSteps(2.0f), 0u);
    EXPECT_EQ(LoaderP::repairSteps(1.71f), 0u);
    EXPECT_EQ(LoaderP::repairSteps(1.0f), bits({3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(LoaderP::repairSteps(1.29f), bits({4, 5, 6, 7, 8}));  // the float is below 1.29
    EXPECT_EQ(LoaderP::repairSteps(1.09f), bits({4, 5, 6, 7, 8}));  // the float is above 1.09
    EXPECT_EQ(LoaderP::repairSteps(0.89f), bits({2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(LoaderP::repairSteps(0.1f), bits({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(LoaderP::repairSteps(1.7f), bits({8}));

    for (float v : {1.71f, 1.0f}) {
        RecordingStream r;
        r.put(static_cast<char>(0));
        r.put(v);
        r.put(0.001);
        Status st;
        LoaderP loader(&r, st);
        GkPersistentGlobals scope(1);
        EXPECT_EQ(loader.startLoad(), stOk);
        EXPECT_EQ(LoaderP::currentArchive(), v == 1.71f);
    }
}

// A curve of a loadable class whose record is only the What part; it
// registers itself for the reference pass as every curve does and records
// the mask and box recomputations asked of it.
std::vector<int>& remaskLog()
{
    static std::vector<int> log;
    return log;
}

template <class Base>
struct RepairProbe : Base {
    template <class... A>
    explicit RepairProbe(A&&... a) : Base(std::forward<A>(a)...)
    {
    }
    static What* load(Loader* l, Status& st)
    {
        RepairProbe* p = nullptr;
        if constexpr (std::is_same_v<Base, Arc2d>) p = new RepairProbe();
        else p = new RepairProbe(Array<Pt3d>(2));
        st = p->What::operator()(l);
        LList<unsigned int> none;
        LoaderP::from(l)->toChangeAdd(p, none);
        return p;
    }
    Status store(Saver* s, int) const override
    {
        gkstream* out = s->getstream();
        *out << this->getStoreId(s);
        *out << static_cast<int>(this->getDesc());
        return What::store(s, 0);
    }
    void setMaskBBox(SMBMode m) override { remaskLog().push_back(this->getDesc() * 10 + m); }
};

TEST_F(Persistence, RepairStepsRunOnlyBelowTheirVersions)
{
    GkLoadFn savedArc = gkLoadFn(clArc2d), savedNurbs = gkLoadFn(clCPntCv3d);
    gkRegisterLoadFn(clArc2d, &RepairProbe<Arc2d>::load);
    gkRegisterLoadFn(clCPntCv3d, &RepairProbe<CPntCv3d>::load);

    // Arc2d is remasked below 1.39 (step 5); the NURBS curve below 1.29,
    // 1.39 and 1.49 (steps 4, 5 and 6), always the mask only.
    const int arc = clArc2d * 10 + smbMask, nurbs = clCPntCv3d * 10 + smbMask;
    struct Case {
        float version;
        std::vector<int> log;
    } cases[] = {
        {2.0f, {}},
        {1.71f, {}},
        {1.6f, {}},
        {1.45f, {nurbs}},
        {1.39f, {arc, nurbs, nurbs}},  // the float is below 1.39
        {1.0f, {nurbs, arc, nurbs, nurbs}},
    };
    for (const Case& c : cases) {
        RecordingStream rec;
        {
            RepairProbe<Arc2d> a;
            RepairProbe<CPntCv3d> n{Array<Pt3d>(2)};
            rec.put(static_cast<char>(0));
            rec.put(c.version);
            rec.put(0.001);
            Saver s(&rec);
            a.store(&s, 1);
            n.store(&s, 1);
            s.endSave();
        }
        rec.rewind();
        remaskLog().clear();
        Status st;
        LoaderP loader(&rec, st);
        GkPersistentGlobals scope(1);
        ASSERT_EQ(loader.startLoad(), stOk);
        What* roots[2] = {};
        for (What*& r : roots) {
            r = readObject(&loader, st);
            ASSERT_EQ(st, stOk);
            What::initObj(r);
        }
        EXPECT_EQ(loader.endLoad(), stOk);
        EXPECT_EQ(remaskLog(), c.log) << "version " << c.version;
        for (What* r : roots) {
            EXPECT_EQ(r->getUsedCount(), 1);
            What::deleteObj(r);
        }
    }
    gkRegisterLoadFn(clArc2d, savedArc);
    gkRegisterLoadFn(clCPntCv3d, savedNurbs);
}

// A point that counts the live objects of its class.
struct CountedPt : Pt3d {
    CountedPt(Loader* l, Status& st) : Pt3d(l, st) { ++live(); }
    ~CountedPt() override { --live(); }
    static int& live()
    {
        static int n = 0;
        return n;
    }
};

TEST_F(Persistence, UnreferencedEndSectionObjectIsFreed)
{
    // A damaged archive whose end section holds a point that no record refers
    // to: the load succeeds and the point is not lost. A referenced one and
    // a root read and not taken stay.
    GkLoadFn saved = gkLoadFn(clPt3d);
    gkRegisterLoadFn(clPt3d, &gkLoadNew<CountedPt>);
    RecordingStream rec;
    {
        Pt3d* p = new Pt3d(1, 2, 3);
        Holder root(p, nullptr);
        Pt3d stray(4, 5, 6), loose(7, 8, 9);
        Saver s(&rec);
        root.store(&s, 1);
        loose.store(&s, 1);
        s.toSaveAdd(&stray);  // queued, but no record refers to it
        s.endSave();
    }
    rec.rewind();
    Status st;
    LoaderP loader(&rec, st);
    What* root = What::initObj(readObject(&loader, st));
    ASSERT_EQ(st, stOk);
    What* loose = readObject(&loader, st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(CountedPt::live(), 1);
    EXPECT_EQ(loader.endLoad(), stOk);
    EXPECT_EQ(CountedPt::live(), 2);  // the loose root and the held point
    EXPECT_EQ(loose->getUsedCount(), 0);
    EXPECT_EQ(static_cast<Holder*>(root)->child[0]->getUsedCount(), 1);
    What::delIfUnusd(loose);
    What::deleteObj(root);
    EXPECT_EQ(CountedPt::live(), 0);
    gkRegisterLoadFn(clPt3d, saved);
}

// Writes a holder whose reference points at the given object.
RecordingStream graphWithReferenceTo(What* target)
{
    RecordingStream rec;
    Holder h(target, nullptr);
    Saver s(&rec);
    h.store(&s, 1);
    s.endSave();
    return rec;
}

TEST_F(Persistence, DamagedReferencesAnswer5004AndLeakNothing)
{
    // A reference that resolves to an object of the wrong class.
    RecordingStream rec = graphWithReferenceTo(new Mot3d(rotz(1.0)));  // the holder frees it
    rec.rewind();
    Status st;
    {
        LoaderP loader(&rec, st);
        What* root = readObject(loader.LoaderPtr(), st);
        ASSERT_EQ(st, stOk);
        What::initObj(root);
        EXPECT_EQ(loader.endLoad(), stReadError);
        What::deleteObj(root);  // the wrongly typed object went with the loader's release
    }

    // A reference to an id no object has: 5002.
    RecordingStream dangling;
    dangling.put(1u);
    dangling.put(static_cast<int>(kHolderTag));
    dangling.put(0);
    dangling.put(1);
    dangling.put(9u);
    dangling.put(-1);
    dangling.put(0u);
    {
        LoaderP loader(&dangling, st);
        ASSERT_NE(readObject(loader.LoaderPtr(), st), nullptr);
        ASSERT_EQ(st, stOk);
        EXPECT_EQ(loader.endLoad(), stLoadUnknownAddress);  // root not taken: freed
    }

    // Counts out of range fail in the constructor; nothing half-built stays.
    for (int count : {-1, 3, 1000000}) {
        RecordingStream r;
        r.put(1u);
        r.put(static_cast<int>(kHolderTag));
        r.put(0);
        r.put(count);
        LoaderP loader(&r, st);
        EXPECT_EQ(readObject(loader.LoaderPtr(), st), nullptr);
        EXPECT_EQ(st, stReadError) << count;
    }

    // A negative stored use count, and an id that names two objects.
    RecordingStream neg;
    neg.put(1u);
    neg.put(32);
    neg.put(-3);
    {
        LoaderP loader(&neg, st);
        EXPECT_EQ(readObject(loader.LoaderPtr(), st), nullptr);
        EXPECT_EQ(st, stReadError);
    }
    RecordingStream dup;
    Pt3d p(1, 2, 3);
    {
        Saver s(&dup);
        p.store(&s, 1);
    }
    dup.entries.resize(7);  // one point record
    std::vector<RecordingStream::Entry> again(dup.entries.begin(), dup.entries.end());
    dup.entries.insert(dup.entries.end(), again.begin(), again.end());
    {
        LoaderP loader(&dup, st);
        What* first = readObject(loader.LoaderPtr(), st);
        ASSERT_EQ(st, stOk);
        What::initObj(first);
        EXPECT_EQ(readObject(loader.LoaderPtr(), st), nullptr);
        EXPECT_EQ(st, stReadError);
        EXPECT_EQ(loader.endLoad(), stReadError);
        EXPECT_EQ(first->getUsedCount(), 1);  // the taken root survives the failed load
        What::deleteObj(first);
    }
}

// A damaged archive never crashes and never leaks: every truncation and many
// random byte changes of a valid graph (header, a root holding one point
// twice, inline motions and a planar point) load to a documented status.
TEST_F(Persistence, DamagedBinaryArchivesLoadSafely)
{
    // Only the classes of this graph can be loaded during the test.
    GkLoadFn saved[clLastTag + 1];
    for (int t = 0; t <= clLastTag; ++t) saved[t] = gkLoadFn(static_cast<Classes>(t));
    for (int t = 0; t <= clLastTag; ++t) {
        Classes c = static_cast<Classes>(t);
        bool keep = c == clPt3d || c == clPt2d || c == clMot3d || c == clTransf3d || c == clMot2d ||
                    c == clTransf2d || c == kHolderTag;
        if (!keep) gkRegisterLoadFn(c, nullptr);
    }

    BinaryStream good;
    {
        Pt3d* p = new Pt3d(1, 2, 3, 1e-6);
        Holder root(p, p);
        Mot3d m = rotation(AppVect3d(Vect3d(1, 2, 3), Pt3d(4, 5, 6)), 0.7);
        Transf2d t(Vect2d(2, 0), Vect2d(1, 3), Pt2d(5, 6));
        Pt2d q(7, 8, 1e-5);
        Saver s(&good);
        ASSERT_EQ(s.startSave(), stOk);
        ASSERT_EQ(root.store(&s, 1), stOk);
        ASSERT_EQ(m.store(&s, 1), stOk);
        ASSERT_EQ(t.store(&s, 1), stOk);
        ASSERT_EQ(q.store(&s, 1), stOk);
        ASSERT_EQ(s.endSave(), stOk);
    }

    const std::vector<Status> documented = {stOk,           stLoadAbstractClass,    stLoadBadClassTag,
                                            stLoadUnknownAddress, stReadError,      stEndOfObjects,
                                            stLoadUnsupportedClass};
    auto loadAll = [&](BinaryStream& in) {
        Status st = stOk;
        LoaderP loader(&in, st);
        GkPersistentGlobals scope(1);
        Status header = loader.startLoad();
        std::vector<What*> roots;
        Status last = header;
        for (int i = 0; i < 4 && last == stOk; ++i) {
            What* w = readObject(&loader, last);
            if (w) roots.push_back(What::initObj(w));
        }
        Status end = loader.endLoad();
        for (What* w : roots) What::deleteObj(w);
        return std::make_pair(last, end);
    };

    {
        BinaryStream in = good;
        auto [last, end] = loadAll(in);
        EXPECT_EQ(last, stOk);
        EXPECT_EQ(end, stOk);
    }
    for (std::size_t cut = 0; cut < good.bytes.size(); ++cut) {
        BinaryStream in;
        in.bytes.assign(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        auto [last, end] = loadAll(in);
        EXPECT_NE(std::find(documented.begin(), documented.end(), last), documented.end()) << cut;
        EXPECT_NE(std::find(documented.begin(), documented.end(), end), documented.end()) << cut;
    }
    std::mt19937 gen(1234);
    std::uniform_int_distribution<std::size_t> at(0, good.bytes.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int trial = 0; trial < 3000; ++trial) {
        BinaryStream in = good;
        int changes = 1 + trial % 4;
        for (int k = 0; k < changes; ++k) in.bytes[at(gen)] = static_cast<unsigned char>(byte(gen));
        auto [last, end] = loadAll(in);
        EXPECT_NE(std::find(documented.begin(), documented.end(), end), documented.end()) << trial;
        (void)last;
    }

    for (int t = 0; t <= clLastTag; ++t) gkRegisterLoadFn(static_cast<Classes>(t), saved[t]);
}

TEST_F(Persistence, StoredMotionsMustBeRigid)
{
    auto roundTrip = [](const Transf3d& t, Classes tag) {
        RecordingStream r;
        {
            Saver s(&r);
            t.store(&s, 1);
        }
        // Store the entries under the wanted tag (a Transf3d written as Mot3d).
        r.entries[1].value = tag;
        r.rewind();
        Status st;
        LoaderP loader(&r, st);
        What* w = readObject(loader.LoaderPtr(), st);
        if (w) {
            What::initObj(w);
            loader.endLoad();
            What::deleteObj(w);
        }
        return st;
    };
    const double shear[12] = {2, 0, 0, 0, 0.5, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(Transf3d::fromEntries(shear).det3x3(), 1.0);
    EXPECT_EQ(roundTrip(Transf3d::fromEntries(shear), clMot3d), stReadError);
    EXPECT_EQ(roundTrip(Transf3d::fromEntries(shear), clTransf3d), stOk);
    EXPECT_EQ(roundTrip(rotation(Vect3d(1, 2, 3), 0.7), clMot3d), stOk);
    const double flip[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
    EXPECT_EQ(roundTrip(Transf3d::fromEntries(flip), clMot3d), stReadError);
    const double nanEntry[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, std::nan(""), 0, 0};
    EXPECT_EQ(roundTrip(Transf3d::fromEntries(nanEntry), clTransf3d), stReadError);

    // The planar motion: unit, perpendicular axes.
    auto roundTrip2d = [](const Transf2d& t, Classes tag) {
        RecordingStream r;
        {
            Saver s(&r);
            t.store(&s, 1);
        }
        r.entries[1].value = tag;
        r.rewind();
        Status st;
        LoaderP loader(&r, st);
        What* w = readObject(loader.LoaderPtr(), st);
        if (w) {
            What::initObj(w);
            loader.endLoad();
            What::deleteObj(w);
        }
        return st;
    };
    const double shear2[6] = {2, 0, 0, 0.5, 0, 0};
    EXPECT_EQ(roundTrip2d(Transf2d::fromEntries(shear2), clMot2d), stReadError);
    EXPECT_EQ(roundTrip2d(rotation(0.3), clMot2d), stOk);
}

}  // namespace
