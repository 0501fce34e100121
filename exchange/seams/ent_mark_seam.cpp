// Until history items, groups, profiles, previews, sketches, display
// primitives, components, hatches and the topology store are built, the
// entities of a work area have no history and no module adds or refuses
// anything; the trimming curves of a surface are marked with it.
#include "exchange/geometry/view_support.h"
#include "model/edb/ent_mark.h"

namespace {

int noItem(int)
{
    return 0;
}
int noAttr(int, int)
{
    return 0;
}
void noSet(int, int, int) {}
bool no(int)
{
    return false;
}
int zero()
{
    return 0;
}
int noItems(int, std::vector<int>& items)
{
    items.clear();
    return 0;
}
void off(int) {}
int noAncestor(int, const std::vector<int>&)
{
    return 0;
}
void nothing2(int, int) {}
void nothing3(int, int, int) {}
void nothingAll(int, int, int, const int*) {}
int accept(int, int)
{
    return 0;
}
void ended() {}
int noState(int)
{
    return -1;
}

} // namespace

extern const ent_mark_services kEntMarkSeams;
const ent_mark_services kEntMarkSeams = {
    noItem, noAttr, noSet, no, zero, no, noItem, no, noItems, no, no, off, noAncestor, nothing2, nothing3,
    nothingAll, accept, ended, nothing2, nothing2, nothing2, accept, nothing2, yr_srf_mark_trim_curves, nothing2,
    noState,
};
