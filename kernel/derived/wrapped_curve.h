// Helpers of the objects that wrap curves of their own: the curve derived
// from another that may run against it (with [a, b] the wrapped curve's
// interval, the wrapped parameter of t is t, or a + b - t when reversed),
// and the resolution of a stored curve reference.
#pragma once

#include "containers/list.h"
#include "containers/llist.h"
#include "kernel/base/loader.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/what.h"
#include "kernel/geom/param_cv3d.h"

namespace wrapped_curve {

template <class C>
double base(const C& wrapped, double t, int reversed)
{
    return reversed ? wrapped.t0() + wrapped.t1() - t : t;
}

// Parameters of the wrapped curve, in increasing order, as parameters of a
// reversed wrapper: the order is turned round and every x becomes a + b - x.
inline void mirror(List<double>& pars, double a, double b)
{
    if (pars.length() == 0) return;
    pars.reverse();
    for (int i = 0; i < pars.length(); ++i) pars[i] = a + b - pars[i];
}

// Takes the next pending id off ids and holds the 3D curve it names in
// slot (one use); an id of 0 leaves slot null when allowNull is set. 5004
// for a missing id, a null id not allowed or an object of another class.
inline Status resolve(Loader* l, LList<unsigned int>& ids, ParamCv3d*& slot, bool allowNull = false)
{
    if (ids.len < 1) return stReadError;
    const unsigned int id = ids.head->elem;
    ids.removeFirst();
    if (id == 0) return allowNull ? stOk : stReadError;
    ParamCv3d* cv = nullptr;
    Status st = LoaderP::from(l)->getNewAddrAs<ParamCv3d>(id, cv);
    if (st != stOk) return st;
    What::assignObj(slot, cv);
    return stOk;
}

} // namespace wrapped_curve
