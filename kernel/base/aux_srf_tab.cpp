// The surface sample-grid cache.
#include "kernel/base/aux_srf_tab.h"

#include "kernel/base/classes.h"
#include "kernel/base/geom.h"

AuxSrfTab::AuxSrfTab() : AuxStorage(auxSrfTab), tabs_(maxEntries) {}

AuxSrfTab::~AuxSrfTab() = default;

int AuxSrfTab::lookUp(const What* srf, const Box2d& box, int nu, int nv, int allowLarger, int& index) const
{
    if (!srf)
        return 0;
    int best = -1;
    int bestExcess = 0;
    for (int k = last_; k > last_ - maxEntries; --k) {
        const SrfTab& t = entry(k);
        if (t.srf != srf || boxCompare(box, t.box) != gcEqual)
            continue;
        const int cols = t.grid.cols();
        const int rows = t.grid.rows();
        if (cols == nu && rows == nv) {
            index = tabs_.circIndex(k);
            return 1;
        }
        if (allowLarger && cols >= nu && rows >= nv) {
            const int excess = (cols - nu) + (rows - nv);
            if (best < 0 || excess < bestExcess) {
                best = k;
                bestExcess = excess;
            }
        }
    }
    if (best < 0)
        return 0;
    index = tabs_.circIndex(best);
    return 1;
}

int AuxSrfTab::insert(const What* srf, const Box2d& box)
{
    int i = -1;
    for (int k = 0; k < maxEntries; ++k) {
        if (!entry(k).srf) {
            i = k;
            break;
        }
    }
    if (i < 0)
        i = tabs_.circIndex(last_ + 1);
    SrfTab& t = entry(i);
    t.srf = srf;
    t.box.set(box.u0(), box.u1(), box.v0(), box.v1());
    last_ = i;
    return i;
}

void AuxSrfTab::remove(const Geom* obj)
{
    if (!obj || !obj->isDerivedFrom(clParamSrf))
        return;
    const What* key = obj;
    for (int k = 0; k < maxEntries; ++k)
        if (entry(k).srf == key)
            entry(k).srf = nullptr;
}

AuxSrfTab& AuxSrfTab::instance()
{
    static AuxSrfTab cache;
    return cache;
}

namespace {
// Made during the library's static initialisation, so gkInit finds it.
const AuxSrfTab& made = AuxSrfTab::instance();
} // namespace
