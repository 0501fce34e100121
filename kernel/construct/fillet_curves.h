// The curves that make a fillet surface, read back for editing.
#pragma once

#include "kernel/base/status.h"
#include "kernel/surfaces/blend_srf.h"

class ParamSrf;
class ParamCv3d;

// Of a blend: copies of its center and spring curves (trimmed to its
// domain), its type and weight. Of a cylinder: its axis over the v range,
// the straight sides u = umin and u = umax, type 0 and weight 1. New
// curves owned by the caller. 20028 for any other surface, nothing written.
Status gkFilletGetCurves(const ParamSrf& s, ParamCv3d*& center, ParamCv3d*& spring1, ParamCv3d*& spring2,
                         BlendType& type, double& weight);
