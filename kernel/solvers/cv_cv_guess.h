// Start pairs for the minimum distance of two space curves: the k parameter
// pairs of a regular sampling with the smallest point distances.
#pragma once

#include "containers/bi_array.h"

class ParamCv3d;

// Row i of table receives (parameter on c1, parameter on c2) of the i-th
// closest sampled pair; ok is 1 when the closest squared distance is below
// threshold. Only as many pairs as the table has rows (with two columns)
// are kept; nothing is written for n < 1 or k < 1.
void cvCvGuess(double threshold, const ParamCv3d& c1, const ParamCv3d& c2, BiArray<double>& table, int n, int k,
               int& ok);
