// Layer uv (concrete classes, with curves, surfaces, nurbs, derived): parameter-plane object lists.
// Ordered lists of shared parameter-plane objects tied to one surface. The
// list holds one use of each element and keeps the union of their boxes.
#pragma once

#include <iosfwd>

#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/geom.h"

template <class T> class LList;

// Position marker of the list accessors: the last element.
enum ListPos { lpLast = 0 };

class GeoListUV : public GeomUV {
    GK_CLASS_IDENTITY(GeoListUV, GeomUV, clGeoListUV)

public:
    GeoListUV();
    // One use of each non-null element, in order.
    explicit GeoListUV(const PList<GeomUV*>& items);
    // Copies the box; mode 1 shares the elements, another mode clones them.
    GeoListUV(const GeoListUV& o, int mode);
    GeoListUV(const GeoListUV& o) : GeoListUV(o, 1) {}
    GeoListUV(Loader* l, Status& st);
    ~GeoListUV() override;
    GeoListUV& operator=(const GeoListUV& o);

    // Every element present, on the list's surface and inside the box (a UV
    // curve over a cosine curve may poke out in u).
    int invariant() const override;
    void print(std::ostream& os) const override;
    // Header (id and tag) when asked, then the body: the root's body, the
    // box, the count and the element ids.
    Status store(Saver* s, int header) const override;
    Status storeBody(Saver* s) const;
    // Reads the body; the elements are bound in update.
    Status operator()(Loader* l);
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void clean() override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;

    void move(const Mot2d& m) override;
    void transl(const Vect2d& v) override;
    Box2d bBox() const override { return bboxP; }
    // Replaces the cached box.
    void bBox(const Box2d& b) { bboxP = b; }
    // Sets the surface of every element.
    void srf(const ParamSrf* s, int flag) override;
    // The surface of the first element; null for an empty list.
    const ParamSrf* srf() const override;

    // The number of elements.
    int length() const { return itemsP.length(); }
    // Element i (0 <= i < length()).
    GeomUV* operator[](int i) const { return itemsP[i]; }
    // The last element (the marker is not examined).
    GeomUV* operator[](ListPos) const { return itemsP[itemsP.length() - 1]; }

    // Takes one use of g and puts it first (the virtual insert at 0).
    virtual void insertFirst(GeomUV* g) { insert(0, g); }
    // Takes one use of g and puts it at pos (clamped) or at the end.
    virtual void insert(int pos, GeomUV* g);
    virtual void append(GeomUV* g);
    // Reverses the order of the elements.
    virtual void swtch();
    // Replaces the elements by items (one use each).
    void set(const PList<GeomUV*>& items);

protected:
    Box2d bboxP;
    PList<GeomUV*> itemsP;
};
