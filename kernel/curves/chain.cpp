#include "kernel/curves/chain.h"

#include <ostream>

#include "containers/llist.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/param_cv2d.h"
#include "kernel/curves/param_cv_uv.h"
#include "kernel/intersect/pt_uv.h"

namespace {
GkLoadRegistration regChain2d(clChain2d, &gkLoadNew<Chain2d>);
GkLoadRegistration regChainUV(clChainUV, &gkLoadNew<ChainUV>);

// Largest curve count a stored chain may announce.
constexpr int kMaxStoredCurves = 1 << 24;

Box2d boxOf(const ParamCv2d& c)
{
    Box2d b;
    c.getBBox(b);
    return b;
}

// The end of a and the start of b within the larger of the two errors.
int isChained2d(const ParamCv2d& a, const ParamCv2d& b)
{
    Pt2d e, s;
    if (get2ndEnd(a, e) != stOk || get1stEnd(b, s) != stOk) return 0;
    double tol = e.error() > s.error() ? e.error() : s.error();
    tol = tol > a.error() ? tol : a.error();
    tol = tol > b.error() ? tol : b.error();
    return sqdist(e, s) < tol * tol;
}

int isChainedUV(const ParamCvUV& a, const ParamCvUV& b)
{
    PtUV e, s;
    if (get2ndEnd(a, e) != stOk || get1stEnd(b, s) != stOk) return 0;
    return isCoinc(e, s);
}
} // namespace

// ---------------------------------------------------------------- Chain2d

Chain2d::Chain2d() : cvsP(8) {}

Chain2d::Chain2d(const PList<ParamCv2d*>& cvs) : Chain2d()
{
    for (int i = 0; i < cvs.length(); ++i) Chain2d::append(cvs[i]);
}

Chain2d::Chain2d(const Chain2d& o, int mode) : GeoList2d(o), cvsP(8), bboxP(o.bboxP)
{
    for (int i = 0; i < o.cvsP.length(); ++i) {
        ParamCv2d* c = o.cvsP[i];
        if (c && mode != 1) c = ParamCv2d::cast(c->clone(mode));
        if (!c) continue;
        c->addUse();
        cvsP.append(c);
    }
}

Chain2d::Chain2d(Loader* l, Status& st) : Chain2d() { st = (*this)(l); }

Chain2d::~Chain2d()
{
    for (int i = cvsP.length() - 1; i >= 0; --i) What::deleteObj(cvsP[i]);
    cvsP.clear();
}

int Chain2d::invariant() const
{
    if (uCount < 0 || cvsP.length() < 1 || !bboxP.invariant()) return 0;
    for (int i = 0; i < cvsP.length(); ++i)
        if (!cvsP[i] || !cvsP[i]->isDerivedFrom(clParamCv2d)) return 0;
    for (int i = 0; i + 1 < cvsP.length(); ++i)
        if (!isChained2d(*cvsP[i], *cvsP[i + 1])) return 0;
    return 1;
}

void Chain2d::print(std::ostream& os) const
{
    Geom::print(os);
    os << "Numero curve: " << cvsP.length() << "\n";
    for (int i = 0; i < cvsP.length(); ++i) {
        os << "\nCurva " << i << ":\n";
        if (cvsP[i]) cvsP[i]->print(os);
    }
    os << "bboxP :\n";
    bboxP.print(os);
    os << "\n";
}

Status Chain2d::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    Status st = What::store(s, 0);
    if (st != stOk) return st;
    st = bboxP.store(s, 0);
    if (st != stOk) return st;
    *out << static_cast<int>(cvsP.length());
    if (!out->good()) return stWriteError;
    for (int i = 0; i < cvsP.length(); ++i) {
        *out << s->toSaveAdd(cvsP[i]);
        if (!out->good()) return stWriteError;
    }
    return stOk;
}

Status Chain2d::store(Saver* s, int header) const
{
    gkstream* out = s->getstream();
    if (header) {
        *out << getStoreId(s);
        if (!out->good()) return stWriteError;
        *out << static_cast<int>(getDesc());
        if (!out->good()) return stWriteError;
    }
    return storeBody(s);
}

Status Chain2d::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    st = bboxP(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    int count = 0;
    st = gkReadIdCount(in, count, kMaxStoredCurves);
    if (st != stOk) return st;
    LList<unsigned int> ids;
    for (int i = 0; i < count; ++i) {
        unsigned int id = 0;
        *in >> id;
        if (!in->good()) return stReadError;
        ids.append(id);
    }
    for (int i = cvsP.length() - 1; i >= 0; --i) What::deleteObj(cvsP[i]);
    cvsP.clear();
    for (int i = 0; i < count; ++i) cvsP.append(nullptr);
    LoaderP::from(l)->toChangeAdd(this, ids);
    return stOk;
}

Status Chain2d::update(Loader* l, LList<unsigned int>& ids)
{
    if (ids.len != cvsP.length()) return stReadError;
    int i = 0;
    for (Item<unsigned int>* p = ids.head; p; p = p->next, ++i) {
        if (cvsP[i]) continue;
        ParamCv2d* c = nullptr;
        Status st = LoaderP::from(l)->getNewAddrAs<ParamCv2d>(p->elem, c);
        if (st != stOk) return st;
        cvsP[i] = c;
        c->addUse();
    }
    return stOk;
}

void Chain2d::clean()
{
    for (int i = 0; i < cvsP.length(); ++i) cvsP[i] = nullptr;
}

What* Chain2d::clone(int mode) const { return new Chain2d(*this, mode); }

void Chain2d::getSharedObject(PList<What*>& shared) const
{
    for (int i = 0; i < cvsP.length(); ++i) shared.append(cvsP[i]);
}

void Chain2d::move(const Mot2d& m)
{
    bboxP.empty();
    for (int i = 0; i < cvsP.length(); ++i) {
        if (!cvsP[i]) continue;
        cvsP[i]->move(m);
        bboxP += boxOf(*cvsP[i]);
    }
}

void Chain2d::transl(const Vect2d& v)
{
    bboxP.transl(v);
    for (int i = 0; i < cvsP.length(); ++i)
        if (cvsP[i]) cvsP[i]->transl(v);
}

void Chain2d::append(const ParamCv2d* c)
{
    if (!c) return;
    ParamCv2d* m = const_cast<ParamCv2d*>(c);
    m->addUse();
    cvsP.append(m);
    bboxP += boxOf(*c);
}

void Chain2d::reverse()
{
    for (int i = 0; i < cvsP.length(); ++i)
        if (cvsP[i]) cvsP[i]->reverse();
    baseSwtch();
}

void Chain2d::baseSwtch()
{
    for (int i = 0, j = cvsP.length() - 1; i < j; ++i, --j) {
        ParamCv2d* t = cvsP[i];
        cvsP[i] = cvsP[j];
        cvsP[j] = t;
    }
}

int Chain2d::isClosed() const
{
    if (cvsP.length() < 1 || !cvsP[0]) return 0;
    if (cvsP.length() == 1) return cvsP[0]->isClosed();
    const ParamCv2d* last = cvsP[cvsP.length() - 1];
    if (!last) return 0;
    Pt2d p, q;
    if (get1stEnd(*cvsP[0], p) != stOk || get2ndEnd(*last, q) != stOk) return 0;
    double tol = p.error() > q.error() ? p.error() : q.error();
    return sqdist(p, q) < tol * tol;
}

PList<ParamCv2d*>* Chain2d::getCurves() const
{
    auto* out = new PList<ParamCv2d*>(8);
    for (int i = 0; i < cvsP.length(); ++i) out->append(cvsP[i]);
    return out;
}

// ---------------------------------------------------------------- ChainUV

ChainUV::ChainUV(const PList<ParamCvUV*>& cvs)
{
    for (int i = 0; i < cvs.length(); ++i) GeoListUV::append(cvs[i]);
}

int ChainUV::invariant() const
{
    if (!GeoListUV::invariant() || length() < 1) return 0;
    for (int i = 0; i < length(); ++i)
        if (!(*this)[i]) return 0;
    for (int i = 0; i + 1 < length(); ++i)
        if (!isChainedUV(*(*this)[i], *(*this)[i + 1])) return 0;
    return 1;
}

Status ChainUV::store(Saver* s, int header) const
{
    gkstream* out = s->getstream();
    if (header) {
        *out << getStoreId(s);
        if (!out->good()) return stWriteError;
        *out << static_cast<int>(getDesc());
        if (!out->good()) return stWriteError;
    }
    return storeBody(s);
}

What* ChainUV::clone(int mode) const { return new ChainUV(*this, mode); }

void ChainUV::append(const ParamCvUV* c) { GeoListUV::append(const_cast<ParamCvUV*>(c)); }

void ChainUV::insertFirst(const ParamCvUV* c) { GeoListUV::insert(0, const_cast<ParamCvUV*>(c)); }

void ChainUV::reverse()
{
    for (int i = 0; i < length(); ++i)
        if (ParamCvUV* c = (*this)[i]) c->reverse();
    GeoListUV::swtch();
}

int ChainUV::isClosed() const
{
    if (length() < 1 || !(*this)[0]) return 0;
    if (length() == 1) return (*this)[0]->isClosed() || (*this)[0]->isDegen();
    const ParamCvUV* last = (*this)[length() - 1];
    if (!last) return 0;
    PtUV p, q;
    get1stEnd(*(*this)[0], p);
    get2ndEnd(*last, q);
    return isCoinc(p, q);
}

ParamCvUV* ChainUV::operator[](int i) const { return ParamCvUV::cast(GeoListUV::operator[](i)); }

void ChainUV::set(const PList<ParamCvUV*>& cvs)
{
    PList<GeomUV*> items(cvs.length() > 8 ? cvs.length() : 8);
    for (int i = 0; i < cvs.length(); ++i) items.append(cvs[i]);
    GeoListUV::set(items);
}

PList<ParamCvUV*>* ChainUV::getCurves() const
{
    auto* out = new PList<ParamCvUV*>(8);
    for (int i = 0; i < length(); ++i) out->append((*this)[i]);
    return out;
}

Status get1stEnd(const ChainUV& c, PtUV& p)
{
    get1stEnd(*c[0], p);
    return stOk;
}

Status get2ndEnd(const ChainUV& c, PtUV& p)
{
    get2ndEnd(*c[c.length() - 1], p);
    return stOk;
}

Status getEnds(const ChainUV& c, PtUV& start, PtUV& end)
{
    get1stEnd(c, start);
    return get2ndEnd(c, end);
}

Status getEndCvs(const ChainUV& c, ParamCvUV*& first, ParamCvUV*& last)
{
    first = c[0];
    last = c[c.length() - 1];
    return stOk;
}

Status get1stEndCv(const ChainUV& c, ParamCvUV*& first)
{
    first = c[0];
    return stOk;
}

Status get2ndEndCv(const ChainUV& c, ParamCvUV*& last)
{
    last = c[c.length() - 1];
    return stOk;
}
