// The process-wide class table and activation.
//
// Components register a class factory under a CLSID and optionally a ProgID
// (compared case-blind) through a registration function that the program
// calls at start (never from a static object alone: a library that nobody
// references by a symbol may be left out at link time); CoCreateInstance and
// CoGetClassObject look there first and then ask the lookup hook set with
// kvSetClassLookup (where module loading by name plugs in). Only in-process
// servers exist: a request for a local or remote server gets the in-process
// object. There is one thread, so CoInitialize and friends do nothing.
//
// KV_STANDIN_MISSING (comma-separated ProgIDs or CLSID texts, case-blind,
// braces optional) lists classes whose creation fails with
// REGDB_E_CLASSNOTREG, whether registered or not; it is read on every call.
#pragma once

#include <string_view>

#include "com/com_types.h"
#include "com/unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Registers factory (which gets a reference) under clsid. Registering a CLSID
// again replaces its factory; each ProgID given is added as a further name of
// the class, and a ProgID already naming another class moves to this one.
// E_POINTER for a null factory, E_INVALIDARG for an empty ProgID.
KV_COM_API HRESULT kvRegisterClass(REFCLSID clsid, const char* progId, IClassFactory* factory);
// Removes the class and its ProgIDs and releases its factory;
// REGDB_E_CLASSNOTREG when it is not registered.
KV_COM_API HRESULT kvUnregisterClass(REFCLSID clsid);

// Where classes not in the table are looked for. Each member may be null.
// getClassObject answers like CoGetClassObject for IClassFactory
// (REGDB_E_CLASSNOTREG when it does not know the class); clsidFromProgId
// answers like CLSIDFromProgID with the ProgID in UTF-8 (CO_E_CLASSSTRING
// when unknown).
struct KvClassLookup {
    HRESULT (*getClassObject)(REFCLSID clsid, IClassFactory** factory);
    HRESULT (*clsidFromProgId)(const char* progId, CLSID* clsid);
};
// Installs the lookup (copied); null removes it.
KV_COM_API void kvSetClassLookup(const KvClassLookup* lookup);

// True when name (a ProgID, CLSID text or module name) is listed in
// KV_STANDIN_MISSING, compared case-blind; CLSID texts compare as GUIDs.
KV_COM_API bool kvStandinMissing(std::string_view name);

extern "C" {
KV_COM_API HRESULT CoInitialize(void* reserved);
KV_COM_API HRESULT CoInitializeEx(void* reserved, DWORD coInit);
KV_COM_API void CoUninitialize();

// A new object of the class asked for riid. *ppv is null on every failure:
// REGDB_E_CLASSNOTREG for an unknown or missing class, E_POINTER for a null
// ppv, otherwise the factory's answer (CLASS_E_NOAGGREGATION when it refuses
// a non-null outer).
KV_COM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid,
                                    void** ppv);
// The class factory asked for riid; serverInfo is ignored.
KV_COM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, void* serverInfo, REFIID riid,
                                    void** ppv);
// CO_E_CLASSSTRING (and CLSID_NULL) for an unknown ProgID; E_INVALIDARG for
// null arguments.
KV_COM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// The ProgID the class was first registered with, in task memory
// (CoTaskMemFree); REGDB_E_CLASSNOTREG when the class has none.
KV_COM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
}
