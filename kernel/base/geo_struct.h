// Composite objects made of other kernel objects: the structure roots, which
// own an optional bounding box, and the plain ordered lists of shared planar
// and spatial geometry. A list holds one use of each element; the same
// element may be held by several lists or other holders.
#pragma once

#include <iosfwd>

#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/geom.h"

class GeoStruct2d : public Geom2d {
    GK_CLASS_IDENTITY(GeoStruct2d, Geom2d, clGeoStruct2d)

public:
    ~GeoStruct2d() override;

    // Use count not negative and the box's invariant when there is a box.
    int invariant() const override;
    // The Geom text, then the box or "pBBox 0".
    void print(std::ostream& os) const override;
    // The structure part: the What part, the has-box flag and the box record
    // (no header). A header cannot be written for this abstract root (6000).
    Status store(Saver* s, int header) const override;
    // True when the very object g is part of the structure.
    virtual int contains(Geom2d& g) const = 0;

    // Creates the box as a copy of b, or copies b's bounds into it.
    void bBox(const Box2d& b);
    // A copy of the box; only valid when hasBBox() is true.
    Box2d bBox() const { return *pBBox; }
    int hasBBox() const { return pBBox != nullptr; }

protected:
    GeoStruct2d() : pBBox(nullptr) {}
    // A box copying b's bounds and application pointer.
    explicit GeoStruct2d(const Box2d& b);
    GeoStruct2d(const GeoStruct2d& o);
    GeoStruct2d& operator=(const GeoStruct2d& o);
    // Reads the structure part written by store.
    Status loadStruct(Loader* l);

    Box2d* pBBox;  // owned, null without a box
};

class GeoStruct3d : public Geom3d {
    GK_CLASS_IDENTITY(GeoStruct3d, Geom3d, clGeoStruct3d)

public:
    ~GeoStruct3d() override;

    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    virtual int contains(Geom3d& g) const = 0;

    void bBox(const Box3d& b);
    Box3d bBox() const { return *pBBox; }
    int hasBBox() const { return pBBox != nullptr; }

protected:
    GeoStruct3d() : pBBox(nullptr) {}
    explicit GeoStruct3d(const Box3d& b);
    GeoStruct3d(const GeoStruct3d& o);
    GeoStruct3d& operator=(const GeoStruct3d& o);
    Status loadStruct(Loader* l);

    Box3d* pBBox;  // owned, null without a box
};

class GeoList2d : public GeoStruct2d {
    GK_CLASS_IDENTITY(GeoList2d, GeoStruct2d, clGeoList2d)

public:
    GeoList2d();
    // An empty list with a box.
    explicit GeoList2d(const Box2d& b);
    // The same elements in order, one more use each; no box.
    explicit GeoList2d(const PList<Geom2d*>& items);
    // Copies the box; a non-zero mode shares the elements, mode 0 holds
    // their clones.
    GeoList2d(const GeoList2d& o, int mode = 1);
    GeoList2d(Loader* l, Status& st);
    ~GeoList2d() override;
    // Copies the box and shares the source's elements.
    GeoList2d& operator=(const GeoList2d& o);

    int invariant() const override;
    void print(std::ostream& os) const override;
    // Header (id and tag) when asked, the structure part, the count and the
    // element ids; the elements are stored as objects of their own.
    Status store(Saver* s, int header) const override;
    // Reads the body; the elements are bound in update.
    Status operator()(Loader* l);
    Status update(Loader* l, LList<unsigned int>& ids) override;
    // Forgets the elements without releasing them.
    void clean() override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;

    // Each element's move / mirror in order; the box is left alone.
    void move(const Mot2d& m) override;
    void mirror(const AppVers2d& a) override;
    // A new list (no box) of the elements' scaled copies.
    Geom2d* scale(const Vect2d& f) const override;
    // Scales each element; 20021 when the shared list was already scaled
    // in the current shared-transform scope.
    Status scale(double f) override;
    int contains(Geom2d& g) const override;

    int length() const { return itemsP.length(); }
    // Element i (0 <= i < length()).
    Geom2d* operator[](int i) const { return itemsP[i]; }

    // Appends g with one more use.
    virtual void append(const Geom2d* g);
    // Reverses the order of the elements (not the elements themselves).
    virtual void swtch();

protected:
    PList<Geom2d*> itemsP;
};

class GeoList3d : public GeoStruct3d {
    GK_CLASS_IDENTITY(GeoList3d, GeoStruct3d, clGeoList3d)

public:
    GeoList3d();
    explicit GeoList3d(const Box3d& b);
    explicit GeoList3d(const PList<Geom3d*>& items);
    GeoList3d(const GeoList3d& o, int mode = 1);
    GeoList3d(Loader* l, Status& st);
    ~GeoList3d() override;
    GeoList3d& operator=(const GeoList3d& o);

    int invariant() const override;
    void print(std::ostream& os) const override;
    Status store(Saver* s, int header) const override;
    Status operator()(Loader* l);
    Status update(Loader* l, LList<unsigned int>& ids) override;
    void clean() override;
    What* clone(int mode) const override;
    void getSharedObject(PList<What*>& shared) const override;

    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    // A new list (no box) of the elements' scaled copies; st (when given)
    // ends as the last non-zero status an element reported, else 0.
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double f) override;
    int contains(Geom3d& g) const override;

    int length() const { return itemsP.length(); }
    Geom3d* operator[](int i) const { return itemsP[i]; }

    virtual void append(const Geom3d* g);

protected:
    PList<Geom3d*> itemsP;
};
