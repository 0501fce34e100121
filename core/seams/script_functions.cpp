// Script functions whose owners are not built: registered, answering 1.

#include "core/seams/script_functions.h"

#define KV_DEFINE_SCRIPT_SEAM(name)                                                                    \
    int name(LPG_stack*)                                                                               \
    {                                                                                                  \
        return 1;                                                                                      \
    }
KV_SCRIPT_SEAMS(KV_DEFINE_SCRIPT_SEAM)
#undef KV_DEFINE_SCRIPT_SEAM

const char* cpTranslateCommandName(const char* name)
{
    return name;
}
