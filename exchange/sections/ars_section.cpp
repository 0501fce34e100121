// Section 8 of the work-area archive.
#include "exchange/sections/ars_section.h"

#include "exchange/sections/stream_items.h"

#include "exchange/workareas/work_area.h"
#include "history/parameters/hpar_ext_ref.h"
#include "history/parameters/hpar_hi.h"
#include "history/parameters/hpar_stream.h"
#include "kernel/base/what.h"
#include "model/storage/archive_stream.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int kFirstDoubleVersion = 801;

std::map<const yrw_area_s*, std::unique_ptr<ArsState>>& states()
{
    static std::map<const yrw_area_s*, std::unique_ptr<ArsState>> m;
    return m;
}

void clearAllDefault(ArsState& state)
{
    state.current = nullptr;
    state.lastGroup = -1;
    state.groups.clear();
    state.records.clear();
}

ArsServices makeServices()
{
    return ArsServices{clearAllDefault, [](ArsState&) { return 1; }, [](ArsRecord&, int) {}};
}

ArsServices gServices = makeServices();

int version()
{
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : 0;
}

bool derived(int creationType)
{
    return (creationType >= 7 && creationType <= 12) || creationType == 17 || creationType == 18;
}

void readBlock(yr_save_load& s, std::vector<double>& block, int n)
{
    block.assign(static_cast<size_t>(n), 0.0);
    if (version() >= kFirstDoubleVersion) {
        s.read_doubles(n, block.data());
    } else {
        std::vector<float> f(static_cast<size_t>(n), 0.0f);
        s.read_floats(n, f.data());
        for (int i = 0; i < n; ++i)
            block[size_t(i)] = f[size_t(i)];
    }
}

// Face, edge, vertex, profile-curve and point references: their parameter
// classes are not built, so such a support can be neither read nor held.
bool unbuiltReference(int kind)
{
    return (kind >= 1 && kind <= 3) || (kind >= 10 && kind <= 12);
}

} // namespace

ArsRecord* ArsState::group(int id) const
{
    for (const auto& [key, record] : groups)
        if (key == id)
            return record;
    return nullptr;
}

void ArsState::setGroup(int id, ArsRecord* record)
{
    for (auto& entry : groups)
        if (entry.first == id) {
            entry.second = record;
            return;
        }
    groups.emplace_back(id, record);
}

ArsState& arsStateOf(yrw_area_s* area)
{
    std::unique_ptr<ArsState>& s = states()[area];
    if (!s)
        s = std::make_unique<ArsState>();
    return *s;
}

void arsStateRemoveArea(yrw_area_s* area)
{
    states().erase(area);
}

ArsServices& arsServices()
{
    return gServices;
}

void arsServicesReset()
{
    gServices = makeServices();
}

int wa_read_ars_support(yr_save_load& s, ArsSupport& sup)
{
    const LoadContext* context = s.loadContext();
    const double factor = context ? context->scale : 1.0;
    const bool scaled = !(std::fabs(1.0 - factor) < Zoda::epsP);
    s >> sup.kind >> sup.second;
    if (s.errorWord())
        return s.errorWord();
    switch (sup.kind) {
    case 4: s >> sup.integer; break;
    case 5: {
        int item = 0;
        s >> item;
        if (s.errorWord() == 0) {
            sup.ref.set(HParHi(HParExtRef(item)));
            sup.kind = 13;
        }
        break;
    }
    case 6:
    case 9:
        readBlock(s, sup.block, 3);
        if (scaled)
            for (double& v : sup.block)
                v *= factor;
        break;
    case 7:
        readBlock(s, sup.block, 12);
        if (scaled)
            for (int i = 9; i < 12; ++i)
                sup.block[size_t(i)] *= factor;
        break;
    case 8: s >> sup.value; break;
    case 13: {
        HSmartPtr<HParHi> hi;
        s >> hi;
        if (hi.isSet())
            sup.ref.set(*hi.get());
        break;
    }
    default:
        if (unbuiltReference(sup.kind))
            s.setError(kHParStreamReadFailed); // the record cannot be read on
        break;
    }
    return s.errorWord();
}

int wa_read_ars_record(yr_save_load& s, ArsRecord& r, int depth)
{
    if (depth > kArsMaxParents)
        return kArcErrBadCode;
    ArsState& state = arsStateOf(yrw_area_inquire());
    r.parent = nullptr;
    unsigned char present = 0;
    s.read_bytes(1, &present);
    if (s.errorWord())
        return s.errorWord();
    if (present) {
        auto parent = std::make_unique<ArsRecord>();
        if (const int rc = wa_read_ars_record(s, *parent, depth + 1))
            return rc;
        state.records.push_back(std::move(parent));
    }
    unsigned short fourth = 0;
    s >> r.creationType >> r.second >> r.groupId >> fourth;
    unsigned char supports[3] = {};
    s.read_bytes(3, supports);
    if (s.errorWord())
        return s.errorWord();
    for (int i = 0; i < 3; ++i) {
        if (!supports[i])
            continue;
        r.supports[i] = std::make_unique<ArsSupport>();
        if (const int rc = wa_read_ars_support(s, *r.supports[i]))
            return rc;
    }
    r.displayFlags = 0;
    for (float& f : r.four)
        f = 0;
    if (derived(r.creationType) && state.current) {
        r.parent = state.current;
        r.groupId = state.current->groupId;
        r.level = static_cast<unsigned short>(state.current->level + 1);
    } else {
        state.lastGroup = r.groupId;
        r.parent = nullptr;
        r.level = 0;
    }
    state.setGroup(r.groupId, &r);
    state.current = &r;
    return 0;
}

int wa_read_ars_section(yr_save_load& s)
{
    ArsState& state = arsStateOf(yrw_area_inquire());
    gServices.clearAll(state);
    for (;;) {
        short kind = 0;
        s >> kind;
        if (s.errorWord())
            return s.errorWord();
        if (kind == -1) {
            if (state.lastGroup == -1)
                gServices.reset(state);
            return wa_items::readEndCode(s);
        }
        if (kind == 0) {
            ++state.lastGroup;
            continue;
        }
        if (kind < 1 || kind > 3) {
            int found = 0;
            s.seek_code(kArcSectionEnd, kArcSectionEnd, found);
            return s.errorWord();
        }
        auto r = std::make_unique<ArsRecord>();
        ArsRecord& record = *r;
        // Owned before it is read: the group map and the current pointer
        // may already point at it when a later field fails.
        state.records.push_back(std::move(r));
        if (const int rc = wa_read_ars_record(s, record))
            return rc;
        if (kind == 2) {
            short unused = 0;
            s >> unused >> record.displayFlags;
            s.read_floats(4, record.four);
            if (s.errorWord())
                return s.errorWord();
            if (record.displayFlags != 0 || record.creationType <= 6)
                record.displayFlags = short(record.displayFlags | 0x16);
        }
    }
}

void wa_fix_old_ars_supports()
{
    if (version() >= 900)
        return;
    ArsState& state = arsStateOf(yrw_area_inquire());
    std::vector<const ArsRecord*> seen;
    for (const auto& entry : state.groups) {
        int depth = 0;
        for (ArsRecord* r = entry.second; r && depth <= kArsMaxParents; r = r->parent, ++depth) {
            // A record shared by two groups' chains is converted once.
            if (std::find(seen.begin(), seen.end(), r) != seen.end())
                break;
            seen.push_back(r);
            switch (r->creationType) {
            case 4:
            case 13:
            case 16: gServices.convertSupport(*r, 1); break;
            case 5:
                for (int i = 0; i < 3; ++i)
                    gServices.convertSupport(*r, i);
                break;
            case 7:
            case 11:
            case 18: gServices.convertSupport(*r, 0); break;
            default: break;
            }
        }
    }
}

int wa_read_ars_ref_pair(yr_save_load& s, unsigned short pair[2])
{
    s >> pair[0] >> pair[1];
    return s.errorWord();
}

yr_save_load& arsWriteSupport(yr_save_load& s, const ArsSupport& sup)
{
    s << sup.kind << sup.second;
    switch (sup.kind) {
    case 4:
    case 5: s << sup.integer; break;
    case 6:
    case 9:
    case 7: {
        const size_t n = sup.kind == 7 ? 12 : 3;
        if (sup.block.size() != n) {
            s.setError(kArsWrongSupport);
            break;
        }
        s.write_doubles(int(n), sup.block.data());
        break;
    }
    case 8: s << sup.value; break;
    case 13:
        if (!sup.ref.get() || !sup.ref->isType(HParIdHi))
            s.setError(kArsWrongSupport);
        else
            s << sup.ref;
        break;
    default:
        if (unbuiltReference(sup.kind))
            s.setError(kArsWrongSupport);
        break;
    }
    return s;
}

yr_save_load& arsWriteRecord(yr_save_load& s, const ArsRecord& r, int depth)
{
    const unsigned char present = r.parent && depth < kArsMaxParents ? 1 : 0;
    s.write_bytes(1, &present);
    if (present)
        arsWriteRecord(s, *r.parent, depth + 1);
    s << r.creationType << r.second << r.groupId << r.level;
    unsigned char supports[3];
    for (int i = 0; i < 3; ++i)
        supports[i] = r.supports[i] ? 1 : 0;
    s.write_bytes(3, supports);
    for (const auto& sup : r.supports)
        if (sup)
            arsWriteSupport(s, *sup);
    return s;
}

int wa_write_ars_section(yr_save_load& s)
{
    const ArsState& state = arsStateOf(yrw_area_inquire());
    s.write_section(8);
    for (const auto& [id, record] : state.groups) {
        if (!record) {
            s << short(0);
        } else if (record->displayFlags == 0) {
            s << short(1);
            arsWriteRecord(s, *record);
        } else {
            s << short(2);
            arsWriteRecord(s, *record);
            s << short(0) << record->displayFlags;
            s.write_floats(4, record->four);
        }
    }
    s << short(-1);
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}
