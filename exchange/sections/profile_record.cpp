// The profile record of the work-area archive.
#include "exchange/sections/profile_record.h"

#include "exchange/sections/settings_section.h"
#include "exchange/sections/stream_items.h"
#include "history/parameters/hpar_legacy.h"
#include "history/parameters/hpar_stream.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/what.h"
#include "model/storage/archive_stream.h"

#include <algorithm>
#include <cmath>

namespace {

int version()
{
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : 0;
}

double loadFactor(yr_save_load& s)
{
    const LoadContext* context = s.loadContext();
    const double f = context ? context->scale : 1.0;
    return std::fabs(1.0 - f) >= Zoda::epsP ? f : 1.0;
}

void writeInts(yr_save_load& s, const std::vector<int>& v, int n)
{
    for (int i = 0; i < n; ++i)
        s << (size_t(i) < v.size() ? v[size_t(i)] : 0);
}

// Rows of an older frame: the three axes made unit length.
void unitAxes(double* frame)
{
    for (int row = 0; row < 3; ++row) {
        double* a = frame + 3 * row;
        const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        if (n > 0 && std::isfinite(n))
            for (int k = 0; k < 3; ++k)
                a[k] /= n;
    }
}

} // namespace

yr_save_load& prof_write_header(yr_save_load& s, const ProfHeader& h)
{
    s << h.p << h.h1 << h.q;
    writeInts(s, h.pValues, h.p);
    writeInts(s, h.qValues1, h.q);
    writeInts(s, h.qValues2, h.q);
    s.write_doubles(kProfFrameValues, h.frame);
    return s;
}

yr_save_load& prof_read_header(yr_save_load& s, ProfHeader& h)
{
    s >> h.p >> h.h1 >> h.q;
    if (s.errorWord())
        return s;
    if (h.p < 0 || h.q < 0) {
        s.setError(kArcErrBadCode);
        return s;
    }
    if (!wa_items::readInts(s, h.p, h.pValues) || !wa_items::readInts(s, h.q, h.qValues1) ||
        !wa_items::readInts(s, h.q, h.qValues2))
        return s;
    if (version() > 800) {
        s.read_doubles(kProfFrameValues, h.frame);
    } else {
        float f[12] = {};
        s.read_floats(12, f);
        for (int i = 0; i < 12; ++i)
            h.frame[i] = f[i];
        unitAxes(h.frame);
        const double largest = std::max({std::fabs(h.frame[9]), std::fabs(h.frame[10]), std::fabs(h.frame[11])});
        h.frame[12] = Zoda::erBP * (1.0 + largest);
    }
    const double factor = loadFactor(s);
    if (factor != 1.0)
        for (int i = 9; i < kProfFrameValues; ++i)
            h.frame[i] *= factor;
    return s;
}

yr_save_load& prof_write_header_full(yr_save_load& s, const ProfHeader& h)
{
    prof_write_header(s, h);
    s << h.s << h.h2 << h.h3 << h.h4 << h.h5;
    return s;
}

yr_save_load& prof_read_header_full(yr_save_load& s, ProfHeader& h)
{
    prof_read_header(s, h);
    const int v = version();
    s >> h.s >> h.h2 >> h.h3 >> h.h4;
    h.h5 = 1;
    if (v > 935)
        s >> h.h5;
    if (v < 801)
        h.h3 = 2;
    if (!(h.s > 2.2f && h.s < 100000.0f))
        h.s = 1.0f;
    if (const double factor = loadFactor(s); factor != 1.0)
        h.s = float(factor);
    return s;
}

namespace {

void writeShorts(yr_save_load& s, const std::vector<short>& v)
{
    for (short x : v)
        s << x;
}

bool readShortsN(yr_save_load& s, int n, std::vector<short>& out)
{
    if (n < 0) {
        s.setError(kArcErrBadCode);
        return false;
    }
    return wa_items::readShorts(s, n, out);
}

void writeIntList(yr_save_load& s, const std::vector<int>& v)
{
    s << short(v.size());
    for (int x : v)
        s << x;
}

bool readIntList(yr_save_load& s, std::vector<int>& out)
{
    short c = 0;
    s >> c;
    if (s.errorWord())
        return false;
    if (c < 0) {
        s.setError(kArcErrNoMemory);
        return false;
    }
    return wa_items::readInts(s, c, out);
}

// A slot's first short: negative for an empty slot.
template <class E, class Read> bool readSlots(yr_save_load& s, std::vector<std::optional<E>>& list, Read read)
{
    for (auto& slot : list) {
        short first = 0;
        s >> first;
        if (s.errorWord())
            return false;
        if (first < 0)
            continue;
        E e;
        if (!read(first, e))
            return false;
        slot = std::move(e);
    }
    return s.errorWord() == 0;
}

template <class E, class Write> void writeSlots(yr_save_load& s, const std::vector<std::optional<E>>& list, Write write)
{
    for (const auto& slot : list) {
        if (!slot)
            s << short(-1);
        else
            write(*slot);
    }
}

// A list-9 reference of an archive before 904, in its older form by kind.
void readOlderReference(yr_save_load& s, ProfElem9& e)
{
    int rc = 0;
    switch (e.kind) {
    case 29: {
        HSmartPtr<HParHi> hi;
        rc = hpar_legacy_read_hi(s, hi);
        if (rc == 0)
            e.ref.set(*hi.get());
        break;
    }
    case 21: rc = hpar_legacy_read_pending(s, LegacyRecordKind::vertex); break;
    case 22: rc = hpar_legacy_read_pending(s, LegacyRecordKind::curve); break; // one int
    case 23:
    case 24: rc = hpar_legacy_read_pending(s, LegacyRecordKind::edgeO); break;
    case 25:
    case 26: rc = hpar_legacy_read_pending(s, LegacyRecordKind::profileCurve); break;
    case 27:
    case 28: rc = hpar_legacy_read_pending(s, LegacyRecordKind::curve); break;
    default: break; // kinds 30 and 31 had no older form
    }
    if (rc != 0 && s.errorWord() == 0)
        s.setError(kHParStreamOldRefused);
}

void writeLists(yr_save_load& s, const ProfRecord& r)
{
    const ProfLists& l = r.lists;
    const size_t lengths[9] = {l.l1.size(), l.l2.size(), l.l3.size(), l.l4.size(), l.l5.size(),
                               l.l6.size(), l.l7.size(), l.l8.size(), l.l9.size()};
    for (int i = 0; i < 9; ++i)
        s << short(lengths[i]) << l.second[size_t(i)];
    s << short(0) << short(0) << short(0) << short(0);
    for (size_t i = 0; i < l.l8.size(); ++i)
        s << (i < l.extra.size() ? l.extra[i] : 0);
    for (const ProfElem4& e : l.l4) {
        s << e.a << e.b << short(e.pValues.size()) << short(e.qValues.size());
        writeShorts(s, e.pValues);
        writeShorts(s, e.qValues);
        s << e.c;
        writeIntList(s, e.ints);
    }
    for (const ProfElem2& e : l.l2) {
        s << e.d1 << e.d2 << e.s;
        for (short x : e.pairs)
            s << x;
        writeIntList(s, e.ints);
    }
    writeSlots(s, l.l1, [&](const ProfElem1& e) {
        s << e.a << e.b << short(e.values.size()) << e.f;
        writeShorts(s, e.values);
        if (e.f != 0)
            s << e.c;
        s << e.d;
    });
    for (const std::vector<int>* ints : {&l.l5, &l.l7, &l.l6})
        for (int x : *ints)
            s << x;
    writeSlots(s, l.l3, [&](const ProfElem3& e) {
        s << e.kind;
        s.write_doubles(3, e.xyz);
        s << e.m;
        writeIntList(s, e.ints);
    });
    writeSlots(s, l.l8, [&](const ProfElem8& e) { s << e.a << e.b << e.c; });
    writeSlots(s, l.l9, [&](const ProfElem9& e) {
        s << e.kind << short(e.values.size());
        writeShorts(s, e.values);
        s << e.ref;
        writeIntList(s, e.ints);
    });
}

bool readLists(yr_save_load& s, ProfRecord& r)
{
    ProfLists& l = r.lists;
    short lengths[9] = {};
    for (int i = 0; i < 9; ++i) {
        s >> lengths[i] >> l.second[size_t(i)];
        if (s.errorWord())
            return false;
        if (lengths[i] < 0) {
            s.setError(kArcErrNoMemory);
            return false;
        }
    }
    short unused[4] = {};
    s.read_shorts(4, unused);
    if (!wa_items::readInts(s, lengths[7], l.extra))
        return false;
    const double factor = loadFactor(s);
    // Elements are made one at a time as the stream gives them, so a length
    // beyond what the stream holds ends in its read error.
    l.l4.clear();
    for (int i = 0; i < lengths[3] && s.errorWord() == 0; ++i) {
        ProfElem4 e;
        short p = 0, q = 0;
        s >> e.a >> e.b >> p >> q;
        if (!readShortsN(s, p, e.pValues) || !readShortsN(s, q, e.qValues))
            return false;
        s >> e.c;
        if (!readIntList(s, e.ints))
            return false;
        l.l4.push_back(std::move(e));
    }
    l.l2.clear();
    for (int i = 0; i < lengths[1] && s.errorWord() == 0; ++i) {
        ProfElem2 e;
        s >> e.d1 >> e.d2 >> e.s;
        s.read_shorts(6, e.pairs);
        if (!readIntList(s, e.ints))
            return false;
        e.d1 *= factor;
        e.d2 *= factor;
        l.l2.push_back(std::move(e));
    }
    const auto slots = [&s](auto& list, int n) {
        list.clear();
        for (int i = 0; i < n && s.errorWord() == 0; ++i)
            list.emplace_back();
    };
    slots(l.l1, lengths[0]);
    if (!readSlots(s, l.l1, [&](short a, ProfElem1& e) {
            short n = 0;
            e.a = a;
            s >> e.b >> n >> e.f;
            if (!readShortsN(s, n, e.values))
                return false;
            if (e.f != 0)
                s >> e.c;
            s >> e.d;
            return s.errorWord() == 0;
        }))
        return false;
    if (!wa_items::readInts(s, lengths[4], l.l5) || !wa_items::readInts(s, lengths[6], l.l7) ||
        !wa_items::readInts(s, lengths[5], l.l6))
        return false;
    slots(l.l3, lengths[2]);
    if (!readSlots(s, l.l3, [&](short kind, ProfElem3& e) {
            e.kind = kind;
            s.read_doubles(3, e.xyz);
            s >> e.m;
            if (kind != 3)
                for (double& v : e.xyz)
                    v *= factor;
            return readIntList(s, e.ints);
        }))
        return false;
    slots(l.l8, lengths[7]);
    if (!readSlots(s, l.l8, [&](short a, ProfElem8& e) {
            e.a = a;
            s >> e.b >> e.c;
            return s.errorWord() == 0;
        }))
        return false;
    slots(l.l9, lengths[8]);
    const int v = version();
    return readSlots(s, l.l9, [&](short kind, ProfElem9& e) {
        short n = 0;
        e.kind = kind;
        s >> n;
        if (!readShortsN(s, n, e.values))
            return false;
        if (v >= 904)
            s >> e.ref;
        else
            readOlderReference(s, e);
        return s.errorWord() == 0 && readIntList(s, e.ints);
    });
}

} // namespace

int wa_write_prof_record(yr_save_load& s, const ProfRecord& r)
{
    s.write_bytes(kProfNameSize, r.name);
    s << r.form;
    if (r.form != 1) {
        prof_write_header(s, r.header);
        return s.errorWord();
    }
    prof_write_header_full(s, r.header);
    WsSketchRecord settings = r.settings ? *r.settings : WsSketchRecord{};
    s.write_code(96);
    wsWriteRec96(s, settings);
    s.write_code(99);
    writeLists(s, r);
    return s.errorWord();
}

int wa_read_prof_record(yr_save_load& s, ProfRecord& r)
{
    s.read_bytes(kProfNameSize, r.name);
    s >> r.form;
    if (s.errorWord())
        return s.errorWord();
    if (r.form != 1) {
        prof_read_header(s, r.header);
        return s.errorWord();
    }
    prof_read_header_full(s, r.header);
    unsigned code = 0;
    s.read_code(code);
    if (s.errorWord())
        return s.errorWord();
    if (code != 96)
        return kArcErrBadCode;
    r.settings = std::make_unique<WsSketchRecord>();
    wa_read_sketch_settings(s, *r.settings);
    s.read_code(code);
    if (s.errorWord())
        return s.errorWord();
    if (code != 99)
        return kArcErrBadCode;
    readLists(s, r);
    r.flag = false;
    return s.errorWord();
}
