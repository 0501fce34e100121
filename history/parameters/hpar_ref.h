// HParRef: the root of the history parameters. Every parameter carries an
// optional item path and answers 24 virtual operations; each concrete class
// has a fixed archive type id (1-113) under which the document stores it.
#pragma once

#include <string>

#include "containers/list.h"
#include "containers/plist.h"
#include "history/parameters/hpar_ext_ref.h"
#include "history/parameters/hsmart_ptr.h"
#include "history/seams/assembly.h"

class gkstream;
class Mot3d;
class HParVisitor;
class HParReplacer;
class HParHiReplacer;
class HParEndHiReplacer;
class HParDeriveTagReplacer;
struct CCell_list;
struct pair_map;

// Archive type ids that the root and the factory name.
enum HParTypeId {
    HParIdCv = 9,
    HParIdDim = 14,
    HParIdEcl = 17,
    HParIdHi = 24,
    HParIdHiLocal = 25,
    HParIdPln = 28,
    HParIdPlnOnPln = 31,
    HParIdPlnPlnAxis = 33,
    HParIdPtOnCv = 42,
    HParIdRef = 47,
    HParIdVers = 52,
    HParIdSFRef = 62,
    HParIdPtOnSrf = 65,
    HParIdOption = 73,
    HParIdSFHi = 86,
    HParIdLast = 114,
};

class HParRef {
public:
    virtual ~HParRef();
    virtual HParRef* clone() const = 0;
    virtual int typeId() const;
    virtual bool isType(int id) const;
    virtual int write(gkstream& s) const;
    virtual int read(gkstream& s);
    virtual bool isEqual(const HParRef& other) const;
    virtual int accept(HParVisitor& v);
    virtual int acceptConst(HParVisitor& v) const;
    virtual int collectRefs(PList<HParRef*>& refs);
    virtual int parents(int kinds, CCell_list& cells);
    virtual int parentRefs(int kinds, PList<HParRef*>& refs);
    virtual int replaceDerivedTag(HParDeriveTagReplacer& r);
    virtual int replaceEndItem(HParEndHiReplacer& r);
    virtual int replaceItem(HParHiReplacer& r);
    virtual int applyReplacer(HParReplacer& r);
    virtual int checkValidity();
    virtual bool dependsOn(int item) const;
    virtual int move(const Mot3d& m);
    virtual int scale(double factor);
    virtual bool getSymbolicPath(HParExtRef& path) const;
    virtual bool getSymbolicName(std::string& name) const;
    virtual bool collectSymbolicPaths(List<HSmartPtr<HParExtRef>>& paths) const;
    virtual bool hasSymbolicName() const;

    HParExtRef* getExtRef() const { return path_; }
    bool hasExtRef() const { return path_ != nullptr; }
    void setExtRef(const HParExtRef& path);
    int getItem() const { return path_->getItem(); }
    void setItem(int item);
    void setRelative(int flag) { path_->setRelative(flag); }
    bool hasTypeId(int id) const { return typeId() == id; }
    bool operator!=(const HParRef& other) const { return !isEqual(other); }
    bool isValid() const;
    bool samePath(const HParRef& other) const { return path_->sameItems(*other.path_); }
    bool sameContainer(const HParRef& other) const { return path_->sameContainer(*other.path_); }
    bool containerLess(const HParRef& other) const { return path_->containerLess(*other.path_); }

    // Child links of the path's first item (history core).
    int addToRootItem(int child) const;
    int removeFromRootItem(int child) const;

    // Operations on the references collectRefs gives.
    int collectRootItems(CCell_list& cells);
    int countRefs();
    bool hasRelativeRefs();
    void setRelativeAll(int flag);
    bool refersToCells(const CCell_list* cells);
    int removeFromParents(int child);
    int addToParents(int child);
    int commonPlacement(Mot3d& placement, int& nested, int& mode, int& passed);
    int getDefiningPath(HSmartPtr<HParExtRef>& out) const;
    bool replayLess(const HParRef& other) const;
    int replaceHi(int child, int oldItem, int newItem, int flags);
    int replaceItems(const pair_map* pairs);

protected:
    HParRef() : path_(nullptr) {}
    explicit HParRef(const HParExtRef& path);
    HParRef(const HParRef& other);
    HParRef& operator=(const HParRef& other);

    // Runs the child-link operation on each collected reference whose path is
    // absolute; stops at the first failure.
    int forEachAbsoluteRef(int (HParRef::*link)(int) const, int child);
    // The path edits of the level, link and path replacers.
    int addLevel(const HParReplacer& r);
    int removeLevel(const HParReplacer& r);
    int throughLink(const HParReplacer& r);
    int replacePath(const HParReplacer& r);

    HParExtRef* path_;
};

// The archive: type id, then the body. HParRead creates the class named by
// the stored id through the kind table; HParReadAs also requires isType(id).
int HParWrite(const HParRef& p, gkstream& s);
HParRef* HParRead(gkstream& s, int& status);
HParRef* HParReadAs(gkstream& s, int& status, int expectedId);
template <class T>
T* HParReadAs(gkstream& s, int& status, int expectedId)
{
    return static_cast<T*>(HParReadAs(s, status, expectedId));
}

// The stream constructor of a kind: a new object and read's status.
using HParStreamCtor = HParRef* (*)(gkstream& s, int& status);
template <class T>
HParRef* hparConstruct(gkstream& s, int& status)
{
    return new T(s, status);
}
// Fills the kind table slot of a type id; ids no kind fills answer 5006.
void HParRegisterKind(int typeId, HParStreamCtor ctor);

// True unless the current work area is still initialising (state word 1).
bool HParWorkAreaReady();

// The item-kind filter of parentRefs.
bool HParIsItemOfKinds(int kinds, int item);

// The archive version that gates fields added by later releases: the format
// version of the current work area (1652 for one made now, else the version
// of the document being read).
int hparArchiveVersion();

// The history parameters keep no per-document global state: saving and
// restoring do nothing (the entering counter is process-wide on purpose).
class HParGlobalsManager : public GlobalsManager {
public:
    void save() override {}
    void restore() override {}

private:
    [[maybe_unused]] int unused_ = 0;
};
