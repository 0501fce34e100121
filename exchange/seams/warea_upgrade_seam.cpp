// Until the subsystems that own them are built, the conversions of older
// archives answer that they failed, so that such archives are refused; the
// final conversions succeed only where the work area holds nothing they
// would convert.
#include "exchange/seams/warea_upgrade_seam.h"

#include "exchange/workareas/work_area.h"
#include "model/edb/edb.h"
#include "model/edb/ent_mark.h"

#include <initializer_list>

namespace {

// The first table index after the built-in entities of the current area.
int firstOwnIndex()
{
    const yrw_area_s* area = yrw_area_inquire();
    return area ? area->baseIndex + 1 : 1;
}

// True when the current work area holds an entity of one of the types.
bool holds(std::initializer_list<int> types)
{
    const int n = edb_inq_n_ptabind();
    for (int i = firstOwnIndex(); i <= n; ++i) {
        const int handle = edb_str_inq_id(i);
        short mask = 0;
        int value = 0;
        if (handle <= 0 || edb_str_inq_value_mask(handle, &mask, &value) != 0)
            continue;
        const int type = ent_type_from_mask(mask);
        for (int wanted : types)
            if (type == wanted)
                return true;
    }
    return false;
}

int convertsNothing(std::initializer_list<int> types)
{
    return holds(types) ? 65585 : 0;
}

} // namespace

int warea_seam_ladder_conversion()
{
    return 65585;
}

int warea_seam_colorset_forget(yrw_area_s*)
{
    return 0;
}

int warea_seam_colorset_apply(yrw_area_s*, const char*)
{
    return 65585;
}

int warea_seam_upgrade_hatch()
{
    return convertsNothing({194});
}

int warea_seam_upgrade_sections()
{
    return convertsNothing({197, 198});
}

int warea_seam_upgrade_dim_prefs()
{
    return convertsNothing({121, 170, 172, 173, 174, 175, 176, 178, 180, 182, 184, 185, 186, 187, 188, 189, 190});
}

int warea_seam_upgrade_dim_text(int, int)
{
    return warea_seam_upgrade_dim_prefs();
}

int warea_seam_upgrade_dim_geometry()
{
    return warea_seam_upgrade_dim_prefs();
}

int warea_seam_upgrade_history()
{
    // Every entity of a model carries history: only an empty area has nothing
    // to convert.
    return edb_inq_n_ptabind() >= firstOwnIndex() ? 65585 : 0;
}
