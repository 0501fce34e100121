// Curves and surfaces whose shape a client of the kernel supplies through
// callbacks registered per type number (0 to 7): evaluate, save, load, clone
// and destroy. The kernel object carries the client's opaque data and adds
// the parameter interval (curves) or the unit square domain (surfaces), a
// placement applied after the callback's evaluation, reversal (curves),
// box, error, copying, transformation and the persistence of its own fields.
//
// Ownership: the object owns its data through the callbacks (copies clone
// it, the destructor destroys it) and owns its placement (constructors take
// a copy of the one given, copies clone it, the destructor releases it).
#pragma once

#include "kernel/base/bbox_holder.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

class Transf3d;

using UDCvEvalFn = int (*)(void* data, double t, double P[3], double D1[3], double D2[3]);
using UDSrfEvalFn = int (*)(void* data, double u, double v, double P[3], double Du[3], double Dv[3], double N[3],
                            double Duu[3], double Dvv[3], double Duv[3]);
// Writes the data while the object is stored (the stream is the client's).
using UDSaveFn = int (*)(void* data);
// Creates and reads the data while the object is loaded.
using UDLoadFn = int (*)(void** data);
// A deep copy of the data for a copy of the object.
using UDCloneFn = int (*)(void* data, void** copy);
// Frees the data when the object goes.
using UDDestFn = int (*)(void* data);

// Replaces the five callbacks of a type (null entries allowed): 0, or 30014
// (nothing changed) for a type outside 0-7.
Status gkDefUDCv(int type, UDCvEvalFn eval, UDSaveFn save, UDLoadFn load, UDCloneFn clone, UDDestFn dest);
Status gkDefUDSrf(int type, UDSrfEvalFn eval, UDSaveFn save, UDLoadFn load, UDCloneFn clone, UDDestFn dest);

class UDCv : public BoxData<ParamCv3d> {
    GK_CLASS_IDENTITY(UDCv, ParamCv3d, clUDCv)

public:
    static constexpr int nTypes = 8;

    // The curve of the type over [t0, t1]; placement may be null (a copy of
    // it is kept). err 0: the relative epsilon of the box.
    UDCv(int type, void* data, double t0, double t1, const Transf3d* placement, double err);
    // The data is cloned by the type's callback; the placement copied.
    UDCv(const UDCv& o, int mode = 1);
    UDCv(Loader* l, Status& st);
    ~UDCv() override;
    UDCv& operator=(const UDCv&) = delete;

    int invariant() const override;
    // 6000 without a save callback or when it fails.
    Status store(Saver* s, int header) const override;
    // Forgets the data without destroying it.
    void clean() override;
    What* clone(int mode) const override;
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double s) override;

    // 20017 without an evaluation callback, for data lost in a failed copy,
    // or when the callback fails.
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override;
    void hasApproxDers(int* const flags) const override;
    void reverse() override;

    // The data; the placement copied into place when both are there.
    void* udData(Transf3d* place) const;
    // Replaces the data pointer (the old data is the caller's).
    void changeData(void* data);
    int udType() const { return typeP; }
    int isReversed() const { return reversedP; }
    const Transf3d* placement() const { return placeP; }

    Status operator()(Loader* l);

    static UDCvEvalFn evalP[nTypes];
    static UDSaveFn saveP[nTypes];
    static UDLoadFn loadP[nTypes];
    static UDCloneFn cloneP[nTypes];
    static UDDestFn destP[nTypes];

private:
    void relativeError();

    void* dataP = nullptr;
    Transf3d* placeP = nullptr;
    int reversedP = 0;
    int typeP = 0;
    int lostP = 0; // the clone callback failed: no data to evaluate
};

class UDSrf : public BoxData<ParamSrf> {
    GK_CLASS_IDENTITY(UDSrf, ParamSrf, clUDSrf)

public:
    static constexpr int nTypes = 8;

    // The surface of the type over the unit square; placement may be null
    // (a copy of it is kept).
    UDSrf(int type, void* data, const Transf3d* placement);
    UDSrf(const UDSrf& o, int mode = 1);
    UDSrf(Loader* l, Status& st);
    ~UDSrf() override;
    // This surface's data destroyed, the other's cloned; the placement and
    // the tangent lengths copied.
    UDSrf& operator=(const UDSrf& o);

    int invariant() const override;
    Status store(Saver* s, int header) const override;
    void clean() override;
    What* clone(int mode) const override;
    void move(const Mot3d& m) override;
    void transf(const Transf3d& t) override;
    Geom3d* scale(const Vect3d& f, Status* st) const override;
    Status scale(double s) override;

    // A zero normal of the callback is replaced by the normal computed from
    // the derivatives.
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override;
    ParamCv3d* creaOrigEdge(int side) const override;
    double minUTanLen() const override { return minUTanLenP; }
    double minVTanLen() const override { return minVTanLenP; }

    void* udData(Transf3d* place) const;
    void changeData(void* data);
    int udType() const { return typeP; }
    const Transf3d* placement() const { return placeP; }

    Status operator()(Loader* l);

    static UDSrfEvalFn evalP[nTypes];
    static UDSaveFn saveP[nTypes];
    static UDLoadFn loadP[nTypes];
    static UDCloneFn cloneP[nTypes];
    static UDDestFn destP[nTypes];

private:
    void releaseData();
    void shapeChanged();

    void* dataP = nullptr;
    Transf3d* placeP = nullptr;
    float minUTanLenP = 0.0f;
    float minVTanLenP = 0.0f;
    int typeP = 0;
    int lostP = 0;
};
