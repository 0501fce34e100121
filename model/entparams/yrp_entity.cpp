// The entity-parameter frame: handle resolution, dispatch by type code,
// fix-ups for assembly temporaries, the box path, and the helpers every
// kind's accessor set shares.
#include "model/entparams/yrp_entity.h"

#include "model/entparams/yrp_kinds.h"

#include "model/edb/attr_mask.h"
#include "model/edb/edb.h"
#include "model/edb/edb_internal.h"
#include "model/params/yrp_rows.h"
#include "model/seams/display_neighbours.h"
#include "model/seams/history_neighbours.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

int yrp_cur_value_mask = 0;
float yrp_ent_box[6] = {};

namespace {

YrpKindAccessors gTable[256] = {};
bool gBuiltinsInstalled = false;

// The accessor sets by type code; the kinds built into the core are
// installed on first use (a cleared table stays as the caller left it).
YrpKindAccessors* kinds()
{
    if (!gBuiltinsInstalled) {
        gBuiltinsInstalled = true;
        yrp_register_group_kind();
        yrp_register_drafting_kinds();
    }
    return gTable;
}

constexpr int kRootType = 167;

bool isPlainKind(int type)
{
    return type == 101 || type == 111;
}

bool isBoxCode(int code)
{
    return code >= EP_ENT_XMIN && code <= EP_ENT_ZMAX;
}

// Runs the frame of a vector call: resolves an assembly temporary in its
// leaf work area, reads the value mask and attribute word and calls
// dispatch(resolved handle, type code, mask, attribute word). The caller's
// work area is current again on return.
template <class Dispatch>
int frame(int handle, Dispatch dispatch)
{
    int resolved = handle;
    std::unique_ptr<edb::AreaSwitch> inLeaf;
    if (handle < 0) {
        AssyTempEnt* a = edb::assyTemp(handle);
        if (!a)
            return YRP_ERR_NOT_READABLE;
        inLeaf = std::make_unique<edb::AreaSwitch>(a->getWarea());
        resolved = a->getLeaf();
    }
    short mask = 0;
    int attr = 0;
    if (edb_str_inq_value_mask(resolved, &mask, &attr))
        return YRP_ERR_NOT_READABLE;
    yrp_cur_value_mask = mask;
    return dispatch(resolved, edb::typeCode(mask), static_cast<int>(mask), attr);
}

// ENT_PID values read inside a component, turned into handles valid for
// the caller of the assembly temporary.
void fixParents(int handle, int n, const int* codes, int* values)
{
    const AssyTempEnt* a = edb::assyTemp(handle);
    if (!a)
        return;
    for (int i = 0; i < n; ++i) {
        if (codes[i] != EP_ENT_PID)
            continue;
        const int v = values[i];
        std::vector<int> path;
        a->getPath(path);
        if (path.empty())
            continue;
        if (v > 0)
            path.back() = v;
        else
            path.pop_back();
        if (path.size() == 1) {
            const int e = path[0];
            values[i] = v == 0 && edb_inq_type(e) == kRootType ? 0 : e;
        } else if (path.size() >= 2) {
            int t = 0;
            if (assyMakeTempEnt(path, &t) == 0)
                values[i] = t;
        }
    }
}

void fixScales(int handle, int n, const int* codes, double* values)
{
    const AssyTempEnt* a = edb::assyTemp(handle);
    if (!a)
        return;
    for (int i = 0; i < n; ++i)
        if (codes[i] == EP_ENT_SCALE)
            values[i] = a->getScale();
}

// The box path of a negative handle whose codes are all box codes: no work
// area switch, one box computation.
int boxPath(int handle, int n, const int* codes, double* values)
{
    short mask = 0;
    int attr = 0;
    if (edb_str_inq_value_mask(handle, &mask, &attr))
        return YRP_ERR_NOT_READABLE;
    for (int i = 0; i < n; ++i)
        if (const int rc = yrp_ent_box_value(handle, edb::typeCode(mask), i > 0, codes[i], &values[i]))
            return rc;
    return 0;
}

bool allBoxCodes(int n, const int* codes)
{
    for (int i = 0; i < n; ++i)
        if (!isBoxCode(codes[i]))
            return false;
    return true;
}

// ---- setter checks ---------------------------------------------------------------------

// Rows a setter check accepts, per module (4, 6 and 7: none).
constexpr int kIntRows[8] = {2150, 400, 289, 5, 0, 2, 0, 0};
constexpr int kRealRows[8] = {560, 150, 65, 100, 0, 250, 0, 0};
constexpr int kTextRows[8] = {210, 120, 53, 2, 0, 2, 0, 0};
constexpr std::uint32_t kRowSettable = 0x8;

int codeStatus(int code, int type, const int* rows)
{
    if (yrp::typeOf(code) != type)
        return YRP_ERR_WRONG_TYPE;
    if (code < 0 || (code & ~0x1ffff) || yrp::indexOf(code) >= rows[yrp::moduleOf(code)])
        return YRP_ERR_NO_PARAMETER;
    return 0;
}

template <class V>
int checkNumber(int code, V* value)
{
    constexpr bool isInt = std::is_same_v<V, int>;
    if (const int rc = codeStatus(code, isInt ? 1 : 2, isInt ? kIntRows : kRealRows))
        return rc;
    yrp::NumRow<V>* row = yrp::numRow<V>(code);
    if (!row)
        return YRP_ERR_NO_PARAMETER;
    if (!(row->flags & kRowSettable))
        return YRP_ERR_NOT_SETTABLE;
    // The store's range policy, without touching the state of a set in
    // progress.
    const int exact = yrp_value_exact;
    const int rc = yrp::rangePolicy(row->flags, row->min, row->max, *value);
    yrp_value_exact = exact;
    return rc;
}

// The target of the last relation of a type, 0 when none.
int lastTarget(int handle, int type)
{
    int n = 0;
    int* handles = nullptr;
    char* types = nullptr;
    if (edb_relationt_read(handle, &n, &handles, &types))
        return 0;
    for (int i = n - 1; i >= 0; --i)
        if (types[i] == type)
            return handles[i];
    return 0;
}

void replaceTarget(int handle, int type, int target)
{
    if (target < 0)
        return;
    if (const int current = lastTarget(handle, type))
        edb_relationt_remove(handle, current, type);
    if (target > 0)
        edb_relationt_add(handle, target, type);
}

} // namespace

// ---- kinds --------------------------------------------------------------------------------

bool yrp_entity_register_kind(int typeCode, const YrpKindAccessors& accessors)
{
    if (typeCode < 1 || typeCode > 241 || isPlainKind(typeCode) || (typeCode >= 131 && typeCode <= 141))
        return false;
    kinds()[typeCode] = accessors;
    return true;
}

void yrp_entity_clear_kinds()
{
    gBuiltinsInstalled = true;
    for (auto& k : gTable)
        k = YrpKindAccessors{};
}

// ---- exported vector functions -------------------------------------------------------------

int yrp_get_eivs_ext(int handle, int n, const int* codes, int* values, int* statuses)
{
    const int rc = frame(handle, [&](int h, int type, int, int attr) {
        if (isPlainKind(type))
            return yrp_plain_get_eivs(h, n, codes, values, statuses, type, attr);
        auto* op = kinds()[type].getInts;
        return op ? op(h, n, codes, values, statuses) : YRP_ERR_NOT_ANSWERED;
    });
    if (rc == 0 && handle < 0)
        fixParents(handle, n, codes, values);
    return rc;
}

int yrp_get_edvs_ext(int handle, int n, const int* codes, double* values, int* statuses)
{
    bool reached = false;
    const int rc = frame(handle, [&](int h, int type, int, int) {
        reached = true;
        auto* op = kinds()[type].getReals;
        return op ? op(h, n, codes, values, statuses) : YRP_ERR_NOT_ANSWERED;
    });
    if (reached && handle < 0)
        fixScales(handle, n, codes, values);
    return rc;
}

int yrp_get_ecvs_ext(int handle, int n, const int* codes, const int* lengths, char** buffers, int* statuses)
{
    return frame(handle, [&](int h, int type, int, int) {
        auto* op = kinds()[type].getTexts;
        return op ? op(h, n, codes, lengths, buffers, statuses) : YRP_ERR_NOT_ANSWERED;
    });
}

int yrp_set_eivs(int handle, int n, const int* codes, const int* values)
{
    return frame(handle, [&](int h, int type, int, int) {
        if (isPlainKind(type))
            return yrp_plain_set_eivs(h, n, codes, values);
        auto* op = kinds()[type].setInts;
        // The grid kind takes the caller's handle, negative for a temporary.
        return op ? op(type == 201 ? handle : h, n, codes, values) : YRP_ERR_NOT_ANSWERED;
    });
}

int yrp_set_edvs(int handle, int n, const int* codes, const double* values)
{
    return frame(handle, [&](int h, int type, int, int) {
        auto* op = kinds()[type].setReals;
        return op ? op(h, n, codes, values) : YRP_ERR_NOT_ANSWERED;
    });
}

int yrp_set_ecvs(int handle, int n, const int* codes, const char* const* values)
{
    return frame(handle, [&](int h, int type, int, int) {
        auto* op = kinds()[type].setTexts;
        return op ? op(h, n, codes, values) : YRP_ERR_NOT_ANSWERED;
    });
}

int yrp_get_eivs(int handle, int n, const int* codes, int* values)
{
    return yrp_get_eivs_ext(handle, n, codes, values, nullptr);
}

int yrp_get_edvs(int handle, int n, const int* codes, double* values)
{
    if (handle < 0 && allBoxCodes(n, codes))
        return boxPath(handle, n, codes, values);
    return yrp_get_edvs_ext(handle, n, codes, values, nullptr);
}

int yrp_get_ecvs(int handle, int n, const int* codes, const int* lengths, char** buffers)
{
    return yrp_get_ecvs_ext(handle, n, codes, lengths, buffers, nullptr);
}

int yrp_get_eiv(int handle, int code, int* value)
{
    return yrp_get_eivs(handle, 1, &code, value);
}

int yrp_set_eiv(int handle, int code, int value)
{
    return yrp_set_eivs(handle, 1, &code, &value);
}

int yrp_get_edv(int handle, int code, double* value)
{
    return yrp_get_edvs(handle, 1, &code, value);
}

int yrp_set_edv(int handle, int code, double value)
{
    return yrp_set_edvs(handle, 1, &code, &value);
}

int yrp_get_ecv(int handle, int code, int length, char* buffer)
{
    return yrp_get_ecvs(handle, 1, &code, &length, &buffer);
}

int yrp_set_ecv(int handle, int code, const char* value)
{
    return yrp_set_ecvs(handle, 1, &code, &value);
}

// ---- kinds 101 and 111 ------------------------------------------------------------------------

int yrp_plain_get_eivs(int handle, int n, const int* codes, int* values, int* statuses, int typeCode,
                       int attributeWord)
{
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        if (yrp::typeOf(code) != 1) {
            result = yrp_set_last_error(YRP_ERR_WRONG_TYPE, code, status);
            continue;
        }
        if (code == EP_ENT_STYP) {
            values[i] = 0;
            continue;
        }
        int value = 0;
        const int rc = yrp_common_get_eiv(handle, code, typeCode, attributeWord, &value);
        if (rc == YRP_NOT_COMMON) {
            result = yrp_not_handled(code, status);
            continue;
        }
        values[i] = value;
        if (code == EP_ENT_PID)
            result = rc;
    }
    return result;
}

int yrp_plain_set_eivs(int handle, int n, const int* codes, const int* values)
{
    short mask = 0;
    int attr = 0;
    if (edb_str_inq_value_mask(handle, &mask, &attr))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, 0, nullptr);
    YrpPendingAttrs pending = yrp_pending_from(attr);
    int result = 0;
    bool store = false;
    for (int i = 0; i < n; ++i) {
        int value = values[i];
        if (const int rc = yrp_check_eiv(codes[i], &value)) {
            result = yrp_set_last_error(rc, codes[i], nullptr);
            store = true;
        } else if (yrp_common_set_eiv(pending, codes[i], value)) {
            store = true;
        } else {
            result = yrp_not_handled(codes[i], nullptr);
        }
    }
    if (store)
        yrp_pending_store(handle, mask, attr, pending);
    return result;
}

// ---- shared helpers ------------------------------------------------------------------------------

int yrp_set_last_error(int error, int code, int* status)
{
    yrp_last_error = YrpLastError{error, code};
    if (status)
        *status = error;
    return error;
}

int yrp_not_handled(int code, int* status)
{
    bool readable = false;
    switch (yrp::typeOf(code)) {
    case 1: {
        int v = 0;
        readable = yrp_get_giv(code, &v) == 0;
        break;
    }
    case 2: {
        double v = 0;
        readable = yrp_get_gdv(code, &v) == 0;
        break;
    }
    case 3:
        if (code == EP_TXT_STYLE || code == EP_DIM_STYLE || code == EP_D_TXTSTY) {
            readable = true;
        } else {
            std::vector<char> probe(YRP_TEXT_SIZE);
            readable = yrp_get_gcv(code, YRP_TEXT_SIZE, probe.data()) == 0;
        }
        break;
    default:
        break;
    }
    return yrp_set_last_error(readable ? YRP_ERR_NOT_ANSWERED : YRP_ERR_NO_PARAMETER, code, status);
}

int yrp_check_eiv(int code, int* value)
{
    return checkNumber(code, value);
}

int yrp_check_edv(int code, double* value)
{
    return checkNumber(code, value);
}

int yrp_check_ecv(int code, const char* value)
{
    if (const int rc = codeStatus(code, 3, kTextRows))
        return rc;
    const std::uint32_t* flags = yrp::flagsOf(code);
    if (!flags)
        return YRP_ERR_NO_PARAMETER;
    if (!(*flags & kRowSettable))
        return YRP_ERR_NOT_SETTABLE;
    if ((*flags & YRP_NO_ZERO) && (!value || !*value))
        return YRP_ERR_OUT_OF_RANGE;
    return 0;
}

int yrp_ent_parent(int handle, int* parent)
{
    *parent = 0;
    int n = 0;
    int* related = nullptr;
    char* types = nullptr;
    int status = edb_relationt_read(handle, &n, &related, &types);
    if (status)
        return status;
    for (int i = n - 1; i >= 0; --i) {
        const int type = types[i];
        if (type == 1) {
            int from = EclGetCurrentBody(related[i]);
            if (!from && EclGetRootCell(related[i], &from) != 0)
                from = 0;
            if (!from)
                break;
            int item = 0;
            status = EclGetValue(from, 8, parent);
            if (status == 0)
                status = EclGetValue(from, 11, &item);
            if (status || *parent == 0)
                break;
            int deleted = 0, value12 = 0;
            if (item && ((HistGetValue(item, 10, &deleted) == 0 && deleted) ||
                         (HistGetValue(item, 12, &value12) == 0 && value12)))
                *parent = 0;
            break;
        }
        if (type == 4) {
            *parent = histItemGetEntity(related[i]);
            break;
        }
        if (type == 25)
            *parent = related[i];
    }
    if (*parent == handle)
        *parent = 0;
    return status;
}

int yrp_ent_box_value(int handle, int typeCode, int reuse, int code, double* value)
{
    if (!isBoxCode(code))
        return YRP_ERR_NO_BOX_CODE;
    if (!reuse) {
        if (const int rc = entGetBox3d(handle, typeCode, yrp_ent_box)) {
            std::memset(yrp_ent_box, 0, sizeof yrp_ent_box);
            return rc;
        }
    }
    *value = static_cast<double>(yrp_ent_box[code - EP_ENT_XMIN]);
    return 0;
}

void yrp_copy_text(char* buffer, int length, const char* text)
{
    if (length <= 0)
        return;
    yrp::copyText(buffer, static_cast<unsigned>(length), text ? text : "");
}

int yrp_ent_name_get(int handle, int length, char* buffer)
{
    yrp_copy_text(buffer, length, "");
    const int item = sget_rel_hev(handle);
    if (!item)
        return 0;
    int index = 0;
    if (const int rc = HistGetValue(item, 102, &index))
        return rc;
    if (index == 0)
        return 0;
    char* text = nullptr;
    if (const int rc = HistNameGet(index, &text, nullptr))
        return rc;
    yrp_copy_text(buffer, length, text);
    delete[] text;
    return 0;
}

int yrp_ent_name_set(int handle, const char* text)
{
    const int item = sget_rel_hev(handle);
    if (!item)
        return YRP_ERR_NOT_ANSWERED;
    int index = 0;
    if (const int rc = HistGetValue(item, 102, &index))
        return rc;
    if (index) {
        const int rc = HistNameRename(index, text);
        return rc == 2 ? 0 : rc;
    }
    if (const int rc = HistNameAdd(text, item, &index))
        return rc;
    return HistSetValue(item, 102, index);
}

int yrp_common_get_eiv(int handle, int code, int typeCode, int attributeWord, int* value)
{
    short level, colour, lineType, width;
    eco3_attr_from_mask(attributeWord, &level, &colour, &lineType, &width);
    switch (code) {
    case EP_ENT_TYPE:
        *value = typeCode;
        return 0;
    case EP_COL:
    case EP_SEL_COL:
        *value = colour;
        return 0;
    case EP_LEV:
    case EP_SEL_LEV:
        *value = level;
        return 0;
    case EP_LTYPE:
    case EP_SEL_LTYPE:
        *value = lineType;
        return 0;
    case EP_PEN:
    case EP_SEL_PEN:
        *value = 0;
        return 0;
    case EP_WIDTH:
        *value = width;
        return 0;
    case EP_ENT_PID:
        return yrp_ent_parent(handle, value);
    case EP_ENT_VALID:
        *value = yrp_cur_value_mask > 0;
        return 0;
    case EP_ENT_IDAT:
        *value = lastTarget(handle, YRP_REL_IDAT);
        return 0;
    case EP_T_SOLHID:
        *value = lastTarget(handle, YRP_REL_SOLHID);
        return 0;
    default:
        return YRP_NOT_COMMON;
    }
}

YrpPendingAttrs yrp_pending_from(int attributeWord)
{
    YrpPendingAttrs p{};
    eco3_attr_from_mask(attributeWord, &p.level, &p.colour, &p.lineType, &p.width);
    p.solhidTarget = -1;
    p.idatTarget = -1;
    return p;
}

bool yrp_common_set_eiv(YrpPendingAttrs& pending, int code, int value)
{
    switch (code) {
    case EP_COL:
        pending.colour = static_cast<short>(value);
        return true;
    case EP_LEV:
        pending.level = static_cast<short>(value);
        return true;
    case EP_LTYPE:
        pending.lineType = static_cast<short>(value);
        return true;
    case EP_PEN:
        return true; // accepted and ignored
    case EP_WIDTH:
        pending.width = static_cast<short>(value);
        return true;
    case EP_ENT_IDAT:
        pending.idatTarget = value;
        return true;
    case EP_T_SOLHID:
        pending.solhidTarget = value;
        return true;
    default:
        return false;
    }
}

int yrp_pending_store(int handle, int mask, int attributeWord, const YrpPendingAttrs& pending)
{
    std::int32_t word = attributeWord;
    eco3_modify_mask(&word, pending.level, pending.colour, pending.lineType, pending.width);
    const int rc = edb_str_set_value_mask(handle, mask, static_cast<std::uint32_t>(word));
    replaceTarget(handle, YRP_REL_SOLHID, pending.solhidTarget);
    replaceTarget(handle, YRP_REL_IDAT, pending.idatTarget);
    return rc;
}
