// Root classes of every kernel object: Zoda (printing, visitor acceptance,
// invariant) and What (use counting, class tag, storing, cloning), with the
// scopes that let a cloned or transformed graph keep its sharing.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "kernel/base/classes.h"
#include "kernel/base/status.h"

class GkVisitor;
class Saver;
class Loader;
template <class T> class PList;
template <class T> class LList;

// Defines the class identity of a kernel class: its tag, the derivation test
// that asks the direct base for any other tag, and the checked cast.
#define GK_CLASS_IDENTITY(X, BASE, TAG)                                          \
public:                                                                          \
    static constexpr Classes classTag = TAG;                                     \
    Classes getDesc() const override { return TAG; }                             \
    int isDerivedFrom(Classes c) const override                                  \
    {                                                                            \
        return c == TAG || BASE::isDerivedFrom(c);                               \
    }                                                                            \
    static X* cast(const What* w)                                                \
    {                                                                            \
        return (w && w->isDerivedFrom(TAG)) ? const_cast<X*>(static_cast<const X*>(w)) \
                                            : nullptr;                           \
    }                                                                            \
    static X& cast(const What& w) { return const_cast<X&>(static_cast<const X&>(w)); }

// The same for the transient classes that answer their tag from getDesc but,
// in the derivation test, only what their base answers.
#define GK_CLASS_IDENTITY_TRANSIENT(X, BASE, TAG)                                \
public:                                                                          \
    static constexpr Classes classTag = TAG;                                     \
    Classes getDesc() const override { return TAG; }                             \
    int isDerivedFrom(Classes c) const override { return BASE::isDerivedFrom(c); } \
    static X* cast(const What* w)                                                \
    {                                                                            \
        return (w && w->isDerivedFrom(TAG)) ? const_cast<X*>(static_cast<const X*>(w)) \
                                            : nullptr;                           \
    }                                                                            \
    static X& cast(const What& w) { return const_cast<X&>(static_cast<const X&>(w)); }

class Zoda {
public:
    virtual ~Zoda() = default;

    virtual int invariant() const = 0;
    virtual void print(std::ostream& os) const;
    virtual void accept(GkVisitor& v) const;
    virtual void accept(GkVisitor& v);

    static int fastMode() { return fastModeP; }
    static double eps() { return epsP; }
    static double erB() { return erBP; }
    static float currVers() { return version; }
    static float loadVers() { return loadingVersion; }

    static constexpr float version = 2.0f;           // data version the kernel writes
    static constexpr char mask = 0;                  // format mask the kernel writes
    static constexpr double epsP = 2.220446049250313e-12;
    static constexpr double erBP = 9.5367431640625e-07;  // 2^-20
    static float loadingVersion;  // data version of the archive being read
    static char loadingMask;      // format mask of the archive being read
    static int fastModeP;         // non-zero while temporary geometry is built

protected:
    Zoda() = default;
    Zoda(const Zoda&) = default;
    Zoda& operator=(const Zoda&) { return *this; }
};

// Scoped switch of Zoda::fastModeP; restores the value it found when it ends.
class GKFastMode {
public:
    GKFastMode() : saved_(Zoda::fastModeP) {}
    GKFastMode(const GKFastMode&) = default;
    GKFastMode& operator=(const GKFastMode& o)
    {
        saved_ = o.saved_;
        return *this;
    }
    ~GKFastMode() { reset(); }
    void enable() { Zoda::fastModeP = 1; }
    void disable() { Zoda::fastModeP = 0; }
    void reset() { Zoda::fastModeP = saved_; }

private:
    int saved_;
};

class shareCloneMap;
class transfSet;

class What : public Zoda {
public:
    What() : uCount(0) {}
    What(const What&) : Zoda(), uCount(0) {}  // a copy starts unshared
    What& operator=(const What&) { return *this; }
    ~What() override;

    int invariant() const override { return uCount >= 0; }
    void print(std::ostream& os) const override;

    virtual Status store(Saver* s, int header) const;
    virtual void clean() {}
    virtual Status update(Loader* l, LList<unsigned int>& ids);
    virtual What* clone(int mode) const = 0;
    virtual Classes getDesc() const { return clWhat; }
    virtual int isDerivedFrom(Classes c) const { return c == clWhat; }
    virtual void getSharedObject(PList<What*>& shared) const;
    virtual void delIfUnused();

    static What* cast(const What* w) { return const_cast<What*>(w); }

    int isUsed() const { return uCount > 0; }
    void addUse() { ++uCount; }
    void removeUse() { --uCount; }
    int getUsedCount() const { return uCount; }
    int isA(Classes c) const { return isDerivedFrom(c); }
    int isReallyA(Classes c) const { return c == getDesc(); }

    // Takes a new object into a holder: one more use.
    static What* initObj(What* w);
    // Lets a holder go: one use less, destroyed when no holder is left.
    static void deleteObj(What* w);
    // Destroys an object that nobody took.
    static void delIfUnusd(What* w);
    // Makes the holder hold w (the new use is counted before the old object
    // is released, so assigning the held object again keeps it alive).
    static void assignObj(What*& holder, What* w);
    template <class T>
    static void assignObj(T*& holder, T* w)
    {
        What* h = holder;
        assignObj(h, w);
        holder = w;
    }
    // Copy on write: a holder of an object with several holders gets its own
    // clone(mode).
    static void cloneIfUsedTwice(What*& holder, int mode);
    template <class T>
    static void cloneIfUsedTwice(T*& holder, int mode)
    {
        What* h = holder;
        cloneIfUsedTwice(h, mode);
        holder = static_cast<T*>(h);
    }

    unsigned int getStoreId(Saver* s) const;
    Status operator()(Loader* l);  // reads the What part of a record
    int deep_invariant() const;

    static shareCloneMap* cloneMap;  // source -> copy, inside a GKCloneReusing scope
    static transfSet* trSet;         // objects already moved, inside a GKTransfSharedObjs scope

protected:
    What* cloneOrGetAlreadyCloned(int mode) const;
    What* cloneOrGetAlreadyClonedSh(int& mode) const;
    int insInTransfSet() const;

    std::int32_t uCount;

    friend class GKCloneReusing;
    friend class GKTransfSharedObjs;
};

// Scope in which clone(2) copies a sub-object held by several holders once
// and shares the copy. Scopes may nest; the map lives until the outermost
// scope ends.
class GKCloneReusing {
public:
    GKCloneReusing() { enable(); }
    ~GKCloneReusing() { disable(); }
    GKCloneReusing(const GKCloneReusing&) = delete;
    GKCloneReusing& operator=(const GKCloneReusing&) = delete;
    static void enable();
    static void disable();
};

// Scope in which a sub-object shared by several holders is moved once.
// Scopes may nest; the set lives until the outermost scope ends.
class GKTransfSharedObjs {
public:
    GKTransfSharedObjs() { enable(); }
    ~GKTransfSharedObjs() { disable(); }
    GKTransfSharedObjs(const GKTransfSharedObjs&) = delete;
    GKTransfSharedObjs& operator=(const GKTransfSharedObjs&) = delete;
    static void enable();
    static void disable();
    static int isenabled() { return What::trSet != nullptr; }
};

// The object's clone(0).
What* gkClone(What* w);
// A surface's clone without its trimmed domain.
What* gkCloneSurfNoPlim(What* w);
