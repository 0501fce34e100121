// The document unit table the work-area storage participant saves after the
// archive and loads before it.
#pragma once

#include "variables/unit_table.h"
