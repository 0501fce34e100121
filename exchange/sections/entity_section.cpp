// Section 4 of the work-area archive: the entities of the current work area.
#include "exchange/sections/entity_section.h"

#include "exchange/sections/drafting_snapshot.h"
#include "exchange/sections/grid_record.h"
#include "exchange/sections/settings_section.h"
#include "exchange/sections/stream_items.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/classes.h"
#include "kernel/base/what.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "model/edb/edb.h"
#include "model/edb/edb_archive.h"
#include "model/params/yrp_store.h"
#include "model/storage/archive_stream.h"
#include "model/storage/settings_records.h"
#include "platform/com/com_types.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <cstdint>

namespace {

// The optional block of curve texts.
const GUID kCurveTextBlock = {0xAF82FE1E, 0xA793, 0x4E6B, {0x84, 0x99, 0x28, 0x48, 0x15, 0xFC, 0x4F, 0xBC}};

constexpr int kTextCapacity = 256;
constexpr int kMaxLoopPoints = 513;
constexpr std::uint32_t kFlagWrite = 0x10000000;    // bit 28: the entity is written
constexpr std::uint32_t kFlagDeferred = 0x20000000; // bit 29: written as kind 62

std::vector<int> gDeferred;
std::vector<WaEntityObject> gObjects;

KvVersionManager* manager()
{
    return kv_get_version_manager(yrw_area_inquire());
}

int version()
{
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : 0;
}

using wa_items::readFloats;
using wa_items::readInts;
using wa_items::readShorts;

// A little byte packer for the attribute blocks.
struct Packer {
    std::vector<unsigned char> bytes;
    template <class T> void put(const T& v)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
    template <class T> void putN(const T* v, size_t n)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(v);
        bytes.insert(bytes.end(), p, p + n * sizeof *v);
    }
    void putText(const char* text)
    {
        const int n = int(strnlen(text, kTextCapacity - 1));
        put(n);
        putN(text, size_t(n));
    }
};

struct Unpacker {
    const unsigned char* p;
    int size;
    int at = 0;
    bool ok = true;
    template <class T> T get()
    {
        T v{};
        getN(&v, 1);
        return v;
    }
    template <class T> void getN(T* out, size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes == 0)
            return;
        if (!ok || !p || bytes > size_t(size - at)) {
            ok = false;
            return;
        }
        std::memcpy(out, p + at, bytes);
        at += int(bytes);
    }
    // A count that the rest of the block can hold items of the given size.
    int count(int n, size_t itemSize)
    {
        if (n < 0 || size_t(n) * itemSize > size_t(size - at))
            ok = false;
        return ok ? n : 0;
    }
    void getText(char* out, int capacity)
    {
        const int n = count(get<int>(), 1);
        if (!ok || n >= capacity) {
            ok = false;
            return;
        }
        getN(out, size_t(n));
        out[n] = 0;
    }
};

int setBlock(int entity, const std::vector<unsigned char>& block)
{
    return edb_str_set_attrs(entity, block.data(), int(block.size()));
}

bool blockOf(int entity, const unsigned char** data, int* size)
{
    void* content = nullptr;
    *size = 0;
    if (edb_str_inq_data(entity, size, &content) != 0) {
        *size = 0;
        return false;
    }
    *data = static_cast<const unsigned char*>(content);
    return true;
}

int profileVariationalSeam(int)
{
    return 0;
}
int classicSketcherSeam()
{
    return 0;
}

wa_entity_services& services()
{
    static wa_entity_services s{profileVariationalSeam, classicSketcherSeam};
    return s;
}

// ---- kind 22: curve text --------------------------------------------------------------

struct CurveText {
    short h = 0;
    char text[kTextCapacity] = {};
    float f = 1.0f;
    short s = 0;
};

std::vector<unsigned char> packCurve(const CurveText& c)
{
    Packer p;
    const short n = short(strnlen(c.text, kTextCapacity - 1));
    p.put(c.h), p.put(n), p.putN(c.text, size_t(n)), p.put(c.f), p.put(c.s);
    return p.bytes;
}

bool unpackCurve(const unsigned char* data, int size, CurveText& c)
{
    Unpacker u{data, size};
    c.h = u.get<short>();
    const int n = u.count(u.get<short>(), 1);
    if (!u.ok || n >= kTextCapacity)
        return false;
    u.getN(c.text, size_t(n));
    c.text[n] = 0;
    c.f = u.get<float>();
    c.s = u.get<short>();
    return u.ok;
}

// ---- hatching -------------------------------------------------------------------------

void writeHatch(yr_save_load& s, const WaHatchRecord& r)
{
    s.write_floats(3, r.origin);
    s.write_floats(6, r.axes);
    s << r.f10 << r.f11 << r.f12 << r.f13 << r.f14;
    s << r.s1 << r.s2 << r.s3;
    s << short(r.aInts.size());
    s.write_ints(int(r.aInts.size()), r.aInts.data());
    s << short(r.bShorts.size());
    s.write_shorts(int(r.bShorts.size()), r.bShorts.data());
    s.write_ints(int(r.cInts.size()), r.cInts.data());
    s.write_text(r.name);
}

int readHatch(yr_save_load& s, WaHatchRecord& r, double scale)
{
    const int v = version();
    s.read_floats(3, r.origin);
    s.read_floats(6, r.axes);
    s >> r.f10 >> r.f11 >> r.f12;
    r.f13 = 0, r.f14 = 1.0f;
    if (v >= 1522)
        s >> r.f13;
    if (v >= 1628)
        s >> r.f14;
    s >> r.s1;
    r.s2 = r.s3 = 0;
    if (v > 1560 && !(v >= 1600 && v <= 1614))
        s >> r.s2;
    if (v >= 1628)
        s >> r.s3;
    short a = 0, b = 0;
    s >> a;
    if (a < 0 || !readInts(s, a, r.aInts))
        return s.errorWord() ? s.errorWord() : kEntBadCode;
    s >> b;
    if (b < 0 || !readShorts(s, b, r.bShorts))
        return s.errorWord() ? s.errorWord() : kEntBadCode;
    long c = 0;
    for (short k : r.bShorts) {
        if (k < 0)
            return kEntBadCode;
        c += k;
    }
    if (!readInts(s, int(c), r.cInts))
        return s.errorWord();
    r.name[0] = 0;
    if (v >= 1628)
        s.read_text(kTextCapacity, r.name);
    if (s.errorWord())
        return s.errorWord();
    const float x = float(scale);
    for (float& o : r.origin)
        o *= x;
    r.f11 *= x, r.f12 *= x;
    const LoadContext* context = s.loadContext();
    const bool keepLast = r.name[0] && context && (context->kind == 2 || context->kind == 3);
    if (!keepLast)
        r.f14 *= x;
    return 0;
}

// ---- the kind table --------------------------------------------------------------------

bool isDimensionType(int type)
{
    return wa_is_dimension_type(type);
}

// The settings packed after a symbol or section record.
void packSettings(Packer& p)
{
    WaSettingsRecords* r = wa_settings_current();
    WaSettingsRecords none;
    const WaSettingsRecords& s = r ? *r : none;
    p.putN(reinterpret_cast<const unsigned char*>(&s.flags), sizeof s.flags);
    p.putN(reinterpret_cast<const unsigned char*>(&s.text), sizeof s.text);
    p.putN(reinterpret_cast<const unsigned char*>(&s.drafting), sizeof s.drafting);
}

constexpr size_t kPackedSettings = sizeof(WsRecord89) + sizeof(WsTextRecord) + sizeof(WsDraftingRecord);

void unpackSymbolRecord(Unpacker& u, WaSymbolRecord& r)
{
    r.k = u.get<int>();
    u.getText(r.name, kTextCapacity);
    u.getN(r.a, 3), u.getN(r.b, 3);
}

void unpackSectionRecord(Unpacker& u, WaSectionRecord& r)
{
    u.getText(r.name, kTextCapacity);
    r.i1 = u.get<int>();
    r.points.resize(size_t(2 * u.count(u.get<int>(), 2 * sizeof(float))));
    u.getN(r.points.data(), r.points.size());
    r.f = u.get<float>();
    u.getN(r.j, 4);
}

// The curve record of archives below 800: the curve becomes the entity's
// object (those archives have no geometry section), the attribute block the
// plain curve block.
int readLegacyCurve(yr_save_load& s, int entity)
{
    int d = 0, n = 0, m = 0;
    s >> d >> n >> m;
    if (s.errorWord())
        return s.errorWord();
    if (d < 1 || d > 25 || n < d + 1 || (m != 3 && m != 4))
        return kEntBadCode;
    std::vector<float> raw, inner;
    if (!readFloats(s, (long long)n * m, raw) || !readFloats(s, n - d - 1, inner))
        return s.errorWord() ? s.errorWord() : kEntBadCode;
    int unused = 0, last = 0, k = 0;
    s >> unused >> last >> k;
    std::vector<int> list;
    if (s.errorWord() == 0 && (k < 2 || !readInts(s, k - 2, list)))
        return s.errorWord() ? s.errorWord() : kEntBadCode;
    short type = 0, other = 0;
    s >> type >> other;
    if (type == 3) {
        float arc[4] = {};
        s.read_floats(4, arc);
    }
    if (s.errorWord())
        return s.errorWord();
    // Points of three get the weight 1; the end knots are implicit.
    std::vector<float> points(size_t(n) * 4);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < m; ++c)
            points[size_t(4 * i + c)] = raw[size_t(m * i + c)];
        if (m == 3)
            points[size_t(4 * i + 3)] = 1.0f;
    }
    std::vector<float> knots(size_t(d), 0.0f);
    knots.insert(knots.end(), inner.begin(), inner.end());
    knots.insert(knots.end(), size_t(d), 1.0f);
    Status st = stOk;
    auto* curve = new CPntCv3d(d, 0, n, 4, knots.data(), reinterpret_cast<const float(*)[4]>(points.data()), &st);
    What::initObj(curve);
    if (st != stOk) {
        What::deleteObj(curve);
        return kEntBadCode;
    }
    edb_str_set_what(entity, curve);
    curve->applPtr(reinterpret_cast<void*>(static_cast<intptr_t>(entity)));
    return setBlock(entity, packCurve(CurveText{}));
}

// The display shorts and floats that a surface block takes from the current
// settings when its record does not carry them.
void surfaceDisplayDefaults(short shorts[10], float floats[3])
{
    if (yrp_giv(5198)) { // TEST_RUNNING: the surface display defaults
        shorts[7] = shorts[8] = 25;
        floats[0] = floats[1] = 0.15f;
    } else {
        shorts[7] = short(yrp_giv(20799)), shorts[8] = short(yrp_giv(20800));
        floats[0] = float(yrp_gdv(57387)), floats[1] = float(yrp_gdv(57386));
    }
}

// The surface record of archives below 800: the surface becomes the
// entity's object, its five display shorts the first of the block.
int readLegacySurface(yr_save_load& s, int entity)
{
    int du = 0, nu = 0, dv = 0, nv = 0, m = 0;
    s >> du >> nu >> dv >> nv >> m;
    if (s.errorWord())
        return s.errorWord();
    constexpr int kRow = 100; // points of a row the kernel's float record holds
    if (du < 1 || dv < 1 || nu < du + 1 || nv < dv + 1 || nu > kRow || nv > kRow || (m != 3 && m != 4))
        return kEntBadCode;
    std::vector<float> raw, ku, kv;
    if (!readFloats(s, (long long)nu * nv * m, raw) || !readFloats(s, nu - du - 1, ku) ||
        !readFloats(s, nv - dv - 1, kv))
        return s.errorWord() ? s.errorWord() : kEntBadCode;
    int ints[6] = {};
    s.read_ints(6, ints); // int, c, p, int, x, r
    std::vector<int> listU, listV;
    if (s.errorWord() == 0 && (ints[2] < 2 || ints[5] < 2 || !readInts(s, ints[2] - 2, listU) ||
                               !readInts(s, ints[5] - 2, listV)))
        return s.errorWord() ? s.errorWord() : kEntBadCode;
    short display[5] = {};
    s.read_shorts(5, display);
    if (s.errorWord())
        return s.errorWord();
    std::vector<float> net(size_t(nv) * kRow * 4, 0.0f);
    for (int i = 0; i < nv; ++i)
        for (int j = 0; j < nu; ++j) {
            float* p = &net[(size_t(i) * kRow + size_t(j)) * 4];
            for (int c = 0; c < m; ++c)
                p[c] = raw[(size_t(i) * size_t(nu) + size_t(j)) * size_t(m) + size_t(c)];
            if (m == 3)
                p[3] = 1.0f;
        }
    auto knots = [](int d, const std::vector<float>& inner) {
        std::vector<float> k(size_t(d), 0.0f);
        k.insert(k.end(), inner.begin(), inner.end());
        k.insert(k.end(), size_t(d), 1.0f);
        return k;
    };
    const std::vector<float> fu = knots(du, ku), fv = knots(dv, kv);
    Status st = stOk;
    CPntSrf* srf = CPntSrf::fromYr40(du, nu, fu.data(), dv, nv, fv.data(), 4,
                                     reinterpret_cast<const float(*)[kRow][4]>(net.data()), &st);
    if (st != stOk || !srf)
        return kEntBadCode;
    What::initObj(srf);
    edb_str_set_what(entity, srf);
    srf->applPtr(reinterpret_cast<void*>(static_cast<intptr_t>(entity)));
    short shorts[10] = {display[0], display[1], display[2], display[3], display[4], 2, 1, 0, 0, -1};
    float floats[3] = {};
    surfaceDisplayDefaults(shorts, floats);
    unsigned char block[28];
    std::memcpy(block, shorts, sizeof shorts);
    std::memcpy(block + sizeof shorts, floats, 8);
    return edb_str_set_attrs(entity, block, sizeof block);
}

} // namespace

wa_entity_services& waEntityServices()
{
    return services();
}

void waEntityServicesReset()
{
    services() = wa_entity_services{profileVariationalSeam, classicSketcherSeam};
}

std::vector<int>& wa_deferred_entities()
{
    return gDeferred;
}

std::vector<WaEntityObject>& wa_entity_objects()
{
    return gObjects;
}

int wa_entity_kind(int type)
{
    if (isDimensionType(type))
        return 30;
    switch (type) {
    case 1: return 21;
    case 41: return 22;
    case 81: return 23;
    case 85: return 24;
    case 71: return 25;
    case 75: return 26;
    case 161: return 27;
    case 121: return 28;
    case 151: return 40;
    case 240: return 41;
    case 241: return 42;
    case 256: return 62;
    case 164: return 45;
    case 165: return 50;
    case 166: return 51;
    case 190: return 29;
    case 194: return 31;
    case 195: return 61;
    case 197: return 32;
    case 198: return 33;
    case 200: return 34;
    case 201: return 59;
    case 202: return 60;
    default: return 20;
    }
}

std::vector<unsigned char> wa_pack_hatch(const WaHatchRecord& r, const std::vector<std::vector<float>>& loops)
{
    Packer p;
    p.putN(r.origin, 3), p.putN(r.axes, 6);
    p.put(r.f10), p.put(r.f11), p.put(r.f12), p.put(r.f13), p.put(r.f14);
    p.put(r.s1), p.put(r.s2), p.put(r.s3);
    p.put(int(r.aInts.size())), p.putN(r.aInts.data(), r.aInts.size());
    p.put(int(r.bShorts.size())), p.putN(r.bShorts.data(), r.bShorts.size());
    p.put(int(r.cInts.size())), p.putN(r.cInts.data(), r.cInts.size());
    p.putText(r.name);
    for (const auto& loop : loops) {
        p.put(int(loop.size() / 2));
        p.putN(loop.data(), loop.size() / 2 * 2);
    }
    return p.bytes;
}

int wa_unpack_hatch(const unsigned char* block, int size, WaHatchRecord& r)
{
    Unpacker u{block, size};
    u.getN(r.origin, 3), u.getN(r.axes, 6);
    r.f10 = u.get<float>(), r.f11 = u.get<float>(), r.f12 = u.get<float>(), r.f13 = u.get<float>();
    r.f14 = u.get<float>();
    r.s1 = u.get<short>(), r.s2 = u.get<short>(), r.s3 = u.get<short>();
    r.aInts.resize(size_t(u.count(u.get<int>(), sizeof(int))));
    u.getN(r.aInts.data(), r.aInts.size());
    r.bShorts.resize(size_t(u.count(u.get<int>(), sizeof(short))));
    u.getN(r.bShorts.data(), r.bShorts.size());
    r.cInts.resize(size_t(u.count(u.get<int>(), sizeof(int))));
    u.getN(r.cInts.data(), r.cInts.size());
    u.getText(r.name, kTextCapacity);
    return u.ok ? u.at : -1;
}

std::vector<std::vector<float>> wa_hatch_loops(const unsigned char* block, int size)
{
    std::vector<std::vector<float>> loops;
    WaHatchRecord r;
    const int start = wa_unpack_hatch(block, size, r);
    if (start < 0)
        return loops;
    Unpacker u{block, size, start};
    while (u.ok && u.at < size) {
        const int n = u.count(u.get<int>(), 2 * sizeof(float));
        if (!u.ok)
            break;
        std::vector<float> loop(size_t(2 * n));
        u.getN(loop.data(), loop.size());
        loops.push_back(std::move(loop));
    }
    return loops;
}

std::vector<unsigned char> wa_pack_symbol(const WaSymbolRecord& r)
{
    Packer p;
    p.put(r.k);
    p.putText(r.name);
    p.putN(r.a, 3), p.putN(r.b, 3);
    packSettings(p);
    return p.bytes;
}

std::vector<unsigned char> wa_pack_section(const WaSectionRecord& r)
{
    Packer p;
    p.putText(r.name);
    p.put(r.i1);
    p.put(int(r.points.size() / 2));
    p.putN(r.points.data(), r.points.size() / 2 * 2);
    p.put(r.f);
    p.putN(r.j, 4);
    packSettings(p);
    return p.bytes;
}

bool wa_unpack_symbol(const unsigned char* block, int size, WaSymbolRecord& r)
{
    Unpacker u{block, size};
    unpackSymbolRecord(u, r);
    return u.ok && size_t(size - u.at) == kPackedSettings;
}

bool wa_unpack_section(const unsigned char* block, int size, WaSectionRecord& r)
{
    Unpacker u{block, size};
    unpackSectionRecord(u, r);
    return u.ok && size_t(size - u.at) == kPackedSettings;
}

bool wa_unpack_symbol_settings(const unsigned char* block, int size, int type, WaSettingsRecords& out)
{
    Unpacker u{block, size};
    if (type == 197) {
        WaSymbolRecord r;
        unpackSymbolRecord(u, r);
    } else {
        WaSectionRecord r;
        unpackSectionRecord(u, r);
    }
    if (!u.ok || size_t(size - u.at) != kPackedSettings)
        return false;
    u.getN(reinterpret_cast<unsigned char*>(&out.flags), sizeof out.flags);
    u.getN(reinterpret_cast<unsigned char*>(&out.text), sizeof out.text);
    u.getN(reinterpret_cast<unsigned char*>(&out.drafting), sizeof out.drafting);
    return u.ok;
}

std::vector<unsigned char> wa_pack_named_ids(const WaNamedIds& r)
{
    Packer p;
    p.putText(r.name);
    p.put(r.value);
    p.put(int(r.ids.size()));
    p.putN(r.ids.data(), r.ids.size());
    return p.bytes;
}

bool wa_unpack_named_ids(const unsigned char* block, int size, WaNamedIds& r)
{
    Unpacker u{block, size};
    u.getText(r.name, kTextCapacity);
    r.value = u.get<int>();
    r.ids.resize(size_t(u.count(u.get<int>(), sizeof(int))));
    u.getN(r.ids.data(), r.ids.size());
    return u.ok;
}

// ---- writing ----------------------------------------------------------------------------

int wa_write_entity_record(yr_save_load& s, int entity, int type)
{
    const unsigned char* data = nullptr;
    int size = 0;
    if (type == 41) {
        CurveText c;
        if (blockOf(entity, &data, &size) && size > 0 && !unpackCurve(data, size, c))
            return kEntWriteFailed;
        if (!c.text[0]) {
            s << c.h;
        } else {
            s << short(-c.h);
            s.write_text(c.text);
            s << c.f << c.s;
            vm_add_guid(kCurveTextBlock, manager());
        }
        return s.errorWord();
    }
    if (type == 81 || type == 85) {
        short shorts[10] = {};
        float floats[3] = {};
        blockOf(entity, &data, &size);
        const int want = type == 81 ? 28 : 32;
        if (size != want)
            return kEntWriteFailed;
        std::memcpy(shorts, data, sizeof shorts);
        std::memcpy(floats, data + sizeof shorts, size_t(want) - sizeof shorts);
        s.write_shorts(10, shorts);
        s << floats[0] << floats[1];
        if (type == 85)
            s << floats[2];
        return s.errorWord();
    }
    if (type == 151) {
        blockOf(entity, &data, &size);
        const char b = size == 24 ? 1 : 0;
        s << b;
        if (b)
            s.write_floats(6, reinterpret_cast<const float*>(data));
        return s.errorWord();
    }
    if (type == 194) {
        WaHatchRecord r;
        blockOf(entity, &data, &size);
        if (wa_unpack_hatch(data, size, r) < 0)
            return kEntWriteFailed;
        writeHatch(s, r);
        for (const auto& loop : wa_hatch_loops(data, size)) {
            s << int(loop.size() / 2);
            s.write_floats(int(loop.size()), loop.data());
        }
        s << int(-1);
        return s.errorWord();
    }
    if (type == 200) {
        WaNamedIds r;
        blockOf(entity, &data, &size);
        if (!wa_unpack_named_ids(data, size, r))
            return kEntWriteFailed;
        std::vector<int> kept;
        for (int id : r.ids)
            if (id > 0)
                kept.push_back(id);
        s.write_text(r.name);
        s << r.value << int(kept.size());
        s.write_ints(int(kept.size()), kept.data());
        return s.errorWord();
    }
    if (type == 197 || type == 198) {
        blockOf(entity, &data, &size);
        WaSettingsRecords* current = wa_settings_current();
        if (!current)
            return kEntWriteFailed;
        // The entity's own settings are current while its record and
        // snapshot are written, then the work area's come back.
        const WaSettingsRecords kept = *current;
        if (!wa_unpack_symbol_settings(data, size, type, *current))
            return kEntWriteFailed;
        if (type == 197) {
            WaSymbolRecord r;
            wa_unpack_symbol(data, size, r);
            s << r.k;
            if (r.k == 0) {
                s.write_text(r.name);
                s.write_floats(3, r.a), s.write_floats(3, r.b);
            }
        } else {
            WaSectionRecord r;
            wa_unpack_section(data, size, r);
            s.write_text(r.name);
            s << r.i1 << int(r.points.size() / 2);
            s.write_floats(int(r.points.size() / 2 * 2), r.points.data());
            s << r.f;
            s.write_ints(4, r.j);
        }
        const int rc = wa_write_drafting_snapshot(s, type);
        current->flags = kept.flags;
        current->text = kept.text;
        current->drafting = kept.drafting;
        return rc ? rc : s.errorWord();
    }
    if (type == 161) {
        // A variational profile is only marked; the profile record of a
        // classic one is not built yet and cannot be skipped in a stream.
        if (services().profileIsVariational(entity) != 1)
            return kEntWriteFailed;
        s << int(1);
        return s.errorWord();
    }
    // Records owned by modules not built yet (dimensions, symbols and
    // sections with their settings, assembly objects, groups, hatch regions,
    // grids and meshes): nothing of theirs can be skipped in a stream.
    if (type == 121 || type == 190 || isDimensionType(type) || type == 164 || type == 165 || type == 166 ||
        type == 195 || type == 201 || type == 202)
        return kEntWriteFailed;
    return s.errorWord();
}

int wa_write_entity_section(yr_save_load& s)
{
    s.write_section(4);
    if (const int rc = edb_write_counter(s))
        return rc;
    WaSettingsRecords* settings = wa_settings_current();
    const int reserved = settings ? settings->view.i29 : 0;
    const int n = edb_inq_n_ptabind();
    for (int i = 1; i <= n; ++i) {
        const int entity = edb_str_inq_id(i);
        if (entity <= 0)
            return 1;
        short mask = 0;
        int value = 0, flags = 0;
        edb_str_inq_value_mask_flags(entity, &mask, &value, &flags);
        int type = 0;
        if (i <= reserved) {
            edb_str_set_mask(entity, 0x100);
        } else {
            if (!(std::uint32_t(flags) & kFlagWrite))
                continue;
            edb_str_set_disp_flags(entity, std::uint32_t(flags) & 0xCFFFFFFFu);
            type = (std::uint32_t(flags) & kFlagDeferred) ? 256 : (mask & 0xFF);
            if (type == 81) {
                What* w = edb_str_inq_what(entity);
                if (w && w->isA(clVarnikSrf))
                    continue;
            }
        }
        const int kind = wa_entity_kind(type);
        if (i > reserved && kind == 20)
            continue;
        s.write_code(kind);
        int rc = edb_write_header(s, i, apfCurrentSaver());
        if (rc == 0)
            rc = wa_write_entity_record(s, entity, type);
        if (i <= reserved)
            edb_str_set_mask(entity, mask);
        if (rc)
            return rc;
    }
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}

// ---- reading ----------------------------------------------------------------------------

int wa_read_entity_record(yr_save_load& s, int kind, int entity, const double* scalePtr)
{
    short mask = 0;
    if (const int rc = edb_str_inq_mask(entity, &mask))
        return rc;
    const double scale = scalePtr ? *scalePtr : 1.0;
    const int v = version();
    switch (kind) {
    case 20:
        return 0;
    case 21:
    case 25:
        if (v < 800) {
            float f[4] = {};
            const int n = kind == 21 ? 3 : 4;
            s.read_floats(n, f);
            if (s.errorWord())
                return s.errorWord();
            return edb_str_set_attrs(entity, f, n * int(sizeof(float)));
        }
        return 0;
    case 22: {
        if (v < 800)
            return readLegacyCurve(s, entity);
        CurveText c;
        s >> c.h;
        if (vm_has_guid(kCurveTextBlock, manager()) && c.h < 0) {
            s.read_text(kTextCapacity, c.text);
            s >> c.f >> c.s;
            c.h = short(-c.h);
        }
        if (s.errorWord())
            return s.errorWord();
        return setBlock(entity, packCurve(c));
    }
    case 23:
    case 24: {
        if (v < 800) // older trimmed surfaces are not read
            return kind == 23 ? readLegacySurface(s, entity) : kEntBadCode;
        short shorts[10] = {};
        float floats[3] = {};
        if (vm_has_guid(kWsFeature1, manager())) {
            s.read_shorts(10, shorts);
            s >> floats[0] >> floats[1];
            if (kind == 24)
                s >> floats[2];
        } else {
            if (vm_has_guid(kWsFeature2, manager())) {
                short eight[8] = {};
                s.read_shorts(8, eight);
                std::copy(eight, eight + 7, shorts);
                shorts[9] = eight[7];
            } else {
                s.read_shorts(4, shorts);
                shorts[4] = 0, shorts[5] = 2, shorts[6] = 1, shorts[9] = -1;
            }
            if (kind == 24)
                s >> floats[2];
            surfaceDisplayDefaults(shorts, floats);
        }
        if (kind == 24)
            floats[2] = float(floats[2] * scale);
        if (s.errorWord())
            return s.errorWord();
        unsigned char block[32];
        std::memcpy(block, shorts, sizeof shorts);
        std::memcpy(block + sizeof shorts, floats, sizeof floats);
        return edb_str_set_attrs(entity, block, kind == 23 ? 28 : 32);
    }
    case 26:
        return v < 800 ? kEntBadCode : 0;
    case 27: {
        int variational = 0;
        if (v >= 1626)
            s >> variational;
        if (s.errorWord())
            return s.errorWord();
        if (variational)
            return services().classicSketcher() ? kEntVariational : 0;
        return kEntBadCode; // the profile record is read by the profile module (not built)
    }
    case 31: {
        WaHatchRecord r;
        if (const int rc = readHatch(s, r, scale))
            return rc;
        std::vector<std::vector<float>> loops;
        int n = 0;
        s >> n;
        while (s.errorWord() == 0 && n != -1 && n < kMaxLoopPoints) {
            std::vector<float> points;
            if (n < 0 || !readFloats(s, 2 * n, points))
                return s.errorWord() ? s.errorWord() : kEntBadCode;
            for (float& p : points)
                p = float(p * scale);
            loops.push_back(std::move(points));
            s >> n;
        }
        if (s.errorWord())
            return s.errorWord();
        return setBlock(entity, wa_pack_hatch(r, loops));
    }
    case 32:
    case 33: {
        auto readName = [&](char* name) {
            if (v >= 805) {
                s.read_text(kTextCapacity, name);
            } else {
                s.read_char_block(32, name);
                name[32] = 0;
            }
        };
        std::vector<unsigned char> block;
        if (kind == 32) {
            WaSymbolRecord r;
            s >> r.k;
            if (r.k == 0) {
                readName(r.name);
                s.read_floats(3, r.a), s.read_floats(3, r.b);
            }
            if (s.errorWord())
                return s.errorWord();
            if (const int rc = wa_read_drafting_snapshot(s, 197, scalePtr))
                return rc;
            block = wa_pack_symbol(r);
        } else {
            WaSectionRecord r;
            readName(r.name);
            int n = 0;
            s >> r.i1 >> n;
            if (s.errorWord())
                return s.errorWord();
            if (n < 0 || !readFloats(s, 2 * n, r.points))
                return s.errorWord() ? s.errorWord() : kEntBadCode;
            for (float& p : r.points)
                p = float(p * scale);
            if (v >= 939) {
                s >> r.f;
                s.read_ints(4, r.j);
            } else {
                r.f = 0, r.j[0] = 1, r.j[1] = 0, r.j[2] = 1, r.j[3] = 0;
            }
            if (s.errorWord())
                return s.errorWord();
            if (const int rc = wa_read_drafting_snapshot(s, 198, scalePtr))
                return rc;
            block = wa_pack_section(r);
        }
        return setBlock(entity, block);
    }
    case 34: {
        WaNamedIds r;
        if (v >= 805)
            s.read_text(kTextCapacity, r.name);
        else {
            s.read_char_block(32, r.name);
            r.name[32] = 0;
        }
        int m = 0;
        s >> r.value >> m;
        if (s.errorWord())
            return s.errorWord();
        if (!readInts(s, m, r.ids))
            return s.errorWord() ? s.errorWord() : kEntBadCode;
        return setBlock(entity, wa_pack_named_ids(r));
    }
    case 35: case 36: case 37: case 38: case 39:
        return kEntSkipped;
    case 40: {
        if (v < 800)
            return 0;
        char b = 0;
        s >> b;
        if (!b)
            return s.errorWord();
        float f[6] = {};
        s.read_floats(6, f);
        if (s.errorWord())
            return s.errorWord();
        for (float& x : f)
            x = float(x * scale);
        return edb_str_set_attrs(entity, f, sizeof f);
    }
    case 41:
    case 42: {
        const int zero = 0;
        return edb_str_set_attrs(entity, &zero, sizeof zero);
    }
    case 62:
        gDeferred.push_back(entity);
        return 0;
    case 59: {
        int mesh = 0;
        if (v >= 1509)
            s >> mesh;
        if (s.errorWord())
            return s.errorWord();
        if (mesh == 1)
            return kEntBadCode; // tessellation meshes are not built yet
        GridData grid;
        gridReadRecord(s, grid);
        if (s.errorWord())
            return s.errorWord();
        // A record no grid can be built from is refused; the grids
        // themselves come later, so even a sound record cannot be kept.
        (void)gridDataCheck(grid);
        return kEntBadCode;
    }
    default:
        // Dimensions (28-30), symbols and sections (32, 33), assembly
        // objects (45, 50, 51), grids and meshes (59), groups (60) and hatch
        // regions (61) are read by their modules, not built yet.
        return kEntBadCode;
    }
}

int wa_read_entity_section(yr_save_load& s)
{
    double scale = 1.0;
    const double* scalePtr = nullptr;
    if (const LoadContext* c = s.loadContext(); c && !(std::fabs(1.0 - c->scale) < Zoda::epsP)) {
        scale = c->scale;
        scalePtr = &scale;
    }
    if (const int rc = edb_read_counter(s))
        return rc;
    // The drafting settings are put aside for the section and restored after.
    WaSettingsRecords* settings = wa_settings_current();
    WaSettingsRecords kept;
    if (settings)
        kept = *settings;
    gDeferred.clear();
    gObjects.clear();
    int status = 0;
    bool seek = false;
    for (;;) {
        const unsigned code = wa_items::nextCode(s, seek);
        if (s.errorWord()) {
            status = s.errorWord();
            break;
        }
        if (code == 0) {
            status = kEntBadCode;
            break;
        }
        if (code == unsigned(kArcSectionEnd))
            break;
        unsigned objectId = 0;
        if (const int rc = edb_read_header(s, &objectId)) {
            status = rc;
            break;
        }
        const int entity = edb_str_inq_id(edb_inq_n_ptabind());
        if (objectId)
            gObjects.push_back({entity, objectId});
        const int rc = wa_read_entity_record(s, int(code), entity, scalePtr);
        if (rc == kEntSkipped) {
            edb_str_set_mask(entity, kEntSkippedMask);
            seek = true;
            continue;
        }
        if (rc) {
            status = rc;
            break;
        }
    }
    if (settings) {
        settings->drafting = kept.drafting;
        settings->text = kept.text;
        settings->flags = kept.flags;
    }
    if (status) {
        for (int i = edb_inq_n_ptabind(); i >= 1; --i) {
            const int e = edb_str_inq_id(i);
            What* w = edb_str_inq_what(e);
            edb_str_set_what(e, nullptr);
            What::deleteObj(w);
        }
    }
    return status;
}
