// Bounding-box holders: motions, box storage of planar objects, records.
#include "kernel/base/bbox_holder.h"

#include <cmath>
#include <ostream>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"

namespace {

// Writes the motion flag and, with a motion, its save id.
Status storeMotion(Saver* s, const What* mot)
{
    gkstream* out = s->getstream();
    *out << static_cast<short>(mot ? 1 : 0);
    if (!out->good())
        return stWriteError;
    if (mot) {
        *out << s->toSaveAdd(mot);
        if (!out->good())
            return stWriteError;
    }
    return stOk;
}

// Reads the motion flag and, with a motion, queues its id in ids.
Status loadMotion(Loader* l, LList<unsigned int>& ids, bool& pending)
{
    gkstream* in = LoaderP::from(l)->getstream();
    short has = 0;
    *in >> has;
    if (!in->good())
        return stReadError;
    if (has == 1) {
        unsigned int id = 0;
        *in >> id;
        if (!in->good())
            return stReadError;
        ids.append(id);
        pending = true;
    } else if (has != 0) {
        return stReadError;
    }
    return stOk;
}

// Takes the first pending id: the loaded motion (one more use) or none.
template <class M>
Status resolveMotion(Loader* l, LList<unsigned int>& ids, bool& pending, M*& mot)
{
    if (!pending)
        return stOk;
    pending = false;
    if (ids.len == 0)
        return stReadError;
    const unsigned int id = ids.at(0);
    ids.removeFirst();
    if (id == 0)
        return stOk;
    M* found = nullptr;
    const Status st = LoaderP::from(l)->getNewAddrAs<M>(id, found);
    if (st != stOk)
        return st;
    What::initObj(found);
    mot = found;
    return stOk;
}

template <class M>
void releaseMotion(M*& mot)
{
    if (mot) {
        M* old = mot;
        mot = nullptr;
        What::deleteObj(old);
    }
}

template <class M>
M* newHeldCopy(const M& m)
{
    M* c = new M(m);
    What::initObj(c);
    return c;
}

void printMotion(std::ostream& os, const What* mot)
{
    if (mot) {
        os << "Matrice:\n";
        mot->print(os);
    } else {
        os << "Matrice identita'\n";
    }
}

} // namespace

// ---------------------------------------------------------------- Poxable2d

Poxable2d::Poxable2d() = default;

Poxable2d::Poxable2d(const Box2d& b) : box(b) {}

Poxable2d::Poxable2d(const Mot2d& m) : mot_(newHeldCopy(m)) {}

Poxable2d::Poxable2d(const Box2d& b, const Mot2d& m) : box(b), mot_(newHeldCopy(m)) {}

Poxable2d::Poxable2d(const Poxable2d& o, int mode) : Geom2d(o), box(o.box)
{
    if (o.mot_) {
        if (mode == 0)
            mot_ = newHeldCopy(*o.mot_);
        else
            mot_ = static_cast<Mot2d*>(What::initObj(o.mot_));
    }
}

Poxable2d& Poxable2d::operator=(const Poxable2d& o)
{
    if (this == &o)
        return *this;
    Geom2d::operator=(o);
    box = o.box;
    releaseMotion(mot_);
    if (o.mot_)
        mot_ = newHeldCopy(*o.mot_);
    return *this;
}

Poxable2d::~Poxable2d() { releaseMotion(mot_); }

int Poxable2d::invariant() const
{
    return uCount >= 0 && box.invariant() && (!mot_ || mot_->invariant());
}

void Poxable2d::print(std::ostream& os) const
{
    Geom::print(os);
    os << "Bounding box:\n";
    box.print(os);
    printMotion(os, mot_);
}

Status Poxable2d::store(Saver* s, int) const
{
    if (What::store(s, 0) != stOk)
        return stWriteError;
    const Status st = box.store(s, 0);
    if (st != stOk)
        return st;
    return storeMotion(s, mot_);
}

Status Poxable2d::operator()(Loader* l, LList<unsigned int>& ids)
{
    mot_ = nullptr;
    motPending_ = false;
    Status st = What::operator()(l);
    if (st != stOk)
        return st;
    st = box(l);
    if (st != stOk)
        return st;
    return loadMotion(l, ids, motPending_);
}

Status Poxable2d::update(Loader* l, LList<unsigned int>& ids) { return resolveMotion(l, ids, motPending_, mot_); }

void Poxable2d::clean() { mot_ = nullptr; }

void Poxable2d::getSharedObject(PList<What*>& shared) const
{
    if (mot_)
        shared.append(mot_);
}

Mot2d Poxable2d::motion() const { return mot_ ? *mot_ : Mot2d(); }

void Poxable2d::motion(const Mot2d& m)
{
    Mot2d* fresh = newHeldCopy(m);
    releaseMotion(mot_);
    mot_ = fresh;
}

void Poxable2d::setNoMot() { releaseMotion(mot_); }

void Poxable2d::bBox(const Box2d& b)
{
    if (&b != &box)
        box.set(b.u0(), b.u1(), b.v0(), b.v1());
}

void Poxable2d::getBBox(Box2d& b) const { b.set(box.u0(), box.u1(), box.v0(), box.v1()); }

void Poxable2d::getBox(double* b) const { box.get(b); }

void Poxable2d::setBBox(double u0, double u1, double v0, double v1) { box.set(u0, u1, v0, v1); }

void Poxable2d::setBBoxInf() { box.setInf(); }

void Poxable2d::augmentBBox(double d) { box += d; }

void Poxable2d::translBBox(const Vect2d& v) { box.transl(v); }

void Poxable2d::scaleBBox(double f) { box.scale(f); }

GCompare Poxable2d::compareBBox(const Poxable2d& a, const Poxable2d& b) { return boxCompare(a.box, b.box); }

int Poxable2d::bBoxOverlap(const Poxable2d& a, const Poxable2d& b) { return boxOverlap(a.box, b.box); }

// ---------------------------------------------------------------- Poxable3d

Poxable3d::Poxable3d() = default;

Poxable3d::Poxable3d(const Box3d&) {}

Poxable3d::Poxable3d(const Mot3d& m) : mot_(newHeldCopy(m)) {}

Poxable3d::Poxable3d(const Box3d&, const Mot3d& m) : mot_(newHeldCopy(m)) {}

Poxable3d::Poxable3d(const Poxable3d& o, int mode) : Geom3d(o)
{
    if (o.mot_) {
        if (mode == 0)
            mot_ = newHeldCopy(*o.mot_);
        else
            mot_ = static_cast<Mot3d*>(What::initObj(o.mot_));
    }
}

Poxable3d& Poxable3d::operator=(const Poxable3d& o)
{
    if (this == &o)
        return *this;
    Geom3d::operator=(o);
    releaseMotion(mot_);
    if (o.mot_)
        mot_ = newHeldCopy(*o.mot_);
    return *this;
}

Poxable3d::~Poxable3d() { releaseMotion(mot_); }

int Poxable3d::invariant() const { return uCount >= 0 && (!mot_ || mot_->invariant()); }

void Poxable3d::print(std::ostream& os) const
{
    Geom::print(os);
    printMotion(os, mot_);
}

Status Poxable3d::store(Saver* s, int) const
{
    if (What::store(s, 0) != stOk)
        return stWriteError;
    saveBBox(s);
    if (!s->getstream()->good())
        return stWriteError;
    return storeMotion(s, mot_);
}

Status Poxable3d::operator()(Loader* l, LList<unsigned int>& ids)
{
    mot_ = nullptr;
    motPending_ = false;
    Status st = What::operator()(l);
    if (st != stOk)
        return st;
    if (static_cast<double>(Zoda::loadingVersion) < 1.6 || GkPersistentGlobals::m_state == psWaitingHeader) {
        Box3d old(l, st);
        if (st != stOk)
            return st;
        bBox(old);
    } else {
        loadBBox(l);
        if (!LoaderP::from(l)->getstream()->good())
            return stReadError;
    }
    return loadMotion(l, ids, motPending_);
}

Status Poxable3d::update(Loader* l, LList<unsigned int>& ids) { return resolveMotion(l, ids, motPending_, mot_); }

void Poxable3d::clean() { mot_ = nullptr; }

void Poxable3d::getSharedObject(PList<What*>& shared) const
{
    if (mot_)
        shared.append(mot_);
}

PlaneTest Poxable3d::isPlanar() const
{
    PlaneData pl;
    return isPlanarWithCoef(pl);
}

Mot3d Poxable3d::motion() const { return mot_ ? *mot_ : Mot3d(); }

void Poxable3d::motion(const Mot3d& m)
{
    Mot3d* fresh = newHeldCopy(m);
    releaseMotion(mot_);
    mot_ = fresh;
}

void Poxable3d::setNoMot() { releaseMotion(mot_); }

GCompare Poxable3d::compareBBox(const Poxable3d& a, const Poxable3d& b)
{
    Box3d ba, bb;
    a.getBBox(ba);
    b.getBBox(bb);
    return Box3d::compare(ba, bb);
}

int Poxable3d::bBoxOverlap(const Poxable3d& a, const Poxable3d& b)
{
    Box3d ba, bb;
    a.getBBox(ba);
    b.getBBox(bb);
    return bb.x1() > ba.x0() && bb.x0() < ba.x1() && bb.y1() > ba.y0() && bb.y0() < ba.y1() && bb.z1() > ba.z0() &&
           bb.z0() < ba.z1();
}

TestPlane Poxable3d::testBBoxPlane(const PlaneData& pl) const
{
    Box3d b;
    getBBox(b);
    return testBoxPlane(b, pl);
}

int areSeparatedByPlane(const Poxable3d& a, const Poxable3d& b)
{
    PlaneData pa, pb;
    const bool aPlanar = a.isPlanarWithCoef(pa) == ptPlanar;
    if (aPlanar && b.testBBoxPlane(pa) != tpCross)
        return 1;
    const bool bPlanar = b.isPlanarWithCoef(pb) == ptPlanar;
    if (bPlanar && a.testBBoxPlane(pb) != tpCross)
        return 1;
    if (!aPlanar || !bPlanar)
        return 0;
    // Normals parallel within the coarse tolerance: |na x nb| < erB.
    const Vect3d c(pa.y * pb.z - pa.z * pb.y, pa.z * pb.x - pa.x * pb.z, pa.x * pb.y - pa.y * pb.x);
    if (c.x * c.x + c.y * c.y + c.z * c.z >= Zoda::erBP * Zoda::erBP)
        return 0;
    const double t = pa.error() > pb.error() ? pa.error() : pb.error();
    const double dot = pb.x * pa.x + pb.y * pa.y + pb.z * pa.z;
    return std::fabs(pb.d - dot * pa.d) < t ? 0 : 1;
}
