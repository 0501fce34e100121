// Internal state of a LoaderP, shared with the repair steps of older
// archives. Not part of the kernel's interface.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "containers/llist.h"

class gkstream;
class What;

class LoaderState {
public:
    explicit LoaderState(gkstream* s) : in(s) {}

    gkstream* in;
    // Stored id -> loaded object; each recorded object holds one use given
    // by the loader.
    std::unordered_map<unsigned int, What*> addr;
    // Objects in the order they were recorded.
    std::vector<What*> recorded;
    // Objects read from the end section, and the objects some reference
    // resolved to: an end-section object no reference asked for is reachable
    // by nobody.
    std::unordered_set<const What*> endSection;
    std::unordered_set<const What*> resolved;
    // Objects registered for the reference pass, with the ids they wait for.
    std::vector<std::pair<What*, LList<unsigned int>>> tbu;

    // Removes an object that is being discarded from the update list.
    void forget(What* w);
};

// Runs one repair step of older archives over the objects of the update
// list. Each step touches only objects of the classes it names.
void gkRunLoaderRepairStep(int step, const std::vector<What*>& objects);

// The parts of the repairs that need members of particular curve and surface
// classes. Each is called only with objects of the classes it names.
// Below 0.29: profiles that are offset curves (offset curves, the surfaces
// of revolution, tabulated cylinders and ruled surfaces built on them, the
// curves on the surfaces shifted and the parameter-plane curves).
void gkRepairOffsetProfiles(const std::vector<What*>& objects);
// Below 0.89: a curve on a surface whose flag byte has bit 3 together with
// bit 1 or 2 gets bit 3 cleared.
void gkRepairCvOnSrfFlags(What* cvOnSrf);
// Below 1.09: a surface of revolution whose profile interval does not match
// the v range of its domain gets its profile trimmed and its mask and box
// recomputed.
void gkRepairRevSrfProfile(What* revSrf);
// Below 1.29: the joint repair of a planar or parameter-plane chain (closed
// when it is a loop).
void gkRepairChainJoints(What* chain, int closed);
// Below 1.69: a deformed curve or surface whose evaluator is of the older
// class recomputes its error.
void gkRepairDeformedError(What* deformed);
