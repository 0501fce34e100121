#include "kernel/base/what.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/visitor.h"

float Zoda::loadingVersion = 2.0f;
char Zoda::loadingMask = 0;
int Zoda::fastModeP = 0;

shareCloneMap* What::cloneMap = nullptr;
transfSet* What::trSet = nullptr;

// Source object -> its copy, inside a GKCloneReusing scope. The map holds no
// use of either object.
class shareCloneMap {
public:
    std::unordered_map<const What*, What*> copies;
    int depth = 0;
};

// Objects already transformed inside a GKTransfSharedObjs scope, kept sorted
// by address and searched by bisection.
class transfSet {
public:
    transfSet() { items.reserve(4); }
    // True when inserted, false when already present.
    bool insert(const What* w)
    {
        auto it = std::lower_bound(items.begin(), items.end(), w);
        if (it != items.end() && *it == w) return false;
        items.insert(it, w);
        return true;
    }
    std::vector<const What*> items;
    int depth = 0;
};

void Zoda::print(std::ostream& os) const
{
    os << "version: " << version << "\n";
    os << "loadingversion: " << loadingVersion << "\n";
    os << "mask: " << mask << "\n";
    os << "loadingMask: " << loadingMask << "\n";
}

What::~What() = default;

void What::print(std::ostream& os) const
{
    os << "classe = " << 37 << "\n";
    os << "uCount = " << uCount << "\n";
}

Status What::store(Saver* s, int header) const
{
    if (header) return stWriteError;
    gkstream* out = s->getstream();
    *out << static_cast<int>(uCount);
    return out->good() ? stOk : stWriteError;
}

Status What::update(Loader*, LList<unsigned int>&) { return stOk; }

void What::getSharedObject(PList<What*>&) const {}

void What::delIfUnused()
{
    if (uCount <= 0) delete this;
}

What* What::initObj(What* w)
{
    if (w) w->addUse();
    return w;
}

void What::deleteObj(What* w)
{
    if (!w) return;
    w->removeUse();
    w->delIfUnused();
}

void What::delIfUnusd(What* w)
{
    if (w) w->delIfUnused();
}

void What::assignObj(What*& holder, What* w)
{
    if (w) w->addUse();
    What* old = holder;
    holder = w;
    if (old) deleteObj(old);
}

void What::cloneIfUsedTwice(What*& holder, int mode)
{
    if (!holder || holder->uCount <= 1) return;
    What* copy = holder->clone(mode);
    if (!copy) return;  // keep sharing rather than lose the object
    holder->removeUse();
    holder = copy;
    copy->addUse();
}

unsigned int What::getStoreId(Saver* s) const { return s->savedAdd(this); }

Status What::operator()(Loader* l)
{
    gkstream* in = LoaderP::from(l)->getstream();
    int count = 0;
    *in >> count;
    if (!in->good() || count < 0) return stReadError;
    uCount = 0;
    return stOk;
}

What* What::cloneOrGetAlreadyCloned(int mode) const
{
    if (mode != 2 || uCount <= 1 || !cloneMap) return nullptr;
    auto it = cloneMap->copies.find(this);
    if (it != cloneMap->copies.end()) return it->second;
    What* copy = clone(0);
    cloneMap->copies.emplace(this, copy);
    return copy;
}

What* What::cloneOrGetAlreadyClonedSh(int& mode) const
{
    if (mode == 2) {
        if (!cloneMap) {
            // No clone-reusing scope: copy the graph afresh.
            mode = 0;
            return nullptr;
        }
        if (uCount <= 1) return nullptr;
        auto it = cloneMap->copies.find(this);
        if (it != cloneMap->copies.end()) return it->second;
        What* copy = clone(3);
        cloneMap->copies.emplace(this, copy);
        return copy;
    }
    if (mode == 3) mode = 2;
    return nullptr;
}

int What::insInTransfSet() const
{
    if (!trSet || uCount <= 1) return 1;
    return trSet->insert(this) ? 1 : 0;
}

void GKCloneReusing::enable()
{
    if (!What::cloneMap) What::cloneMap = new shareCloneMap;
    ++What::cloneMap->depth;
}

void GKCloneReusing::disable()
{
    if (!What::cloneMap) return;
    if (--What::cloneMap->depth > 0) return;
    delete What::cloneMap;
    What::cloneMap = nullptr;
}

void GKTransfSharedObjs::enable()
{
    if (!What::trSet) What::trSet = new transfSet;
    ++What::trSet->depth;
}

void GKTransfSharedObjs::disable()
{
    if (!What::trSet) return;
    if (--What::trSet->depth > 0) return;
    delete What::trSet;
    What::trSet = nullptr;
}

What* gkClone(What* w) { return w ? w->clone(0) : nullptr; }

void Zoda::accept(GkVisitor& v) const { v.visitZoda(this); }
void Zoda::accept(GkVisitor& v) { v.visitZoda(this); }
