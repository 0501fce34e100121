#include "history/parameters/hpar_dim.h"

#include <cmath>
#include <utility>
#include <vector>

#include "history/parameters/hpar_replacer.h"
#include "history/seams/cell_lists.h"
#include "history/seams/dimension_neighbours.h"
#include "history/seams/history_core.h"
#include "history/seams/work_areas.h"
#include "kernel/base/gkstream.h"
#include "variables/variables.h"

// ---- HParDim ----------------------------------------------------------------------------------

HParDim::HParDim()
    : value_(0), dimEntity_(0), dimFlag_(1), previousValue_(0), varIndex_(0), measureMode_(0)
{
}

HParDim::HParDim(double value, int& status) : HParDim()
{
    value_ = previousValue_ = value;
    status = checkValidity();
}

HParDim::HParDim(double value, int entity, int flag, int& status) : HParDim(value, entity, flag)
{
    status = checkValidity();
}

HParDim::HParDim(double value, int entity, int flag) : HParDim()
{
    value_ = previousValue_ = value;
    dimEntity_ = entity;
    setDimFlag(flag);
}

HParDim::HParDim(double value, int entity, int flag, const HParExtRef& path) : HParDim(value, entity, flag)
{
    setExtRef(path);
}

HParDim::HParDim(const HParDim& other)
    : HParKind(other), value_(other.value_), dimEntity_(other.dimEntity_), dimFlag_(other.dimFlag_),
      previousValue_(other.previousValue_), varIndex_(other.varIndex_), measureMode_(other.measureMode_)
{
}

HParDim::HParDim(gkstream& s, int& status)
    : value_(0), dimEntity_(0), dimFlag_(0), previousValue_(0), varIndex_(0), measureMode_(0)
{
    status = HParDim::read(s);
}

void HParDim::copyDim(const HParDim& other)
{
    HParRef::operator=(other);
    value_ = other.value_;
    dimEntity_ = other.dimEntity_;
    dimFlag_ = other.dimFlag_;
    previousValue_ = other.previousValue_;
    varIndex_ = other.varIndex_;
    measureMode_ = other.measureMode_;
}

HParDim& HParDim::operator=(const HParDim& other)
{
    if (this == &other) return *this;
    HParRef::operator=(other);
    setValue(other.value_);
    dimEntity_ = other.dimEntity_;
    setDimFlag(other.dimFlag_);
    previousValue_ = other.previousValue_;
    varIndex_ = other.varIndex_;
    return *this;
}

void HParDim::setDimFlag(int flag)
{
    dimFlag_ = flag;
    if (flag == 0) dimEntity_ = 0;
}

int HParDim::setValue(double v)
{
    previousValue_ = value_;
    value_ = v;
    return varIndex_ != 0 ? var_set_value(varIndex_, std::fabs(v), 0) : 0;
}

int HParDim::pushToVariable() const
{
    if (varIndex_ != 0) var_set_value(varIndex_, std::fabs(value_), 0);
    return 0;
}

bool HParDim::isValid() const
{
    return HParRef::isValid() && dimEntity_ >= 0 && (dimFlag_ != 0 || dimEntity_ == 0);
}

int HParDim::writeFields(gkstream& s) const
{
    s.put(value_);
    if (!s.good()) return 6000;
    s.put(dimEntity_);
    if (!s.good()) return 6000;
    s.put(dimFlag_);
    if (!s.good()) return 6000;
    s.put(previousValue_);
    if (!s.good()) return 6000;
    s.put(varIndex_);
    return s.good() ? 0 : 6000;
}

int HParDim::readFields(gkstream& s)
{
    s.get(value_);
    if (!s.good()) return 5004;
    s.get(dimEntity_);
    if (!s.good()) return 5004;
    s.get(dimFlag_);
    if (!s.good()) return 5004;
    s.get(previousValue_);
    if (!s.good()) return 5004;
    if (hparArchiveVersion() < kHParDimVarIndexVersion) {
        varIndex_ = 0;
        return 0;
    }
    s.get(varIndex_);
    return s.good() ? 0 : 5004;
}

int HParDim::write(gkstream& s) const
{
    const int st = HParRef::write(s);
    return st != 0 ? st : writeFields(s);
}

int HParDim::read(gkstream& s)
{
    const int st = HParRef::read(s);
    return st != 0 ? st : readFields(s);
}

bool HParDim::isEqual(const HParRef& other) const
{
    return HParRef::isEqual(other) && static_cast<const HParDim&>(other).dimEntity_ == dimEntity_;
}

int HParDim::applyReplacer(HParReplacer& r)
{
    const int st = HParRef::applyReplacer(r);
    if (st != 0) return st;
    if (r.kind() == 5) {
        r.mapEdbId(dimEntity_);
    } else if (r.kind() == 6) {
        int target = 0;
        varIndex_ = r.varIndReplacer()->replace(varIndex_, target) ? target : 0;
    }
    return 0;
}

int HParDim::checkValidity()
{
    const int st = HParRef::checkValidity();
    if (st != 0) return st;
    if (varIndex_ != 0) var_set_value(varIndex_, std::fabs(value_), 0);
    return 0;
}

int HParDim::scale(double factor)
{
    if (measureMode_ == 0 || measureMode_ == 2) setValue(value_ * factor);
    return 0;
}

int HParDim::setMeasureMode(const int* mode)
{
    if (mode) measureMode_ = *mode;
    return 0;
}

int HParDim::attachDimEntity(int entity, int owner)
{
    if (owner != 0 && edb_relationt_find(entity, owner, kRelationDimension) == 528)
        edb_relationt_add(entity, owner, kRelationDimension);
    dimEntity_ = entity;
    return 0;
}

// ---- HParDimHi ------------------------------------------------------------------------------

HParDimHi::HParDimHi(double value, int entity, int flag, const HParExtRef& path, int& status)
    : HParKind(value, entity, flag, path)
{
    status = HParDim::checkValidity();
}

HParDimHi::HParDimHi(const HParDim& dim, const HParExtRef& path)
{
    copyDim(dim);
    setExtRef(path);
}

// ---- HParDimVarInd ----------------------------------------------------------------------------

HParDimVarInd::HParDimVarInd(double value, int entity, int flag, int sourceVar, int& status)
    : HParKind(value, entity, flag), sourceVar_(sourceVar)
{
    status = checkValidity();
}

HParDimVarInd::HParDimVarInd(const HParDim& dim, int sourceVar, int& status) : sourceVar_(sourceVar)
{
    copyDim(dim);
    status = checkValidity();
}

HParDimVarInd::HParDimVarInd(gkstream& s, int& status) : HParKind(s, status), sourceVar_(0)
{
    if (status != 0) return;
    s.get(sourceVar_);
    if (!s.good()) status = 5004;
}

HParDimVarInd& HParDimVarInd::operator=(const HParDimVarInd& other)
{
    HParDim::operator=(other);
    sourceVar_ = other.sourceVar_;
    return *this;
}

int HParDimVarInd::write(gkstream& s) const
{
    const int st = HParDim::write(s);
    if (st != 0) return st;
    s.put(sourceVar_);
    return s.good() ? 0 : 6000;
}

int HParDimVarInd::read(gkstream& s)
{
    const int st = HParDim::read(s);
    if (st != 0) return st;
    s.get(sourceVar_);
    return s.good() ? 0 : 5004;
}

int HParDimVarInd::refreshFromVariable()
{
    const double v = std::fabs(var_get_value(sourceVar_));
    return setValue(value_ < 0 ? -v : v);
}

int HParDimVarInd::applyReplacer(HParReplacer& r)
{
    const int st = HParDim::applyReplacer(r);
    if (st != 0 || r.kind() != 6) return st;
    int target = 0;
    if (r.varIndReplacer()->replace(sourceVar_, target)) sourceVar_ = target;
    refreshFromVariable();
    return 0;
}

namespace {

// A dependent variable takes its value from its measure item: the item runs
// without writing into the variable, then its measured magnitude is set.
int replayMeasureItem(int var)
{
    const VarRecord* r = var_get_data(var);
    if (!r || r->type != VAR_DEPENDENT || r->dependentItem == 0) return 0;
    const int item = r->dependentItem;
    int target = 0;
    int st = HistGetValues(item, HistEvMeasureVarInd, &target, 0);
    if (st == 0) st = HistSetValues(item, HistEvMeasureVarInd, 0, 0);
    if (st != 0) return st;
    const int replayed = HistReplayItem(item);
    st = HistSetValues(item, HistEvMeasureVarInd, target, 0);
    if (replayed != 0) return replayed;
    if (st != 0) return st;
    HParDim* measured = nullptr;
    if ((st = HistGetValues(item, HistEvMeasureValue, &measured, 0)) != 0) return st;
    if (!measured) return 1040;
    return var_set_value(var, std::fabs(measured->getValue()), 0);
}

} // namespace

int HParDimVarInd::checkValidity()
{
    int st = HParDim::checkValidity();
    if (st != 0) return st;
    if (HistIsReplaying()) {
        // The items that use the variable run first so that its value is
        // current; the history's position is restored afterwards.
        const int position = HistGetCurrentItem();
        std::vector<std::pair<int, yrw_area_s*>> users;
        var_collect_users(sourceVar_, yrw_area_inquire(), &users);
        for (const auto& u : users) HistReplayItem(u.first);
        st = replayMeasureItem(sourceVar_);
        HistSetCurrentItem(position);
        if (st != 0) return st;
    }
    refreshFromVariable();
    return 0;
}

int HParDimVarInd::parents(int kinds, CCell_list& cells)
{
    if (kinds & 0x8000) {
        std::vector<std::pair<int, yrw_area_s*>> users;
        var_collect_users(sourceVar_, yrw_area_inquire(), &users);
        for (const auto& u : users) {
            const int st = EclAddToList(&cells, histItemCell(u.first));
            if (st != 0) return st;
        }
    }
    return HParRef::parents(kinds, cells);
}

bool HParDimVarInd::dependsOn(int item) const
{
    return var_depends_on(sourceVar_, yrw_area_inquire(), item);
}

int HParDimVarInd::attachDimEntity(int entity, int owner)
{
    const int previous = dimEntity_;
    HParDim::attachDimEntity(entity, owner);
    if (entity != 0) {
        if (VarRecord* r = var_get_data(sourceVar_)) var_attach_entity(r, entity, sget_last_rel_hev(previous), owner);
    }
    return 0;
}

// ---- measured dimensions --------------------------------------------------------------------

HParDimAM::HParDimAM(double value, int entity, int flag, int varIndex, int& status) : HParKind(value, entity, flag)
{
    varIndex_ = varIndex;
    status = checkValidity();
}

HParDimAM::HParDimAM(int& status)
{
    status = checkValidity();
}

HParDimAM::HParDimAM(const HParDim& dim)
{
    copyDim(dim);
}

HParDimAMDist::HParDimAMDist(double value, int entity, int flag, int varIndex, int& status)
    : HParKind(value, entity, flag, varIndex, status)
{
    measureMode_ = 2;
}

HParDimAMDist::HParDimAMDist(int& status) : HParKind(status)
{
    measureMode_ = 2;
}

HParDimAMDist::HParDimAMDist(const HParDim& dim, int& status) : HParKind(dim)
{
    status = checkValidity();
}

HParDimAMAngle::HParDimAMAngle(double value, int entity, int flag, int varIndex, int& status)
    : HParKind(value, entity, flag, varIndex, status)
{
    measureMode_ = 3;
}

HParDimAMAngle::HParDimAMAngle(int& status) : HParKind(status)
{
    measureMode_ = 3;
}

HParDimAMAngle::HParDimAMAngle(const HParDim& dim) : HParKind(dim)
{
    measureMode_ = 3;
}

int HParDimAM::parentRefs(int kinds, PList<HParRef*>& refs)
{
    PList<HParRef*> all(8);
    const int st = collectRefs(all);
    if (st != 0) return st;
    if (kinds != -1 && (kinds & 0x4000)) return 0;
    for (int i = 0; i < all.length(); ++i) {
        const HParExtRef* p = all[i]->getExtRef();
        if (p && !p->isRelative() && !p->isEmpty() && HistGetItemClass(p->getRoot())) refs.append(all[i]);
    }
    return 0;
}

HParDimAM* readHParDimAM(gkstream& s, int& status)
{
    return HParReadAs<HParDimAM>(s, status, HParDimAM::kTypeId);
}

HParDimAMDist* readHParDimAMDist(gkstream& s, int& status)
{
    return HParReadAs<HParDimAMDist>(s, status, HParDimAMDist::kTypeId);
}

HParDimAMAngle* readHParDimAMAngle(gkstream& s, int& status)
{
    return HParReadAs<HParDimAMAngle>(s, status, HParDimAMAngle::kTypeId);
}
