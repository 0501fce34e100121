#include "kernel/uv/geo_list_uv.h"

#include <ostream>

#include "containers/llist.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/curves/cos2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"

namespace {
GkLoadRegistration regGeoListUV(clGeoListUV, &gkLoadNew<GeoListUV>);

// Largest element count a stored list may announce.
constexpr int kMaxStoredItems = 1 << 24;
} // namespace

GeoListUV::GeoListUV() : itemsP(8) {}

GeoListUV::GeoListUV(const PList<GeomUV*>& items) : GeoListUV()
{
    for (int i = 0; i < items.length(); ++i) append(items[i]);
}

GeoListUV::GeoListUV(const GeoListUV& o, int mode) : GeomUV(o), bboxP(o.bboxP), itemsP(8)
{
    for (int i = 0; i < o.itemsP.length(); ++i) {
        GeomUV* g = o.itemsP[i];
        if (g && mode != 1) g = GeomUV::cast(g->clone(mode));
        if (!g) continue;
        g->addUse();
        itemsP.append(g);
        bboxP += g->bBox();
    }
}

GeoListUV::GeoListUV(Loader* l, Status& st) : GeoListUV() { st = (*this)(l); }

GeoListUV::~GeoListUV()
{
    for (int i = itemsP.length() - 1; i >= 0; --i) What::deleteObj(itemsP[i]);
    itemsP.clear();
}

GeoListUV& GeoListUV::operator=(const GeoListUV& o)
{
    if (this == &o) return *this;
    Geom::operator=(o);
    // Take the new uses first: the source may hold some of our elements.
    for (int i = 0; i < o.itemsP.length(); ++i)
        if (o.itemsP[i]) o.itemsP[i]->addUse();
    PList<GeomUV*> old(itemsP);
    itemsP = o.itemsP;
    bboxP = o.bboxP;
    for (int i = old.length() - 1; i >= 0; --i) What::deleteObj(old[i]);
    return *this;
}

int GeoListUV::invariant() const
{
    if (uCount < 0 || !itemsP.invariant() || !bboxP.invariant()) return 0;
    const ParamSrf* s = srf();
    for (int i = 0; i < itemsP.length(); ++i) {
        const GeomUV* g = itemsP[i];
        if (!g || g->srf() != s) return 0;
        if (boxCompare(g->bBox(), bboxP) >= gcInside) continue;
        // A box that pokes out is accepted for anything but a plain UV
        // curve, and for a UV curve over a cosine curve whose v range stays
        // inside.
        if (!g->isReallyA(clParamCvUV)) continue;
        const ParamCvUV* c = ParamCvUV::cast(g);
        const ParamCv2d* c2 = c ? c->cv2d() : nullptr;
        if (!c2 || !c2->isReallyA(clCos2d)) return 0;
        Box2d b = g->bBox();
        if (b.v0() < bboxP.v0() || b.v1() > bboxP.v1()) return 0;
    }
    return 1;
}

void GeoListUV::print(std::ostream& os) const
{
    Geom::print(os);
    os << "Numero elementi: " << itemsP.length() << "\n";
    for (int i = 0; i < itemsP.length(); ++i) {
        os << "\nElemento " << i << " di classe " << (itemsP[i] ? itemsP[i]->getDesc() : -1) << ":\n";
        if (itemsP[i]) itemsP[i]->print(os);
    }
    os << "bboxP :\n";
    bboxP.print(os);
    os << "\n";
}

Status GeoListUV::storeBody(Saver* s) const
{
    gkstream* out = s->getstream();
    Status st = What::store(s, 0);
    if (st != stOk) return st;
    st = bboxP.store(s, 0);
    if (st != stOk) return st;
    *out << static_cast<int>(itemsP.length());
    if (!out->good()) return stWriteError;
    for (int i = 0; i < itemsP.length(); ++i) {
        *out << s->toSaveAdd(itemsP[i]);
        if (!out->good()) return stWriteError;
    }
    return stOk;
}

Status GeoListUV::store(Saver* s, int header) const
{
    gkstream* out = s->getstream();
    if (header) {
        *out << getStoreId(s);
        if (!out->good()) return stWriteError;
        *out << static_cast<int>(clGeoListUV);
        if (!out->good()) return stWriteError;
    }
    return storeBody(s);
}

Status GeoListUV::operator()(Loader* l)
{
    Status st = What::operator()(l);
    if (st != stOk) return st;
    st = bboxP(l);
    if (st != stOk) return st;
    gkstream* in = LoaderP::from(l)->getstream();
    int count = 0;
    st = gkReadIdCount(in, count, kMaxStoredItems);
    if (st != stOk) return st;
    LList<unsigned int> ids;
    for (int i = 0; i < count; ++i) {
        unsigned int id = 0;
        *in >> id;
        if (!in->good()) return stReadError;
        ids.append(id);
    }
    // The elements arrive in update; until then the slots stay null.
    for (int i = itemsP.length() - 1; i >= 0; --i) What::deleteObj(itemsP[i]);
    itemsP.clear();
    for (int i = 0; i < count; ++i) itemsP.append(nullptr);
    LoaderP::from(l)->toChangeAdd(this, ids);
    return stOk;
}

Status GeoListUV::update(Loader* l, LList<unsigned int>& ids)
{
    if (ids.len != itemsP.length()) return stReadError;
    int i = 0;
    for (Item<unsigned int>* p = ids.head; p; p = p->next, ++i) {
        if (itemsP[i]) continue;
        GeomUV* g = nullptr;
        Status st = LoaderP::from(l)->getNewAddrAs<GeomUV>(p->elem, g);
        if (st != stOk) return st;
        // A damaged archive can name the list as its own element: holding
        // itself, the list would never be freed.
        if (g == this) return stReadError;
        itemsP[i] = g;
        g->addUse();
    }
    return stOk;
}

void GeoListUV::clean()
{
    for (int i = 0; i < itemsP.length(); ++i) itemsP[i] = nullptr;
}

What* GeoListUV::clone(int mode) const { return new GeoListUV(*this, mode); }

void GeoListUV::getSharedObject(PList<What*>& shared) const
{
    for (int i = 0; i < itemsP.length(); ++i) shared.append(itemsP[i]);
}

void GeoListUV::move(const Mot2d& m)
{
    bboxP.empty();
    for (int i = 0; i < itemsP.length(); ++i) {
        if (!itemsP[i]) continue;
        itemsP[i]->move(m);
        bboxP += itemsP[i]->bBox();
    }
}

void GeoListUV::transl(const Vect2d& v)
{
    bboxP.transl(v);
    for (int i = 0; i < itemsP.length(); ++i)
        if (itemsP[i]) itemsP[i]->transl(v);
}

void GeoListUV::srf(const ParamSrf* s, int flag)
{
    if (itemsP.length() == 0 || s == srf()) return;
    for (int i = 0; i < itemsP.length(); ++i)
        if (itemsP[i]) itemsP[i]->srf(s, flag);
}

const ParamSrf* GeoListUV::srf() const
{
    return itemsP.length() > 0 && itemsP[0] ? itemsP[0]->srf() : nullptr;
}

void GeoListUV::insert(int pos, GeomUV* g)
{
    if (!g) return;
    if (pos < 0) pos = 0;
    if (pos > itemsP.length()) pos = itemsP.length();
    g->addUse();
    itemsP.insert(pos, g);
    bboxP += g->bBox();
}

void GeoListUV::append(GeomUV* g)
{
    if (!g) return;
    g->addUse();
    itemsP.append(g);
    bboxP += g->bBox();
}

void GeoListUV::swtch()
{
    for (int i = 0, j = itemsP.length() - 1; i < j; ++i, --j) {
        GeomUV* t = itemsP[i];
        itemsP[i] = itemsP[j];
        itemsP[j] = t;
    }
}

void GeoListUV::set(const PList<GeomUV*>& items)
{
    // New uses first, so that elements kept across the change survive.
    for (int i = 0; i < items.length(); ++i)
        if (items[i]) items[i]->addUse();
    PList<GeomUV*> old(itemsP);
    itemsP.clear();
    bboxP.empty();
    for (int i = 0; i < items.length(); ++i) {
        if (!items[i]) continue;
        itemsP.append(items[i]);
        bboxP += items[i]->bBox();
    }
    for (int i = old.length() - 1; i >= 0; --i) What::deleteObj(old[i]);
}
