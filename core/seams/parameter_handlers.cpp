// Parameter-change handlers of modules that are not built: nothing to apply.

#include "core/seams/parameter_handlers.h"

#define KV_DEFINE_PARAMETER_SEAM(name)                                                                 \
    int name(yrParameterCode)                                                                          \
    {                                                                                                  \
        return 0;                                                                                      \
    }
KV_PARAMETER_HANDLER_SEAMS(KV_DEFINE_PARAMETER_SEAM)
#undef KV_DEFINE_PARAMETER_SEAM
