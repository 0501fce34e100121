// The contact step of the line/2D-curve intersection: what happens near a
// point where the curve meets the line with its tangent along it.
#pragma once

#include "kernel/base/status.h"

class Pt2d;
class Vect2d;
class Vers2d;
class ParamCv2d;
struct CC2Pt;
template <class T> class List;

// The curve cv meets the line through L along the unit direction D at the
// first record of pts (pt the point, u[0] its signed distance from L along
// D, u[1] the curve parameter); Q, T and S are the curve's point, tangent
// and second derivative there. Looks at the curve on both sides of the
// contact:
//   - when the contact is really two crossings close together, appends the
//     other one (fl 0) and answers 0;
//   - when the curve touches the line and stays on one side, answers 10008
//     (the contact counts as two crossings);
//   - when the curve passes through the line there (an inflection), answers
//     10000: the contact is one crossing and nothing is appended;
//   - 10005 when it cannot tell (the curve runs along the line or ends at
//     the contact), 20017 when the curve could not be evaluated.
Status intLnCvContact(const Pt2d& L, const Vers2d& D, const ParamCv2d& cv, const Pt2d& Q, const Vect2d& T,
                      const Vect2d& S, List<CC2Pt>& pts);
