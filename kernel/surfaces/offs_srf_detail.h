// Helpers of the surfaces built on other surfaces (offset and swept
// surfaces): the resolution of a stored surface reference, the uniform scale
// of a held surface that carries its trimmed domain along, the map of a
// parameter box between two domains, and the natural edge of a side.
#pragma once

#include "containers/llist.h"
#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/status.h"

class ParamCv3d;
class ParamSrf;

namespace srf_detail {

// Takes the next pending id off ids and holds the surface it names in slot
// (one use); an id of 0 leaves slot null when allowNull is set. 5004 for a
// missing id, a null id not allowed or an object of another class.
Status resolveSrf(Loader* l, LList<unsigned int>& ids, ParamSrf*& slot, bool allowNull);
// Scales s by x, its trimming loops rebuilt on its new domain (their errors
// scaled); answers the domain s had before the scale, also when s was
// scaled already through another holder.
Box2d scaleCarryingDomain(ParamSrf& s, double x);
// b carried by the per-axis linear map of d0 onto d1.
Box2d mapBox(const Box2d& b, const Box2d& d0, const Box2d& d1);
// The natural edge of side 0-3 (v = vmin, u = umax, v = vmax, u = umin):
// a point curve for a degenerate side, else the side's parameter line as a
// curve on s.
ParamCv3d* sideEdge(const ParamSrf& s, int side);

} // namespace srf_detail
