// Conversion of the parameter records of archives older than format 900.
#include "history/parameters/hpar_legacy.h"

#include "history/seams/dimension_neighbours.h"
#include "kernel/base/gkstream.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int kStreamFailed = 5004;

} // namespace

HParExtRef hpar_legacy_path(int item)
{
    if (item <= 0) {
        HParExtRef empty;
        empty.setRelative(1);
        return empty;
    }
    return HParExtRef(item);
}

int hpar_legacy_read_dim(gkstream& s, LegacyDimRec& rec)
{
    s >> rec.value >> rec.varIndex >> rec.signedEntity >> rec.previous;
    if (!s.good())
        return kStreamFailed;
    if (rec.signedEntity != 0 && sget_last_rel_hev(std::abs(rec.signedEntity)) == 0)
        rec.signedEntity = 0;
    return 0;
}

int hpar_legacy_dim(const LegacyDimRec& rec, HSmartPtr<HParDim>& target)
{
    if (rec.varIndex < 0)
        return kHParLegacyRefused;
    const int entity = std::abs(rec.signedEntity);
    const int flag = rec.signedEntity >= 0 ? 1 : 0;
    std::unique_ptr<HParDim> made;
    if (rec.varIndex == 0) {
        made = std::make_unique<HParDim>(double(rec.value), entity, flag);
    } else {
        int status = 0; // the validity check is not a reason to drop the record
        made = std::make_unique<HParDimVarInd>(double(rec.value), entity, flag, rec.varIndex, status);
    }
    // A negative entity keeps its item: the flag word alone says how the
    // dimension is bound, so the entity is set after the flag.
    made->setDimEntity(entity);
    made->setPreviousValue(double(rec.previous));
    target.set(*made);
    return 0;
}

int hpar_legacy_hi(int item, HSmartPtr<HParHi>& target)
{
    target.set(HParHi(hpar_legacy_path(item)));
    return 0;
}

int hpar_legacy_read_hi(gkstream& s, HSmartPtr<HParHi>& target)
{
    int item = 0;
    s >> item;
    if (!s.good())
        return kStreamFailed;
    return hpar_legacy_hi(item, target);
}

int hpar_legacy_read_dim_ref(gkstream& s, HSmartPtr<HParDim>& target)
{
    LegacyDimRec rec;
    if (const int rc = hpar_legacy_read_dim(s, rec))
        return rc;
    return hpar_legacy_dim(rec, target);
}
