// The work-area archive: the fixed section order of the writer, the section
// loop of the reader with its recovery, unit conversion and defaults.
#include "exchange/storage/warea_archive.h"
#include "exchange/sections/settings_section.h"

#include "exchange/seams/work_area_neighbours.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/geom.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"
#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"
#include "model/storage/load_errors.h"
#include "model/storage/warea_header.h"
#include "model/params/yrp_store.h"
#include "platform/baselib/baselib.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"
#include "core/app/event_manager_registration.h"
#include "variables/measure_units.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kBadSection = 0x1002E;
constexpr int kVersionRefused = 0x10030;
constexpr int kEntityRefused = 0x1003F;
constexpr int kGlobalsUnreadable = 5004;
constexpr unsigned kWriteMark = 0x10000000u;
constexpr int kSaverTag = 4441;

// Parameter codes.
constexpr int kParWorkAreaUnit = 20642;
constexpr int kParTargetUnitName = 28745;
constexpr int kParDrawingArs = 20501;
constexpr int kParColourSet = 12348;
constexpr int kParVersionedSave = 5035;
constexpr GUID kOptionalBlock = kvGuidLiteral("{689AD7EF-16C2-4600-8098-08A20E47F04D}");

constexpr std::array<int, 19> kRecoveryList = {1, 2, 3, 4, 13, 5, 6, 7, 8, 9, 15, 52, 11, 10, 17, 16, 240, 250, 255};
constexpr int kListEnd = 19;

struct Tables {
    std::array<apf_section_reader, 256> readers{};
    std::array<apf_section_writer, 256> writers{};
    std::array<apf_section_has_data, 256> hasData{};
};

// ---- built-in sections -----------------------------------------------------------------

int readHeader(yr_save_load& s, const apf_read_args&)
{
    return wa_read_header_section(s);
}
int readDocId(yr_save_load& s, const apf_read_args&)
{
    return wa_read_docid_section(s);
}
int readGlobals(yr_save_load& s, const apf_read_args&)
{
    return GkPersistentGlobals::load(&s) == 0 ? 0 : kGlobalsUnreadable;
}
// The obsolete section 11: skipped to its end code.
int skipSection(yr_save_load& s, const apf_read_args&)
{
    int found = 0;
    s.seek_code(kArcSectionEnd, kArcSectionEnd, found);
    return s.errorWord();
}

int writeHeader(yr_save_load& s, int, int)
{
    return wa_write_header_section(s);
}
int writeDocId(yr_save_load& s, int, int)
{
    const WareaHeader* header = wa_current_header();
    char block[37] = {};
    if (header)
        std::memcpy(block, header->docId, 36);
    s.write_ucode(52);
    s.write_char_block(37, block);
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}
int writeGlobals(yr_save_load& s, int, int)
{
    s.write_section(110);
    if (const int rc = GkPersistentGlobals::save(&s))
        return rc;
    return s.errorWord();
}

Tables makeTables()
{
    Tables t;
    t.readers[1] = readHeader;
    t.readers[52] = readDocId;
    t.readers[110] = readGlobals;
    t.readers[11] = skipSection;
    t.writers[1] = writeHeader;
    t.writers[52] = writeDocId;
    t.writers[110] = writeGlobals;
    wa_sections_builtin(t.readers.data(), t.writers.data());
    t.hasData[4] = []() {
        yrw_area_s* a = yrw_area_inquire();
        return a && yrw_entity_count(a) > 0;
    };
    t.hasData[13] = []() { return apfBlockListCount() > 0; };
    return t;
}

Tables& tables()
{
    static Tables t = makeTables();
    return t;
}

bool validCode(int code)
{
    return code >= 1 && code <= 255;
}

// ---- process-wide state -------------------------------------------------------------------

yr_save_load* gArchiveStream = nullptr;
std::vector<void*> gBlockList;
std::unique_ptr<Saver> gSaver;
int gReaderDepth = 0;

struct ReadAborted {};

// ---- neighbours -----------------------------------------------------------------------------

int intParam(int code)
{
    return yrp_giv(yrParameterCode(code));
}

apf_archive_services makeServices()
{
    apf_archive_services s{};
    s.markEntities = [](unsigned, int) { return 0; }; // the entity table has no mark operation yet
    s.versionAllows = []() {
        const WareaHeader* header = wa_current_header();
        if (header && header->formatVersion > kWaLastFormatVersion)
            return false;
        // Without a default manager nothing can be compared: the archive is
        // taken as it is.
        KvVersionManager* manager = kv_get_version_manager(yrw_area_inquire());
        return !manager || !vm_get_default() || vm_is_readable(manager);
    };
    s.fireEvent = [](const char* name, const VARIANT& argument) {
        return kemFireEvent(name, argument, 0, nullptr, 0, 0);
    };
    s.lostSection = apfReportLostSection;
    s.viewBookmarks = [](int) {};
    s.lightsDefault = [](int) {};
    s.resetReferenceSystem = []() {
        if (yrw_area_s* a = yrw_area_inquire())
            yrw_create_absolute_reference_system(a);
    };
    s.addVariableZero = []() {};
    s.setColourSet = [](const char*) {};
    s.updateStyles = []() {};
    s.scaleSettings = [](double) {};
    s.setUnitIndex = [](int index) {
        yrw_area_s* a = yrw_area_inquire();
        if (a && a->tolerances)
            a->tolerances->unitIndex = index;
    };
    s.assemblyOptionalBlock = [](int*) {}; // the assembly layer is not built yet
    s.loadTraceSwitch = []() { return 0; }; // the store's switch is not built yet
    s.intParam = intParam;
    s.setIntParam = [](int code, int value) { yrp_set_giv(yrParameterCode(code), value); };
    s.textParam = [](int code, unsigned capacity, char* out) {
        out[0] = 0;
        yrp_get_gcv(yrParameterCode(code), capacity, out);
        out[capacity - 1] = 0;
    };
    return s;
}

apf_archive_services gServices = makeServices();

// ---- the reader ------------------------------------------------------------------------------

bool isDrawing()
{
    if (const WareaHeader* header = wa_current_header())
        return header->kind == 1;
    const yrw_area_s* a = yrw_area_inquire();
    return a && a->kind == 1;
}

// Looks for the next expected section after a failing one; the pending code
// is what it found.
void recoverSection(yr_save_load& s, int& result, int current, unsigned& pending, int sectionStart)
{
    if (result == 0)
        return;
    const int i = apfSectionIndex(current);
    if (i + 1 >= kListEnd)
        return;
    for (int j = i + 1; j < kListEnd; ++j) {
        gServices.lostSection(j - 1);
        s.set_pos(sectionStart);
        int found = 0;
        s.seek_code(kRecoveryList[j], kRecoveryList[j], found);
        pending = unsigned(found);
        result = s.errorWord();
        if (result == 0)
            return;
        // The end of the data: the file form says it as "no such code up
        // to the end".
        if (result == kArcErrPastEnd || result == apf_file::translate(APF_E_NOCODE)) {
            if (j != kListEnd - 1)
                gServices.lostSection(kListEnd - 1);
            return;
        }
    }
}

// The unit conversion after the settings section; the new context, when one
// is made, replaces the stream's until the end of the read.
void convertUnits(yr_save_load& s, LoadContext& saved, bool& made)
{
    const LoadContext* ctx = s.loadContext();
    if (!ctx || ctx->kind == 0)
        return;
    saved = *ctx;
    double factor = ctx->scale;
    const int unit = gServices.intParam(kParWorkAreaUnit);
    int kind = ctx->kind;
    int unitIndex = -1;
    if (kind == 2) {
        factor = apfMillimetresPerUnit(unit);
        unitIndex = 0;
    } else if (kind == 3) {
        factor = apfMillimetresPerUnit(unit) / 25.4;
        unitIndex = 1;
    } else if (kind == 10) {
        char name[255] = {};
        gServices.textParam(kParTargetUnitName, sizeof name, name);
        const int target = muLinearUnitCode(name);
        if (target == unit)
            return;
        factor = apfMillimetresPerUnit(unit) / apfMillimetresPerUnit(target);
        unitIndex = target;
    } else {
        return;
    }
    LoadContext converted;
    converted.kind = kind;
    converted.scale = factor;
    s.setLoadContext(&converted); // the stream keeps a copy
    made = true;
    gServices.setUnitIndex(unitIndex);
    if (std::fabs(1.0 - factor) < Zoda::epsP)
        return;
    gServices.scaleSettings(factor);
    Geom::tol(Geom::tolP * factor);
}

void fireScaled(yr_save_load& s)
{
    const LoadContext* ctx = s.loadContext();
    if (!ctx || ctx->kind == 0 || std::fabs(1.0 - ctx->scale) < Zoda::epsP)
        return;
    WareaHeader* header = wa_current_header();
    if (header)
        header->flags |= 1u;
    const yrw_area_s* a = yrw_area_inquire();
    const bool main = !a || yrw_area_top() == a;
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    if (!array)
        return;
    VARIANT items[3];
    for (VARIANT& v : items)
        VariantInit(&v);
    items[0].vt = VT_BSTR;
    items[0].bstrVal = kvBstrFromUtf8(main || !header ? "" : header->docId);
    items[1].vt = VT_R8;
    items[1].dblVal = ctx->scale;
    items[2].vt = VT_I4;
    items[2].lVal = ctx->kind;
    for (LONG i = 0; i < 3; ++i)
        SafeArrayPutElement(array, &i, &items[i]);
    for (VARIANT& v : items)
        VariantClear(&v);
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_ARRAY | VT_VARIANT;
    argument.parray = array;
    gServices.fireEvent("WAScaled", argument);
    VariantClear(&argument);
}

struct ReadState {
    int result = 0;
    int firstSection = 1;
    bool seen8 = false, seen9or250 = false, seen16 = false, seen17 = false;
    LoadContext saved;
    bool made = false; // a new context replaced the caller's on the stream
};

// The section loop; returns when the loop ends. ReadAborted leaves it.
void readSections(yr_save_load& s, const apf_read_args& args, ReadState& st)
{
    unsigned pending = 0;
    int previous = 0;
    int start = 0; // the position right after the last section code read
    for (;;) {
        unsigned code = pending;
        pending = 0;
        if (code == 0)
            s.read_code(code);
        if (code == 0) {
            st.result = s.errorWord();
            if (st.result == 0)
                st.result = kArcErrRead;
            recoverSection(s, st.result, previous, pending, start);
            if (st.result != 0) {
                if (st.firstSection)
                    st.result = kArcErrUnreadable;
                return;
            }
            code = pending;
            pending = 0;
        }
        start = s.get_pos();
        const int current = int(code);
        previous = current;
        if (current == kArcArchiveEnd) {
            fireScaled(s);
            return;
        }
        apf_section_reader reader = validCode(current) ? tables().readers[current] : nullptr;
        if (!reader) {
            st.result = kBadSection;
            if (st.firstSection) {
                st.result = kArcErrUnreadable;
                return;
            }
            recoverSection(s, st.result, current, pending, start);
            if (st.result != 0)
                return;
            continue;
        }
        if (current == 4)
            gServices.viewBookmarks(1);
        st.result = reader(s, args);
        switch (current) {
        case 1:
            if (st.result == 0 && !gServices.versionAllows())
                st.result = kVersionRefused;
            if (st.result == kVersionRefused) {
                s.setError(kVersionRefused);
                return;
            }
            break;
        case 2:
            if (st.result == 0)
                convertUnits(s, st.saved, st.made);
            break;
        case 4:
            if (st.result == kEntityRefused)
                return;
            break;
        case 8: st.seen8 = true; break;
        case 9:
        case 250: st.seen9or250 = true; break;
        case 16: st.seen16 = true; break;
        case 17: st.seen17 = true; break;
        default: break;
        }
        if (current != 110 && gServices.loadTraceSwitch())
            baselib::printf("Fine sez %d (%d)\n", current, st.result);
        recoverSection(s, st.result, current, pending, start);
        if (st.result != 0)
            return;
        st.firstSection = 0;
    }
}

void endSteps(const apf_read_args& args, ReadState& st)
{
    if (!st.seen17)
        gServices.lightsDefault(args.nested);
    if (isDrawing()) {
        if (!st.seen8) {
            gServices.setIntParam(kParDrawingArs, 0);
            gServices.resetReferenceSystem();
        }
        if (!st.seen9or250)
            gServices.addVariableZero();
        if (!st.seen16) {
            char name[256] = {};
            gServices.textParam(kParColourSet, sizeof name, name);
            gServices.setColourSet(name);
        }
    }
    gServices.updateStyles();
}

} // namespace

// ---- tables -----------------------------------------------------------------------------------

apf_section_reader apfSetSectionReader(int code, apf_section_reader reader)
{
    if (!validCode(code))
        return nullptr;
    return std::exchange(tables().readers[code], reader);
}

apf_section_writer apfSetSectionWriter(int code, apf_section_writer writer)
{
    if (!validCode(code))
        return nullptr;
    return std::exchange(tables().writers[code], writer);
}

apf_section_has_data apfSetSectionHasData(int code, apf_section_has_data probe)
{
    if (!validCode(code))
        return nullptr;
    return std::exchange(tables().hasData[code], probe);
}

apf_section_reader apfSectionReader(int code)
{
    return validCode(code) ? tables().readers[code] : nullptr;
}

apf_section_writer apfSectionWriter(int code)
{
    return validCode(code) ? tables().writers[code] : nullptr;
}

void apfResetSectionTables()
{
    tables() = makeTables();
}

int apfSectionIndex(int code)
{
    for (int i = 0; i < kListEnd; ++i)
        if (kRecoveryList[i] == code)
            return i;
    return kListEnd;
}

int apfSectionOrder(int nested, int reduced, int drawing, int* codes, int capacity)
{
    std::vector<int> order = {nested ? 52 : 1, 110, 2, 3, 4, 13, 14, 5};
    if (!reduced)
        order.push_back(6);
    order.push_back(7);
    if (!reduced) {
        order.push_back(8);
        order.push_back(9);
    }
    if (!nested)
        order.push_back(15);
    if (!reduced) {
        if (drawing)
            order.push_back(10);
        if (!nested)
            order.push_back(17);
        order.push_back(16);
        order.push_back(250);
    }
    order.push_back(255);
    const int n = int(order.size());
    for (int i = 0; i < n && i < capacity; ++i)
        codes[i] = order[i];
    return n;
}

double apfMillimetresPerUnit(int code)
{
    // The length codes 0-9 are the first entries of the catalogue's linear
    // units; the catalogue gives the factor.
    if (code < 0 || code > 9)
        return 1.0;
    const double mm = muUnitToModel(1.0, "Q8MeasureUnit.Linear", linearUnitCodes[code]);
    return std::isfinite(mm) && mm > 0 ? mm : 1.0;
}

// ---- process-wide state --------------------------------------------------------------------

yr_save_load* apfCurrentArchiveStream()
{
    return gArchiveStream;
}

void apfBlockListAdd(void* object)
{
    gBlockList.push_back(object);
}

int apfBlockListCount()
{
    return int(gBlockList.size());
}

void* apfBlockListAt(int index)
{
    return index >= 0 && index < int(gBlockList.size()) ? gBlockList[std::size_t(index)] : nullptr;
}

void apfBlockListClear()
{
    gBlockList.clear();
    gBlockList.shrink_to_fit();
}

Saver* apfCurrentSaver()
{
    return gSaver.get();
}

void apfCloseSaver()
{
    if (gSaver) {
        gSaver->endSave();
        gSaver.reset();
    }
}

void apfReadAbort()
{
    if (gReaderDepth > 0)
        throw ReadAborted{};
}

apf_archive_services& apfArchiveServices()
{
    return gServices;
}

void apfArchiveServicesReset()
{
    gServices = makeServices();
}

// ---- the writer -------------------------------------------------------------------------------

int apfWriteWorkArea(apf_file* stream, int nested, int reduced)
{
    if (!stream)
        return 1;
    yr_save_load& s = *stream;
    WareaHeader* header = wa_current_header();
    const std::uint32_t revision = header ? header->revision : 0;
    yrw_area_s* area = yrw_area_inquire();
    if (gServices.intParam(kParVersionedSave) && area && area == yrw_area_top() && !isDrawing()) {
        int flag = 1;
        gServices.assemblyOptionalBlock(&flag);
        if (flag)
            vm_add_guid(kOptionalBlock, kv_get_version_manager(area));
    }
    if (s.errorWord() != 0)
        return s.errorWord();
    GkPersistentGlobals scope(0);
    yr_save_load* outerStream = std::exchange(gArchiveStream, &s);
    // A nested run (section 15) keeps its own kernel object writer.
    std::unique_ptr<Saver> outerSaver = std::move(gSaver);
    int result = gServices.markEntities(kWriteMark, 1);
    const bool marked = result == 0;
    if (header)
        header->revision = revision;
    const bool drawing = isDrawing();
    if (result == 0) {
        int codes[32];
        const int n = apfSectionOrder(nested, reduced, drawing, codes, 32);
        for (int i = 0; i < n && result == 0; ++i) {
            const int code = codes[i];
            if (code == 4)
                gSaver = std::make_unique<Saver>(&s, kSaverTag);
            if (code == kArcArchiveEnd) {
                s.write_ucode(kArcArchiveEnd);
                result = s.errorWord();
                break;
            }
            if (apf_section_writer writer = tables().writers[code]) {
                result = writer(s, nested, reduced);
                if (result == 0)
                    result = s.errorWord();
            } else if (apf_section_has_data probe = tables().hasData[code]; probe && probe()) {
                result = kArcErrWrite; // the part holds data nobody can write
            }
        }
    }
    gArchiveStream = outerStream;
    apfCloseSaver(); // when section 14 did not close it
    gSaver = std::move(outerSaver);
    apfBlockListClear();
    if (marked)
        gServices.markEntities(kWriteMark, 0);
    if (header)
        header->revision = revision;
    return result;
}

// ---- the reader -------------------------------------------------------------------------------

int apfReadWorkArea(apf_file* stream, const char* fileName, int nested)
{
    if (!stream)
        return 1;
    yr_save_load& s = *stream;
    if (s.errorWord() != 0)
        return s.errorWord();
    yr_save_load* outerStream = std::exchange(gArchiveStream, &s);
    ReadState st;
    const apf_read_args args{fileName ? fileName : "", nested};
    ++gReaderDepth;
    {
        GkPersistentGlobals scope(1);
        try {
            readSections(s, args, st);
        } catch (const ReadAborted&) {
            // Memory ran out inside a section: the load ends here instead of
            // starting the loop again.
            if (st.result == 0)
                st.result = kArcErrNoMemory;
        } catch (const std::bad_alloc&) {
            if (st.result == 0)
                st.result = kArcErrNoMemory;
        }
        endSteps(args, st);
        gArchiveStream = outerStream;
        if (st.result != 0)
            baselib::printf("Error %d loading file\n: %s\n", st.result, args.fileName);
        if (st.made)
            s.setLoadContext(&st.saved);
    }
    --gReaderDepth;
    switch (st.result) {
    case kArcErrUnreadable:
    case kEntityRefused:
    case kVersionRefused:
    case kArcErrNoMemory:
        return st.result;
    default:
        return 0;
    }
}
