// Interim connections of outside services whose registration belongs to a
// later subsystem but whose component the start-up names (by ProgID, CLSID
// or library and entry). Each connects the component (its stand-in on
// Linux) the way the caller's description says and keeps it in the
// application's service dictionary under its key, so that the start-up and
// the shut-down reach the real component, and a missing component fails the
// way the start-up expects. The owning subsystem replaces each with its own
// registration.
#pragma once

#include "com/com_object.h"
#include "com/service_dictionary.h"
#include "com/unknown.h"

// The dictionary of the process-wide application, with a reference, or null.
KvComPtr<IDictionary> interimDictionary();

// Creates the component by ProgID, connects it through the service plug-in
// interface (mode 1, empty extra) and adds it under key.
HRESULT interimConnectServicePlugin(const char* progId, const char* key);
// Takes key out of the dictionary and disconnects it (mode 0); nothing when
// the key is not there.
void interimDisconnectServicePlugin(const char* key);

// Loads module by name, calls entry for its service object, connects it
// through the service plug-in interface (mode 1) and adds it under key (no
// dictionary entry for a null key; the object is then kept by the caller).
HRESULT interimConnectLibrary(const char* module, const char* entry, const char* key,
                              KvComPtr<IUnknown>* keep = nullptr);
// The counterpart for a service kept by the caller.
void interimDisconnectKept(KvComPtr<IUnknown>& kept);

// Creates the component by ProgID (or braced CLSID text) and connects it
// through the standard add-in interface with mode; the object is kept by the
// caller.
HRESULT interimConnectAddIn(const char* progIdOrClsid, LONG mode, KvComPtr<IUnknown>& keep);
void interimDisconnectAddIn(KvComPtr<IUnknown>& kept);
