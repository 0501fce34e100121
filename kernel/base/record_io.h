// Small pieces of record reading and writing shared by the 2D and 3D twins
// of the base types (points, transformations) and the control-point records.
#pragma once

#include <cmath>

#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/status.h"
#include "kernel/base/what.h"

namespace record_io {

// With header set, writes the record's store id and its class.
inline Status writeHeader(const What& w, Saver* s, int header, int cls)
{
    if (!header) return stOk;
    gkstream* out = s->getstream();
    *out << w.getStoreId(s);
    if (!out->good()) return stWriteError;
    *out << cls;
    return out->good() ? stOk : stWriteError;
}

// Reads N finite numbers into v; 5004 (v untouched) for a short read or a
// number that is not finite.
template <int N>
Status readFinite(Loader* l, double (&v)[N])
{
    gkstream* in = LoaderP::from(l)->getstream();
    double r[N];
    for (double& e : r) *in >> e;
    if (!in->good()) return stReadError;
    for (double e : r)
        if (!std::isfinite(e)) return stReadError;
    for (int i = 0; i < N; ++i) v[i] = r[i];
    return stOk;
}

// A record made of the What part and N numbers (a transformation's
// coefficients): writes it, with the header when asked.
template <int N>
Status storeNumbers(const What& w, Saver* s, int header, int cls, const double (&v)[N])
{
    Status st = writeHeader(w, s, header, cls);
    if (st != stOk) return st;
    st = w.What::store(s, 0);
    if (st != stOk) return st;
    gkstream* out = s->getstream();
    for (double e : v) *out << e;
    return out->good() ? stOk : stWriteError;
}

// Reads what storeNumbers writes (without the header); the numbers must be
// finite (5004 otherwise, v untouched).
template <int N>
Status loadNumbers(What& w, Loader* l, double (&v)[N])
{
    Status st = w.What::operator()(l);
    if (st != stOk) return st;
    return readFinite(l, v);
}

} // namespace record_io
