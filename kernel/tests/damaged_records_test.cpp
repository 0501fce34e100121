// Stored records whose values break the object they describe: each loads to
// 5004 with nothing kept (the suite runs under LeakSanitizer), while the
// same record undamaged loads to a valid object.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "containers/array.h"
#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/plane_srf.h"
#include "test_streams.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stores the roots (taken and released here) into a fresh transcript.
kt::RecordingStream storeRoots(const std::vector<What*>& roots)
{
    kt::RecordingStream rec;
    for (What* w : roots) What::initObj(w);
    Saver s(&rec);
    s.startSave();
    for (What* w : roots) EXPECT_EQ(w->store(&s, 1), stOk);
    s.endSave();
    for (What* w : roots) What::deleteObj(w);
    return rec;
}

// Loads the n roots and the end section; the first failure, else 0. Loaded
// roots must pass their invariants.
Status loadRoots(kt::RecordingStream& rec, int n)
{
    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    if (loader.startLoad() != stOk) return stReadError;
    std::vector<What*> roots;
    for (int i = 0; i < n && st == stOk; ++i) {
        What* w = readObject(loader.LoaderPtr(), st);
        if (st != stOk) {
            EXPECT_EQ(w, nullptr);
            break;
        }
        roots.push_back(What::initObj(w));
    }
    const Status end = st == stOk ? loader.endLoad() : st;
    for (What* w : roots) {
        if (end == stOk) {
            EXPECT_TRUE(w->invariant());
        }
        What::deleteObj(w);
    }
    return end;
}

// The first stored double equal to from becomes to.
void changeDouble(kt::RecordingStream& rec, double from, double to)
{
    for (auto& e : rec.entries)
        if (e.type == "double" && static_cast<double>(e.value) == from) {
            e.value = to;
            return;
        }
    ADD_FAILURE() << "no stored double " << from;
}

Line3d* segment3d() { return new Line3d(Pt3d(1, 2, 3), Vers3d(0, 1, 0), 5.8125, 0.0, 0.3125); }

CPntCv3d* rational3d()
{
    Array<Pt3d> pts(4);
    Array<double> w(4, 1.0);
    for (int i = 0; i < 4; ++i) pts[i] = Pt3d(i, (i % 2) * 2.0, 0.5 * i);
    const double k[6] = {0, 0, 0, 1, 1, 1};
    Array<double> knots(6);
    for (int i = 0; i < 6; ++i) knots[i] = k[i];
    return new CPntCv3d(3, pts, knots, &w);
}

CPntCv2d* rational2d()
{
    Array<Pt2d> pts(4);
    Array<double> w(4, 1.0);
    for (int i = 0; i < 4; ++i) pts[i] = Pt2d(i, (i % 2) * 2.0);
    const double k[6] = {0, 0, 0, 1, 1, 1};
    Array<double> knots(6);
    for (int i = 0; i < 6; ++i) knots[i] = k[i];
    return new CPntCv2d(3, pts, knots, &w);
}

struct DamageCase {
    const char* name;
    int roots;
    // The stored record, damaged or not.
    std::function<kt::RecordingStream(bool damaged)> make;
};

const std::vector<DamageCase>& cases()
{
    static const std::vector<DamageCase> table = {
        {"reversed line domain", 1,
         [](bool d) {
             kt::RecordingStream rec = storeRoots({segment3d()});
             if (d) changeDouble(rec, 0.3125, 9.0);
             return rec;
         }},
        {"NaN line domain", 1,
         [](bool d) {
             kt::RecordingStream rec = storeRoots({segment3d()});
             if (d) changeDouble(rec, 5.8125, kNaN);
             return rec;
         }},
        {"NaN 3D line base point", 1,
         [](bool d) {
             Line3d* l = segment3d();
             if (d) const_cast<LineDat3d*>(l->dat())->pt.y = kNaN;
             return storeRoots({l});
         }},
        {"NaN 2D line base point", 1,
         [](bool d) {
             Line2d* l = new Line2d(Pt2d(1, 2), Vers2d(1, 0), 4.0, 0.0, 0.0);
             if (d) const_cast<LineDat2d*>(l->dat())->pt.x = kNaN;
             return storeRoots({l});
         }},
        {"negative 2D arc radius", 1,
         [](bool d) {
             Arc2d* a = new Arc2d(Pt2d(1, 2), 2.0, Vers2d(0, 1), 0, 0.0, 1.0, 0.0);
             if (d) const_cast<ArcDat2d*>(a->dat())->radius = -2.0;
             return storeRoots({a});
         }},
        {"negative 3D arc radius, record in place", 1,
         [](bool d) {
             Arc3d* a = new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 1.0, 0.0);
             if (d) const_cast<ArcDat3d*>(a->dat())->radius = -2.0;
             return storeRoots({a});
         }},
        {"negative 3D arc radius, shared record", 2,
         [](bool d) {
             Arc3d* a = new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 1.0, 0.0);
             Arc3d* b = new Arc3d(*a, 1);
             if (d) const_cast<ArcDat3d*>(a->dat())->radius = -2.0;
             return storeRoots({a, b});
         }},
        {"parallel 3D arc axes", 1,
         [](bool d) {
             Arc3d* a = new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 1.0, 0.0);
             if (d) const_cast<ArcDat3d*>(a->dat())->vj = Vers3d::WorldX();
             return storeRoots({a});
         }},
        {"inverted 2D box", 1,
         [](bool d) {
             Box2d* b = new Box2d();
             b->set(0.0, 1.0, -1.0, 3.0);
             if (d) b->set(1.0, 0.0, -1.0, 3.0);
             return storeRoots({b});
         }},
        {"NaN 3D box", 1,
         [](bool d) {
             Box3d* b = new Box3d();
             b->set(0.0, 1.0, -1.0, 3.0, 2.0, 2.5);
             if (d) b->set(0.0, 1.0, kNaN, 3.0, 2.0, 2.5);
             return storeRoots({b});
         }},
        {"NaN plane origin", 1,
         [](bool d) {
             PlaneSrf* p = new PlaneSrf(Pt3d(1, -2, 3), Vect3d(4, 0, 0), Vect3d(1, 5, 0));
             if (d) const_cast<PlaneSrfDat*>(p->dat())->orig.z = kNaN;
             return storeRoots({p});
         }},
        {"inverted 3D curve box", 1,
         [](bool d) {
             CPntCv3d* c = rational3d();
             if (d) c->setBBox(4.0, -1.0, -1.0, 3.0, -1.0, 2.0);
             return storeRoots({c});
         }},
        {"NaN 3D curve box", 1,
         [](bool d) {
             CPntCv3d* c = rational3d();
             if (d) c->setBBox(-1.0, 4.0, -1.0, kNaN, -1.0, 2.0);
             return storeRoots({c});
         }},
        {"inverted 2D curve box", 1,
         [](bool d) {
             CPntCv2d* c = rational2d();
             if (d) c->setBBox(-1.0, 4.0, 3.0, -1.0);
             return storeRoots({c});
         }},
        {"negative 3D NURBS weight", 1,
         [](bool d) {
             CPntCv3d* c = rational3d();
             if (d) (*const_cast<CPntCvDat3d*>(c->data())->w)[1] = -0.5;
             return storeRoots({c});
         }},
        {"NaN 3D NURBS weight", 1,
         [](bool d) {
             CPntCv3d* c = rational3d();
             if (d) (*const_cast<CPntCvDat3d*>(c->data())->w)[0] = kNaN;
             return storeRoots({c});
         }},
        {"negative 2D NURBS weight", 1,
         [](bool d) {
             CPntCv2d* c = rational2d();
             if (d) (*const_cast<CPntCvDat2d*>(c->data())->w)[2] = -0.5;
             return storeRoots({c});
         }},
    };
    return table;
}

} // namespace

TEST(DamagedRecords, EachLoadsTo5004WithNothingKept)
{
    for (const DamageCase& c : cases()) {
        SCOPED_TRACE(c.name);
        kt::RecordingStream good = c.make(false);
        EXPECT_EQ(loadRoots(good, c.roots), stOk);
        kt::RecordingStream bad = c.make(true);
        EXPECT_EQ(loadRoots(bad, c.roots), stReadError);
    }
}
