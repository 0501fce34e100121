// The profile record of the work-area archive.
#include "exchange/sections/profile_record.h"

#include "exchange/sections/stream_items.h"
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

int wa_write_prof_record(yr_save_load& s, const ProfRecord& r)
{
    if (r.form == 1)
        return kArcErrBadCode;
    s.write_bytes(kProfNameSize, r.name);
    s << r.form;
    prof_write_header(s, r.header);
    return s.errorWord();
}

int wa_read_prof_record(yr_save_load& s, ProfRecord& r)
{
    s.read_bytes(kProfNameSize, r.name);
    s >> r.form;
    if (s.errorWord())
        return s.errorWord();
    if (r.form == 1)
        return kArcErrBadCode;
    prof_read_header(s, r.header);
    return s.errorWord();
}
