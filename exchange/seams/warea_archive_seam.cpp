// Until the archive writer and reader are built, writing fails with the
// archive write error and reading answers that nothing could be read.
#include "exchange/storage/warea_archive.h"

int apfWriteWorkArea(apf_file*, int, int)
{
    return 0x10032;
}

int apfReadWorkArea(apf_file*, const char*, int)
{
    return 0x1003D;
}
