// What the measure units need of the work-area settings, which are not built
// yet: the current document's unit code (EP_UNIT) and its linear user unit.
#pragma once

// True with the unit code 0-7 when a document is current and its unit code
// is known; false otherwise.
bool muDocumentUnitCode(int* code);
// The current work area's linear user unit index; -1 when no work area
// carries one.
int muWorkAreaUserUnitIndex();
// Tests pin the unit code of the current document (-1: none).
void muPinDocumentUnitCode(int code);
// The four display precisions of the current work area's unit settings
// (which 0-3); false while work areas carry no unit settings.
bool muWorkAreaPrecision(int which, int* precision);
// The linear user unit key (EP_USERUNIT): read (at most size - 1 bytes and
// a NUL) and set; 0 or the parameter store's error (its module has no value
// binding to the work-area settings yet). Once a test pins a key, reads
// and sets go to the pinned key instead (null unpins).
int muUserUnitGet(char* out, unsigned size);
int muUserUnitSet(const char* key);
void muPinUserUnit(const char* key);
