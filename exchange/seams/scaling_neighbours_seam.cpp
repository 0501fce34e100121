// Until the documents collection, the unit-dependent items, the scaling of
// design variables by unit and the history conversion are built: no active
// document, nothing to rescale, variables that cannot be classified, no area
// found by identity.
#include "exchange/workareas/scaling_events.h"

#include "core/app/event_manager_registration.h"

ScalingDocument* scaling_seam_no_document()
{
    return nullptr;
}

HRESULT scaling_seam_fire(const char* name, const VARIANT& args)
{
    return kemFireEvent(name, args, 0, nullptr, 0, 1);
}

void scaling_seam_rescale(double) {}

bool scaling_seam_scale_variables(double, int)
{
    return false;
}

yrw_area_s* scaling_seam_find_area(const char*)
{
    return nullptr;
}

void scaling_seam_convert_history() {}
