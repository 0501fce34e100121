// HParHierPathManager: the scope that enters the sub-model of a nested path
// and gives the placement of that sub-model in the top model; leaving happens
// on destruction.
#pragma once

#include "history/parameters/hpar_ext_ref.h"
#include "kernel/base/transf3d.h"

class HParHierPathManager {
public:
    // error receives the entering status, 1076 given as 0.
    HParHierPathManager(const HParExtRef& path, int& error);
    HParHierPathManager(const HParExtRef& path, const Mot3d& start, int& error);
    HParHierPathManager(const HParHierPathManager&) = delete;
    HParHierPathManager& operator=(const HParHierPathManager&) = delete;
    virtual ~HParHierPathManager();

    const Mot3d& getPlacement() const { return placement_; }
    // 0 unless entering passed light levels (1076): then 2 when the current
    // work area's component kind is 0 or 1, else 1. skipped receives whether
    // a level was passed over.
    int placementState(int& skipped) const;

private:
    int status_;
    HParExtRef path_;
    Mot3d placement_;
    int skip_;
};
