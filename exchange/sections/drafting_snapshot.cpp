// The drafting settings snapshot.
#include "exchange/sections/drafting_snapshot.h"

#include "exchange/workareas/work_area.h"
#include "model/storage/archive_stream.h"
#include "model/storage/settings_records.h"

#include <cstring>

namespace {

constexpr int kTextCapacity = 256;
std::string gDimText121, gDimText;

int version()
{
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : 0;
}

bool gate(int v, int a, int b)
{
    return v >= a && !(v >= 1600 && v < b);
}

WaSettingsRecords& records()
{
    static WaSettingsRecords scratch;
    WaSettingsRecords* r = wa_settings_current();
    return r ? *r : scratch;
}

// One body for writing and reading the current layouts.
struct Io {
    yr_save_load& s;
    bool w;
    template <class T> void one(T& x)
    {
        if (w)
            s << x;
        else
            s >> x;
    }
    void fl3(float* p) { w ? s.write_floats(3, p) : s.read_floats(3, p); }
    void text(std::string& t)
    {
        if (w) {
            s.write_text(t.c_str());
        } else {
            char buf[kTextCapacity] = {};
            s.read_text(kTextCapacity, buf);
            buf[kTextCapacity - 1] = 0;
            t = buf;
        }
    }
    void text64(char* p)
    {
        if (w) {
            p[63] = 0;
            s.write_text(p);
        } else {
            s.read_text(64, p);
            p[63] = 0;
        }
    }
    void font(WsTextRecord& t)
    {
        if (w) {
            const int slot = t.i2 >= 1 && t.i2 <= 16 ? t.i2 : 1;
            s << t.i3[slot - 1];
        } else {
            int16_t number = 0;
            s >> number;
            if (s.errorWord() == 0)
                font_slot_of(number);
        }
    }
};

void shortLayout(Io& io, int type)
{
    WaSettingsRecords& r = records();
    WsDraftingRecord& d = r.drafting;
    io.text(wa_dimension_text(type));
    io.one(d.s(92));
    if (type == 121 || type == 190)
        io.one(r.text.i8), io.one(r.text.i10), io.one(r.text.i11);
    if (wa_is_dimension_type(type)) {
        io.one(d.s(40)), io.one(d.s(39));
        io.one(d.f(87)), io.one(d.f(88));
        for (int n = 137; n <= 146; ++n)
            io.one(d.s(n));
        for (auto& p : d.i148_151)
            io.fl3(p);
        io.one(d.i152), io.one(d.i153);
        io.one(d.i173);
    }
}

void symbolLayout(Io& io, int type)
{
    WaSettingsRecords& r = records();
    WsDraftingRecord& d = r.drafting;
    WsRecord89& f = r.flags;
    io.one(d.i13);
    io.one(f.i10), io.one(f.i11), io.one(f.i12), io.one(f.i13);
    io.one(r.text.i1), io.one(r.text.i4);
    io.font(r.text);
    io.text64(d.i91);
    for (int n = 92; n <= 96; ++n)
        io.one(d.s(n));
    io.one(f.i6), io.one(f.i7);
    io.one(d.i3[0]);
    if (type == 197) {
        io.one(d.i1), io.one(d.i2), io.one(d.i10), io.one(d.s(120)), io.one(d.s(105));
        io.one(d.f(131)), io.one(d.f(132));
    } else {
        io.one(d.f(82)), io.one(d.i2), io.one(d.i10);
        for (int n = 77; n <= 81; ++n)
            io.one(d.s(n));
        io.one(d.f(83)), io.one(d.s(135)), io.one(d.s(136)), io.one(d.s(105));
        io.one(d.f(131)), io.one(d.f(132)), io.one(d.s(111)), io.one(d.s(43)), io.one(d.i19), io.one(d.s(26));
    }
}

void derive89(WsRecord89& f, const WsDraftingRecord& d)
{
    const int w = d.i10;
    f.i1 = (w >> 8) & 15, f.i2 = (w >> 12) & 15, f.i3 = w & 15;
}

// The legacy head (rows 1 to 12) and the legacy symbol and section rows.
int legacyLayout(yr_save_load& s, int type)
{
    const int v = version();
    WaSettingsRecords& r = records();
    WsDraftingRecord& d = r.drafting;
    WsTextRecord& t = r.text;
    if (v >= 804)
        s >> d.s(57);
    else
        d.s(57) = 0;
    float six[6] = {};
    s.read_floats(6, six);
    t.older1[0] = six[0], t.older1[1] = six[1], t.i1 = six[2];
    t.older2[0] = six[3], t.older2[1] = six[4], t.older2[3] = six[5];
    s >> t.i4;
    int16_t font = 0;
    s >> font;
    if (s.errorWord())
        return s.errorWord();
    font_slot_of(font);
    if (gate(v, 1558, 1612))
        s >> t.i5 >> t.i6 >> t.i7;
    else
        t.i5 = t.i6 = t.i7 = 0;
    if (gate(v, 1560, 1614))
        s >> t.i8 >> t.i9 >> t.i10;
    else
        t.i8 = 0, t.i9 = t.i10 = 0;
    if (gate(v, 1562, 1616))
        s >> t.i11 >> t.i12;
    else
        t.i11 = 0, t.i12 = 1.0f;
    s >> d.s(52);
    if (d.s(52) != 0)
        s >> d.i23 >> d.s(24);
    if (v >= 900) {
        s.read_text(64, d.i91);
        d.i91[63] = 0;
        for (int n = 92; n <= 95; ++n)
            s >> d.s(n);
    } else {
        d.i91[0] = 0;
        d.s(92) = 2, d.s(93) = d.s(94) = d.s(95) = 0;
    }
    if (v >= 906)
        s >> d.s(96);
    else if (v < 900)
        d.s(96) = 0;
    // The font corrections of older archives need the font metrics of the
    // raster library (not built); the values stay as stored.
    if (v >= 900) {
        s.read_text(64, d.i97);
        d.i97[63] = 0;
    } else {
        d.i97[0] = 0;
    }
    if (s.errorWord())
        return s.errorWord();
    if (type == 197 || type == 198) {
        s >> d.i3[0];
        if (type == 197)
            s >> d.i1;
        else
            s >> d.f(82);
        s >> d.i2 >> d.i10;
        if (type == 197) {
            if (v >= 900)
                s >> d.s(120);
            else
                d.s(120) = 0;
        } else {
            if (v >= 804) {
                for (int n = 77; n <= 81; ++n)
                    s >> d.s(n);
                s >> d.f(83);
                if (v <= 938)
                    d.s(78) = int16_t(d.s(78) % 3);
            } else {
                d.s(77) = d.s(78) = 0, d.s(79) = 4, d.s(80) = 1, d.s(81) = 0;
                d.f(83) = t.older1[0] * t.older1[1];
            }
            if (v >= 900)
                s >> d.s(135) >> d.s(136);
            else
                d.s(135) = d.s(136) = 0;
        }
        if (v >= 909)
            s >> d.s(105) >> d.f(131) >> d.f(132);
        if (v >= 1555 && v != 1600) {
            s >> r.flags.i1 >> r.flags.i2 >> r.flags.i3;
        } else {
            derive89(r.flags, d);
        }
    } else if (wa_is_dimension_type(type) || type == 190) {
        return kArcErrBadCode; // older dimension layouts are read by the dimension module
    }
    return s.errorWord();
}

} // namespace

std::string& wa_dimension_text(int type)
{
    return type == 121 ? gDimText121 : gDimText;
}

bool wa_is_dimension_type(int type)
{
    switch (type) {
    case 170: case 172: case 173: case 174: case 175: case 176: case 178: case 180:
    case 182: case 184: case 185: case 187: case 188: case 189:
        return true;
    default:
        return false;
    }
}

int font_slot_of(int font)
{
    WsTextRecord& t = records().text;
    if (font < 1)
        font = 1;
    for (int k = 0; k < 16; ++k)
        if (t.i3[k] == font) {
            t.i2 = int16_t(k + 1);
            return k + 1;
        }
    for (int k = 0; k < 16; ++k)
        if (t.i3[k] == 0) {
            t.i3[k] = int16_t(font);
            t.i2 = int16_t(k + 1);
            return k + 1;
        }
    return t.i2; // no free slot: the current one stays
}

int wa_write_drafting_snapshot(yr_save_load& s, int type)
{
    Io io{s, true};
    if (type == 197 || type == 198)
        symbolLayout(io, type);
    else
        shortLayout(io, type);
    return s.errorWord();
}

int wa_read_drafting_snapshot(yr_save_load& s, int type, const double* scale)
{
    const int v = version();
    const bool symbol = type == 197 || type == 198;
    WaSettingsRecords& r = records();
    WsDraftingRecord& d = r.drafting;
    Io io{s, false};
    int status = 0;
    if (symbol && v >= 1652) {
        symbolLayout(io, type);
        status = s.errorWord();
        if (status == 0 && scale) {
            const float x = float(*scale);
            d.i13 *= x;
            if (type == 197 && d.s(120) == 0)
                d.i1 *= x;
            if (type == 198) {
                if (d.s(135) == 0)
                    d.f(83) *= x;
                if (d.s(136) == 0)
                    d.f(82) *= x;
            }
        }
    } else if (!symbol && v >= 1638) {
        shortLayout(io, type);
        status = s.errorWord();
        if (status == 0 && scale)
            d.f(87) *= float(*scale), d.f(88) *= float(*scale);
    } else {
        status = legacyLayout(s, type);
        if (status == 0 && scale) {
            const float x = float(*scale);
            r.text.older1[1] *= x;
            d.i13 *= x, d.i181 *= x;
            r.text.i12 *= x;
            d.f(87) *= x, d.f(88) *= x;
            if (d.s(120) == 0)
                d.i1 *= x;
            if (d.s(117) == 0) {
                if (d.s(119) == 0)
                    d.i3[1] *= x;
            } else if (d.s(118) == 0) {
                d.f(125) *= x;
            }
        }
        if (status == 0)
            gDimText121.clear(), gDimText.clear();
    }
    if (status == 0 && scale && wa_is_dimension_type(type) && d.s(146) != 0)
        for (auto& p : d.i148_151)
            for (float& c : p)
                c *= float(*scale);
    return status;
}
