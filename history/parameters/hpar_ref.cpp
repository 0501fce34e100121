#include "history/parameters/hpar_ref.h"

#include <cstdio>
#include <new>

#include "containers/pair_map.h"
#include "history/parameters/hpar_kinds.h"
#include "history/parameters/hpar_parents_visitor.h"
#include "history/parameters/hpar_path_manager.h"
#include "history/parameters/hpar_replacer.h"
#include "history/parameters/hpar_visitor.h"
#include "history/seams/cell_lists.h"
#include "history/seams/history_core.h"
#include "history/seams/work_areas.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/transf3d.h"

// ---- construction -------------------------------------------------------------

HParRef::HParRef(const HParExtRef& path) : path_(new HParExtRef(path)) {}

HParRef::HParRef(const HParRef& other) : path_(other.path_ ? new HParExtRef(*other.path_) : nullptr) {}

HParRef& HParRef::operator=(const HParRef& other)
{
    if (this != &other) {
        HParExtRef* fresh = other.path_ ? new HParExtRef(*other.path_) : nullptr;
        delete path_;
        path_ = fresh;
    }
    return *this;
}

HParRef::~HParRef()
{
    delete path_;
}

void HParRef::setExtRef(const HParExtRef& path)
{
    HParExtRef* fresh = new HParExtRef(path);
    delete path_;
    path_ = fresh;
}

void HParRef::setItem(int item)
{
    HParExtRef copy(*path_);
    copy.setItem(item);
    setExtRef(copy);
}

bool HParRef::isValid() const
{
    return !path_ || path_->isValid();
}

// ---- the root's slots -----------------------------------------------------------

int HParRef::typeId() const
{
    return HParIdRef;
}

bool HParRef::isType(int id) const
{
    return id == HParIdRef;
}

int HParRef::write(gkstream& s) const
{
    if (typeId() == HParIdRef) return 6000;
    s.put(path_ ? 1 : 0);
    if (!s.good()) return 6000;
    return path_ ? path_->write(s) : 0;
}

int HParRef::read(gkstream& s)
{
    int hasPath = 1;
    s.get(hasPath);
    if (!s.good()) return 5004;
    if (hasPath == 0) return 0;
    delete path_;
    path_ = new HParExtRef();
    return path_->read(s);
}

bool HParRef::isEqual(const HParRef& other) const
{
    if (typeId() != other.typeId()) return false;
    if (path_ && other.path_) return *path_ == *other.path_;
    return !path_ && !other.path_;
}

int HParRef::accept(HParVisitor& v)
{
    return v.visit(*this);
}

int HParRef::acceptConst(HParVisitor& v) const
{
    return v.visit(*this);
}

int HParRef::checkValidity()
{
    if (!HParWorkAreaReady()) return 1079;
    if (path_ && path_->linksIntoArchetype()) return 1060;
    return 0;
}

bool HParRef::dependsOn(int item) const
{
    if (!path_ || path_->isEmpty()) return false;
    const int first = path_->getRoot();
    const HistEventClass* link = histClassRecord(HistEvASSYLINK);
    if (link && HistIsA(first, link) == 1) return HistLinkDependsOn(first, *path_, item) != 0;
    // The parameter depends on the item when the item is reached from the
    // path's first item through the items it references.
    return HistIsAncestor(item, first) == 1;
}

int HParRef::move(const Mot3d&)
{
    return 0;
}

int HParRef::scale(double)
{
    return 0;
}

bool HParRef::getSymbolicPath(HParExtRef& path) const
{
    path = HParExtRef();
    return false;
}

bool HParRef::getSymbolicName(std::string& name) const
{
    name.clear();
    return false;
}

bool HParRef::collectSymbolicPaths(List<HSmartPtr<HParExtRef>>&) const
{
    return false;
}

bool HParRef::hasSymbolicName() const
{
    return false;
}

// ---- archive ----------------------------------------------------------------------

bool HParWorkAreaReady()
{
    return waStateWord(yrw_area_inquire()) != 1;
}

int hparArchiveVersion()
{
    return waFormatVersion(yrw_area_inquire());
}

namespace {

HParStreamCtor kindTable[HParIdLast + 1];

bool isAbstractId(int id)
{
    switch (id) {
    case HParIdCv:
    case HParIdEcl:
    case HParIdPlnOnPln:
    case HParIdPlnPlnAxis:
    case HParIdPtOnCv:
    case HParIdRef:
    case HParIdSFRef:
    case HParIdPtOnSrf:
        return true;
    default:
        return false;
    }
}

// Kinds the archive names but never creates.
bool isNotCreatedId(int id)
{
    switch (id) {
    case 0:
    case 68:
    case HParIdOption:
    case 74:
    case 76:
    case 87:
    case HParIdLast:
        return true;
    default:
        return false;
    }
}

const char* const retiredKinds[4] = {"HParDimAMAngle2Cvs", "HParDimAMAngle2Srfs", "HParDimAMAngleCvSrf",
                                     "HParDimAMAngleLnPln"};

void registerOnce()
{
    static const bool done = [] {
        hparRegisterBuiltKinds();
        return true;
    }();
    (void)done;
}

}  // namespace

void HParRegisterKind(int typeId, HParStreamCtor ctor)
{
    if (typeId > 0 && typeId < HParIdLast && !isAbstractId(typeId) && !isNotCreatedId(typeId))
        kindTable[typeId] = ctor;
}

int HParWrite(const HParRef& p, gkstream& s)
{
    s.put(p.typeId());
    if (!s.good()) return 6000;
    return p.write(s);
}

HParRef* HParRead(gkstream& s, int& status)
{
    registerOnce();
    int id = -1;
    s.get(id);
    if (!s.good() || id < 0 || id > HParIdLast) {
        status = 5004;
        return nullptr;
    }
    if (isAbstractId(id)) {
        status = 5000;
        return nullptr;
    }
    if (id >= 95 && id <= 98) {
        if (histDebug) {
            std::printf("%s class no longer supported build 9.0.0.61\n", retiredKinds[id - 95]);
            std::fflush(stdout);
        }
        status = 5006;
        return nullptr;
    }
    const HParStreamCtor ctor = isNotCreatedId(id) ? nullptr : kindTable[id];
    if (!ctor) {
        status = 5006;
        return nullptr;
    }
    int st = 0;
    HParRef* p = ctor(s, st);
    if (!p) {
        status = 5004;
        return nullptr;
    }
    if (st != 0) {
        delete p;
        status = st;
        return nullptr;
    }
    status = 0;
    return p;
}

HParRef* HParReadAs(gkstream& s, int& status, int expectedId)
{
    HParRef* p = HParRead(s, status);
    if (p && !p->isType(expectedId)) {
        delete p;
        status = 5006;
        return nullptr;
    }
    return p;
}

// ---- reference collection -------------------------------------------------------

int HParRef::collectRefs(PList<HParRef*>& refs)
{
    if (path_) refs.append(this);
    return 0;
}

bool HParIsItemOfKinds(int kinds, int item)
{
    if (!HistGetItemClass(item)) return false;
    struct Row {
        int bits;
        int types[3];
    };
    static const Row rows[] = {
        {0x4, {HistEvSOL, 0, 0}},
        {0x8, {HistEvPROF, 0, 0}},
        {0x10, {HistEvDPOINT, HistEvDAXIS, HistEvDPLANE}},
        {0x20, {HistEvASSYCOMP, HistEvASSYLINK, 0}},
        {0x40, {HistEvCRV, 0, 0}},
        {0x10000, {HistEvSRF, HistEvMOD, HistEvEXTRACT}},
        {0x1007c, {HistEvDRAFT, 0, 0}},
    };
    for (const Row& row : rows) {
        if (!(kinds & row.bits)) continue;
        for (int type : row.types) {
            const HistEventClass* cls = type ? histClassRecord(type) : nullptr;
            if (cls && HistIsA(item, cls) == 1) return true;
        }
    }
    return false;
}

int HParRef::parentRefs(int kinds, PList<HParRef*>& refs)
{
    PList<HParRef*> all(8);
    const int st = collectRefs(all);
    if (st != 0) return st;
    for (int i = 0; i < all.length(); ++i) {
        const HParExtRef* p = all[i]->getExtRef();
        if (!p->isRelative() && HParIsItemOfKinds(kinds, p->getRoot())) refs.append(all[i]);
    }
    return 0;
}

int HParRef::parents(int kinds, CCell_list& cells)
{
    PList<HParRef*> refs(8);
    const int st = parentRefs(kinds, refs);
    if (st != 0) return st;
    for (int i = 0; i < refs.length(); ++i) {
        const int added = EclAddToList(&cells, histItemCell(refs[i]->getExtRef()->getRoot()));
        if (added != 0) return added;
    }
    return 0;
}

int HParRef::collectRootItems(CCell_list& cells)
{
    PList<HParRef*> refs(8);
    const int st = collectRefs(refs);
    if (st != 0) return st;
    for (int i = 0; i < refs.length(); ++i) {
        const int added = EclAddToList(&cells, histItemCell(refs[i]->getExtRef()->getRoot()));
        if (added != 0) return added;
    }
    return 0;
}

int HParRef::countRefs()
{
    PList<HParRef*> refs(8);
    return collectRefs(refs) == 0 ? refs.length() : 0;
}

bool HParRef::hasRelativeRefs()
{
    PList<HParRef*> refs(8);
    collectRefs(refs);
    for (int i = 0; i < refs.length(); ++i)
        if (refs[i]->getExtRef()->isRelative()) return true;
    return false;
}

void HParRef::setRelativeAll(int flag)
{
    PList<HParRef*> refs(8);
    collectRefs(refs);
    for (int i = 0; i < refs.length(); ++i) refs[i]->setRelative(flag);
}

bool HParRef::refersToCells(const CCell_list* cells)
{
    if (hasRelativeRefs()) return true;
    if (!cells) return false;
    PList<HParRef*> refs(8);
    collectRefs(refs);
    for (int i = 0; i < refs.length(); ++i)
        if (EclFindInList(cells, histItemCell(refs[i]->getExtRef()->getRoot())) > 0) return true;
    return false;
}

int HParRef::addToRootItem(int child) const
{
    if (!path_) return 0;
    return HistAddChild(path_->getRoot(), child);
}

int HParRef::removeFromRootItem(int child) const
{
    if (!path_) return 0;
    return HistRemoveChild(path_->getRoot(), child);
}

int HParRef::forEachAbsoluteRef(int (HParRef::*link)(int) const, int child)
{
    PList<HParRef*> refs(8);
    int st = collectRefs(refs);
    for (int i = 0; st == 0 && i < refs.length(); ++i)
        if (!refs[i]->getExtRef()->isRelative()) st = (refs[i]->*link)(child);
    return st;
}

int HParRef::removeFromParents(int child)
{
    return forEachAbsoluteRef(&HParRef::removeFromRootItem, child);
}

int HParRef::addToParents(int child)
{
    return forEachAbsoluteRef(&HParRef::addToRootItem, child);
}

int HParRef::commonPlacement(Mot3d& placement, int& nested, int& mode, int& passed)
{
    nested = 0;
    mode = 0;
    passed = 0;
    PList<HParRef*> refs(8);
    const int st = collectRefs(refs);
    if (st != 0) return st;
    if (refs.length() == 0 || !refs[0]->hasExtRef()) return 1067;
    const HParExtRef& first = *refs[0]->getExtRef();
    nested = first.isNested() ? 1 : 0;
    for (int i = 1; i < refs.length(); ++i)
        if (!refs[i]->getExtRef()->sameContainer(first)) return 1067;
    int entered = 0;
    HParHierPathManager manager(first, entered);
    placement = manager.getPlacement();
    if (nested && entered == 0) mode = manager.placementState(passed);
    return entered;
}

int HParRef::getDefiningPath(HSmartPtr<HParExtRef>& out) const
{
    HSmartPtr<HParRef> copy(*this);
    if (!copy.isSet()) return 1;
    if (copy->hasExtRef()) {
        out.set(*copy->getExtRef());
        return 0;
    }
    HParParentsVisitor visitor;
    copy->acceptConst(visitor);
    if (visitor.paths().length() == 0) return 1;
    out.set(visitor.paths()[0]);
    return 0;
}

bool HParRef::replayLess(const HParRef& other) const
{
    if (!path_ || !other.path_ || path_->isEmpty() || other.path_->isEmpty()) return false;
    const HParExtRef& a = *path_;
    const HParExtRef& b = *other.path_;
    const int na = a.count();
    const int nb = b.count();
    const int common = na < nb ? na : nb;
    int d = 0;
    while (d < common && a.itemAt(d) == b.itemAt(d)) ++d;
    if (d == common) d = common - 1;
    const int e = a.itemAt(d);
    const int f = b.itemAt(d);
    const bool provisional = e < f;
    if (na != nb) return e == f ? b.isPrefixOf(a) : provisional;
    if (e == f) return false;
    if (d != na - 1) return provisional;

    int entered = 0;
    HParHierPathManager manager(a, entered);
    if (entered != 0) return provisional;
    CCell_list list;
    EclInitList(&list);
    HistCollectReplayList(provisional ? e : f, 0, &list, 0);
    HistCollectReplayList(provisional ? f : e, 0, &list, 0);
    const int pe = EclFindInList(&list, histItemCell(e));
    const int pf = EclFindInList(&list, histItemCell(f));
    EclFreeList(&list);
    return (pe > 0 && pf > 0) ? pe < pf : provisional;
}

// ---- replacement --------------------------------------------------------------------

namespace {

// Items [prefix..., items from `from` on].
HParExtRef joined(std::initializer_list<int> prefix, const HParExtRef& path, int from)
{
    List<int> items(8);
    for (int item : prefix) items.append(item);
    for (int i = from; i < path.count(); ++i) items.append(path.itemAt(i));
    return HParExtRef(items);
}

}  // namespace

int HParRef::applyReplacer(HParReplacer& r)
{
    switch (r.kind()) {
    case 3: return replaceItem(*r.hiReplacer());
    case 9: return path_ ? addLevel(r) : 0;
    case 10: return path_ ? removeLevel(r) : 0;
    case 11: return path_ ? throughLink(r) : 0;
    case 12: return replaceEndItem(*r.endHiReplacer());
    case 15: return replacePath(r);
    case 16: return replaceDerivedTag(*r.deriveTagReplacer());
    default: return 0;
    }
}

int HParRef::replaceItem(HParHiReplacer& r)
{
    if (!path_) return 0;
    const int old = path_->getRoot();
    int target = 0;
    const bool mapped = !path_->isEmpty() && r.replace(old, target);
    switch (r.mode()) {
    case 0:
    case 4:
        if (mapped)
            path_->setRoot(target);
        else
            path_->setRelative(1);
        return 0;
    case 2:
        if (!mapped) return 0;
        if (path_->isNested()) return 1063;
        if (r.owner()) HistRemoveChild(old, r.owner());
        path_->setRoot(target);
        if (r.owner()) HistAddChild(target, r.owner());
        return 0;
    case 3:
        return mapped ? 0 : 1063;
    case 5:
        if (mapped) path_->setRoot(target);
        return 0;
    default:
        return 0;
    }
}

int HParRef::addLevel(const HParReplacer& w)
{
    const HiAddLevReplacer& r = *w.addLevReplacer();
    const int level = r.level();
    const int second = r.anchor();
    if (r.levelMode() == 2) {
        setExtRef(path_ ? joined({level}, *path_, 0) : HParExtRef(level));
        return 0;
    }
    if (r.levelMode() == 3) {
        if (!path_)
            setExtRef(HParExtRef(second));
        else if (path_->count() > 0 && path_->getRoot() == level)
            setExtRef(joined({}, *path_, 1));
        else
            setExtRef(joined({second}, *path_, 0));
        return 0;
    }
    if (!path_) return 0;
    const HParExtRef& p = *path_;
    if (r.levelMode() == 0) {
        if (!p.isRelative()) return 0;
        if (!r.hasTarget(p.getRoot())) return 1063;
    }
    int target = 0;
    if (second != 0) {
        if (p.count() < 1 || p.getRoot() != second) return 0;
        // The anchored form reads the item below the anchor.
        if (p.count() < 2) return 1063;
        if (!r.hasSource(p.itemAt(1))) return 0;
        if (!r.replace(p.itemAt(1), target)) {
            path_->setRelative(1);
            return 1063;
        }
        setExtRef(joined({p.getRoot(), level, target}, p, 2));
        return 0;
    }
    if (p.count() < 1) return 1063;
    if (r.replace(p.getRoot(), target)) setExtRef(joined({level, target}, p, 1));
    return 0;
}

int HParRef::removeLevel(const HParReplacer& w)
{
    const HiRemLevReplacer& r = *w.remLevReplacer();
    const int level = r.level();
    const int second = r.anchor();
    const HParExtRef& p = *path_;
    const int n = p.count();
    if (r.levelMode() == 0) {
        if (n < 1) return 0;
        if (!((p.getRoot() == level && second == 0) || (second != 0 && p.getRoot() == second))) return 0;
    } else {
        if (!p.isRelative()) return 0;
        if (n < 2) return 1063;
        if (!r.hasTarget(p.itemAt(1))) return 1063;
    }
    int target = 0;
    if (second != 0 && p.getRoot() == second) {
        if (n < 2 || p.itemAt(1) != level) return 0;
        if (n < 3) return 1063;
        if (r.replace(p.itemAt(2), target)) {
            setExtRef(joined({p.getRoot(), target}, p, 3));
            return 0;
        }
    }
    if (n < 2) return 1063;
    if (!r.replace(p.itemAt(1), target)) {
        path_->setRelative(1);
        return 1063;
    }
    setExtRef(joined({target}, p, 2));
    return 0;
}

int HParRef::throughLink(const HParReplacer& w)
{
    const HParThruLinkReplacer& r = *w.thruLinkReplacer();
    const HParExtRef& p = *path_;
    if (!p.isNested() || p.getRoot() != r.link()) return 0;
    int target = 0;
    if (!r.replace(p.itemAt(1), target)) {
        path_->setRelative(1);
        return 1063;
    }
    setExtRef(joined({p.getRoot(), target}, p, 2));
    return 0;
}

int HParRef::replaceEndItem(HParEndHiReplacer& r)
{
    if (!path_ || path_->isEmpty()) return 0;
    int target = 0;
    if (!r.replace(path_->getItem(), target)) return 0;
    if (r.checkOnly()) {
        if (target == 0 && (!r.workArea() || r.workArea() == path_->targetWorkArea())) return 1064;
        return 0;
    }
    if (r.workArea() && r.workArea() != path_->targetWorkArea()) return 0;
    int removed = 0;
    if (r.owner()) removed = removeFromParents(r.owner());
    path_->setItem(target);
    if (r.owner() && removed != 1040) addToParents(r.owner());
    return 0;
}

int HParRef::replacePath(const HParReplacer& w)
{
    HParPathReplacer& r = *w.pathReplacer();
    if (!path_ || r.mode() == 0) return 0;
    if (r.mode() == 5) setExtRef(joined({}, *path_, 1));
    if (!path_->sameContainer(r.reference())) {
        r.unmatched().append(*path_);
        return 0;
    }
    if (r.mode() == 1 || path_->isEmpty()) return 0;
    int target = 0;
    if (!r.replace(path_->getItem(), target)) return 0;
    if (r.mode() == 4) {
        setExtRef(HParExtRef(target));
    } else if (r.mode() == 2 && !r.target().isEmpty()) {
        HParExtRef copy(r.target());
        copy.setItem(target);
        setExtRef(copy);
    }
    return 0;
}

int HParRef::replaceDerivedTag(HParDeriveTagReplacer& r)
{
    if (!path_ || path_->targetWorkArea() != r.workArea()) return 0;
    int target = 0;
    if (path_->isEmpty() || !r.replace(path_->getItem(), target)) return 1064;
    if (r.checkOnly()) return 0;
    setItem(target);
    return 0;
}

int HParRef::replaceHi(int child, int oldItem, int newItem, int flags)
{
    const int mode = (flags & 0x1) ? 1 : (flags & 0x6) ? 2 : (flags & 0x10) ? 3 : 0;
    HParHiReplacer r(child, mode, oldItem, newItem);
    HParReplacer w(r);
    return applyReplacer(w);
}

int HParRef::replaceItems(const pair_map* pairs)
{
    HParHiReplacer r(0, 0);
    HParPairsToReplacer(pairs, r);
    HParReplacer w(r);
    return applyReplacer(w);
}
