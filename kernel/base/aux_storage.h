// The process-wide evaluation caches ("auxiliary storages") and their
// registry. Every curve or surface that keeps evaluation data in a cache
// calls AuxStorage_removeAll from its destructor and from every operation
// that changes its shape, so no cache outlives the geometry it describes.
#pragma once

#include <iosfwd>

class Geom;
template <class T> class PList;

// The six storages of the kernel, in registry order.
enum AuxKind : int {
    auxCvNurbsEval = 0,
    auxCv2dNurbsEval = 1,
    auxSrfNurbsEval = 2,
    auxCoonsEval = 3,
    auxDrivenEval = 4,
    auxSrfTab = 5,
    auxKindCount = 6
};

class AuxStorage {
public:
    // A storage announces itself by kind when the library loads; gkInit
    // appends the announced storages to the registry in kind order.
    explicit AuxStorage(AuxKind kind);
    virtual ~AuxStorage();
    AuxStorage(const AuxStorage&) = delete;
    AuxStorage& operator=(const AuxStorage&) = delete;

    // Default: the registry check (every registered storage with an
    // invariant of its own reports valid).
    virtual int invariant() const;
    // Default: the registry list and "\n".
    virtual void print(std::ostream& os) const;
    // Forgets what the storage holds for the object.
    virtual void remove(const Geom* obj) = 0;

    AuxKind kind() const { return kind_; }

private:
    AuxKind kind_;
};

// Asks every registered storage, in registry order, to forget the object.
void AuxStorage_removeAll(const Geom* g);

// The registry (filled by gkInit).
PList<AuxStorage*>& gkAuxStorageRegistry();
// Appends the storages announced so far, in kind order, that are not yet
// registered. Called by gkInit.
void gkRegisterAuxStorages();
