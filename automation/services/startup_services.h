// Process-wide automation services set up while the Application object is
// built: the flyweight factory (mandatory), the geometry-object helper, the
// identifier service and the sheet-metal object helper. The helpers are
// also entered in the application's service dictionary.
#pragma once

#include "com/flyweight_factory.h"
#include "com/kv_appl_typelib.h"
#include "com/service_dictionary.h"

// ---- flyweight factory ----
// Creates the factory; when it cannot be made, shows the failure and ends
// the process with exit code 1.
void flyweightFactoryInit();
// Releases the factory (nothing when there is none).
void flyweightFactoryRelease();
// The factory with a new reference for the caller; E_POINTER (out left as
// it was) when none is held.
HRESULT theFlyweightFactory(IFlyWeightFactory** out);

// ---- geometry-object helper ----
// Creates the helper, keeps it and adds it to the dictionary under
// "GeomObjectHelper"; a failure is shown and returned.
HRESULT geomObjectHelperRegister(IDictionary* dictionary);
// Removes the dictionary entry; the helper itself stays held.
void geomObjectHelperUnregister(IDictionary* dictionary);
// The held helper, no reference added (null before set-up).
IGeomObjectHelper* theGeomObjectHelper();

// ---- identifier service ("SmartIdManager") and sheet-metal object
// helper ("SMObjectHelper") ----
// Create the object, keep it and add it to the dictionary; a failure is
// shown and returned.
HRESULT registerSmartIdManager(IDictionary* dictionary);
HRESULT registerSMObjectHelper(IDictionary* dictionary);
// Remove the dictionary entry; the object itself stays held.
void unregisterSmartIdManager(IDictionary* dictionary);
void unregisterSMObjectHelper(IDictionary* dictionary);
// The held identifier service, no reference added (null before set-up).
IKVIder* theIder();
