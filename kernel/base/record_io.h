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

} // namespace record_io
