// The capture's marking of pending views: when a recording resumes, every
// view of the current work area is recorded again at the next flush.
#include "capture/seams/view_data.h"

#include "ui/views/view_data.h"

#include "exchange/workareas/work_area.h"

int cpMarkAllViews()
{
    if (!yrw_area_inquire())
        return 0;
    yr_view_common().pending = 0x1F;
    return 1;
}
