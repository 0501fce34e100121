// The unit tangent of a space curve at a parameter, also where its first
// derivative vanishes.
#pragma once

#include "kernel/base/status.h"

class ParamCv3d;
class Vers3d;

// The first derivative at t normalised; when it is shorter than 2^-20 the
// tangent from the neighbouring derivatives (evalTangDege); 20017 when the
// evaluation fails or neither gives a tangent (T then untouched).
Status unitTangentAt(const ParamCv3d& c, double t, Vers3d& T);
