// Section 9 of the work-area archive.
#include "exchange/sections/vars_section.h"

#include "exchange/sections/stream_items.h"

#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/archive_stream.h"
#include "variables/var_internal.h"
#include "variables/variables.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr GUID kDoubleValues = kvGuidLiteral("{14CB91E9-56CA-43C8-9A9A-44D379CE3D0F}");
constexpr GUID kDependentItem = kvGuidLiteral("{E01321B8-4E13-4A41-A33D-5BFCAB7DF313}");
constexpr GUID kManySlots = kvGuidLiteral("{1B1AB511-26E2-4416-A1BE-E868A380F2A0}");

int version()
{
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : 0;
}

bool listed(const GUID& guid)
{
    return vm_has_guid(guid, kv_get_version_manager(yrw_area_inquire()));
}

// Registers in the area's own version manager; the shared default is left
// alone, or every later save would announce the block.
void announce(const GUID& guid)
{
    KvVersionManager* vm = kv_get_version_manager(yrw_area_inquire());
    if (vm && vm != vm_get_default())
        vm_add_guid(guid, vm);
}

using wa_items::readShortText;
using wa_items::writeShortText;

// Lists A and B: ids only; the work area is the current one, the flag 0.
bool readIds(yr_save_load& s, VarRefList& list, std::int32_t area)
{
    short c = 0;
    s >> c;
    if (s.errorWord() || c < 0)
        return false;
    for (int i = 0; i < c && s.errorWord() == 0; ++i) {
        int id = 0;
        s >> id;
        if (s.errorWord() == 0)
            list.append(id, area, 0);
    }
    return s.errorWord() == 0;
}

bool readObjects(yr_save_load& s, VarRefList& list)
{
    short c = 0;
    s >> c;
    if (s.errorWord() || c < 0)
        return false;
    std::vector<int> ids(static_cast<size_t>(c)), areas(static_cast<size_t>(c));
    std::vector<short> flags(static_cast<size_t>(c));
    for (int& id : ids)
        s >> id;
    for (int& a : areas)
        s >> a;
    for (short& f : flags)
        s >> f;
    if (s.errorWord())
        return false;
    for (int i = 0; i < c; ++i)
        list.append(ids[size_t(i)], areas[size_t(i)], flags[size_t(i)]);
    return true;
}

void writeIds(yr_save_load& s, const VarRefList& list, std::int32_t area)
{
    std::vector<int> ids;
    for (int i = 0; i < list.length(); ++i)
        if (list[i].key >= 0 && list[i].aux == area)
            ids.push_back(list[i].key);
    s << short(ids.size());
    for (int id : ids)
        s << id;
}

void writeObjects(yr_save_load& s, const VarRefList& list)
{
    s << short(list.length());
    for (int i = 0; i < list.length(); ++i)
        s << int(list[i].key);
    for (int i = 0; i < list.length(); ++i)
        s << int(list[i].aux);
    for (int i = 0; i < list.length(); ++i)
        s << short(list[i].kind);
}

} // namespace

int wa_read_var_record(yr_save_load& s, VarRecord& r)
{
    const int v = version();
    const std::int32_t area = var_area_handle(yrw_area_inquire());
    s >> r.previousValue >> r.value;
    if (!readShortText(s, r.name) || !readShortText(s, r.expression))
        return s.errorWord() ? s.errorWord() : kArcErrBadCode;
    short m = 0;
    s >> m;
    if (s.errorWord())
        return s.errorWord();
    if (m < 0)
        return kArcErrBadCode;
    r.valueSet.assign(size_t(m), 0.0);
    if (m > 0) {
        if (listed(kDoubleValues)) {
            s.read_doubles(m, r.valueSet.data());
        } else {
            std::vector<float> f(static_cast<size_t>(m));
            s.read_floats(m, f.data());
            for (int i = 0; i < m; ++i)
                r.valueSet[size_t(i)] = f[size_t(i)];
        }
    }
    short word = 0;
    if (v >= 900)
        s >> word;
    r.crossAreaUser = word;
    if (r.type == 1 || (r.type == 4 && v > 1622))
        if (!readIds(s, r.usedVars, area))
            return s.errorWord() ? s.errorWord() : kArcErrBadCode;
    if (!readIds(s, r.usingVars, area) || !readObjects(s, r.usingObjects))
        return s.errorWord() ? s.errorWord() : kArcErrBadCode;
    r.category = 0;
    r.unit = 0;
    if (v > 1621) {
        short category = 0, unit = 0;
        if (!readShortText(s, r.description))
            return s.errorWord() ? s.errorWord() : kArcErrBadCode;
        s >> category >> unit;
        if (v >= 1625) {
            r.category = category;
            r.unit = unit;
        }
    }
    if (r.type == 5 && listed(kDependentItem))
        s >> r.dependentItem;
    return s.errorWord();
}

int wa_read_vars_section(yr_save_load& s)
{
    short n = 0, word = 0;
    s >> n >> word;
    if (s.errorWord())
        return s.errorWord();
    if (n < 0 || n >= kSlotListMax)
        return kArcErrNoMemory;
    std::vector<std::unique_ptr<VarRecord>> slots(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        short kind = 0;
        s >> kind;
        if (s.errorWord())
            return s.errorWord();
        if (kind == 0)
            continue;
        auto r = std::make_unique<VarRecord>();
        r->type = kind;
        if (const int rc = wa_read_var_record(s, *r))
            return rc;
        slots[size_t(i)] = std::move(r);
    }
    if (const int rc = wa_items::readEndCode(s))
        return rc;
    // Slot 0 is the table's reserved one; the others keep their indices.
    varint::Table& t = varint::tableOf(yrw_area_inquire());
    slot_list_free(&t.slots);
    t.records.clear();
    slot_list_add_ex(true, true, &t.slots, 0);
    for (int i = 1; i < n; ++i) {
        std::int32_t handle = 0;
        if (slots[size_t(i)]) {
            t.records.push_back(std::move(slots[size_t(i)]));
            handle = std::int32_t(t.records.size());
        }
        slot_list_add_ex(true, true, &t.slots, handle);
    }
    return 0;
}

int varWriteRecord(yr_save_load& s, const VarRecord& r)
{
    const std::int32_t area = var_area_handle(yrw_area_inquire());
    s << r.type << r.previousValue << r.value;
    writeShortText(s, r.name);
    writeShortText(s, r.expression);
    s << r.valueCount();
    if (!r.valueSet.empty()) {
        announce(kDoubleValues);
        s.write_doubles(int(r.valueSet.size()), r.valueSet.data());
    }
    s << short(r.crossAreaUser ? 1 : 0);
    if (r.type == 1 || r.type == 4)
        writeIds(s, r.usedVars, area);
    writeIds(s, r.usingVars, area);
    writeObjects(s, r.usingObjects);
    writeShortText(s, r.description);
    s << r.category << r.unit;
    if (r.type == 5) {
        announce(kDependentItem);
        s << r.dependentItem;
    }
    return s.errorWord();
}

int wa_write_vars_section(yr_save_load& s)
{
    yrw_area_s* area = yrw_area_inquire();
    varint::Table& t = varint::tableOf(area);
    const short n = t.slots.len;
    s.write_section(9);
    s << n << short(0);
    for (int i = 0; i < n; ++i) {
        const VarRecord* r = i > 0 ? varint::record(area, i) : nullptr;
        if (!r) {
            s << short(0);
            continue;
        }
        if (const int rc = varWriteRecord(s, *r))
            return rc;
    }
    if (n > 1)
        announce(kManySlots);
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}
