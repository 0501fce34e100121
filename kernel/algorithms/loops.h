// Loops: how two closed chains lie relative to each other (apart, nested,
// touching, crossing), the orientation of planar loops of space curves about
// a normal, and the order of chains by size.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/base/interval.h"
#include "kernel/base/status.h"

class Box2d;
class Loop2d;
class LoopUV;
class Mot3d;
class ParamCv3d;
class Vers3d;

// The comparison of two 3D chains that are not both planar.
constexpr GCompare gcNotComparable = static_cast<GCompare>(8);

// The relation of the first loop to the second: 0 apart, 2 crossing or
// undecided, 3 the first contains the second (4 touching), 5 the first lies
// inside the second (6 touching).
GCompare loopCompare(const Loop2d& a, const Loop2d& b);
GCompare loopCompare(const LoopUV& a, const LoopUV& b);
// The same for two planar chains of space curves, both seen in the first
// chain's plane; 8 when either chain is not planar.
GCompare loopCompare(const PList<const ParamCv3d*>& a, const PList<const ParamCv3d*>& b);
// The comparison of loops known not to cross: decided by the first sample
// point that is not on the boundary.
GCompare loopCompareNoInters(const Loop2d& a, const Loop2d& b);
GCompare loopCompareNoInters(const LoopUV& a, const LoopUV& b);

// 1 when the loop (curves in order, senses non-zero for a curve used
// reversed; null: all forward) runs counter-clockwise about dir, else 0. A
// loop whose area normal vanishes counts as counter-clockwise.
int gkLoopCcw(const PList<ParamCv3d*>& loop, const List<int>* senses, const Vers3d& dir);

// Orients the loops (outer first) about dir: the outer counter-clockwise,
// the others clockwise, by reversing a loop's order and inverting its
// senses; with keepOuter a clockwise outer loop negates dir instead (2004).
// With applySenses the reversed curves are reversed in place and their
// flags cleared. -1 (nothing changed) when the sense lists do not match the
// loops one for one.
Status gkLoopsSetVers(const PList<PList<ParamCv3d*>*>& loops, const PList<List<int>*>& senses, Vers3d& dir,
                      int applySenses, int keepOuter);

// The chain indices by increasing size (width plus height of the chain's box
// in the frame's XY plane; equal sizes later index first) into order, which
// must have one slot per chain (-1 otherwise); box grows by every chain's
// box.
Status gkOrdinateCvs(const PList<PList<ParamCv3d*>*>& chains, const Mot3d& frame, Box2d& box, Array<int>& order);
