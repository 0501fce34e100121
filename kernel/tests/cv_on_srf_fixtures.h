// Shared fixtures of the derived-curve tests: helices as curves on a
// cylinder, a jointed cubic, and loading a stored pair of objects after a
// damage to their transcript.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "containers/array.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace dt {

template <class T>
T* held(T* w)
{
    What::initObj(w);
    return w;
}

// The curve of the parameter line from (0, 0) along dir over [0, length]
// on a cylinder of radius r about the z axis: a helix r (cos u, sin u) + v z
// with (u, v) = t dir.
inline CvOnSrf* helix(double r, const Vers2d& dir, double length)
{
    CylSrf* s = held(new CylSrf(new Arc3d(Pt3d(0, 0, 0), r, Vers3d::WorldX(), Vers3d::WorldY(), 0.0,
                                          6.283185307179586, 0.0),
                                -100.0, 100.0, 0));
    Line2d line(Pt2d(0, 0), dir, length, 0.0, 0.0);
    CvOnSrf* cv = held(new CvOnSrf(&line, s));
    What::deleteObj(s);
    return cv;
}

// A cubic NURBS curve over [0, 10] with simple joints at 1, 2 and 4.
inline CPntCv3d* jointedCubic()
{
    Array<Pt3d> pts(7);
    for (int i = 0; i < 7; ++i) pts[i] = Pt3d(i, std::sin(1.3 * i) * 3.0, 0.5 * i * i - 2.0);
    const double k[] = {0, 0, 0, 1, 2, 4, 10, 10, 10};
    Array<double> knots(9);
    for (int i = 0; i < 9; ++i) knots[i] = k[i];
    return held(new CPntCv3d(3, pts, knots, nullptr));
}

// The store id written in the header of the first object of class c.
inline unsigned headerId(const kt::RecordingStream& rec, Classes c)
{
    for (size_t i = 0; i + 1 < rec.entries.size(); ++i)
        if (rec.entries[i].type == "uint" && rec.entries[i + 1].type == "int" &&
            rec.entries[i + 1].value == static_cast<int>(c))
            return static_cast<unsigned>(rec.entries[i].value);
    return 0;
}

// Stores a and b, damages the transcript, loads both: the first failure,
// else 0. Whatever loads is released (the suite runs under LeakSanitizer).
inline Status loadDamaged(const What* a, const What* b, const std::function<void(kt::RecordingStream&)>& damage)
{
    kt::RecordingStream rec;
    {
        Saver s(&rec);
        s.startSave();
        if (a->store(&s, 1) != stOk || b->store(&s, 1) != stOk) return stWriteError;
        s.endSave();
    }
    damage(rec);
    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    if (loader.startLoad() != stOk) return stReadError;
    std::vector<What*> roots;
    for (int i = 0; i < 2 && st == stOk; ++i) {
        What* w = readObject(loader.LoaderPtr(), st);
        if (st == stOk) roots.push_back(What::initObj(w));
    }
    if (st == stOk) st = loader.endLoad();
    for (What* w : roots) {
        if (st == stOk && !w->invariant()) st = stReadError;
        What::deleteObj(w);
    }
    return st;
}

// Stores the objects, loads them, stores what was loaded: the two archives
// must be the same bytes. The first loaded objects are the caller's; empty
// when loading failed.
inline std::vector<What*> reloadSame(const std::vector<const What*>& objs)
{
    kt::BinaryStream s1, s2;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(s1, objs, st);
    EXPECT_EQ(st, stOk);
    if (out.size() != objs.size()) return out;
    std::vector<What*> again = kt::roundTrip(s2, std::vector<const What*>(out.begin(), out.end()), st);
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(s1.bytes, s2.bytes);
    for (What* w : again) What::deleteObj(w);
    return out;
}

} // namespace dt
