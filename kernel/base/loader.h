// Reading kernel object graphs back: LoaderP creates each object from its
// class tag through the loading constructor the class registers, records
// which object each stored id became, lets every object resolve its
// references once all are loaded, repairs objects of older archives and
// hands the use counts over to the caller.
//
// Calling order: LoaderP on the stream; startLoad() (archive header); root
// objects with readObject(), each taken by the caller (initObj) as soon as it
// is read; endLoad(); destroy the loader.
#pragma once

#include <iosfwd>
#include <memory>

#include "kernel/base/classes.h"
#include "kernel/base/status.h"
#include "kernel/base/what.h"

class gkstream;
class LoaderState;

// The opaque type loading constructors receive; always a LoaderP.
class Loader {
protected:
    Loader() = default;
    ~Loader() = default;
};

class LoaderP : public Loader {
public:
    LoaderP(gkstream* s, Status& unused, int unused2 = 0);
    ~LoaderP();
    LoaderP(const LoaderP&) = delete;
    LoaderP& operator=(const LoaderP&) = delete;

    static LoaderP* from(Loader* l) { return static_cast<LoaderP*>(l); }
    gkstream* getstream() const;
    Loader* LoaderPtr() { return this; }

    // Reads the archive header and sets the current-archive flag.
    Status startLoad();
    // Records that stored id is w (one more use of w).
    void oldNewAdd(unsigned int id, What* w);
    // The object recorded for id; 5002 (w untouched) when none.
    Status getNewAddr(unsigned int id, What*& w) const;
    // The same, checked against the class the reference must have: 5002 for
    // an unknown id, 5004 for an object of another class (w untouched).
    template <class T>
    Status getNewAddrAs(unsigned int id, T*& w) const
    {
        What* found = nullptr;
        Status st = getNewAddr(id, found);
        if (st != stOk) return st;
        T* typed = T::cast(found);
        if (!typed) return stReadError;
        w = typed;
        return stOk;
    }
    // Registers w for the reference pass with the ids it refers to (an
    // object of a current archive without references is not registered).
    void toChangeAdd(What* w, LList<unsigned int>& ids);
    // The same, whether w refers to anything or not: its update runs once
    // every object is loaded (to check the complete object, for example).
    void toUpdateAdd(What* w, LList<unsigned int>& ids);
    // Calls every registered object's update; the last failure, else 0.
    Status update();
    // Reads the end section and completes the load.
    Status endLoad();
    // Empties the address table and the update list (objects untouched).
    void clean() const;
    void print(std::ostream& os) const;

    // The repair steps of older archives that run for a loading version, as
    // bits 1 << step (steps 1 to 8).
    static unsigned int repairSteps(float loadingVersion);
    // Set by startLoad: the archive's version is 1.71 or more.
    static bool currentArchive();

    // Exposed for the repair steps.
    LoaderState& state() const { return *state_; }

protected:
    // Reads one object record of the end section.
    Status loadObject();

private:
    // After a failed load: takes back the loader's uses and frees the objects
    // nobody else holds.
    Status releaseAfterFailure(Status st);

    std::unique_ptr<LoaderState> state_;
    friend What* readObject(Loader* l, Status& st);
};

// Reads one object record inline (root objects, objects stored inside a
// record). The object is returned whatever st says; st tells whether its
// record loaded.
What* readObject(Loader* l, Status& st);

// Loading constructors, by class tag. A class registers its constructor once
// when the library loads; a tag whose class has not registered one cannot be
// loaded (5006 object loader, 5001 root-object reader, unless the tag table
// says otherwise).
using GkLoadFn = What* (*)(Loader* l, Status& st);
void gkRegisterLoadFn(Classes tag, GkLoadFn fn);
GkLoadFn gkLoadFn(Classes tag);

template <class T>
What* gkLoadNew(Loader* l, Status& st)
{
    return new T(l, st);
}

// A static object of this type in a class's source file registers its
// loading constructor: static GkLoadRegistration reg(clArc2d, &gkLoadNew<Arc2d>);
struct GkLoadRegistration {
    GkLoadRegistration(Classes tag, GkLoadFn fn) { gkRegisterLoadFn(tag, fn); }
};

// Reads a count of a stored record, checked against 0 <= count <= maxCount
// (5004 otherwise, count untouched).
Status gkReadIdCount(gkstream* in, int& count, int maxCount);
