// The work areas keep no unit settings yet: a document has a unit code only
// when a test pins one while a work area is current.
#include "variables/seams/document_units.h"

#include "model/seams/work_area.h"

namespace {
int gPinnedCode = -1;
}

bool muDocumentUnitCode(int* code)
{
    if (gPinnedCode < 0 || !yrw_area_inquire()) return false;
    *code = gPinnedCode;
    return true;
}

int muWorkAreaUserUnitIndex()
{
    return -1;
}

void muPinDocumentUnitCode(int code)
{
    gPinnedCode = code;
}

bool muWorkAreaPrecision(int, int*)
{
    return false;
}
