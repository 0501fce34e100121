// Whether a curve of a surface's parameter plane stays inside a rectangle
// of that plane.
#pragma once

class ParamCvUV;
class Box2d;

// 1 when the UV curve lies inside b (its box inside, or five samples inside
// and no side of b crossed inside the curve's interval), else 0.
int gkIsCvInBox(const ParamCvUV& c, const Box2d& b);
