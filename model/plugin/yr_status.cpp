#include "model/plugin/yr_status.h"

YrStatus APIstatus;

int YrStatus::loadingWarning() const
{
    switch (valueP) {
    case YR_LOAD_COMPONENT:
    case YR_LOAD_DESIGN_TABLE:
    case YR_LOAD_DUPLICATE_NAME:
    case YR_LOAD_NOT_UPDATED:
        return 1;
    default:
        return 0;
    }
}
