// Curves that wrap another curve and may run against it: with [a, b] the
// wrapped curve's interval, the wrapped parameter of t is t, or a + b - t
// when the wrapper is reversed.
#pragma once

#include "containers/list.h"

namespace reversed_param {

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

} // namespace reversed_param
