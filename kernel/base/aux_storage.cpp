#include "kernel/base/aux_storage.h"

#include <ostream>

#include "containers/plist.h"

namespace {

// Storages announced by their constructors, by kind (constant-initialised,
// so valid before any constructor runs).
AuxStorage* announced[auxKindCount] = {};

// Set while the registry check runs: a storage that keeps the default
// invariant counts as valid inside the walk.
bool inRegistryCheck = false;

}  // namespace

PList<AuxStorage*>& gkAuxStorageRegistry()
{
    // Never destroyed: storages and geometry destroyed at process exit may
    // still reach it.
    static PList<AuxStorage*>* registry = new PList<AuxStorage*>(8);
    return *registry;
}

AuxStorage::AuxStorage(AuxKind kind) : kind_(kind)
{
    if (kind >= 0 && kind < auxKindCount) announced[kind] = this;
}

AuxStorage::~AuxStorage()
{
    if (kind_ >= 0 && kind_ < auxKindCount && announced[kind_] == this) announced[kind_] = nullptr;
    PList<AuxStorage*>& reg = gkAuxStorageRegistry();
    int i = reg.find(this);
    if (i >= 0) reg.removeAt(i);
}

int AuxStorage::invariant() const
{
    if (inRegistryCheck) return 1;
    inRegistryCheck = true;
    int ok = 1;
    PList<AuxStorage*>& reg = gkAuxStorageRegistry();
    for (int i = 0; i < reg.length() && ok; ++i) ok = reg[i]->invariant();
    inRegistryCheck = false;
    return ok;
}

void AuxStorage::print(std::ostream& os) const
{
    gkAuxStorageRegistry().print(os);
    os << "\n";
}

void AuxStorage_removeAll(const Geom* g)
{
    PList<AuxStorage*>& reg = gkAuxStorageRegistry();
    for (int i = 0; i < reg.length(); ++i) reg[i]->remove(g);
}

void gkRegisterAuxStorages()
{
    PList<AuxStorage*>& reg = gkAuxStorageRegistry();
    for (AuxStorage* s : announced)
        if (s && reg.find(s) < 0) reg.append(s);
}
