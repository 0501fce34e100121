#include "kernel/base/loader.h"

#include <cstddef>
#include <new>
#include <ostream>

#include "containers/llist.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/saver.h"

namespace {

// What each reader does with a tag: kLoads builds the object through the
// registered loading constructor; any other value is the Status reported.
constexpr int kLoads = 0;
struct TagRule {
    int objectLoader;
    int rootReader;
};
constexpr TagRule tagRules[clLastTag + 1] = {
    {kLoads, kLoads},  // 0 Box2d
    {kLoads, kLoads},  // 1 Box3d
    {kLoads, kLoads},  // 2 CPntCv2d
    {kLoads, kLoads},  // 3 CPntCv3d
    {kLoads, stLoadUnsupportedClass},  // 4 CPntCvDat2d
    {kLoads, stLoadUnsupportedClass},  // 5 CPntCvDat3d
    {kLoads, kLoads},  // 6 CPntSrf
    {kLoads, stLoadUnsupportedClass},  // 7 CPntSrfDat
    {kLoads, kLoads},  // 8 Chain2d
    {stLoadAbstractClass, stLoadAbstractClass},  // 9 Cv2d
    {stLoadAbstractClass, stLoadAbstractClass},  // 10 Cv3d
    {kLoads, kLoads},  // 11 GeoList2d
    {kLoads, kLoads},  // 12 GeoList3d
    {stLoadAbstractClass, stLoadAbstractClass},  // 13 GeoStruct2d
    {stLoadAbstractClass, stLoadAbstractClass},  // 14 GeoStruct3d
    {stLoadAbstractClass, stLoadAbstractClass},  // 15 Geom2d
    {stLoadAbstractClass, stLoadAbstractClass},  // 16 Geom3d
    {stLoadAbstractClass, stLoadAbstractClass},  // 17 Geom
    {stLoadUnsupportedClass, stLoadUnsupportedClass},  // 18 Interval
    {kLoads, kLoads},  // 19 Line2d
    {kLoads, kLoads},  // 20 Line3d
    {kLoads, kLoads},  // 21 Loop2d
    {kLoads, kLoads},  // 22 Mot2d
    {kLoads, kLoads},  // 23 Mot3d
    {kLoads, kLoads},  // 24 Transf2d
    {kLoads, kLoads},  // 25 Transf3d
    {stLoadAbstractClass, stLoadAbstractClass},  // 26 ParamCv2d
    {stLoadAbstractClass, stLoadAbstractClass},  // 27 ParamCv3d
    {stLoadAbstractClass, stLoadAbstractClass},  // 28 ParamSrf
    {stLoadAbstractClass, stLoadAbstractClass},  // 29 Poxable2d
    {stLoadAbstractClass, stLoadAbstractClass},  // 30 Poxable3d
    {kLoads, kLoads},  // 31 DeformedSrf
    {kLoads, kLoads},  // 32 Pt3d
    {stLoadAbstractClass, stLoadAbstractClass},  // 33 Srf
    {kLoads, kLoads},  // 34 UVPlim
    {kLoads, kLoads},  // 35 CvOnSrf
    {kLoads, kLoads},  // 36 PlaneSrf
    {stLoadAbstractClass, stLoadAbstractClass},  // 37 What
    {kLoads, kLoads},  // 38 Arc3d
    {stLoadUnsupportedClass, stLoadUnsupportedClass},  // 39 AngInterv
    {kLoads, stLoadUnsupportedClass},  // 40 ArcDat3d
    {kLoads, stLoadUnsupportedClass},  // 41 LineDat3d
    {kLoads, stLoadUnsupportedClass},  // 42 LineDat2d
    {kLoads, kLoads},  // 43 Arc2d
    {kLoads, stLoadUnsupportedClass},  // 44 ArcDat2d
    {kLoads, stLoadUnsupportedClass},  // 45 PlaneSrfDat
    {kLoads, kLoads},  // 46 CylSrf
    {kLoads, stLoadUnsupportedClass},  // 47 CylSrfData
    {stLoadAbstractClass, stLoadAbstractClass},  // 48 Conic3d
    {kLoads, kLoads},  // 49 Ellipse3d
    {kLoads, stLoadUnsupportedClass},  // 50 EllipseDat3d
    {stLoadAbstractClass, stLoadAbstractClass},  // 51 Conic2d
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 52 (no class)
    {kLoads, kLoads},  // 53 Ellipse2d
    {kLoads, stLoadUnsupportedClass},  // 54 EllipseDat2d
    {kLoads, kLoads},  // 55 Cos2d
    {kLoads, kLoads},  // 56 RulSrf
    {kLoads, kLoads},  // 57 CoonsSrf
    {kLoads, kLoads},  // 58 OffsCv3d
    {kLoads, kLoads},  // 59 RevSrf
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 60 GeomUV
    {kLoads, kLoads},  // 61 ChainUV
    {kLoads, kLoads},  // 62 LoopUV
    {kLoads, kLoads},  // 63 ParamCvUV
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 64 PtUV
    {kLoads, kLoads},  // 65 GeoListUV
    {kLoads, kLoads},  // 66 Pt2d
    {kLoads, kLoads},  // 67 CvProjOnPln
    {kLoads, kLoads},  // 68 TabCylSrf
    {kLoads, kLoads},  // 69 Cv2dFrom3d
    {kLoads, kLoads},  // 70 OffsSrf
    {kLoads, kLoads},  // 71 BlendSrf
    {kLoads, kLoads},  // 72 MonoDrivenSrf
    {kLoads, kLoads},  // 73 BiDrivenSrf
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 74 VarnikSrf
    {kLoads, kLoads},  // 75 UDCv
    {kLoads, kLoads},  // 76 UDSrf
    {kLoads, kLoads},  // 77 GkStorableEvaluator
    {kLoads, kLoads},  // 78 DeformedCv3d
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 79 CBDCv
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 80 SecCBDCv
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 81 CBDCvOld
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 82 SecCBDCvOld
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 83 ReparCv
    {stLoadUnsupportedClass, stLoadBadClassTag},  // 84 ReparCv2d
};

GkLoadFn loadFns[clLastTag + 1] = {};

bool currentArchiveFlag = false;

// Status of a tag for the object loader (root = false) or the root-object
// reader (root = true); stOk when an object can be built.
Status tagStatus(int tag, bool root)
{
    if (tag < 0 || tag > clLastTag) return stLoadBadClassTag;
    int rule = root ? tagRules[tag].rootReader : tagRules[tag].objectLoader;
    if (rule != kLoads) return static_cast<Status>(rule);
    if (!loadFns[tag]) return root ? stLoadBadClassTag : stLoadUnsupportedClass;
    return stOk;
}

constexpr double repairThresholds[8] = {0.29, 0.89, 1.09, 1.29, 1.39, 1.49, 1.69, 1.71};

}  // namespace

void gkRegisterLoadFn(Classes tag, GkLoadFn fn)
{
    if (tag >= 0 && tag <= clLastTag) loadFns[tag] = fn;
}

GkLoadFn gkLoadFn(Classes tag) { return (tag >= 0 && tag <= clLastTag) ? loadFns[tag] : nullptr; }

Status gkReadIdCount(gkstream* in, int& count, int maxCount)
{
    int n = 0;
    *in >> n;
    if (!in->good() || n < 0 || n > maxCount) return stReadError;
    count = n;
    return stOk;
}

void LoaderState::forget(What* w)
{
    for (auto it = tbu.begin(); it != tbu.end();) {
        if (it->first == w) it = tbu.erase(it);
        else ++it;
    }
}

LoaderP::LoaderP(gkstream* s, Status&, int) : state_(std::make_unique<LoaderState>(s)) {}

LoaderP::~LoaderP() = default;

gkstream* LoaderP::getstream() const { return state_->in; }

bool LoaderP::currentArchive() { return currentArchiveFlag; }

Status LoaderP::startLoad()
{
    Status st = GkPersistentGlobals::load(state_->in);
    currentArchiveFlag = static_cast<double>(Zoda::loadingVersion) >= 1.71;
    return st;
}

void LoaderP::oldNewAdd(unsigned int id, What* w)
{
    auto [it, inserted] = state_->addr.emplace(id, w);
    if (!inserted) {
        // Keep the table and the loader's uses consistent: the object that
        // loses its entry also loses the loader's use.
        What* old = it->second;
        it->second = w;
        for (auto& r : state_->recorded)
            if (r == old) r = nullptr;
        if (old && old != w) What::deleteObj(old);
    }
    state_->recorded.push_back(w);
    w->addUse();
}

Status LoaderP::getNewAddr(unsigned int id, What*& w) const
{
    auto it = state_->addr.find(id);
    if (it == state_->addr.end()) return stLoadUnknownAddress;
    w = it->second;
    state_->resolved.insert(w);
    return stOk;
}

void LoaderP::toChangeAdd(What* w, LList<unsigned int>& ids)
{
    if (ids.len == 0 && currentArchiveFlag) return;
    toUpdateAdd(w, ids);
}

void LoaderP::toUpdateAdd(What* w, LList<unsigned int>& ids) { state_->tbu.emplace_back(w, ids); }

Status LoaderP::update()
{
    Status result = stOk;
    for (auto& entry : state_->tbu) {
        Status st;
        try {
            st = entry.first->update(this, entry.second);
        } catch (...) {
            st = stReadError;
        }
        if (st != stOk && result == stOk) result = st;
    }
    return result;
}

namespace {

// Builds the object of a tag whose rule allows it; st is the constructor's
// status. A constructor that fails or throws leaves nothing behind: what it
// registered for the update pass (the object and the parts it read in place,
// which go with it) is taken off the update list, and the partly built
// object is freed.
What* createObject(LoaderState& state, Loader* l, int tag, Status& st)
{
    What* w = nullptr;
    st = stOk;
    const std::size_t registered = state.tbu.size();
    auto dropRegistered = [&] {
        state.tbu.erase(state.tbu.begin() + static_cast<std::ptrdiff_t>(registered), state.tbu.end());
    };
    try {
        w = loadFns[tag](l, st);
    } catch (...) {
        dropRegistered();
        st = stReadError;
        return nullptr;
    }
    if (!w) {
        dropRegistered();
        if (st == stOk) st = stReadError;
        return nullptr;
    }
    if (st != stOk) {
        dropRegistered();
        delete w;
        return nullptr;
    }
    return w;
}

}  // namespace

What* readObject(Loader* l, Status& st)
{
    LoaderP* lp = LoaderP::from(l);
    gkstream* in = lp->getstream();
    unsigned int id = 0;
    int tag = -1;
    *in >> id;
    if (in->good()) *in >> tag;
    if (!in->good()) {
        st = stReadError;
        return nullptr;
    }
    st = tagStatus(tag, true);
    if (st != stOk) return nullptr;
    if (id == 0 || lp->state().addr.count(id)) {
        // Ids start at 1 and name one object each.
        st = stReadError;
        return nullptr;
    }
    What* w = createObject(lp->state(), l, tag, st);
    if (!w) return nullptr;
    lp->oldNewAdd(id, w);
    return w;
}

Status LoaderP::loadObject()
{
    gkstream* in = state_->in;
    unsigned int id = 0;
    *in >> id;
    if (id == 0 || in->atEnd()) return stEndOfObjects;
    if (!in->good()) return stReadError;
    int tag = -1;
    *in >> tag;
    if (!in->good()) return stReadError;
    Status st = tagStatus(tag, false);
    if (st != stOk) return st;
    if (state_->addr.count(id)) return stReadError;
    What* w = createObject(*state_, this, tag, st);
    if (!w) return st;
    try {
        oldNewAdd(id, w);
        state_->endSection.insert(w);
    } catch (...) {
        state_->forget(w);
        delete w;
        return stReadError;
    }
    return st;
}

unsigned int LoaderP::repairSteps(float loadingVersion)
{
    double v = static_cast<double>(loadingVersion);
    unsigned int steps = 0;
    if (!(v < 1.71)) return 0;
    for (int k = 0; k < 8; ++k)
        if (v < repairThresholds[k]) steps |= 1u << (k + 1);
    return steps;
}

Status LoaderP::endLoad()
{
    gkstream* in = state_->in;
    int mark = 0;
    *in >> mark;
    if (!in->good() || mark != -1) return releaseAfterFailure(stReadError);

    Status last = stOk;
    int scratch = 0;
    for (;;) {
        int word = last;
        in->do_something(reinterpret_cast<void*>(1), &word, &scratch);
        if (word != 0) break;
        last = loadObject();
        // A stream that is no longer good cannot make progress.
        if (last != stOk && last != stEndOfObjects && !in->good()) break;
    }

    Status result = (last == stEndOfObjects) ? stOk : stReadError;
    Status up = update();
    if (last == stEndOfObjects) result = up;
    if (result != stOk) return releaseAfterFailure(result);

    unsigned int steps = repairSteps(Zoda::loadingVersion);
    if (steps) {
        std::vector<What*> objects;
        objects.reserve(state_->tbu.size());
        for (auto& e : state_->tbu) objects.push_back(e.first);
        for (int k = 1; k <= 8; ++k)
            if (steps & (1u << k)) gkRunLoaderRepairStep(k, objects);
    }

    // Take back the loader's use; an object nobody took keeps a count of 0.
    for (What* w : state_->recorded)
        if (w) w->removeUse();
    // An end-section object that no reference asked for (a damaged archive)
    // is reachable by nobody: it is freed rather than lost. Root objects stay
    // for the caller, whether taken or not.
    std::vector<What*> unreachable;
    for (What* w : state_->recorded)
        if (w && w->getUsedCount() <= 0 && state_->endSection.count(w) && !state_->resolved.count(w))
            unreachable.push_back(w);
    state_->recorded.clear();
    state_->endSection.clear();
    state_->resolved.clear();
    for (What* w : unreachable) w->delIfUnused();
    return stOk;
}

Status LoaderP::releaseAfterFailure(Status st)
{
    // The loader's use of every object it recorded is taken back; objects
    // that nobody else holds are freed, so a damaged archive leaks nothing.
    // Objects the caller took (roots) or that loaded objects hold survive.
    std::vector<What*> objects;
    objects.swap(state_->recorded);
    state_->addr.clear();
    state_->tbu.clear();
    state_->endSection.clear();
    state_->resolved.clear();
    for (What* w : objects)
        if (w) w->removeUse();
    std::vector<What*> unheld;
    for (What* w : objects)
        if (w && w->getUsedCount() <= 0) unheld.push_back(w);
    for (What* w : unheld) w->delIfUnused();
    return st;
}

void LoaderP::clean() const
{
    state_->addr.clear();
    state_->tbu.clear();
    state_->endSection.clear();
    state_->resolved.clear();
}

void LoaderP::print(std::ostream&) const {}
