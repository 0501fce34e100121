#include "kernel/base/geo_struct.h"

#include <ostream>

#include "containers/llist.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"

namespace {
GkLoadRegistration regGeoList2d(clGeoList2d, &gkLoadNew<GeoList2d>);
GkLoadRegistration regGeoList3d(clGeoList3d, &gkLoadNew<GeoList3d>);

// Largest element count a stored list may announce.
constexpr int kMaxStoredItems = 1 << 24;

// The structure part, shared by the planar and spatial roots.
template <class B>
int structInvariant(const What& w, const B* box)
{
    return w.getUsedCount() >= 0 && (!box || box->invariant());
}

template <class B>
void printStruct(std::ostream& os, const B* box)
{
    if (box) {
        os << "pBBox:\n";
        box->print(os);
    } else {
        os << "pBBox 0\n";
    }
}

template <class B>
Status storeStruct(const What& w, const B* box, Saver* s)
{
    Status st = w.What::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    *out << static_cast<short>(box ? 1 : 0);
    if (!out->good()) return stWriteError;
    return box ? box->store(s, 0) : stOk;
}

// Reads the has-box flag and the box record into box (replaced only when
// the record loads).
template <class B>
Status loadBox(Loader* l, B*& box)
{
    gkstream* in = LoaderP::from(l)->getstream();
    short hasBox = 0;
    *in >> hasBox;
    if (!in->good() || (hasBox != 0 && hasBox != 1)) return stReadError;
    B* loaded = nullptr;
    if (hasBox) {
        Status st = stOk;
        loaded = new B(l, st);
        if (st != stOk) {
            delete loaded;
            return st;
        }
    }
    delete box;
    box = loaded;
    return stOk;
}

// The list behaviour, shared by the planar and spatial lists.
template <class G>
void releaseAll(PList<G*>& items)
{
    for (int i = items.length() - 1; i >= 0; --i) What::deleteObj(items[i]);
    items.clear();
}

template <class G>
void shareInto(PList<G*>& dst, const PList<G*>& src)
{
    // New uses first: the source may hold some of the old elements.
    for (int i = 0; i < src.length(); ++i)
        if (src[i]) src[i]->addUse();
    PList<G*> old(dst);
    dst = src;
    for (int i = old.length() - 1; i >= 0; --i) What::deleteObj(old[i]);
}

template <class G>
void copyItems(PList<G*>& dst, const PList<G*>& src, int mode)
{
    for (int i = 0; i < src.length(); ++i) {
        G* g = src[i];
        if (g && mode == 0) g = G::cast(g->clone(0));
        if (g) g->addUse();
        dst.append(g);
    }
}

template <class G>
int itemsInvariant(const PList<G*>& items)
{
    if (!items.invariant()) return 0;
    for (int i = 0; i < items.length(); ++i)
        if (!items[i] || !items[i]->invariant()) return 0;
    return 1;
}

template <class G>
void printItems(std::ostream& os, const PList<G*>& items)
{
    os << "Numero elementi: " << items.length() << "\n";
    for (int i = 0; i < items.length(); ++i) {
        const G* g = items[i];
        os << "\nElemento " << i << " di classe " << (g ? static_cast<int>(g->getDesc()) : -1) << ":\n";
        if (g) g->print(os);
    }
    os << "\n";
}

template <class G>
Status storeItems(Saver* s, const PList<G*>& items)
{
    gkstream* out = s->getstream();
    *out << static_cast<int>(items.length());
    if (!out->good()) return stWriteError;
    for (int i = 0; i < items.length(); ++i) {
        *out << s->toSaveAdd(items[i]);
        if (!out->good()) return stWriteError;
    }
    return stOk;
}

Status storeHeader(const What& w, Saver* s, Classes tag)
{
    gkstream* out = s->getstream();
    *out << w.getStoreId(s);
    if (!out->good()) return stWriteError;
    *out << static_cast<int>(tag);
    return out->good() ? stOk : stWriteError;
}

// Reads the count and the ids, leaves count null slots and registers the
// list for the reference pass.
template <class G>
Status loadItems(Loader* l, What* self, PList<G*>& items)
{
    gkstream* in = LoaderP::from(l)->getstream();
    int count = 0;
    Status st = gkReadIdCount(in, count, kMaxStoredItems);
    if (st != stOk) return st;
    LList<unsigned int> ids;
    for (int i = 0; i < count; ++i) {
        unsigned int id = 0;
        *in >> id;
        if (!in->good()) return stReadError;
        ids.append(id);
    }
    releaseAll(items);
    for (int i = 0; i < count; ++i) items.append(nullptr);
    LoaderP::from(l)->toChangeAdd(self, ids);
    return stOk;
}

// Binds each slot to its loaded object (one more use). A reference to the
// list itself or to an object of another kind is refused.
template <class G>
Status updateItems(Loader* l, const What* self, PList<G*>& items, LList<unsigned int>& ids)
{
    if (ids.len != items.length()) return stReadError;
    int i = 0;
    for (Item<unsigned int>* p = ids.head; p; p = p->next, ++i) {
        if (items[i]) continue;
        G* g = nullptr;
        Status st = LoaderP::from(l)->getNewAddrAs<G>(p->elem, g);
        if (st != stOk) return st;
        if (g == self) return stReadError;
        items[i] = g;
        g->addUse();
    }
    return stOk;
}

template <class G>
void reverseItems(PList<G*>& items)
{
    for (int i = 0, j = items.length() - 1; i < j; ++i, --j) {
        G* t = items[i];
        items[i] = items[j];
        items[j] = t;
    }
}

template <class G>
int holds(const PList<G*>& items, const G* g)
{
    for (int i = 0; i < items.length(); ++i)
        if (items[i] == g) return 1;
    return 0;
}

template <class G>
void appendItem(PList<G*>& items, const G* g)
{
    if (!g) return;
    G* e = const_cast<G*>(g);
    e->addUse();
    items.append(e);
}

template <class G>
void sharedItems(PList<What*>& shared, const PList<G*>& items)
{
    for (int i = 0; i < items.length(); ++i)
        if (items[i]) shared.append(items[i]);
}

template <class G>
Status scaleItems(PList<G*>& items, double f)
{
    for (int i = 0; i < items.length(); ++i)
        if (items[i]) (void)items[i]->scale(f);
    return stOk;
}
} // namespace

// ---------------------------------------------------------------- GeoStruct2d

GeoStruct2d::GeoStruct2d(const Box2d& b) : pBBox(new Box2d(b)) {}

GeoStruct2d::GeoStruct2d(const GeoStruct2d& o) : Geom2d(o), pBBox(o.pBBox ? new Box2d(*o.pBBox) : nullptr) {}

GeoStruct2d::~GeoStruct2d() { delete pBBox; }

GeoStruct2d& GeoStruct2d::operator=(const GeoStruct2d& o)
{
    if (this == &o) return *this;
    Geom::operator=(o);
    Box2d* b = o.pBBox ? new Box2d(*o.pBBox) : nullptr;
    delete pBBox;
    pBBox = b;
    return *this;
}

void GeoStruct2d::bBox(const Box2d& b)
{
    if (!pBBox) pBBox = new Box2d(b);
    else if (pBBox != &b) *pBBox = b;
}

int GeoStruct2d::invariant() const { return structInvariant(*this, pBBox); }

void GeoStruct2d::print(std::ostream& os) const
{
    Geom::print(os);
    printStruct(os, pBBox);
}

Status GeoStruct2d::store(Saver* s, int header) const
{
    if (header) return stWriteError;
    return storeStruct(*this, pBBox, s);
}

Status GeoStruct2d::loadStruct(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    return loadBox(l, pBBox);
}

// ---------------------------------------------------------------- GeoStruct3d

GeoStruct3d::GeoStruct3d(const Box3d& b) : pBBox(new Box3d(b)) {}

GeoStruct3d::GeoStruct3d(const GeoStruct3d& o) : Geom3d(o), pBBox(o.pBBox ? new Box3d(*o.pBBox) : nullptr) {}

GeoStruct3d::~GeoStruct3d() { delete pBBox; }

GeoStruct3d& GeoStruct3d::operator=(const GeoStruct3d& o)
{
    if (this == &o) return *this;
    Geom::operator=(o);
    Box3d* b = o.pBBox ? new Box3d(*o.pBBox) : nullptr;
    delete pBBox;
    pBBox = b;
    return *this;
}

void GeoStruct3d::bBox(const Box3d& b)
{
    if (!pBBox) pBBox = new Box3d(b);
    else if (pBBox != &b) *pBBox = b;
}

int GeoStruct3d::invariant() const { return structInvariant(*this, pBBox); }

void GeoStruct3d::print(std::ostream& os) const
{
    Geom::print(os);
    printStruct(os, pBBox);
}

Status GeoStruct3d::store(Saver* s, int header) const
{
    if (header) return stWriteError;
    return storeStruct(*this, pBBox, s);
}

Status GeoStruct3d::loadStruct(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    return loadBox(l, pBBox);
}

// ---------------------------------------------------------------- GeoList2d

GeoList2d::GeoList2d() : itemsP(8) {}

GeoList2d::GeoList2d(const Box2d& b) : GeoStruct2d(b), itemsP(8) {}

GeoList2d::GeoList2d(const PList<Geom2d*>& items) : GeoList2d()
{
    for (int i = 0; i < items.length(); ++i) appendItem(itemsP, items[i]);
}

GeoList2d::GeoList2d(const GeoList2d& o, int mode) : GeoStruct2d(o), itemsP(8) { copyItems(itemsP, o.itemsP, mode); }

GeoList2d::GeoList2d(Loader* l, Status& st) : GeoList2d() { st = (*this)(l); }

GeoList2d::~GeoList2d() { releaseAll(itemsP); }

GeoList2d& GeoList2d::operator=(const GeoList2d& o)
{
    if (this == &o) return *this;
    GeoStruct2d::operator=(o);
    shareInto(itemsP, o.itemsP);
    return *this;
}

int GeoList2d::invariant() const { return GeoStruct2d::invariant() && itemsInvariant(itemsP); }

void GeoList2d::print(std::ostream& os) const
{
    GeoStruct2d::print(os);
    printItems(os, itemsP);
}

Status GeoList2d::store(Saver* s, int header) const
{
    if (header) {
        Status st = storeHeader(*this, s, clGeoList2d);
        if (st != stOk) return st;
    }
    Status st = GeoStruct2d::store(s, 0);
    if (st != stOk) return st;
    return storeItems(s, itemsP);
}

Status GeoList2d::operator()(Loader* l)
{
    Status st = loadStruct(l);
    if (st != stOk) return st;
    return loadItems(l, this, itemsP);
}

Status GeoList2d::update(Loader* l, LList<unsigned int>& ids) { return updateItems(l, this, itemsP, ids); }

void GeoList2d::clean()
{
    for (int i = 0; i < itemsP.length(); ++i) itemsP[i] = nullptr;
}

What* GeoList2d::clone(int mode) const { return new GeoList2d(*this, mode); }

void GeoList2d::getSharedObject(PList<What*>& shared) const { sharedItems(shared, itemsP); }

void GeoList2d::move(const Mot2d& m)
{
    for (int i = 0; i < itemsP.length(); ++i)
        if (itemsP[i]) itemsP[i]->move(m);
}

void GeoList2d::mirror(const AppVers2d& a)
{
    for (int i = 0; i < itemsP.length(); ++i)
        if (itemsP[i]) itemsP[i]->mirror(a);
}

Geom2d* GeoList2d::scale(const Vect2d& f) const
{
    GeoList2d* r = new GeoList2d();
    for (int i = 0; i < itemsP.length(); ++i) {
        Geom2d* g = itemsP[i] ? itemsP[i]->scale(f) : nullptr;
        if (g) r->append(g);
    }
    return r;
}

Status GeoList2d::scale(double f)
{
    // A list shared by several holders is scaled once per scope.
    if (!insInTransfSet()) return stRefused;
    return scaleItems(itemsP, f);
}

int GeoList2d::contains(Geom2d& g) const { return holds<Geom2d>(itemsP, &g); }

void GeoList2d::append(const Geom2d* g) { appendItem(itemsP, g); }

void GeoList2d::swtch() { reverseItems(itemsP); }

// ---------------------------------------------------------------- GeoList3d

GeoList3d::GeoList3d() : itemsP(8) {}

GeoList3d::GeoList3d(const Box3d& b) : GeoStruct3d(b), itemsP(8) {}

GeoList3d::GeoList3d(const PList<Geom3d*>& items) : GeoList3d()
{
    for (int i = 0; i < items.length(); ++i) appendItem(itemsP, items[i]);
}

GeoList3d::GeoList3d(const GeoList3d& o, int mode) : GeoStruct3d(o), itemsP(8) { copyItems(itemsP, o.itemsP, mode); }

GeoList3d::GeoList3d(Loader* l, Status& st) : GeoList3d() { st = (*this)(l); }

GeoList3d::~GeoList3d() { releaseAll(itemsP); }

GeoList3d& GeoList3d::operator=(const GeoList3d& o)
{
    if (this == &o) return *this;
    GeoStruct3d::operator=(o);
    shareInto(itemsP, o.itemsP);
    return *this;
}

int GeoList3d::invariant() const { return GeoStruct3d::invariant() && itemsInvariant(itemsP); }

void GeoList3d::print(std::ostream& os) const
{
    GeoStruct3d::print(os);
    printItems(os, itemsP);
}

Status GeoList3d::store(Saver* s, int header) const
{
    if (header) {
        Status st = storeHeader(*this, s, clGeoList3d);
        if (st != stOk) return st;
    }
    Status st = GeoStruct3d::store(s, 0);
    if (st != stOk) return st;
    return storeItems(s, itemsP);
}

Status GeoList3d::operator()(Loader* l)
{
    Status st = loadStruct(l);
    if (st != stOk) return st;
    return loadItems(l, this, itemsP);
}

Status GeoList3d::update(Loader* l, LList<unsigned int>& ids) { return updateItems(l, this, itemsP, ids); }

void GeoList3d::clean()
{
    for (int i = 0; i < itemsP.length(); ++i) itemsP[i] = nullptr;
}

What* GeoList3d::clone(int mode) const { return new GeoList3d(*this, mode); }

void GeoList3d::getSharedObject(PList<What*>& shared) const { sharedItems(shared, itemsP); }

void GeoList3d::move(const Mot3d& m)
{
    for (int i = 0; i < itemsP.length(); ++i)
        if (itemsP[i]) itemsP[i]->move(m);
}

void GeoList3d::transf(const Transf3d& t)
{
    for (int i = 0; i < itemsP.length(); ++i)
        if (itemsP[i]) itemsP[i]->transf(t);
}

Geom3d* GeoList3d::scale(const Vect3d& f, Status* st) const
{
    if (st) *st = stOk;
    GeoList3d* r = new GeoList3d();
    for (int i = 0; i < itemsP.length(); ++i) {
        if (!itemsP[i]) continue;
        Status one = stOk;
        Geom3d* g = itemsP[i]->scale(f, &one);
        if (one != stOk && st) *st = one;
        if (g) r->append(g);
    }
    return r;
}

Status GeoList3d::scale(double f)
{
    if (!insInTransfSet()) return stRefused;
    return scaleItems(itemsP, f);
}

int GeoList3d::contains(Geom3d& g) const { return holds<Geom3d>(itemsP, &g); }

void GeoList3d::append(const Geom3d* g) { appendItem(itemsP, g); }
