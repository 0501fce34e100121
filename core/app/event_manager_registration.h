// The event manager and the entity manager in the application's service
// dictionary, and the helpers through which the core fires events,
// subscribes handlers and reads event arguments.
#pragma once

#include "automation/geometry/entity_manager.h"
#include "com/service_dictionary.h"
#include "eventmanager/kem.h"
#include "model/seams/application_services.h"

// A failing call of the outside event manager, thrown by the helpers that
// subscribe and unsubscribe (the caller receives it).
struct KvComError {
    HRESULT hr;
    IID iid;
};

HRESULT registerEventManager(IDictionary* dict);
void unregisterEventManager(IDictionary* dict);
// Creates the one entity manager, keeps it for theEntityManager and adds it
// to the dictionary under "EntityManager"; a failure is shown in a message
// box and returned.
HRESULT registerEntityManager(IDictionary* dict);
// Removes "EntityManager" from the dictionary (whatever that answers) and
// lets the kept entity manager go.
void unregisterEntityManager(IDictionary* dict);

// The process-wide objects, without a reference (null when not registered);
// theKemHelper and kemFireSimpleEvent are in model/seams/application_services.h.
Kem::IEventManager* theKemEventManager();
IKVEntityManager* theEntityManager();

// Fires the named event. args: VT_EMPTY for no argument; an array of
// VARIANTs with expand non-zero gives one argument per element (an array of
// one element is passed whole); any other value is one argument.
HRESULT kemFireEvent(const char* name, const VARIANT& args, LONG fireFlags, IUnknown* source, int journal,
                     int expand);
// Subscribes handler; names separated by ':'. Throws KvComError on a failing
// call (E_POINTER for a null handler). *cookie stays 0 when nothing was
// subscribed.
int kemAddHandler(IUnknown* handler, const char* names, IUnknown* source, const char* sourceFilterName,
                  LONG* cookie, const char* placement, LONG number);
int kemRemoveHandler(LONG cookie);

HRESULT kemGetArgVariant(Kem::IEvent* event, LONG index, VARIANT* out);
HRESULT kemGetArgBool(Kem::IEvent* event, LONG index, VARIANT_BOOL* out);
HRESULT kemGetArgLong(Kem::IEvent* event, LONG index, LONG* out);
HRESULT kemGetArgDouble(Kem::IEvent* event, LONG index, double* out);
HRESULT kemGetArgFloat(Kem::IEvent* event, LONG index, float* out);
HRESULT kemGetArgShort(Kem::IEvent* event, LONG index, SHORT* out);
HRESULT kemPutArgVariant(Kem::IEvent* event, LONG index, const VARIANT& value);
