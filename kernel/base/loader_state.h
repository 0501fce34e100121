// Internal state of a LoaderP, shared with the repair steps of older
// archives. Not part of the kernel's interface.
#pragma once

#include <unordered_map>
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
    // Objects registered for the reference pass, with the ids they wait for.
    std::vector<std::pair<What*, LList<unsigned int>>> tbu;

    // Removes an object that is being discarded from the update list.
    void forget(What* w);
};

// Runs one repair step of older archives over the objects of the update
// list. Each step touches only objects of the classes it names.
void gkRunLoaderRepairStep(int step, const std::vector<What*>& objects);
