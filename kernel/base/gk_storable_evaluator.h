// The kernel object that holds the outside evaluator of a deformed curve or surface.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/base/what.h"

class GkStorableEvaluator : public What {
    GK_CLASS_IDENTITY(GkStorableEvaluator, What, clGkStorableEvaluator)
};
