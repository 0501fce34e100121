// The relative tolerance of a spatial box.
#pragma once

class Box3d;

// x * (m + 1), m being the largest absolute value among the box's six bounds.
double boxRelEps(const Box3d& b, double x);
