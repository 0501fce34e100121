#include "model/params/yrp_bindings.h"

const YrpModuleBinding* yrp_module_binding(int module)
{
    switch (module) {
    case 1: return &yrp_mod1_binding;
    case 2: return &yrp_mod2_binding;
    case 3: return &yrp_mod3_binding;
    case 5: return &yrp_mod5_binding;
    }
    return nullptr;
}
