// Data records of NURBS curves.
#include "kernel/nurbs/cpnt_cv_dat.h"

#include <cmath>
#include <ostream>
#include <vector>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/knots.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/record_io.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

GkLoadRegistration regDat3d(clCPntCvDat3d, &gkLoadNew<CPntCvDat3d>);
GkLoadRegistration regDat2d(clCPntCvDat2d, &gkLoadNew<CPntCvDat2d>);

Array<double>* copyWeights(const Array<double>* w) { return w ? new Array<double>(*w) : nullptr; }

void bezierKnots(int deg, Array<double>& knots)
{
    knots.resize(deg > 0 ? 2 * deg : 0);
    for (int i = 0; i < deg; ++i) {
        knots[i] = 0.0;
        knots[deg + i] = 1.0;
    }
}

template <class P>
void reverseArray(Array<P>& a)
{
    for (int i = 0, j = a.length() - 1; i < j; ++i, --j) {
        P t = a[i];
        a[i] = a[j];
        a[j] = t;
    }
}

// The shared invariant of both records.
template <class R>
int recordOK(const R& r)
{
    if (r.getUsedCount() < 0)
        return 0;
    if (r.pol.length() + r.deg != r.knots.length() + 1)
        return 0;
    if (r.w) {
        if (r.w->length() != r.pol.length())
            return 0;
    }
    if (!knotsOK(r.deg, r.narc, r.knots))
        return 0;
    if (r.w)
        for (int i = 0; i < r.w->length(); ++i)
            if (!((*r.w)[i] >= 0.0))  // negative or not a number
                return 0;
    return 1;
}

// Writes np, the points, nk, the knots, the weights, narc and deg: the body
// shared by the two records after the What part.
template <class P>
Status storeBody(gkstream* out, const Array<P>& pol, const Array<double>& knots, const Array<double>* w, int narc,
                 short deg, Saver* s)
{
    *out << pol.length();
    for (int i = 0; i < pol.length(); ++i)
        if (pol[i].store(s, 0) != stOk)
            return stWriteError;
    if (!out->good())
        return stWriteError;
    *out << knots.length();
    for (int i = 0; i < knots.length(); ++i)
        *out << knots[i];
    if (!out->good())
        return stWriteError;
    *out << static_cast<short>(w ? 1 : 0);
    if (w) {
        *out << w->length();
        for (int i = 0; i < w->length(); ++i)
            *out << (*w)[i];
    }
    if (!out->good())
        return stWriteError;
    *out << narc << deg;
    return out->good() ? stOk : stWriteError;
}

// Reads the body written by storeBody into fresh arrays and checks that the
// counts, the degree and the knots agree before anything is kept.
template <class P>
Status loadBody(Loader* l, Array<P>& pol, Array<double>& knots, Array<double>*& w, int& narc, short& deg)
{
    gkstream* in = LoaderP::from(l)->getstream();
    int np = 0;
    Status st = gkReadIdCount(in, np, gkMaxStoredCount);
    if (st != stOk)
        return st;
    Array<P> pts;
    for (int i = 0; i < np; ++i) {
        P p;
        if (p(l) != stOk)
            return stReadError;
        if (i >= pts.size)
            pts.resize(i + (i < 4096 ? i + 8 : 4096));  // grows as the data arrives
        pts.len = i + 1;
        pts[i] = p;
    }
    pts.len = np;
    int nk = 0;
    st = gkReadIdCount(in, nk, gkMaxStoredCount);
    if (st != stOk)
        return st;
    Array<double> kn;
    if (gkReadDoubles(in, nk, kn) != stOk)
        return stReadError;
    short hasW = 0;
    *in >> hasW;
    if (!in->good())
        return stReadError;
    Array<double>* wt = nullptr;
    if (hasW) {
        int nw = 0;
        st = gkReadIdCount(in, nw, gkMaxStoredCount);
        if (st != stOk)
            return st;
        wt = new Array<double>();
        if (gkReadDoubles(in, nw, *wt) != stOk) {
            delete wt;
            return stReadError;
        }
    }
    int na = 0;
    short dg = 0;
    *in >> na >> dg;
    bool ok = in->good();
    // The evaluation relies on these: a positive degree, np = nk - deg + 1
    // with at least one span, one weight per point and a valid compact knot
    // vector with the stored span count.
    ok = ok && dg >= 1 && np >= dg + 1 && nk == np + dg - 1;
    ok = ok && (!wt || wt->length() == np);
    ok = ok && knotsOK(dg, na, kn);
    for (int i = 0; ok && i < nk; ++i)
        ok = std::isfinite(kn[i]);
    if (!ok) {
        delete wt;
        return stReadError;
    }
    pol = pts;
    knots = kn;
    delete w;
    w = wt;
    narc = na;
    deg = dg;
    return stOk;
}

template <class P>
void printBody(std::ostream& os, const Array<P>& pol, const Array<double>& knots, const Array<double>* w, int narc,
               short deg)
{
    os << "deg=" << deg << ", narc=" << narc << "\n";
    for (int i = 0; i < pol.length(); ++i) {
        os << "pol[" << i << "] = ";
        pol[i].print(os);
    }
    if (w)
        for (int i = 0; i < w->length(); ++i)
            os << "w[" << i << "] = " << (*w)[i] << "\n";
    for (int i = 0; i < knots.length(); ++i)
        os << "knots[" << i << "] = " << knots[i] << "\n";
}

template <class P>
void scalePts(double s, Array<P>& pts)
{
    const int n = pts.length();
    if (n == 0)
        return;
    P prev = pts[0];
    pts[0] = pts[0] * s;
    for (int i = 1; i < n; ++i) {
        const P cur = pts[i];
        double m = 0.0;
        for (int c = 0; c < static_cast<int>(sizeof(P) / sizeof(double)); ++c)
            m = std::fmax(m, std::fabs(prev[c]));
        const double h = (1.0 + m) * 9.5367431640625e-07;
        const auto diff = cur - prev;
        double sq = 0.0;
        for (int c = 0; c < static_cast<int>(sizeof(P) / sizeof(double)); ++c)
            sq += diff[c] * diff[c];
        if (sq < h * h)
            pts[i] = pts[i - 1] + diff * s;
        else
            pts[i] = cur * s;
        prev = cur;
    }
}

}  // namespace

Status gkReadDoubles(gkstream* in, int count, Array<double>& a)
{
    // Grown as the values arrive, so a damaged count runs into the end of
    // the data before it can claim memory.
    std::vector<double> v;
    for (int i = 0; i < count; ++i) {
        double x = 0.0;
        *in >> x;
        if (!in->good())
            return stReadError;
        v.push_back(x);
    }
    a.resize(count);
    for (int i = 0; i < count; ++i)
        a[i] = v[static_cast<size_t>(i)];
    return stOk;
}

void gkCPntScalePts(double s, Array<LtPt3d>& pts) { scalePts(s, pts); }
void gkCPntScalePts(double s, Array<LtPt2d>& pts) { scalePts(s, pts); }

// ---------------------------------------------------------------- 3D record

CPntCvDat3d::CPntCvDat3d(const CPntCvDat3d& o)
    : Geom3d(o),
      pol(o.pol),
      knots(o.knots),
      plane(o.plane ? new PlaneData(*o.plane) : nullptr),
      w(copyWeights(o.w)),
      narc(o.narc),
      deg(o.deg)
{
}

CPntCvDat3d::CPntCvDat3d(const Array<Pt3d>& pts)
    : pol(pts.length()), plane(nullptr), w(nullptr), narc(1), deg(static_cast<short>(pts.length() - 1))
{
    for (int i = 0; i < pts.length(); ++i)
        pol[i] = pts[i].coord();
    bezierKnots(deg, knots);
}

CPntCvDat3d::CPntCvDat3d(short d, const Array<Pt3d>& pts, const Array<double>& kn, const Array<double>* wt)
    : pol(pts.length()), knots(kn), plane(nullptr), w(copyWeights(wt)), narc(0), deg(d)
{
    for (int i = 0; i < pts.length(); ++i)
        pol[i] = pts[i].coord();
    narc = gkCPntCalcNArc(deg, knots);
}

CPntCvDat3d::CPntCvDat3d(Loader* l, Status& st) : plane(nullptr), w(nullptr), narc(0), deg(0)
{
    st = (*this)(l);
}

CPntCvDat3d::~CPntCvDat3d()
{
    nurbsSpanForget(this);
    delete plane;
    delete w;
}

int CPntCvDat3d::invariant() const { return recordOK(*this); }

void CPntCvDat3d::print(std::ostream& os) const
{
    Geom3d::print(os);
    printBody(os, pol, knots, w, narc, deg);
}

Status CPntCvDat3d::store(Saver* s, int header) const
{
    if (record_io::writeHeader(*this, s, header, clCPntCvDat3d) != stOk)
        return stWriteError;
    gkstream* out = s->getstream();
    if (What::store(s, 0) != stOk)
        return stWriteError;
    Status st = storeBody(out, pol, knots, w, narc, deg, s);
    if (st != stOk)
        return st;
    *out << static_cast<short>(plane ? 1 : 0);
    if (!out->good())
        return stWriteError;
    if (plane)
        return plane->store(s, 0) == stOk && out->good() ? stOk : stWriteError;
    return stOk;
}

Status CPntCvDat3d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk)
        return st;
    st = loadBody(l, pol, knots, w, narc, deg);
    if (st != stOk)
        return st;
    gkstream* in = LoaderP::from(l)->getstream();
    short hasPlane = 0;
    *in >> hasPlane;
    if (!in->good())
        return stReadError;
    delete plane;
    plane = nullptr;
    if (hasPlane) {
        plane = new PlaneData(l, st);
        if (st != stOk) {
            delete plane;
            plane = nullptr;
            return st;
        }
    }
    nurbsSpanForget(this);
    return stOk;
}

What* CPntCvDat3d::clone(int mode) const
{
    if (What* c = cloneOrGetAlreadyCloned(mode))
        return c;
    return new CPntCvDat3d(*this);
}

void CPntCvDat3d::move(const Mot3d& m)
{
    nurbsSpanForget(this);
    for (int i = 0; i < pol.length(); ++i)
        pol[i].move(m);
    if (plane)
        plane->move(m);
}

void CPntCvDat3d::transf(const Transf3d& t)
{
    nurbsSpanForget(this);
    for (int i = 0; i < pol.length(); ++i)
        pol[i].transf(t);
    if (plane)
        plane->transf(t);
}

Geom3d* CPntCvDat3d::scale(const Vect3d& f, Status* st) const
{
    if (st)
        *st = stOk;
    CPntCvDat3d* r = new CPntCvDat3d(*this);
    for (int i = 0; i < r->pol.length(); ++i) {
        r->pol[i].x *= f.x;
        r->pol[i].y *= f.y;
        r->pol[i].z *= f.z;
    }
    if (r->plane)
        r->plane->scale(f, st);
    return r;
}

Status CPntCvDat3d::scale(double s)
{
    if (!insInTransfSet())
        return stRefused;
    nurbsSpanForget(this);
    gkCPntScalePts(s, pol);
    if (plane)
        plane->scale(s);
    return stOk;
}

void CPntCvDat3d::reversePts()
{
    nurbsSpanForget(this);
    reverseArray(pol);
    if (w)
        reverseArray(*w);
}

void CPntCvDat3d::makeRational()
{
    if (w)
        return;
    nurbsSpanForget(this);
    w = new Array<double>(pol.length(), 1.0);
}

Array<LtPt4d>* CPntCvDat3d::homCtrlPts() const
{
    Array<LtPt4d>* h = new Array<LtPt4d>(pol.length());
    for (int i = 0; i < pol.length(); ++i) {
        const double wi = w ? (*w)[i] : 1.0;
        (*h)[i] = LtPt4d(pol[i].x * wi, pol[i].y * wi, pol[i].z * wi, wi);
    }
    return h;
}

// ---------------------------------------------------------------- 2D record

CPntCvDat2d::CPntCvDat2d(const CPntCvDat2d& o)
    : Geom2d(o), pol(o.pol), knots(o.knots), w(copyWeights(o.w)), narc(o.narc), deg(o.deg)
{
}

CPntCvDat2d::CPntCvDat2d(const Array<Pt2d>& pts)
    : pol(pts.length()), w(nullptr), narc(1), deg(static_cast<short>(pts.length() - 1))
{
    for (int i = 0; i < pts.length(); ++i)
        pol[i] = LtPt2d(pts[i].x, pts[i].y);
    bezierKnots(deg, knots);
}

CPntCvDat2d::CPntCvDat2d(short d, const Array<Pt2d>& pts, const Array<double>& kn, const Array<double>* wt)
    : pol(pts.length()), knots(kn), w(copyWeights(wt)), narc(0), deg(d)
{
    for (int i = 0; i < pts.length(); ++i)
        pol[i] = LtPt2d(pts[i].x, pts[i].y);
    narc = gkCPntCalcNArc(deg, knots);
}

CPntCvDat2d::CPntCvDat2d(Loader* l, Status& st) : w(nullptr), narc(0), deg(0) { st = (*this)(l); }

CPntCvDat2d::~CPntCvDat2d()
{
    nurbsSpanForget(this);
    delete w;
}

int CPntCvDat2d::invariant() const { return recordOK(*this); }

void CPntCvDat2d::print(std::ostream& os) const
{
    Geom2d::print(os);
    printBody(os, pol, knots, w, narc, deg);
}

Status CPntCvDat2d::store(Saver* s, int header) const
{
    if (record_io::writeHeader(*this, s, header, clCPntCvDat2d) != stOk)
        return stWriteError;
    gkstream* out = s->getstream();
    if (What::store(s, 0) != stOk)
        return stWriteError;
    return storeBody(out, pol, knots, w, narc, deg, s);
}

Status CPntCvDat2d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk)
        return st;
    st = loadBody(l, pol, knots, w, narc, deg);
    nurbsSpanForget(this);
    return st;
}

What* CPntCvDat2d::clone(int mode) const
{
    if (What* c = cloneOrGetAlreadyCloned(mode))
        return c;
    return new CPntCvDat2d(*this);
}

void CPntCvDat2d::move(const Mot2d& m)
{
    nurbsSpanForget(this);
    for (int i = 0; i < pol.length(); ++i)
        pol[i].move(m);
}

void CPntCvDat2d::mirror(const AppVers2d& a)
{
    nurbsSpanForget(this);
    for (int i = 0; i < pol.length(); ++i)
        pol[i].mirror(a);
}

Geom2d* CPntCvDat2d::scale(const Vect2d& f) const
{
    CPntCvDat2d* r = new CPntCvDat2d(*this);
    for (int i = 0; i < r->pol.length(); ++i) {
        r->pol[i].x *= f.x;
        r->pol[i].y *= f.y;
    }
    return r;
}

Status CPntCvDat2d::scale(double s)
{
    if (!insInTransfSet())
        return stRefused;
    nurbsSpanForget(this);
    gkCPntScalePts(s, pol);
    return stOk;
}

void CPntCvDat2d::reversePts()
{
    nurbsSpanForget(this);
    reverseArray(pol);
    if (w)
        reverseArray(*w);
}

void CPntCvDat2d::makeRational()
{
    if (w)
        return;
    nurbsSpanForget(this);
    w = new Array<double>(pol.length(), 1.0);
}
