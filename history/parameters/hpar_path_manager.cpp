#include "history/parameters/hpar_path_manager.h"

#include "history/seams/work_areas.h"

HParHierPathManager::HParHierPathManager(const HParExtRef& path, int& error)
    : HParHierPathManager(path, Mot3d(), error)
{
}

HParHierPathManager::HParHierPathManager(const HParExtRef& path, const Mot3d& start, int& error)
    : status_(0), path_(path), placement_(start), skip_(0)
{
    if (path_.isNested()) {
        Mot3d entered;
        status_ = path_.enter(entered, skip_);
        placement_ = placement_(entered);
    }
    error = status_ == 1076 ? 0 : status_;
}

HParHierPathManager::~HParHierPathManager()
{
    if (path_.isNested() && (status_ == 0 || status_ == 1076)) path_.leave();
}

int HParHierPathManager::placementState(int& skipped) const
{
    skipped = skip_;
    if (status_ != 1076) return 0;
    const int kind = waComponentKind(yrw_area_inquire());
    return (kind == 0 || kind == 1) ? 2 : 1;
}
