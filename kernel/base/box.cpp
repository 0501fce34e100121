// Planar and spatial boxes and the box functions.
#include "kernel/base/box.h"

#include <cfloat>
#include <cmath>
#include <ostream>
#include <utility>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/box_eps.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/record_io.h"
#include "kernel/base/saver.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"

namespace {

constexpr double M = DBL_MAX;

GkLoadRegistration regBox2d(clBox2d, &gkLoadNew<Box2d>);
GkLoadRegistration regBox3d(clBox3d, &gkLoadNew<Box3d>);

// Scales one axis by f. A negative factor swaps the ends so that the axis
// stays ordered, and an infinite end stays at its marker (a plain product
// would overflow or leave a finite huge bound that no longer reads as
// infinite).
void scaleAxis(double& lo, double& hi, double f)
{
    bool infLo = lo == -M;
    bool infHi = hi == M;
    double a = lo * f;
    double b = hi * f;
    if (f < 0.0) {
        std::swap(a, b);
        std::swap(infLo, infHi);
    }
    lo = infLo ? -M : a;
    hi = infHi ? M : b;
}

Status storeBounds(const What& w, Saver* s, int header, const double* b, int n)
{
    if (record_io::writeHeader(w, s, header, static_cast<int>(w.getDesc())) != stOk)
        return stWriteError;
    if (w.What::store(s, 0) != stOk)
        return stWriteError;
    gkstream* out = s->getstream();
    for (int i = 0; i < n; ++i)
        *out << b[i];
    return out->good() ? stOk : stWriteError;
}

Status loadBounds(What& w, Loader* l, double* b, int n)
{
    if (w.What::operator()(l) != stOk)
        return stReadError;
    gkstream* in = LoaderP::from(l)->getstream();
    for (int i = 0; i < n; ++i)
        *in >> b[i];
    return in->good() ? stOk : stReadError;
}

// Replaces the box b by the bounds of its N corners mapped by apply; an
// empty box stays empty and an infinite one infinite.
template <class P, int N, class B, class Apply>
void moveCorners(B& b, Apply apply)
{
    if (b.isEmpty())
        return;
    if (b.isInf()) {
        b.setInf();
        return;
    }
    P c[N];
    boxVertexes(b, c);
    b.empty();
    for (P& p : c) {
        apply(p);
        b.sum(p.coord());
    }
}

void printAxis(std::ostream& os, char name, double lo, double hi)
{
    if (lo > -M)
        os << name << "Min=" << lo << ", " << name << "Max=";
    else
        os << name << "Min=-ECO_DBL_MAX, " << name << "Max=";
    if (hi < M)
        os << hi << "\n";
    else
        os << "ECO_DBL_MAX\n";
}

// Relation of one axis of b to the same axis of a. A flat axis of a is
// placed against b's range instead.
GCompare axisCompare(double a0, double a1, double b0, double b1, double tol)
{
    if (a1 - a0 > tol)
        return Interval(a0, a1).compare(b0, b1, tol);
    static const GCompare flat[] = {gcInside, gcInsideTouch, gcInsideTouch, gcDisjoint, gcDisjoint, gcEqual};
    return flat[gkTestTIntv(0.5 * (a0 + a1), b0, b1, tol)];
}

} // namespace

// ---------------------------------------------------------------- Box2d

Box2d::Box2d(Loader* l, Status& st) : Box2d() { st = (*this)(l); }

Status Box2d::operator()(Loader* l)
{
    double b[4];
    Status st = loadBounds(*this, l, b, 4);
    if (st != stOk)
        return st;
    // Bounds that are not in order (or not numbers) make no box.
    Box2d read;
    read.set(b[0], b[1], b[2], b[3]);
    if (!read.invariant())
        return stReadError;
    set(b[0], b[1], b[2], b[3]);
    return stOk;
}

int Box2d::invariant() const
{
    if (isEmpty())
        return 1;
    return uCount >= 0 && u0_ <= u1_ && v0_ <= v1_;
}

void Box2d::print(std::ostream& os) const
{
    Geom::print(os);
    if (u0_ == M) {
        os << "Box2d azzerato\n";
        return;
    }
    printAxis(os, 'x', u0_, u1_);
    printAxis(os, 'y', v0_, v1_);
}

Status Box2d::store(Saver* s, int header) const
{
    const double b[4] = {u0_, u1_, v0_, v1_};
    return storeBounds(*this, s, header, b, 4);
}

What* Box2d::clone(int) const { return new Box2d(*this); }

void Box2d::move(const Mot2d& m)
{
    moveCorners<Pt2d, 4>(*this, [&m](Pt2d& p) { p.move(m); });
}

void Box2d::mirror(const AppVers2d& axis)
{
    moveCorners<Pt2d, 4>(*this, [&axis](Pt2d& p) { p.mirror(axis); });
}

void Box2d::transl(const Vect2d& v)
{
    u0_ += v.x;
    u1_ += v.x;
    v0_ += v.y;
    v1_ += v.y;
}

Geom2d* Box2d::scale(const Vect2d& f) const
{
    Box2d* b = new Box2d(*this);
    if (!isEmpty()) {
        scaleAxis(b->u0_, b->u1_, f.x);
        scaleAxis(b->v0_, b->v1_, f.y);
    }
    return b;
}

Status Box2d::scale(double f)
{
    if (!isEmpty()) {
        scaleAxis(u0_, u1_, f);
        scaleAxis(v0_, v1_, f);
    }
    return stOk;
}

void Box2d::get(double* b) const
{
    b[0] = u0_;
    b[1] = u1_;
    b[2] = v0_;
    b[3] = v1_;
}

void Box2d::set(double u0, double u1, double v0, double v1)
{
    u0_ = u0;
    u1_ = u1;
    v0_ = v0;
    v1_ = v1;
}

void Box2d::empty() { set(M, -M, M, -M); }
void Box2d::setInf() { set(-M, M, -M, M); }
int Box2d::isEmpty() const { return u0_ == M && u1_ == -M && v0_ == M && v1_ == -M; }
int Box2d::isInfU() const { return u0_ == -M || u1_ == M; }
int Box2d::isInfV() const { return v0_ == -M || v1_ == M; }

Box2d& Box2d::operator+=(const Box2d& o)
{
    if (o.u0_ < u0_) u0_ = o.u0_;
    if (o.u1_ > u1_) u1_ = o.u1_;
    if (o.v0_ < v0_) v0_ = o.v0_;
    if (o.v1_ > v1_) v1_ = o.v1_;
    return *this;
}

Box2d Box2d::operator+(const Box2d& o) const
{
    Box2d r(u0_, u1_, v0_, v1_);
    r += o;
    return r;
}

Box2d& Box2d::operator+=(double d)
{
    if (isEmpty())
        return *this;
    u0_ -= d;
    u1_ += d;
    v0_ -= d;
    v1_ += d;
    if (u0_ > u1_ || v0_ > v1_)
        empty();
    return *this;
}

void Box2d::inters(const Box2d& o)
{
    if (o.u0_ > u0_) u0_ = o.u0_;
    if (o.u1_ < u1_) u1_ = o.u1_;
    if (o.v0_ > v0_) v0_ = o.v0_;
    if (o.v1_ < v1_) v1_ = o.v1_;
    if (u0_ > u1_ || v0_ > v1_)
        empty();
}

void Box2d::sum(const LtPt2d& p)
{
    if (p.x < u0_) u0_ = p.x;
    if (p.x > u1_) u1_ = p.x;
    if (p.y < v0_) v0_ = p.y;
    if (p.y > v1_) v1_ = p.y;
}

void Box2d::sum(const Pt2d& p)
{
    const double e = p.error();
    sum(LtPt2d(p.x - e, p.y - e));
    sum(LtPt2d(p.x + e, p.y + e));
}

int Box2d::operator==(const Box2d& o) const { return boxCompare(*this, o) == gcEqual; }

// ---------------------------------------------------------------- Box3d

Box3d::Box3d(Loader* l, Status& st) : Box3d() { st = (*this)(l); }

Status Box3d::operator()(Loader* l)
{
    double b[6];
    Status st = loadBounds(*this, l, b, 6);
    if (st != stOk)
        return st;
    Box3d read;
    read.set(b[0], b[1], b[2], b[3], b[4], b[5]);
    if (!read.invariant())
        return stReadError;
    set(b[0], b[1], b[2], b[3], b[4], b[5]);
    return stOk;
}

int Box3d::invariant() const
{
    if (uCount < 0)
        return 0;
    return isEmpty() || (x0_ <= x1_ && y0_ <= y1_ && z0_ <= z1_);
}

void Box3d::print(std::ostream& os) const
{
    Geom::print(os);
    if (x0_ == M) {
        os << "Box3d azzerato\n";
        return;
    }
    printAxis(os, 'x', x0_, x1_);
    printAxis(os, 'y', y0_, y1_);
    printAxis(os, 'z', z0_, z1_);
}

Status Box3d::store(Saver* s, int header) const
{
    const double b[6] = {x0_, x1_, y0_, y1_, z0_, z1_};
    return storeBounds(*this, s, header, b, 6);
}

What* Box3d::clone(int) const { return new Box3d(*this); }

void Box3d::move(const Mot3d& m)
{
    moveCorners<Pt3d, 8>(*this, [&m](Pt3d& p) { p.move(m); });
}

void Box3d::transf(const Transf3d& t)
{
    moveCorners<Pt3d, 8>(*this, [&t](Pt3d& p) { p.transf(t); });
}

void Box3d::transl(const Vect3d& v)
{
    x0_ += v.x;
    x1_ += v.x;
    y0_ += v.y;
    y1_ += v.y;
    z0_ += v.z;
    z1_ += v.z;
}

Geom3d* Box3d::scale(const Vect3d& f, Status* st) const
{
    if (st)
        *st = stOk;
    Box3d* b = new Box3d(*this);
    if (!isEmpty()) {
        scaleAxis(b->x0_, b->x1_, f.x);
        scaleAxis(b->y0_, b->y1_, f.y);
        scaleAxis(b->z0_, b->z1_, f.z);
    }
    return b;
}

Status Box3d::scale(double f)
{
    if (!isEmpty()) {
        scaleAxis(x0_, x1_, f);
        scaleAxis(y0_, y1_, f);
        scaleAxis(z0_, z1_, f);
    }
    return stOk;
}

void Box3d::get(double* b) const
{
    b[0] = x0_;
    b[1] = x1_;
    b[2] = y0_;
    b[3] = y1_;
    b[4] = z0_;
    b[5] = z1_;
}

void Box3d::set(double x0, double x1, double y0, double y1, double z0, double z1)
{
    x0_ = x0;
    x1_ = x1;
    y0_ = y0;
    y1_ = y1;
    z0_ = z0;
    z1_ = z1;
}

void Box3d::empty() { set(M, -M, M, -M, M, -M); }
void Box3d::setInf() { set(-M, M, -M, M, -M, M); }
int Box3d::isEmpty() const { return x0_ == M && x1_ == -M && y0_ == M && y1_ == -M && z0_ == M && z1_ == -M; }
int Box3d::isInfX() const { return x0_ == -M || x1_ == M; }
int Box3d::isInfY() const { return y0_ == -M || y1_ == M; }
int Box3d::isInfZ() const { return z0_ == -M || z1_ == M; }

Box3d& Box3d::operator+=(const Box3d& o)
{
    if (o.x0_ < x0_) x0_ = o.x0_;
    if (o.x1_ > x1_) x1_ = o.x1_;
    if (o.y0_ < y0_) y0_ = o.y0_;
    if (o.y1_ > y1_) y1_ = o.y1_;
    if (o.z0_ < z0_) z0_ = o.z0_;
    if (o.z1_ > z1_) z1_ = o.z1_;
    return *this;
}

Box3d Box3d::operator+(const Box3d& o) const
{
    Box3d r(x0_, x1_, y0_, y1_, z0_, z1_);
    r += o;
    return r;
}

void Box3d::operator+=(double d)
{
    if (isEmpty())
        return;
    x0_ -= d;
    x1_ += d;
    y0_ -= d;
    y1_ += d;
    z0_ -= d;
    z1_ += d;
    if (x0_ > x1_ || y0_ > y1_ || z0_ > z1_)
        empty();
}

void Box3d::inters(const Box3d& o)
{
    if (o.x0_ > x0_) x0_ = o.x0_;
    if (o.x1_ < x1_) x1_ = o.x1_;
    if (o.y0_ > y0_) y0_ = o.y0_;
    if (o.y1_ < y1_) y1_ = o.y1_;
    if (o.z0_ > z0_) z0_ = o.z0_;
    if (o.z1_ < z1_) z1_ = o.z1_;
    if (x0_ > x1_ || y0_ > y1_ || z0_ > z1_)
        empty();
}

void Box3d::sum(const LtPt3d& p)
{
    if (p.x < x0_) x0_ = p.x;
    if (p.x > x1_) x1_ = p.x;
    if (p.y < y0_) y0_ = p.y;
    if (p.y > y1_) y1_ = p.y;
    if (p.z < z0_) z0_ = p.z;
    if (p.z > z1_) z1_ = p.z;
}

void Box3d::sum(const Pt3d& p)
{
    const double e = p.error();
    sum(LtPt3d(p.x - e, p.y - e, p.z - e));
    sum(LtPt3d(p.x + e, p.y + e, p.z + e));
}

int Box3d::operator==(const Box3d& o) const { return compare(*this, o) == gcEqual; }

GCompare Box3d::compare(const Box3d& a, const Box3d& b, double tol)
{
    int c[3];
    const double lo[3][2] = {{a.x0_, a.x1_}, {a.y0_, a.y1_}, {a.z0_, a.z1_}};
    const double hi[3][2] = {{b.x0_, b.x1_}, {b.y0_, b.y1_}, {b.z0_, b.z1_}};
    for (int i = 0; i < 3; ++i) {
        c[i] = axisCompare(lo[i][0], lo[i][1], hi[i][0], hi[i][1], tol);
        if (c[i] == gcDisjoint)
            return gcDisjoint;
    }
    const int mn = min(c[0], c[1], c[2]);
    if (c[0] == c[1] && c[1] == c[2])
        return static_cast<GCompare>(c[0]);
    if (mn <= gcOverlap)
        return static_cast<GCompare>(mn);
    if (mn >= gcInside)
        return gcInsideTouch;
    for (int v : c)
        if (v == gcInside || v == gcInsideTouch)
            return gcOverlap;
    return gcContainsTouch;
}

GCompare Box3d::compare(const Box3d& a, const Box3d& b) { return compare(a, b, boxRelEps(a, Zoda::epsP)); }

// ---------------------------------------------------------------- free functions

void boxVertexes(const Box2d& b, Pt2d* pts)
{
    const double c[4][2] = {{b.u0(), b.v0()}, {b.u1(), b.v0()}, {b.u1(), b.v1()}, {b.u0(), b.v1()}};
    for (int i = 0; i < 4; ++i) {
        pts[i].x = c[i][0];
        pts[i].y = c[i][1];
    }
}

void boxVertexes(const Box3d& b, Pt3d* pts)
{
    for (int i = 0; i < 8; ++i) {
        const Pt3d p = boxVertex(b, i);
        pts[i].x = p.x;
        pts[i].y = p.y;
        pts[i].z = p.z;
    }
}

Pt3d boxVertex(const Box3d& b, int i)
{
    if (i < 0 || i > 7)
        return Pt3d(0.0, 0.0, 0.0);
    const int k = i % 4;
    const double x = (k == 1 || k == 2) ? b.x1() : b.x0();
    const double y = (k >= 2) ? b.y1() : b.y0();
    const double z = (i >= 4) ? b.z1() : b.z0();
    return Pt3d(x, y, z);
}

int isPtInBox(const Box2d& b, const Pt2d& p, double tolU, double tolV)
{
    return b.u0() - tolU < p.x && p.x < b.u1() + tolU && b.v0() - tolV < p.y && p.y < b.v1() + tolV;
}

int isPtInBox(const Box2d& b, const Pt2d& p) { return isPtInBox(b, p, p.error(), p.error()); }

int isPtInBoxXY(const Box3d& b, const Pt3d& p)
{
    const double e = p.error();
    return b.x0() - e < p.x && p.x < b.x1() + e && b.y0() - e < p.y && p.y < b.y1() + e;
}

int isPtInBox(const Box3d& b, const Pt3d& p)
{
    const double e = p.error();
    return isPtInBoxXY(b, p) && b.z0() - e < p.z && p.z < b.z1() + e;
}

double relEps(const Box2d& b, double eps) { return eps * (1.0 + maxabs(b.u0(), b.u1(), b.v0(), b.v1())); }

int boxOverlap(const Box2d& a, const Box2d& b, double tolU, double tolV)
{
    return a.u0() - tolU < b.u1() && a.u1() + tolU > b.u0() && a.v0() - tolV < b.v1() && a.v1() + tolV > b.v0();
}

int boxOverlap(const Box2d& a, const Box2d& b)
{
    const double t = relEps(a, Zoda::epsP);
    return boxOverlap(a, b, t, t);
}

namespace {
inline bool rangesOverlapBy(double a0, double a1, double b0, double b1, double tol)
{
    return tol + a0 < b1 && a1 - tol > b0;
}
} // namespace

int boxOverlapXorY(const Box3d& a, const Box3d& b, double tol)
{
    return rangesOverlapBy(a.x0(), a.x1(), b.x0(), b.x1(), tol) || rangesOverlapBy(a.y0(), a.y1(), b.y0(), b.y1(), tol);
}

int boxOverlapXandY(const Box3d& a, const Box3d& b, double tol)
{
    return rangesOverlapBy(a.x0(), a.x1(), b.x0(), b.x1(), tol) && rangesOverlapBy(a.y0(), a.y1(), b.y0(), b.y1(), tol);
}

GCompare boxCompare(const Box2d& a, const Box2d& b, double tolU, double tolV)
{
    const int cu = axisCompare(a.u0(), a.u1(), b.u0(), b.u1(), tolU);
    if (cu == gcDisjoint)
        return gcDisjoint;
    const int cv = axisCompare(a.v0(), a.v1(), b.v0(), b.v1(), tolV);
    if (cv == gcDisjoint)
        return gcDisjoint;
    const int lo = cu < cv ? cu : cv;
    const int hi = cu < cv ? cv : cu;
    if (lo == hi)
        return static_cast<GCompare>(lo);
    if (lo <= gcOverlap)
        return static_cast<GCompare>(lo);
    if (lo >= gcInside)
        return gcInsideTouch;
    if (hi == gcEqual)
        return gcContainsTouch;
    if (hi == gcInside || hi == gcInsideTouch)
        return gcOverlap;
    return gcContainsTouch;
}

GCompare boxCompare(const Box2d& a, const Box2d& b)
{
    const double t = relEps(a, Zoda::epsP);
    return boxCompare(a, b, t, t);
}

namespace {
// Grows one axis by f times its extent on both sides. An infinite axis keeps
// its markers (its extent overflows, and the grown bounds would no longer
// read as infinite).
void enlargeAxis(double f, double& lo, double& hi)
{
    if (lo == -M || hi == M)
        return;
    const double d = f * (hi - lo);
    lo -= d;
    hi += d;
}
} // namespace

void enlargeBox(double f, Box3d& box)
{
    if (box.isEmpty())
        return;
    double b[6];
    box.get(b);
    enlargeAxis(f, b[0], b[1]);
    enlargeAxis(f, b[2], b[3]);
    enlargeAxis(f, b[4], b[5]);
    box.set(b[0], b[1], b[2], b[3], b[4], b[5]);
}

void enlargeBox2d(double f, Box2d& box)
{
    if (box.isEmpty())
        return;
    double b[4];
    box.get(b);
    enlargeAxis(f, b[0], b[1]);
    enlargeAxis(f, b[2], b[3]);
    box.set(b[0], b[1], b[2], b[3]);
}

TestPlane testBoxPlane(const Box3d& box, const PlaneData& plane)
{
    const double t = plane.error();
    const double d0 = plane.signdist(Pt3d(box.x0(), box.y0(), box.z0()));
    if (std::fabs(d0) < t)
        return tpCross;
    const double corners[7][3] = {
        {box.x1(), box.y0(), box.z0()}, {box.x0(), box.y1(), box.z0()}, {box.x1(), box.y1(), box.z0()},
        {box.x0(), box.y1(), box.z1()}, {box.x0(), box.y0(), box.z1()}, {box.x1(), box.y0(), box.z1()},
        {box.x1(), box.y1(), box.z1()},
    };
    for (const auto& c : corners) {
        const double d = plane.signdist(Pt3d(c[0], c[1], c[2]));
        if (d0 * d < 0.0 || std::fabs(d) < t)
            return tpCross;
    }
    return d0 > 0.0 ? tpPositive : tpNegative;
}

double mapBox01U(const Box2d& b, double u) { return (u - b.u0()) / (b.u1() - b.u0()); }
double mapBox01V(const Box2d& b, double v) { return (v - b.v0()) / (b.v1() - b.v0()); }
double map01BoxU(const Box2d& b, double s) { return (1.0 - s) * b.u0() + s * b.u1(); }
double map01BoxV(const Box2d& b, double s) { return (1.0 - s) * b.v0() + s * b.v1(); }

Pt2d map01Box(const Box2d& b, const Pt2d& p)
{
    return Pt2d(b.u0() + (b.u1() - b.u0()) * p.x, b.v0() + (b.v1() - b.v0()) * p.y);
}

Pt2d mapBoxTo01(const Box2d& b, const Pt2d& p)
{
    return Pt2d((p.x - b.u0()) / (b.u1() - b.u0()), (p.y - b.v0()) / (b.v1() - b.v0()));
}

Pt2d mapBox1Box2(const Box2d& b1, const Box2d& b2, const Pt2d& p)
{
    return Pt2d(b2.u0() + (p.x - b1.u0()) * (b2.u1() - b2.u0()) / (b1.u1() - b1.u0()),
                b2.v0() + (p.y - b1.v0()) * (b2.v1() - b2.v0()) / (b1.v1() - b1.v0()));
}

double boxDiag(const Box2d& b) { return std::sqrt(b.du() * b.du() + b.dv() * b.dv()); }

double sqDistPtBox(const Pt3d& p, const Box3d& b)
{
    auto excess = [](double x, double lo, double hi) { return x < lo ? lo - x : (x > hi ? x - hi : 0.0); };
    const double dx = excess(p.x, b.x0(), b.x1());
    const double dy = excess(p.y, b.y0(), b.y1());
    const double dz = excess(p.z, b.z0(), b.z1());
    return dx * dx + dy * dy + dz * dz;
}

void boxProjRange(const Pt3d* corners, const Pt3d& origin, const Vect3d& dir, double tol, double& lo, double& hi)
{
    lo = M;
    hi = -M;
    for (int i = 0; i < 8; ++i) {
        const double d = (corners[i].x - origin.x) * dir.x + (corners[i].y - origin.y) * dir.y + (corners[i].z - origin.z) * dir.z;
        if (d < lo) lo = d;
        if (d > hi) hi = d;
    }
    lo -= 50.0 * tol;
    hi += 50.0 * tol;
}
