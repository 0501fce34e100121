// Seam: trimmed domains (UVPlim) are not built yet, so no surface has one and
// scaling a surface needs no domain transfer.
#include "kernel/algorithms/plim_transfer.h"
#include "kernel/surfaces/param_srf.h"

Status scaleSrfWithPlim(ParamSrf* srf, double factor) { return srf->scale(factor); }
