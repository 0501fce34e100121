// Load of a file into the current work area, or into a fresh one when the
// current one holds unsaved changes, by the kind of its extension.
#include "exchange/files/file_exchange.h"

#include "exchange/files/file_kinds.h"
#include "exchange/storage/save_query.h"
#include "exchange/workareas/work_area.h"

#include <cstring>

namespace {

int gDepth = 0;
constexpr int kPathTooLong = 65571;
constexpr int kWrongKind = 65578;

// Leaves a failed target empty and ready, or goes back to the old area.
void restoreAfterFailure(yrw_area_s* old, yrw_area_s* fresh, int kind)
{
    if (!fresh) {
        if (yrw_area_s* a = yrw_area_inquire()) {
            a->kind = kind;
            yrw_area_reset();
            yrw_area_setup();
        }
        return;
    }
    yrw_area_select(old);
    yrw_area_release(fresh);
}

} // namespace

int yrw_load_depth()
{
    return gDepth;
}

int yrw_area_new(int kind, yrw_area_s** out)
{
    int err = 0;
    auto* object = new YrWarea(nullptr, kind, "", &err);
    if (err || object->id() == 0) {
        delete object;
        return err ? err : 65577;
    }
    if (out)
        *out = object->area();
    return 0;
}

int yrw_area_create(int kind, yrw_area_s** out)
{
    if (const int rc = yrw_area_new(kind, out))
        return rc;
    const int rc = yrw_area_setup();
    yrw_area_set_wrapped(yrw_area_inquire(), 0);
    return rc;
}

int yrw_area_create_like(yrw_area_s* area, yrw_area_s** out)
{
    if (!area)
        return 1;
    yrw_area_s* fresh = nullptr;
    const int rc = yrw_area_create(area->kind, &fresh);
    if (fresh && area->tolerances && fresh->tolerances) {
        fresh->tolerances->tolerance = area->tolerances->tolerance;
        fresh->tolerances->ssiTableSize = area->tolerances->ssiTableSize;
    }
    if (out)
        *out = fresh;
    return rc;
}

bool yrw_load_options_from_param(yrw_load_options* out)
{
    yrw_file_services& s = yrw_files();
    const int scaled = s.intParam("SCALED_LOAD");
    if (scaled == 0 || s.journalPlayingBefore(242))
        return false;
    *out = yrw_load_options{};
    switch (scaled) {
    case 1: out->mode = 2; break;
    case 2: out->mode = 3; break;
    case 10: out->mode = 10; break;
    case 11: {
        const double factor = s.doubleParam("CM2_DBL1");
        if (factor >= 0)
            *out = yrw_load_options{1, factor};
        s.restoreDefault("SCALED_LOAD");
        break;
    }
    default: out->mode = 0; break;
    }
    return true;
}

int yrw_load_map_journal_path(char* path)
{
    return yrw_map_journal_path(path, 3);
}

int yrw_area_read(const char* path, const yrw_load_options* options)
{
    yrw_area_s* a = yrw_area_inquire();
    yrw_file_services& s = yrw_files();
    if (!a || !path)
        return 1;
    if (std::strlen(path) > 259)
        return kPathTooLong;
    if (const int veto = s.notify(7, path, 0))
        return veto;
    if (a->state != 1)
        if (const int rc = yrw_area_reset())
            return rc;
    ++gDepth;
    const int read = s.readStorage(path, options);
    std::strcpy(a->name, path);
    if (read) {
        s.notify(10, path, read);
        --gDepth;
        return read;
    }
    s.notify(8, path, 0);
    s.notify(9, path, 0);
    const int answer = s.notify(10, path, 0);
    --gDepth;
    if (answer)
        return answer;
    if (const int rc = s.upgrade())
        return rc;
    std::strcpy(a->name, path);
    a->version = kYrwProgramVersion;
    a->state = 2;
    if (!options || options->mode != 1)
        yrw_area_clear_flags();
    return 0;
}

int yrw_area_load(const char* path)
{
    return yrw_area_read(path, nullptr);
}

int yrw_wa_read(const char* path, const yrw_load_options* options)
{
    yrw_area_s* old = yrw_area_inquire();
    if (!old)
        return 1;
    char full[260];
    if (yrw_complete_name(path, full))
        return kPathTooLong;
    const unsigned kind = yr_file_find_ext(full);
    if (!(kind == YR_FK_J4 || (old->kind == 0 && kind == YR_FK_J5)))
        return kWrongKind;
    const int areaKind = old->kind;
    yrw_area_s* fresh = nullptr;
    int rc = 0;
    if (yr_save_query(2) != 0)
        rc = yrw_area_create(areaKind, &fresh);
    yrw_area_s* target = yrw_area_inquire();
    if (!rc && target->state != 1)
        rc = yrw_area_reset();
    if (!rc)
        rc = yrw_area_read(full, options);
    if (!rc)
        rc = yrw_area_crea_dl();
    if (rc) {
        restoreAfterFailure(old, fresh, areaKind);
        return rc;
    }
    if (fresh)
        yrw_area_release(old);
    if (kind == YR_FK_J4 && areaKind == 0)
        target->kind = 0; // drawing content read into a model
    return 0;
}

int yrw_wa_load(const char* path)
{
    yrw_load_options options;
    const bool scaled = yrw_load_options_from_param(&options);
    return yrw_wa_read(path, scaled ? &options : nullptr);
}

int yrw_load_by_kind(const char* path)
{
    yrw_area_s* old = yrw_area_inquire();
    yrw_file_services& s = yrw_files();
    if (!old)
        return 1;
    char full[260];
    if (yrw_complete_name(path, full))
        return kPathTooLong; // refused before anything happens
    const unsigned kind = yr_file_find_ext(full);
    const int areaKind = old->kind;
    yrw_area_s* fresh = nullptr;
    int rc = 0;
    if (yr_save_query(2) != 0)
        rc = yrw_area_create_like(old, &fresh);
    const bool native = kind == YR_FK_J5 || kind == YR_FK_J4;
    int mapping = 0;
    bool toEvent10 = false;
    if (!rc && !native) {
        rc = s.notify(7, full, 0);
        if (!rc) {
            mapping = s.mappingState();
            yrw_load_map_journal_path(full);
        }
    }
    if (!rc) {
        if (areaKind == 1) {
            switch (kind) {
            case YR_FK_J4:
                rc = yrw_wa_load(full);
                break;
            case 1: case 6: case 11: case 14:
                rc = kind == 11 || kind == 14 ? (s.intParam("KELVOAUTOCAD_ON") ? s.pluginImport(full)
                                                                                : s.foreignLoad(kind, 1, full))
                                              : s.foreignLoad(kind, 1, full);
                toEvent10 = rc == 0;
                break;
            default:
                rc = kWrongKind;
                toEvent10 = kind != YR_FK_J5;
            }
        } else {
            switch (kind) {
            case YR_FK_J5: case YR_FK_J4:
                rc = yrw_wa_load(full);
                break;
            case YR_FK_SF:
                rc = yrw_wa_load(full);
                toEvent10 = rc == 0;
                break;
            case 6: case 11: case 14:
                rc = kind != 6 && s.intParam("KELVOAUTOCAD_ON") ? s.pluginImport(full) : s.foreignLoad(kind, 0, full);
                toEvent10 = rc == 0;
                break;
            case 10:
                rc = 0;
                toEvent10 = true;
                break;
            case 1: case 2: case 3: case 4: case 9: case 13: case 15: case 16:
                rc = s.foreignLoad(kind, 0, full);
                toEvent10 = true;
                break;
            default:
                rc = kWrongKind;
                toEvent10 = true;
            }
        }
        if (toEvent10) {
            if (s.journalActive())
                s.setMappingState(mapping);
            rc = s.notify(10, full, rc);
        }
    }
    if (rc == 0) {
        if (fresh)
            yrw_area_release(old);
        return 0;
    }
    if (s.journalActive())
        s.setMappingState(mapping);
    restoreAfterFailure(old, fresh, areaKind);
    return rc;
}
