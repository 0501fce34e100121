#include "capture/seams/view_data.h"

// No view-data capture yet: there is no active window whose views could be
// pending.
int cpMarkAllViews()
{
    return 0;
}
