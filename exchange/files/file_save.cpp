// Save of the current work area by the kind of the target's extension.
#include "exchange/files/file_exchange.h"

#include "exchange/files/file_kinds.h"
#include "exchange/workareas/work_area.h"
#include "baselib/baselib.h"

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int gSrepAllowed = 0;
kvtrad_entry gKvtrad = nullptr;
kvpmx_entry gKvpmx = nullptr;

constexpr int kNotWritable = 65572;
constexpr int kWrongKind = 65578;
constexpr int kConverterMissing = 65591;

// A file without any write permission bit counts as read-only for every
// user, as a read-only attribute does.
bool writable(const char* path)
{
    struct stat st {};
    if (stat(path, &st) != 0)
        return true;
    return (st.st_mode & 0222) != 0 && access(path, W_OK) == 0;
}

bool hasDirectory(const char* name)
{
    return std::strchr(name, '/') || std::strchr(name, '\\');
}

bool hasExtension(const char* name)
{
    const char* slash = std::max(std::strrchr(name, '/'), std::strrchr(name, '\\'));
    const char* base = slash ? slash + 1 : name;
    return std::strchr(base, '.') != nullptr;
}

int runKvtrad(const char* document, const char* target)
{
    kvtrad_entry entry = kvtrad_bind();
    if (!entry)
        return kConverterMissing; // nothing written: say so
    const char* argv[] = {"Halvaxis", document, target};
    return entry(3, argv);
}

int runKvpmx(const char* document, const char* target)
{
    kvpmx_entry entry = kvpmx_bind();
    if (!entry)
        return kConverterMissing;
    const char* argv[] = {"Halvaxis", document, target, "-exp_text"};
    char out[1024] = {};
    return entry(4, argv, out);
}

std::string documentFile()
{
    const char* name = yrw_files().documentName();
    return name ? name : "";
}

int saveModel(unsigned kind, const char* full)
{
    yrw_file_services& s = yrw_files();
    const int app = s.appType();
    switch (kind) {
    case 0:
        return yrw_save_native(full);
    case 1: case 4: case 6: case 9: case 13: case 16: case 18: case 19: case 20: case 24:
        return s.foreignSave(kind, 0, full);
    case 11:
    case 14:
        if (app == 0)
            return s.foreignSave(kind, 0, full);
        return runKvpmx(documentFile().c_str(), full);
    case 15: {
        if (app == 0)
            return s.foreignSave(kind, 0, full);
        const int progress = s.intParam("SHOW_PROGRESSBAR_CNV");
        s.setIntParam("SHOW_PROGRESSBAR_CNV", 0);
        const int rc = runKvtrad(documentFile().c_str(), full);
        s.setIntParam("SHOW_PROGRESSBAR_CNV", progress);
        return rc;
    }
    default:
        return kWrongKind;
    }
}

int saveDrawing(unsigned kind, const char* full)
{
    yrw_file_services& s = yrw_files();
    switch (kind) {
    case 1:
    case 6:
        return s.foreignSave(kind, 1, full);
    case 8:
        return yrw_save_native(full);
    case 11:
    case 14:
        if (s.intParam("KELVOAUTOCAD_ON") == 2) {
            const int rc = s.pluginExport(full);
            return rc == -2 ? kNotWritable : rc == 0 ? 0 : rc == kConverterMissing ? rc : 65585;
        }
        if (s.appType() == 0)
            return s.foreignSave(kind, 1, full);
        return runKvpmx(documentFile().c_str(), full);
    default:
        return kWrongKind;
    }
}

} // namespace

int yrw_complete_name(const char* name, char out[260])
{
    if (!name || std::strlen(name) > 259)
        return 1;
    std::string full = name;
    if (!hasDirectory(name)) {
        std::string dir = yrw_files().textParam("CDIRD");
        if (!dir.empty()) {
            if (dir.back() != '/' && dir.back() != '\\')
                dir += '/';
            full = dir + full;
        }
    }
    if (!hasExtension(name)) {
        const yrw_area_s* a = yrw_area_inquire();
        full += a && a->kind != 0 ? ".j4" : ".j5";
    }
    if (full.size() > 259)
        return 1;
    std::memcpy(out, full.c_str(), full.size() + 1);
    return 0;
}

void yrw_allow_srep_save() { gSrepAllowed = 1; }
int yrw_srep_save_allowed() { return gSrepAllowed; }

kvtrad_entry kvtrad_bind()
{
    if (gKvtrad)
        return gKvtrad;
    if (void* lib = dlopen("libkvtrad.so", RTLD_NOW))
        gKvtrad = reinterpret_cast<kvtrad_entry>(dlsym(lib, "kvtrad_convert"));
    return gKvtrad;
}

kvpmx_entry kvpmx_bind()
{
    if (void* lib = dlopen("libkvpmx.so", RTLD_NOW))
        gKvpmx = reinterpret_cast<kvpmx_entry>(dlsym(lib, "kvpmx_convert"));
    return gKvpmx;
}

int yrw_map_journal_path(char* path, int code)
{
    yrw_file_services& s = yrw_files();
    const int state = s.mappingState();
    if ((s.journalActive() || s.journalPlaying()) && state) {
        char mapped[260];
        s.bagMapPath(path, mapped, code);
        if (s.journalPlaying()) {
            std::strncpy(path, mapped, 259);
            path[259] = 0;
        }
        s.setMappingState(0);
    }
    return state;
}

int yrw_save_map_journal_path(char* path)
{
    return yrw_map_journal_path(path, 8);
}

int yrw_area_save(const char* path)
{
    yrw_area_s* a = yrw_area_inquire();
    if (!a || !path)
        return 1;
    if (std::strlen(path) > 259)
        return kNotWritable;
    char kept[sizeof a->name];
    std::memcpy(kept, a->name, sizeof kept);
    std::strcpy(a->name, path);
    const int rc = yrw_files().writeStorage(path);
    std::memcpy(a->name, kept, sizeof kept);
    return rc;
}

int yrw_save_native(const char* path)
{
    yrw_area_s* a = yrw_area_inquire();
    yrw_file_services& s = yrw_files();
    if (!a)
        return 1;
    const int allowed = gSrepAllowed;
    gSrepAllowed = 0;
    if (s.intParam("SREP") && !allowed && a->representationLevel != 0)
        return kNotWritable;
    char full[260];
    if (yrw_complete_name(path, full))
        return kNotWritable;
    const unsigned kind = yr_file_find_ext(full);
    if ((a->kind == 0 && kind != YR_FK_J5) || (a->kind != 0 && kind != YR_FK_J4))
        return kWrongKind;
    const int veto = s.notify(11, full, 0);
    const int written = veto == 0 ? yrw_area_save(full) : veto;
    if (const int rc = s.notify(12, full, written))
        return rc;
    s.setTextParam("CUR_FILE", full);
    yrw_area_mark_saved();
    return 0;
}

int yrw_save_by_kind(const char* path)
{
    yrw_area_s* a = yrw_area_inquire();
    yrw_file_services& s = yrw_files();
    if (!a)
        return 1;
    char full[260];
    if (yrw_complete_name(path, full))
        return kNotWritable; // a longer name would be cut into another file
    const unsigned kind = yr_file_find_ext(full);
    if (kind == YR_FK_J5 || kind == YR_FK_J4)
        return a->kind == 0 ? saveModel(kind, full) : saveDrawing(kind, full);

    if (const int veto = s.notify(11, full, 0))
        return veto;
    const int mapping = s.mappingState();
    if (fcexist(full) && !writable(full))
        return kNotWritable;
    yrw_save_map_journal_path(full);
    const int rc = a->kind == 0 ? saveModel(kind, full) : saveDrawing(kind, full);
    if (s.journalActive())
        s.setMappingState(mapping);
    return s.notify(12, full, rc);
}
