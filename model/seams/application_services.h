// Services of the application core that the model calls: the current work
// area, message texts, the interactive input wait, drawings and the user's
// product key. The application core defines them.
#pragma once

#include "com/unknown.h"
#include "eventmanager/kem.h"

struct IApplication;
struct YrApplication;

// The process-wide application: its IApplication (no reference held), or
// null before the first application object has been constructed and after
// it has gone. Defined with the application object.
IApplication* theApplication();
YrApplication* theYrApplication();

// The process-wide event helper, without a reference (null when not
// registered), and the firing of a named event with no argument.
Kmem::IHelper* theKemHelper();
HRESULT kemFireSimpleEvent(const char* name, LONG fireFlags, IUnknown* source, int journal);

// The current work area (null when none) and its selection.
struct yrw_area_s;
yrw_area_s* yrw_area_inquire();
int yrw_area_select(yrw_area_s* area);

const char* msgText(const char* group, int number);

// One interactive input of the kinds in mask (1 command, 2 sub-command,
// 3 point, 4 text, 5 number); returns the kind. The text of the input is kept for
// inputLastText; a number for inputLastValue.
int interimInputWait(int mask);
const char* inputLastText();

// Whether the current work area is a drawing.
bool isDrawingWarea();

// The product key path below the current user, with sub-key (its '/' become
// '\') when given; a new string the caller frees with free(), null when it
// cannot be allocated.
char* yr_reg_user_key_path(const char* subKey);

