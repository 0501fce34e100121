// Section 2 of the work-area archive. Each record has one body that both
// writes and reads (the writer always takes the current layout); the readers
// add the version gates and the values older archives did not store.
#include "exchange/sections/settings_section.h"
#include "exchange/sections/stream_items.h"

#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/what.h"
#include "model/params/yrp_store.h"
#include "model/storage/bin_area.h"
#include "model/storage/load_errors.h"
#include "model/storage/warea_header.h"
#include "platform/com/com_types.h"
#include "variables/measure_units.h"

#include <cmath>
#include <cstring>
#include <vector>

const GUID kWsFeature1 = {0x37FD3DC8, 0x475D, 0x4C90, {0x86, 0x41, 0xEF, 0x7F, 0x28, 0x29, 0x14, 0x95}};
const GUID kWsFeature2 = {0x059A2DEA, 0xBF04, 0x4C7E, {0xAD, 0x30, 0x42, 0xA7, 0x3C, 0x01, 0xD4, 0xF4}};
const GUID kWsFeature3 = {0x7EBC1146, 0xD51F, 0x4A72, {0xA9, 0xDD, 0x5C, 0x98, 0x74, 0x65, 0xA6, 0x43}};
const GUID kWsFeatureA = {0xE0ECE7F1, 0x9EB3, 0x4EBD, {0x97, 0xD9, 0x72, 0x2C, 0x8B, 0xCF, 0x5D, 0x30}};
const GUID kWsFeatureB = {0xDD71E573, 0x7E3B, 0x4A42, {0xB5, 0x57, 0xF6, 0x78, 0x63, 0xE5, 0x31, 0xF4}};
const GUID kWsFeatureC = {0xDC455E17, 0x80D9, 0x4A8F, {0x9E, 0x61, 0xFA, 0xC7, 0x20, 0x68, 0x6E, 0x15}};
const GUID kWsFeatureD = {0xB1E515EC, 0x2824, 0x4A80, {0x8C, 0x40, 0x8C, 0x11, 0xA0, 0x28, 0x1C, 0xFB}};

void (*wa_report_unit_forced)() = apfReportUnitForced;

namespace {

const char* const kUnitNames[10] = {
    "Q8MeasureUnit.Millimeter", "Q8MeasureUnit.Inch",      "Q8MeasureUnit.Micron",
    "Q8MeasureUnit.Centimeter", "Q8MeasureUnit.Meter",     "Q8MeasureUnit.Microinch",
    "Q8MeasureUnit.Mil",        "Q8MeasureUnit.Foot",      "Q8MeasureUnit.Kilometer",
    "Q8MeasureUnit.Mile",
};

int gLastUnitIndex = 0;
double gFocalLength = 0.0;
// The format version the readers follow; 0: the current work area's.
int gVersionOverride = 0;
// The layout the writers write.
int gWriteVersion = kWaLastFormatVersion;

int readVersion()
{
    if (gVersionOverride)
        return gVersionOverride;
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : kWaLastFormatVersion;
}

bool hasFeature(const GUID& g)
{
    return vm_has_guid(g, kv_get_version_manager(yrw_area_inquire()));
}

void addFeature(const GUID& g)
{
    vm_add_guid(g, kv_get_version_manager(yrw_area_inquire()));
}

bool isDrawing()
{
    yrw_area_s* a = yrw_area_inquire();
    return a && a->kind == 1;
}

// One body for writing and reading: w writes, otherwise reads. The writer
// follows the gates of the layout it writes (the current one, except for
// fixtures of older archives).
struct Io {
    yr_save_load& s;
    bool w;
    int v;

    bool at(int a) const { return v >= a; }
    // Present from a, but not in 1600 to b - 1.
    bool gate(int a, int b) const { return v >= a && !(v >= 1600 && v < b); }

    template <class T> void one(T& x)
    {
        if (w)
            s << x;
        else
            s >> x;
    }
    void fl(int n, float* p) { w ? s.write_floats(n, p) : s.read_floats(n, p); }
    void db(int n, double* p) { w ? s.write_doubles(n, p) : s.read_doubles(n, p); }
    void in(int n, int32_t* p) { w ? s.write_ints(n, p) : s.read_ints(n, p); }
    void sh(int n, int16_t* p) { w ? s.write_shorts(n, p) : s.read_shorts(n, p); }
    void text(int capacity, char* p)
    {
        if (w) {
            p[capacity - 1] = 0;
            s.write_text(p);
        } else {
            s.read_text(capacity, p);
            p[capacity - 1] = 0;
        }
    }
    void chars(int n, char* p) { w ? s.write_char_block(n, p) : s.read_char_block(n, p); }
    // Single items of one type, one operation each.
    template <class T> void each(int n, T* p)
    {
        for (int k = 0; k < n; ++k)
            one(p[k]);
    }
    void skipShorts(int n)
    {
        int16_t dropped = 0;
        for (int k = 0; k < n; ++k)
            one(dropped);
    }
};

// ---- record 95 --------------------------------------------------------------------------

void ioDrafting(Io& io, WsDraftingRecord& r)
{
    const bool rd = !io.w;
    const int v = io.v;
    io.one(r.i1), io.one(r.i2), io.fl(3, r.i3);
    io.one(r.i4), io.one(r.i5), io.one(r.i6), io.one(r.i7), io.one(r.i8), io.one(r.i9);
    io.one(r.i10);
    io.one(r.i11), io.one(r.i12), io.one(r.i13), io.one(r.i14), io.one(r.i15);
    io.one(r.i16), io.one(r.i17), io.one(r.i18), io.one(r.i19), io.one(r.i20);
    io.fl(3, r.i21), io.fl(6, r.i22);
    if (rd && v <= 701) {
        std::memset(r.i21, 0, sizeof r.i21);
        const float axes[6] = {1, 0, 0, 0, 1, 0};
        std::memcpy(r.i22, axes, sizeof axes);
    }
    io.one(r.i23);
    for (int n = 24; n <= 50; ++n)
        io.one(r.s(n));
    if (rd && v <= 803)
        io.skipShorts(2);
    for (int n = 51; n <= 55; ++n)
        io.one(r.s(n));
    if (io.at(804)) {
        for (int n = 56; n <= 81; ++n)
            io.one(r.s(n));
        io.each(7, r.i82_88);
        if (rd && v <= 938)
            r.s(78) = int16_t(r.s(78) % 3);
    }
    // Below 804 the older drafting data fill items 56 to 88 (not built).
    if (io.at(805)) {
        io.one(r.i89), io.one(r.i90);
    } else {
        r.i89 = 0;
        r.i90 = int16_t(r.s(37) - 1);
    }
    if (io.at(900)) {
        io.text(64, r.i91);
        for (int n = 92; n <= 95; ++n)
            io.one(r.s(n));
        if (io.at(906))
            io.one(r.s(96));
        else
            r.s(96) = 0;
        io.text(64, r.i97);
        for (int n = 98; n <= 124; ++n)
            io.one(r.s(n));
        if (rd && v < 1634)
            r.s(102) = 9, r.s(103) = 10, r.s(104) = 11; // D_VINCOL, D_VENCOL, D_UNRCOL
        io.each(10, r.i125_134);
    } else {
        r.i91[0] = r.i97[0] = 0;
        static const int16_t olderShorts[][2] = {{92, 2},  {93, 0},  {94, 0},  {95, 0},  {96, 0},  {98, 0},
                                                 {99, 0},  {100, 0}, {101, 0}, {105, 0}, {106, 0}, {107, 0},
                                                 {108, 1}, {109, 1}, {110, 2}, {111, 0}, {112, 0}, {113, 0},
                                                 {114, 8}, {115, 0}, {116, 0}, {117, 0}, {118, 0}, {119, 0},
                                                 {120, 0}, {121, 1}, {122, 0}, {123, 0}, {124, 0}};
        for (const auto& e : olderShorts)
            r.s(e[0]) = e[1];
        const float olderFloats[10] = {10.0f, -90.0f, 90.0f, -90.0f, 90.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        std::memcpy(r.i125_134, olderFloats, sizeof olderFloats);
    }
    if (io.at(900)) {
        for (int n = 135; n <= 146; ++n)
            io.one(r.s(n));
        io.one(r.i147);
        for (auto& p : r.i148_151)
            io.fl(3, p);
        io.one(r.i152), io.one(r.i153);
    } else {
        std::memset(r.i135_146, 0, sizeof r.i135_146);
        r.i147 = 0;
        std::memset(r.i148_151, 0, sizeof r.i148_151);
        r.i152 = r.i153 = 0;
    }
    if (rd) {
        std::memset(r.afterI153, 0, sizeof r.afterI153);
        // Older archives kept item 84 relative to item 13; a zero or
        // non-finite item 13 leaves it as stored.
        if (v < 909 && std::isfinite(r.i13) && r.i13 != 0.0f) {
            const float q = r.f(84) / r.i13;
            if (std::isfinite(q))
                r.f(84) = q;
        }
    }
    if (io.at(923)) {
        io.one(r.i154), io.one(r.i155);
    } else {
        r.i154 = 0, r.i155 = 1;
    }
    if (io.at(1522))
        io.one(r.i156);
    else
        r.i156 = 0;
    if (io.at(1525))
        io.one(r.i157);
    else
        r.i157 = 1.0f;
    if (io.gate(1556, 1609)) {
        io.each(12, r.i158_169);
    } else {
        const int flag111 = r.s(111) == 0 ? 1 : 0, flag115 = r.s(115) == 0 ? 1 : 0;
        const int32_t derived[12] = {0, r.i19, flag111, 0, 0, r.s(63), flag115, 0, r.i19, flag111, 2, 0};
        std::memcpy(r.i158_169, derived, sizeof derived);
    }
    if (io.gate(1558, 1612)) {
        io.one(r.i170), io.one(r.i171);
    } else {
        r.i170 = r.i171 = 0;
    }
    if (io.gate(1561, 1615))
        io.one(r.i172);
    else
        r.i172 = 0;
    if (io.gate(1562, 1616))
        io.one(r.i173);
    else
        r.i173 = 0;
    if (io.gate(1563, 1617)) {
        io.one(r.i174), io.one(r.i175);
    } else {
        r.i175 = 0;
        if (v > 1544) {
            if (v == 1548)
                io.one(r.i174);
            else
                r.i174 = 1;
        } else {
            r.i174 = (r.s(36) == 2 || r.s(36) < 0) ? 1 : 0;
        }
    }
    if (io.at(1628)) {
        io.one(r.i176), io.one(r.i177);
    } else {
        r.i176 = 0, r.i177 = 1.0f;
    }
    if (io.at(1634)) {
        io.one(r.i178), io.one(r.i179), io.one(r.i180);
    } else {
        r.i178 = 10.0f, r.i179 = 5.0f, r.i180 = 3;
    }
    if (io.at(1645))
        io.one(r.i181);
    else
        r.i181 = r.i13;
}

// ---- record 90 --------------------------------------------------------------------------

// Sorts a window's pair and widens one spanning less than 0.00001.
void orderPair(float& lo, float& hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    if (hi - lo < 0.00001f) {
        hi += (std::fabs(hi) + 1.0f) * 0.00001f;
        lo -= (std::fabs(lo) + 1.0f) * 0.00001f;
    }
}

// An integer parameter by its name (0 when the store has no such name).
int namedParameter(const char* name)
{
    const int code = yrp_src_nam(name);
    return code ? yrp_giv(code) : 0;
}

constexpr double kStoredViewAngle = 0.5994664118222;

// The focal length of the current view's angle; false for a stored view or
// angle index out of range.
bool focalLength(const WsViewRecord& r, double* out)
{
    if (r.i46 < 1 || r.i46 > kWsViews)
        return false;
    const int k = r.i45[r.i46 - 1];
    if (k < 1 || k > kWsViews)
        return false;
    const double t = std::tan(r.i52[k - 1] / 2.0);
    const double f = 21.633076528 / t;
    if (!std::isfinite(f))
        return false;
    double g = f;
    if (std::ceil(f) - f < 0.01)
        g = std::ceil(f);
    else if (f - std::floor(f) < 0.01)
        g = std::floor(f);
    *out = g;
    return true;
}

void ioMirrorA(Io& io, WsMirror& m, int view, bool withC)
{
    // The writer repeats the record's values for every view; the reader
    // keeps only the first view's and the enable entries.
    const bool keep = view == 0 || io.w;
    float plane[12] = {};
    int32_t dropped[5] = {};
    io.fl(12, keep ? m.plane : plane);
    io.one(keep ? m.visMode : dropped[0]);
    int32_t entry = m.enable[view] ? 0 : 1;
    io.one(entry);
    m.enable[view] = entry ? 0 : 1;
    io.one(keep ? m.show : dropped[1]);
    io.one(keep ? m.sizeX : dropped[2]);
    io.one(keep ? m.sizeY : dropped[3]);
    if (withC)
        io.one(keep ? m.wireColour : dropped[4]);
}

void ioMirrorB(Io& io, WsMirror& m)
{
    io.in(kWsViews, m.enable);
    io.fl(12, m.plane);
    io.one(m.visMode);
    io.one(m.show), io.one(m.sizeX), io.one(m.sizeY);
    io.one(m.wireColour);
}

int ioView(Io& io, WsViewRecord& r)
{
    const bool rd = !io.w;
    const int v = io.v;
    constexpr int n4 = kWsStoredViews;
    for (auto* item : {r.i1, r.i2, r.i3, r.i4, r.i5, r.i6})
        io.fl(3 * n4, &item[0][0]);
    io.fl(8 * n4, &r.i7[0][0]);
    if (rd)
        for (auto& win : r.i7) {
            orderPair(win[0], win[1]);
            orderPair(win[2], win[3]);
        }
    for (float* item : {r.i8, r.i9, r.i10, r.i11, r.i12, r.i13, r.i14})
        io.fl(n4, item);
    io.fl(6 * n4, &r.i15[0][0]);
    io.fl(12 * n4, &r.i16[0][0]);
    io.fl(3 * n4, &r.i17[0][0]);
    if (io.at(801)) {
        io.db(13, r.i18);
    } else {
        // The other values come from the view data (not built); the last
        // one is the tolerance of the largest of three.
        const double m = std::max({std::fabs(r.i18[9]), std::fabs(r.i18[10]), std::fabs(r.i18[11])});
        r.i18[12] = Zoda::erBP * (m + 1.0);
    }
    io.one(r.i19), io.one(r.i20), io.one(r.i21), io.one(r.i22), io.one(r.i23);
    io.fl(3 * n4, &r.i24[0][0]);
    io.in(n4, r.i25);
    for (int32_t* p : {&r.i26, &r.i27, &r.i28, &r.i29, &r.i30, &r.i31, &r.i32, &r.i33, &r.i34, &r.i35, &r.i36})
        io.one(*p);
    io.fl(n4, r.i37), io.fl(n4, r.i38);
    if (rd)
        std::memset(r.afterI38, 0, sizeof r.afterI38);
    for (int16_t* item : {r.i39, r.i40, r.i41, r.i42})
        io.sh(n4, item);
    io.one(r.i43);
    io.sh(n4, r.i44), io.sh(n4, r.i45);
    io.one(r.i46), io.one(r.i47), io.one(r.i48);
    for (int16_t* item : {r.i49, r.i50, r.i51})
        io.sh(n4, item);
    if (rd) {
        r.i43 = 5;
        if (r.i46 > 4)
            r.i46 = 1;
    }
    if (io.at(1638)) {
        io.db(n4, r.i52), io.db(n4, r.i53);
    } else {
        // A view with derived projection data gets them from the view
        // layer (not built) and keeps its values meanwhile.
        for (int i = 0; i < n4; ++i)
            if (r.i39[i] != 1)
                r.i52[i] = r.i53[i] = kStoredViewAngle;
    }
    if (rd) {
        if (io.s.errorWord())
            return io.s.errorWord();
        double f = 0;
        if (!focalLength(r, &f))
            return kWsBadRecord;
        gFocalLength = f;
        std::memset(r.orientation, 0, sizeof r.orientation);
        if (!isDrawing() && r.i26 == 0 && namedParameter("EP_CONSTRAINED_VIEWS")) {
            const bool usa = namedParameter("EP_VIEW_USA") != 0;
            const int views[3] = {0, usa ? 2 : 1, usa ? 3 : 2};
            const int codes[3] = {usa ? 2 : 7, usa ? 7 : 4, usa ? 5 : 2};
            for (int k = 0; k < 3; ++k)
                r.orientation[0][views[k]] = r.orientation[1][views[k]] = codes[k];
        }
    }
    if (v >= 1105 && !(v >= 1500 && v <= 1504)) {
        int32_t dropped[4] = {};
        io.in(4, dropped), io.in(4, dropped);
    }
    if (io.w) {
        if (isDrawing()) {
            // A drawing stores identity mirrors, all disabled.
            WsMirror identity;
            const float unit[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
            std::memcpy(identity.plane, unit, sizeof unit);
            identity.visMode = identity.show = identity.sizeX = identity.sizeY = 0;
            for (int& e : identity.enable)
                e = 0;
            if (hasFeature(kWsFeatureB)) {
                // An archive that already announces the later layout gets
                // the same values in it, so that its reader stays in step.
                ioMirrorB(io, identity);
            } else {
                for (int view = 0; view < kWsViews; ++view)
                    ioMirrorA(io, identity, view, false);
                addFeature(kWsFeatureA);
            }
        } else {
            ioMirrorB(io, r.mirror);
            addFeature(kWsFeatureB);
        }
        yrw_area_s* a = yrw_area_inquire();
        if (a && a->kind == 0) {
            int32_t word = int32_t(r.displayWord);
            io.one(word);
            addFeature(kWsFeatureD);
        }
        return io.s.errorWord();
    }
    if (hasFeature(kWsFeatureB)) {
        ioMirrorB(io, r.mirror);
    } else if (hasFeature(kWsFeatureA)) {
        const bool c = hasFeature(kWsFeatureC);
        for (int view = 0; view < kWsViews; ++view)
            ioMirrorA(io, r.mirror, view, c);
    }
    if (hasFeature(kWsFeatureD)) {
        int32_t word = 0;
        io.one(word);
        r.displayWord = uint32_t(word);
    }
    return io.s.errorWord();
}

// ---- records 91, 92, 93, 89, 96, 97, 98 -------------------------------------------------

void ioRecord91(Io& io, WsRecord91& r)
{
    io.one(r.i1), io.one(r.i2);
    for (int16_t* p : {&r.i3, &r.i4, &r.i5, &r.i6, &r.i7, &r.i8, &r.i9, &r.i10})
        io.one(*p);
    for (int16_t* p : {r.i11, r.i12, r.i13, r.i14})
        io.sh(2, p);
    io.sh(4, r.i15), io.sh(8, r.i16);
    for (int16_t* p : {&r.i17, &r.i18, &r.i19, &r.i20, &r.i21, &r.i22})
        io.one(*p);
    const bool f1 = hasFeature(kWsFeature1), f2 = hasFeature(kWsFeature2);
    if (f1 || f2) {
        io.one(r.i23), io.one(r.i24), io.one(r.i25);
        if (f1)
            io.one(r.i26), io.one(r.i27);
    }
    if (f1)
        io.one(r.i28), io.one(r.i29);
    bool tail = hasFeature(kWsFeature3);
    if (io.w && !tail && isDrawing() &&
        (r.tailShort != 0 || r.text1[0] || std::fabs(r.tailFloat - 1.0) >= Zoda::epsP)) {
        addFeature(kWsFeature3);
        tail = true;
    }
    if (tail) {
        io.text(sizeof r.text1, r.text1);
        io.text(sizeof r.text2, r.text2);
        io.one(r.tailFloat), io.one(r.tailShort);
    } else if (!io.w) {
        r.text1[0] = r.text2[0] = 0;
        r.tailFloat = 1.0f;
        r.tailShort = 0;
    }
}

void ioText(Io& io, WsTextRecord& r)
{
    const bool older = io.v < 1652;
    if (older)
        io.fl(2, r.older1);
    io.one(r.i1);
    if (older)
        io.fl(4, r.older2);
    io.one(r.i2);
    io.sh(16, r.i3);
    io.one(r.i4);
    if (io.gate(1558, 1612))
        io.one(r.i5), io.one(r.i6), io.one(r.i7);
    else
        r.i5 = r.i6 = r.i7 = 0;
    io.one(r.i8);
    if (io.gate(1560, 1614))
        io.one(r.i9), io.one(r.i10);
    else
        r.i9 = r.i10 = 0;
    if (io.gate(1562, 1616))
        io.one(r.i11), io.one(r.i12);
    else
        r.i11 = 0, r.i12 = 0;
    if (!io.w && io.v <= 804)
        for (int16_t& font : r.i3)
            if (font == 11)
                font = 99;
}

int unitIdOf(int index)
{
    return muUnitIndex(kUnitNames[index]);
}

void ioUnits(Io& io, WsUnitRecord& r)
{
    if (io.w && r.i1[kWsSaveStamp] == 0)
        r.i1[kWsSaveStamp] = 1;
    io.in(20, r.i1);
    io.fl(20, r.i2);
    if (io.w) {
        r.i1[kWsSaveStamp] = 1;
        if (io.at(1623))
            io.one(r.i3);
        return;
    }
    if (io.s.errorWord())
        return;
    if (io.v <= 803)
        r.i1[kWsUnitIndex] = 0;
    int& index = r.i1[kWsUnitIndex];
    if (index < 0 || index > 7) {
        wa_report_unit_forced();
        index = 0;
    }
    r.i3 = unitIdOf(index);
    if (io.v <= 899 && r.i1[12] > 8)
        r.i1[12] = 8;
    if (io.v >= 1623) {
        io.one(r.i3);
    } else if (io.v >= 1621) {
        char name[256] = {};
        io.s.read_text(sizeof name, name);
        name[sizeof name - 1] = 0;
        r.i3 = muUnitIndex(name);
    }
    gLastUnitIndex = index;
}

void deriveRecord89(WsRecord89& r, WsDraftingRecord& d, int v, bool all)
{
    const int w = d.i10;
    if (all || !(v >= 1555 && v != 1600)) {
        r.i1 = (w >> 8) & 15, r.i2 = (w >> 12) & 15, r.i3 = w & 15;
    }
    if (all || !(v >= 1556 && !(v >= 1600 && v < 1609))) {
        r.i4 = d.s(38);
        r.i5 = int32_t(d.i1);
    }
    if (all || !(v >= 1563 && !(v >= 1600 && v < 1617))) {
        r.i6 = (w >> 16) & 31, r.i7 = (w >> 21) & 31, r.i8 = (w >> 26) & 31;
    }
    if (all || v < 1627)
        r.i9 = (w >> 7) & 1;
}

void ioRecord89(Io& io, WsRecord89& r, WsDraftingRecord& d)
{
    const int v = io.v;
    if (v >= 1555 && v != 1600)
        io.one(r.i1), io.one(r.i2), io.one(r.i3);
    if (io.gate(1556, 1609))
        io.one(r.i4), io.one(r.i5);
    if (io.gate(1563, 1617))
        io.one(r.i6), io.one(r.i7), io.one(r.i8);
    if (io.at(1627))
        io.one(r.i9);
    if (io.at(1652))
        io.one(r.i10), io.one(r.i11), io.one(r.i12), io.one(r.i13);
    if (!io.w)
        deriveRecord89(r, d, v, false);
}

void ioSketch(Io& io, WsSketchRecord& r)
{
    io.one(r.i1), io.one(r.i2);
    for (int32_t* p : {&r.i3, &r.i4, &r.i5, &r.i6, &r.i7, &r.i8, &r.i9, &r.i10, &r.i11})
        io.one(*p);
    if (io.at(1638)) {
        io.one(r.i12), io.one(r.i13), io.one(r.i14), io.one(r.i15);
    } else {
        const WsSketchRecord defaults;
        r.i12 = defaults.i12, r.i13 = defaults.i13, r.i14 = defaults.i14, r.i15 = defaults.i15;
    }
}

void ioEntry(Io& io, WsNamedEntry& r)
{
    io.chars(32, r.i1);
    io.one(r.i2), io.one(r.i3), io.one(r.i4);
    io.fl(3, r.i5), io.fl(3, r.i6), io.fl(3, r.i7);
    io.one(r.i8);
}

void ioRecord98(Io& io, WsRecord98& r)
{
    io.one(r.i1), io.one(r.i2), io.one(r.i3), io.one(r.i4);
}

Io writer(yr_save_load& s)
{
    return Io{s, true, gWriteVersion};
}

// An older layout is written from a copy, since the body sets what that
// layout does not store.
template <class R, class F> void writeAs(yr_save_load& s, R& r, F body)
{
    Io io = writer(s);
    if (io.v == kWaLastFormatVersion) {
        body(io, r);
        return;
    }
    R copy = r;
    body(io, copy);
}

Io reader(yr_save_load& s)
{
    return Io{s, false, readVersion()};
}

WaSettingsRecords& currentOrScratch()
{
    static WaSettingsRecords scratch;
    WaSettingsRecords* r = wa_settings_current();
    return r ? *r : scratch;
}

// The style-code pair check of older drafting data.
void checkStylePair(WsDraftingRecord& d)
{
    static const int16_t expected[16] = {0, 1, 17, 33, 49, 2, 3, 4, 6, 5, 16, 50, 51, 52, 53, 54};
    const int16_t code = d.s(53);
    const int16_t want = (code >= 1 && code <= 15) ? expected[code] : 0;
    if (d.s(52) != want)
        d.s(52) = d.s(53) = 0;
}

// Closes a record with 99.
void endRecord(yr_save_load& s)
{
    s.write_code(kWsRecEnd);
}

} // namespace

int wa_settings_write_version(int version)
{
    const int previous = gWriteVersion;
    gWriteVersion = version;
    return previous;
}

int wa_last_unit_index()
{
    return gLastUnitIndex;
}

void wa_set_last_unit_index(int index)
{
    gLastUnitIndex = index;
}

double wa_last_focal_length()
{
    return gFocalLength;
}

yr_save_load& wsWriteRec89(yr_save_load& s, WsRecord89& r)
{
    writeAs(s, r, [](Io& io, WsRecord89& x) {
        WsDraftingRecord unused;
        ioRecord89(io, x, unused);
    });
    return s;
}
yr_save_load& wsWriteRec90(yr_save_load& s, WsViewRecord& r)
{
    writeAs(s, r, [](Io& io, WsViewRecord& x) { ioView(io, x); });
    return s;
}
yr_save_load& wsWriteRec91(yr_save_load& s, WsRecord91& r)
{
    writeAs(s, r, [](Io& io, WsRecord91& x) { ioRecord91(io, x); });
    return s;
}
yr_save_load& wsWriteRec92(yr_save_load& s, WsTextRecord& r)
{
    writeAs(s, r, [](Io& io, WsTextRecord& x) { ioText(io, x); });
    return s;
}
yr_save_load& wsWriteRec93(yr_save_load& s, WsUnitRecord& r)
{
    writeAs(s, r, [](Io& io, WsUnitRecord& x) { ioUnits(io, x); });
    return s;
}
yr_save_load& wsWriteRec95(yr_save_load& s, WsDraftingRecord& r)
{
    writeAs(s, r, [](Io& io, WsDraftingRecord& x) { ioDrafting(io, x); });
    return s;
}
yr_save_load& wsWriteRec96(yr_save_load& s, WsSketchRecord& r)
{
    writeAs(s, r, [](Io& io, WsSketchRecord& x) { ioSketch(io, x); });
    return s;
}
yr_save_load& wsWriteRec97Entry(yr_save_load& s, WsNamedEntry& r)
{
    writeAs(s, r, [](Io& io, WsNamedEntry& x) { ioEntry(io, x); });
    return s;
}
yr_save_load& wsWriteRec98(yr_save_load& s, WsRecord98& r)
{
    writeAs(s, r, [](Io& io, WsRecord98& x) { ioRecord98(io, x); });
    return s;
}

yr_save_load& wa_read_view_settings(yr_save_load& s, WsViewRecord& r)
{
    Io io = reader(s);
    if (int e = ioView(io, r))
        s.setError(e);
    return s;
}
yr_save_load& wa_read_unit_settings(yr_save_load& s, WsUnitRecord& r)
{
    Io io = reader(s);
    ioUnits(io, r);
    return s;
}
yr_save_load& wa_read_record91(yr_save_load& s, WsRecord91& r)
{
    Io io = reader(s);
    ioRecord91(io, r);
    return s;
}
yr_save_load& wa_read_text_settings(yr_save_load& s, WsTextRecord& r)
{
    Io io = reader(s);
    ioText(io, r);
    return s;
}
yr_save_load& wa_read_drafting_settings(yr_save_load& s, WsDraftingRecord& r)
{
    Io io = reader(s);
    ioDrafting(io, r);
    return s;
}
yr_save_load& wa_read_record89(yr_save_load& s, WsRecord89& r)
{
    Io io = reader(s);
    ioRecord89(io, r, currentOrScratch().drafting);
    return s;
}
yr_save_load& wa_read_sketch_settings(yr_save_load& s, WsSketchRecord& r)
{
    Io io = reader(s);
    ioSketch(io, r);
    return s;
}
yr_save_load& wa_read_named_entry(yr_save_load& s, WsNamedEntry& r)
{
    Io io = reader(s);
    ioEntry(io, r);
    return s;
}
yr_save_load& wa_read_record98(yr_save_load& s, WsRecord98& r)
{
    Io io = reader(s);
    ioRecord98(io, r);
    return s;
}

namespace {

void writeRecords(yr_save_load& s, WaSettingsRecords& r, int reduced, bool copy)
{
    if (!reduced && !copy) {
        s.write_code(kWsRec90), wsWriteRec90(s, r.view), endRecord(s);
        s.write_code(kWsRec91), wsWriteRec91(s, r.attributes), endRecord(s);
    }
    if (copy)
        s.write_code(kWsRec90), wsWriteRec90(s, r.view), endRecord(s);
    s.write_code(kWsRec92), wsWriteRec92(s, r.text), endRecord(s);
    s.write_code(kWsRec93), wsWriteRec93(s, r.units), endRecord(s);
    if (!reduced && !copy)
        s.write_code(kWsRec95), wsWriteRec95(s, r.drafting), endRecord(s);
    if (!reduced || copy)
        s.write_code(kWsRec96), wsWriteRec96(s, r.sketch), endRecord(s);
    if (!reduced || copy) {
        s.write_code(kWsRec97);
        for (WsNamedEntry& e : r.entries)
            wsWriteRec97Entry(s, e);
        if (!copy)
            endRecord(s);
    }
    if (!copy) {
        s.write_code(kWsRec98), wsWriteRec98(s, r.viewObject);
        if (!reduced)
            s.write_code(kWsRec89), wsWriteRec89(s, r.flags), endRecord(s);
    }
    s.write_code(kArcSectionEnd);
}

// The record loop; restricted to the codes a settings copy writes when
// copy is set.
int readRecords(yr_save_load& s, WaSettingsRecords& r, bool copy)
{
    bool unitSeen = false;
    bool seek = false;
    for (;;) {
        const unsigned code = wa_items::nextCode(s, seek);
        if (s.errorWord())
            return s.errorWord();
        const bool allowed = !copy || code == 90 || code == 91 || code == 92 || code == 93 || code == 95 ||
                             code == 96 || code == 97 || code == 99 || code == kArcSectionEnd;
        if (!allowed)
            return kWsBadRecord;
        switch (code) {
        case kWsRec89: wa_read_record89(s, r.flags); break;
        case kWsRec90: wa_read_view_settings(s, r.view); break;
        case kWsRec91: wa_read_record91(s, r.attributes); break;
        case kWsRec92: wa_read_text_settings(s, r.text); break;
        case kWsRec93:
            wa_read_unit_settings(s, r.units);
            unitSeen = true;
            break;
        case kWsRecSeek: seek = true; break;
        case kWsRec95: wa_read_drafting_settings(s, r.drafting); break;
        case kWsRec96: wa_read_sketch_settings(s, r.sketch); break;
        case kWsRec97:
            for (WsNamedEntry& e : r.entries)
                wa_read_named_entry(s, e);
            break;
        case kWsRec98: wa_read_record98(s, r.viewObject); break;
        case kWsRecEnd: break;
        case kArcSectionEnd: {
            if (copy)
                return 0;
            const int v = readVersion();
            if (v < 1555 || v == 1600)
                deriveRecord89(r.flags, r.drafting, v, true);
            if (!unitSeen) {
                r.units.i1[kWsUnitIndex] = gLastUnitIndex;
                if (gLastUnitIndex >= 0 && gLastUnitIndex <= 9)
                    r.units.i3 = unitIdOf(gLastUnitIndex);
            }
            // From 1652 the drafting settings go to the style manager,
            // which takes nothing yet; older drafting data have their
            // style-code pair checked (the text-dependent values are
            // completed by the drafting layer, not built).
            if (v <= 1651)
                checkStylePair(r.drafting);
            return 0;
        }
        default: return kWsBadRecord;
        }
    }
}

} // namespace

int wa_write_settings_section(yr_save_load& s, int reduced)
{
    s.write_section(2);
    writeRecords(s, currentOrScratch(), reduced, false);
    return s.errorWord();
}

int wa_read_settings_section(yr_save_load& s)
{
    return readRecords(s, currentOrScratch(), false);
}

int wa_copy_settings(WaSettingsRecords& source, WaSettingsRecords& target)
{
    bin_area measure;
    writeRecords(measure, source, 0, true);
    if (measure.errorWord())
        return measure.errorWord();
    std::vector<unsigned char> buffer(size_t(measure.position()));
    bin_area out(buffer.data(), buffer.size(), 1);
    writeRecords(out, source, 0, true);
    if (out.errorWord())
        return out.errorWord();
    bin_area in(buffer.data(), buffer.size(), 0);
    const int saved = gVersionOverride;
    gVersionOverride = kWaLastFormatVersion;
    const int status = readRecords(in, target, true);
    gVersionOverride = saved;
    if (status == 0) {
        target.drafting = source.drafting;
        target.flags = source.flags;
        target.attributes = source.attributes;
    }
    return status;
}

void wa_scale_settings_lengths(double factor)
{
    WaSettingsRecords* all = wa_settings_current();
    if (!all)
        return;
    const float x = float(factor);
    WsDraftingRecord& d = all->drafting;
    if (d.s(120) == 0)
        d.i1 *= x;
    if (d.s(119) == 0)
        d.i3[1] *= x;
    if (d.s(118) == 0)
        d.f(125) *= x;
    if (d.s(98) == 0)
        d.i15 *= x;
    d.f(87) *= x, d.f(88) *= x;
    d.i13 *= x, d.i181 *= x;
    d.i3[0] *= x;
    d.i5 *= x, d.i6 *= x;
    for (float& c : d.i21)
        c *= x;
    d.i178 *= x;
    if (d.s(136) == 0)
        d.f(82) *= x;
    if (d.s(135) == 0)
        d.f(83) *= x;
    all->text.older1[1] *= x;
    all->text.i12 *= x;
}

void wa_scale_grid_settings(double factor)
{
    WaSettingsRecords* all = wa_settings_current();
    if (!all)
        return;
    const float x = float(factor);
    WsViewRecord& r = all->view;
    for (int view = 0; view < kWsViews; ++view) {
        for (float* p : {r.i1[view], r.i2[view], r.i24[view]})
            for (int k = 0; k < 3; ++k)
                p[k] *= x;
        for (float& c : r.i7[view])
            c *= x;
        for (float* item : {r.i8, r.i9, r.i10, r.i13, r.i14, r.i37})
            item[view] *= x;
        for (float& c : r.i15[view])
            c *= x;
    }
}
