// Entity parameters of groups (type 202) and of the drawing views that view
// groups (group type 2) stand for; group type 4 carries automotive-grid
// settings. The group object, the per-view settings records and the grid
// settings belong to the drawing layer (settings_neighbours.h).
#include "model/entparams/yrp_kinds.h"

#include "model/edb/edb.h"
#include "model/entparams/yrp_entity.h"
#include "model/params/yrp_bindings.h"
#include "model/params/yrp_rows.h"
#include "model/seams/settings_neighbours.h"

#include <cstring>
#include <string>

// Change notification of the parameter store (yrp_notify.cpp).
int yrp_notify_change(yrParameterCode code);

namespace {

constexpr int kGroupType = 202;
constexpr int EP_ENT_SUBTYP = 0x509A, T_GRPTYP = 0x907C, T_GRPSTS = 0x907D, T_GRPFLG = 0x907E;
constexpr int T_GRPOR_X = 0xA02B, T_GRPOR_Z = 0xA02D, T_GRPNAM = 0xB01C;
constexpr int VIEW_ST = 0x1070, ENT_DESC = 12326, T_C_VIEW = 0xB00E, T_NVIEW = 36920;
constexpr int T_HIDLIN = 0x9015, T_ROTANG = 0xA025, XS_DSLICE = 0xA029, T_VSCALE = 0xA003;
constexpr int T_EXPFAC = 0xA023, T_VHL2SKIP = 0xA03C, T_BRKGAP = 0xE023;

bool isBox(int code)
{
    return code >= EP_ENT_XMIN && code <= EP_ENT_ZMAX;
}

// ---- the view table ---------------------------------------------------------------------------
enum class Modes { Any, NotZeroOrEleven, Eleven, Five, Zero, Nine };
enum class Write { Same, NotApplied, Refused };
struct ViewInt {
    int code;
    int* (*field)(DrwViewSettings&);
    short* (*shortField)(DrwViewSettings&);
    Modes modes;
    Write write;
};

#define VI(code, member, modes, write) \
    ViewInt{code, [](DrwViewSettings& r) { return &r.member; }, nullptr, Modes::modes, Write::write}
#define VS(code, member) \
    ViewInt{code, nullptr, [](DrwViewSettings& r) { return &r.member; }, Modes::Any, Write::Same}

const ViewInt kViewInts[] = {
    VS(0x9001, thiLev), VS(0x909D, thiLev), VS(0x9002, thiCol), VS(0x909B, thiCol), VS(0x909C, thiWid),
    VS(0x90A1, thiWid), VS(0x9003, visLev), VS(0x9097, visLev), VS(0x9004, visCol), VS(0x9095, visCol),
    VS(0x9096, visWid), VS(0x909F, visWid), VS(0x9005, hidLev), VS(0x909A, hidLev), VS(0x9006, hidCol),
    VS(0x9098, hidCol), VS(0x9099, hidWid), VS(0x90A0, hidWid),
    VI(0x90B7, keepAtt, Any, Same), VI(0x90B8, keepAtt, Any, Same), VI(0x9013, viewType, Any, NotApplied),
    VI(0x9014, drfVis, Any, Same), VI(0x9015, hidLin, Any, Same), VI(0x9016, tanEdg, Any, Same),
    VI(0x9017, hlDisp, Any, Same), VI(0x9018, namVis, Any, Same), VI(0x9019, mode, Any, Refused),
    VI(0x901A, alignd, NotZeroOrEleven, Same), VI(0x903A, auxDir, Five, Same), VI(0x903B, xhOnly, Any, Same),
    VI(0x903C, nRels, Any, Refused), VI(0x903D, nUnsct, Any, Refused), VI(0x903E, rFace, Zero, NotApplied),
    VI(0x904B, entVis, Any, Same), VI(0x904D, xhsVis, Any, Same), VI(0x904F, frozen, Any, Same),
    VI(0x9051, inLoco, Nine, Same), VI(0x9053, vport, Any, NotApplied), VI(0x9055, sport, Any, NotApplied),
    VI(0x905C, d3dVis, Any, Same), VI(0x90AC, nSlice, Nine, Same), VI(0x90AE, symm, Nine, Same),
    VI(0x90AF, mxsDsp, Nine, Same), VI(0x90B2, xhComp, Nine, Same), VI(0x90E8, xhCrMode, Any, Same),
    VI(0x90EA, lghtRep, Any, Same),
};
#undef VI
#undef VS

bool inModes(Modes m, int mode)
{
    switch (m) {
    case Modes::Any: return true;
    case Modes::NotZeroOrEleven: return mode != 0 && mode != 11;
    case Modes::Eleven: return mode == 11;
    case Modes::Five: return mode == 5;
    case Modes::Zero: return mode == 0;
    case Modes::Nine: return mode == 9;
    }
    return false;
}

const ViewInt* viewInt(int code)
{
    for (const ViewInt& v : kViewInts)
        if (v.code == code)
            return &v;
    return nullptr;
}

// The view settings record of a view group; null when the entity is no
// view group or no record carries its name.
DrwViewSettings* viewRecord(int handle, short* mask, int* attr)
{
    if (edb_str_inq_value_mask(handle, mask, attr))
        return nullptr;
    int tipo = 1;
    if (ly_group_get_tipo(handle, &tipo) || tipo != 0)
        return nullptr;
    char name[256] = {};
    if (ly_group_get_name(handle, name, sizeof name))
        return nullptr;
    return drwViewSettingsFind(name);
}

float* viewReal(DrwViewSettings& r, int code, bool write)
{
    if (code == T_VSCALE)
        return &r.scale;
    if (!write) {
        if (code >= 0xA004 && code <= 0xA006)
            return &r.dist[code - 0xA004];
        if (code >= 0xA007 && code <= 0xA009)
            return &r.refp[code - 0xA007];
        if (code >= 0xA00A && code <= 0xA00C)
            return &r.up[code - 0xA00A];
        if (code >= 0xA00D && code <= 0xA00F)
            return &r.normal[code - 0xA00D];
        if (code >= 0xA010 && code <= 0xA013)
            return &r.win[code - 0xA010];
        if (code >= 0xA014 && code <= 0xA017)
            return &r.border[code - 0xA014];
        if (code == T_EXPFAC)
            return r.mode == 11 ? &r.expFac : nullptr;
    }
    if (code == T_ROTANG) {
        if (write)
            return r.mode == 12 ? &r.rot12 : nullptr;
        return r.mode == 5 ? &r.rot5 : r.mode == 9 ? &r.rot9 : r.mode == 10 || r.mode == 12 ? &r.rot12 : nullptr;
    }
    if (code == XS_DSLICE)
        return r.mode == 9 ? &r.dSlice : nullptr;
    if (code == T_BRKGAP)
        return &r.brkGap;
    return nullptr;
}

// The view record of a view group, or null with 0x10001 recorded for the
// first code.
DrwViewSettings* viewOrFail(int handle, int n, const int* codes, int* statuses, short* mask, int* attr)
{
    DrwViewSettings* r = viewRecord(handle, mask, attr);
    if (!r)
        yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, statuses);
    return r;
}

} // namespace

// ---- view functions ------------------------------------------------------------------------------

int yrp_view_get_ivals(int handle, int n, const int* codes, int* values, int* statuses)
{
    short mask = 0;
    int attr = 0;
    DrwViewSettings* r = viewOrFail(handle, n, codes, statuses, &mask, &attr);
    if (!r)
        return YRP_ERR_NOT_READABLE;
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        int value = 0;
        if (code == VIEW_ST) {
            values[i] = 0;
        } else if (code == 0x9040) { // T_VTYP2
            values[i] = yrp_view_class(r->mode);
        } else if (code == 0x90A4 || code == 0x90A5) { // T_VISRUL, T_SECRUL
            values[i] = (r->ruleWord >> (code - 0x90A4)) & 1;
        } else if (const ViewInt* v = viewInt(code)) {
            if (!inModes(v->modes, r->mode))
                result = yrp_not_handled(code, status);
            else
                values[i] = v->field ? *v->field(*r) : *v->shortField(*r);
        } else if (code != EP_WIDTH && yrp_common_get_eiv(handle, code, kGroupType, attr, &value) != YRP_NOT_COMMON) {
            values[i] = value;
        } else {
            result = yrp_not_handled(code, status);
        }
    }
    return result;
}

int yrp_view_set_ivals(int handle, int n, const int* codes, const int* values)
{
    short mask = 0;
    int attr = 0;
    DrwViewSettings* r = viewOrFail(handle, n, codes, nullptr, &mask, &attr);
    if (!r)
        return YRP_ERR_NOT_READABLE;
    YrpPendingAttrs pending = yrp_pending_from(attr);
    int result = 0;
    bool applied = false;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int value = values[i];
        if (const int rc = yrp_check_eiv(code, &value)) {
            result = yrp_set_last_error(rc, code, nullptr);
            continue;
        }
        const ViewInt* v = viewInt(code);
        if (v && v->write == Write::Same && inModes(v->modes, r->mode)) {
            if (code == T_HIDLIN && value == 0 && r->mode == 11 && r->hiddenCheckFlag) {
                drwWarnMsg(412);
                result = yrp_not_handled(code, nullptr);
                continue;
            }
            if (code == T_HIDLIN && value == 0 && r->hiddenCheckCount > 0)
                drwWarnMsg(416);
            if (v->field)
                *v->field(*r) = value;
            else
                *v->shortField(*r) = short(value);
            applied = true;
        } else if (code != EP_LTYPE && yrp_common_set_eiv(pending, code, value)) {
            applied = true;
        } else {
            result = yrp_not_handled(code, nullptr);
        }
    }
    if (applied)
        result = yrp_pending_store(handle, mask, attr, pending);
    return result;
}

int yrp_view_get_dvals(int handle, int n, const int* codes, double* values, int* statuses)
{
    short mask = 0;
    int attr = 0;
    DrwViewSettings* r = viewOrFail(handle, n, codes, statuses, &mask, &attr);
    if (!r)
        return YRP_ERR_NOT_READABLE;
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        if (isBox(code)) {
            if (const int rc = yrp_ent_box_value(handle, kGroupType, i > 0, code, &values[i]))
                result = yrp_set_last_error(rc, code, status);
        } else if (code == T_VHL2SKIP) {
            values[i] = r->hl2Skip;
        } else if (const float* f = viewReal(*r, code, false)) {
            values[i] = *f;
        } else {
            result = yrp_not_handled(code, status);
        }
    }
    return result;
}

int yrp_view_set_dvals(int handle, int n, const int* codes, const double* values)
{
    short mask = 0;
    int attr = 0;
    DrwViewSettings* r = viewOrFail(handle, n, codes, nullptr, &mask, &attr);
    if (!r)
        return YRP_ERR_NOT_READABLE;
    int result = 0;
    for (int i = 0; i < n; ++i) {
        double value = values[i];
        if (const int rc = yrp_check_edv(codes[i], &value)) {
            result = yrp_set_last_error(rc, codes[i], nullptr);
            continue;
        }
        if (float* f = viewReal(*r, codes[i], true))
            *f = float(value);
        else
            result = yrp_not_handled(codes[i], nullptr);
    }
    return result;
}

int yrp_view_get_tvals(int handle, int n, const int* codes, const int* lengths, char** buffers, int* statuses)
{
    short mask = 0;
    int attr = 0;
    char name[256] = {};
    if (edb_str_inq_value_mask(handle, &mask, &attr) || ly_group_get_name(handle, name, sizeof name))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, statuses);
    int tipo = 1;
    const bool isView = ly_group_get_tipo(handle, &tipo) == 0 && tipo == 0;
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        if (code == ENT_DESC)
            yrp_copy_text(buffers[i], lengths[i], "Drawing view");
        else if (code == EP_ENT_NAME || (code == T_C_VIEW && isView))
            yrp_copy_text(buffers[i], lengths[i], name);
        else
            result = yrp_not_handled(code, statuses ? &statuses[i] : nullptr);
    }
    return result;
}

int yrp_view_set_tvals(int handle, int n, const int* codes, const char* const* values)
{
    short mask = 0;
    int attr = 0;
    char old[256] = {};
    if (edb_str_inq_value_mask(handle, &mask, &attr) || ly_group_get_name(handle, old, sizeof old))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    DrwViewSettings* r = drwViewSettingsFind(old);
    std::string pending = old;
    bool applied = false;
    int result = 0;
    for (int i = 0; i < n; ++i) {
        if (const int rc = yrp_check_ecv(codes[i], values[i])) {
            result = yrp_set_last_error(rc, codes[i], nullptr);
            continue;
        }
        if (codes[i] == EP_ENT_NAME || codes[i] == T_C_VIEW) {
            pending.assign(values[i], strnlen(values[i], 255));
            applied = true;
        } else {
            result = yrp_not_handled(codes[i], nullptr);
        }
    }
    if (applied && pending != old) {
        result = yr_group_set_name(handle, pending.c_str(), 1);
        if (r) {
            yrp_copy_text(r->name, sizeof r->name, pending.c_str());
            yrp_notify_change(T_NVIEW);
            viewNameRefresh(r, 1);
        }
    }
    return result;
}

// ---- group accessors -----------------------------------------------------------------------------

namespace {

struct GroupState {
    short mask = 0;
    int attr = 0, type = 0, status = 0, flag = 0;
};

bool readGroup(int handle, GroupState& g)
{
    return edb_str_inq_value_mask(handle, &g.mask, &g.attr) == 0 &&
           yr_group_get_kind(handle, &g.type, &g.status, &g.flag) == 0;
}

// The routing of a code the group does not answer itself: the view
// function, then the grid settings, for view groups; the grid settings for
// grid groups; not answered otherwise.
template <class View, class Grid>
int routeRead(int type, int code, int* status, View view, Grid grid)
{
    if (type == 2) {
        int viewStatus = 0;
        const int rc = view(&viewStatus);
        if (rc == 0)
            return 0;
        if (grid() == 0) {
            if (status)
                *status = 0;
            return 0;
        }
        return yrp_set_last_error(rc, code, status);
    }
    if (type == 4 && grid() == 0)
        return 0;
    return yrp_not_handled(code, status);
}

template <class View, class Grid>
int routeWrite(int type, int code, View view, Grid grid)
{
    if (type == 2) {
        const int rc = view();
        if (rc == 0 || grid() == 0)
            return 0;
        return rc;
    }
    if (type == 4 && grid() == 0)
        return 0;
    return yrp_not_handled(code, nullptr);
}

int groupGetInts(int handle, int n, const int* codes, int* values, int* statuses)
{
    GroupState g;
    if (!readGroup(handle, g))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, statuses);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        int value = 0;
        if (code == EP_ENT_SUBTYP || code == T_GRPTYP)
            values[i] = g.type;
        else if (code == T_GRPSTS)
            values[i] = g.status;
        else if (code == T_GRPFLG)
            values[i] = g.flag;
        else if (code != EP_WIDTH && yrp_common_get_eiv(handle, code, kGroupType, g.attr, &value) != YRP_NOT_COMMON)
            values[i] = value;
        else if (const int rc = routeRead(
                     g.type, code, status,
                     [&](int* s) { return yrp_view_get_ivals(handle, 1, &code, &values[i], s); },
                     [&] { return agGetInt(handle, code, &values[i]); }))
            result = rc;
    }
    return result;
}

int groupSetInts(int handle, int n, const int* codes, const int* values)
{
    GroupState g;
    if (!readGroup(handle, g))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    YrpPendingAttrs pending = yrp_pending_from(g.attr);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int value = values[i];
        if (const int rc = yrp_check_eiv(code, &value)) {
            result = yrp_set_last_error(rc, code, nullptr);
        } else if (code == T_GRPSTS) {
            g.status = value;
        } else if (code == T_GRPFLG) {
            g.flag = value;
        } else if (code == EP_COL || code == EP_WIDTH) {
            yrp_common_set_eiv(pending, code, std::int16_t(value & 0xffff));
        } else if (yrp_common_set_eiv(pending, code, value)) {
        } else if (const int rc = routeWrite(
                       g.type, code, [&] { return yrp_view_set_ivals(handle, 1, &code, &value); },
                       [&] { return agSetInt(handle, code, value); })) {
            result = rc;
        }
    }
    // The attribute word is stored again in every case.
    if (const int rc = yrp_pending_store(handle, g.mask, g.attr, pending))
        result = rc;
    if (yr_group_set_kind(handle, g.type, g.status, g.flag))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    return result;
}

int groupGetReals(int handle, int n, const int* codes, double* values, int* statuses)
{
    GroupState g;
    double orig[3] = {};
    if (!readGroup(handle, g) || yr_group_get_orig(handle, orig))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, statuses);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        if (isBox(code)) {
            if (const int rc = yrp_ent_box_value(handle, kGroupType, i > 0, code, &values[i]))
                result = yrp_set_last_error(rc, code, status);
        } else if (code >= T_GRPOR_X && code <= T_GRPOR_Z) {
            values[i] = orig[code - T_GRPOR_X];
        } else if (const int rc = routeRead(
                       g.type, code, status,
                       [&](int* s) { return yrp_view_get_dvals(handle, 1, &code, &values[i], s); },
                       [&] { return agGetReal(handle, code, &values[i]); })) {
            result = rc;
        }
    }
    return result;
}

int groupSetReals(int handle, int n, const int* codes, const double* values)
{
    GroupState g;
    double orig[3] = {};
    if (!readGroup(handle, g) || yr_group_get_orig(handle, orig))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        double value = values[i];
        if (const int rc = yrp_check_edv(code, &value))
            result = yrp_set_last_error(rc, code, nullptr);
        else if (code >= T_GRPOR_X && code <= T_GRPOR_Z)
            orig[code - T_GRPOR_X] = value;
        else if (isBox(code))
            result = yrp_not_handled(code, nullptr);
        else if (const int rc = routeWrite(
                     g.type, code, [&] { return yrp_view_set_dvals(handle, 1, &code, &value); },
                     [&] { return agSetReal(handle, code, value); }))
            result = rc;
    }
    if (yr_group_set_orig(handle, orig))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    return result;
}

int groupGetTexts(int handle, int n, const int* codes, const int* lengths, char** buffers, int* statuses)
{
    GroupState g;
    if (!readGroup(handle, g))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, statuses);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        if (code == EP_ENT_NAME || code == T_GRPNAM) {
            if (lengths[i] <= 0)
                continue;
            if (yr_group_get_name(handle, buffers[i], lengths[i] - 1))
                result = yrp_set_last_error(YRP_ERR_WRONG_TYPE, code, status);
            else
                buffers[i][lengths[i] - 1] = '\0';
        } else if (const int rc = routeRead(
                       g.type, code, status,
                       [&](int* s) { return yrp_view_get_tvals(handle, 1, &code, &lengths[i], &buffers[i], s); },
                       [&] { return agGetText(handle, code, lengths[i], buffers[i]); })) {
            result = rc;
        }
    }
    return result;
}

int groupSetTexts(int handle, int n, const int* codes, const char* const* values)
{
    GroupState g;
    if (!readGroup(handle, g))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        if (const int rc = yrp_check_ecv(code, values[i])) {
            result = yrp_set_last_error(rc, code, nullptr);
        } else if (code == EP_ENT_NAME || code == T_GRPNAM) {
            if (yr_group_set_name(handle, values[i], 1))
                result = yrp_set_last_error(YRP_ERR_WRONG_TYPE, code, nullptr);
            else
                result = 0;
        } else if (const int rc = routeWrite(
                       g.type, code, [&] { return yrp_view_set_tvals(handle, 1, &code, &values[i]); },
                       [&] { return agSetText(handle, code, values[i]); })) {
            result = rc;
        }
    }
    return result;
}

} // namespace

void yrp_register_group_kind()
{
    yrp_entity_register_kind(kGroupType, YrpKindAccessors{groupGetInts, groupGetReals, groupGetTexts, groupSetInts,
                                                          groupSetReals, groupSetTexts});
}
