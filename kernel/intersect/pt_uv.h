// The parameter-point record lives in base; this name stays for the includers
// outside the kernel.
#pragma once

#include "kernel/base/pt_uv.h"
