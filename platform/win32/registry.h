// File-backed registry.
//
// The three roots HKEY_CURRENT_USER, HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE
// are each one text file ("HKCU.reg", "HKCR.reg", "HKLM.reg") in the folder
// named by the environment value KV_REGISTRY (default: the user's
// configuration folder, "$XDG_CONFIG_HOME/kelvora/registry" or
// "~/.config/kelvora/registry"). Key names compare without regard to ASCII
// case and keep the case they were created with; keys and values enumerate
// in case-blind name order, so two processes that write the same keys leave
// the same file.
//
// Every call reads the root's file under a shared lock; every change rewrites
// it under an exclusive lock (flock on "<folder>/.lock"), writing a temporary
// file first and renaming it into place, so a reader never sees half a file.
// A damaged file is never overwritten: changes to its root fail with
// ERROR_BADDB until it is repaired.
//
// The functions follow the Win32 registry calls in name and result codes,
// with the arguments the system actually uses.
#pragma once

#include "win32/win32_types.h"

#include <string>

struct KvRegKey;
using HKEY = KvRegKey*;

extern HKEY const HKEY_CLASSES_ROOT;
extern HKEY const HKEY_CURRENT_USER;
extern HKEY const HKEY_LOCAL_MACHINE;

// Opens or creates parent\subKey (every missing key of the path is created).
// disposition, when given, receives REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY.
LONG RegCreateKeyExA(HKEY parent, const char* subKey, HKEY* result, DWORD* disposition = nullptr);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyExA(HKEY parent, const char* subKey, HKEY* result);
LONG RegCloseKey(HKEY key);

// Values. A null or empty name is the key's default value. REG_SZ and
// REG_EXPAND_SZ data are texts; their size includes the terminating NUL,
// which is added on query when the stored data lacks it. REG_EXPAND_SZ is
// kept unexpanded.
LONG RegSetValueExA(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size);
// data may be null to ask for the size only; when the buffer is too small
// the call answers ERROR_MORE_DATA with the size needed in *size.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size);
LONG RegDeleteValueA(HKEY key, const char* name);

// Deletes parent\subKey when it has no sub-keys (ERROR_ACCESS_DENIED
// otherwise).
LONG RegDeleteKeyA(HKEY parent, const char* subKey);
// Deletes parent\subKey with everything below it; with a null or empty
// subKey, deletes everything below parent but keeps parent.
LONG RegDeleteTreeA(HKEY parent, const char* subKey);
// Copies everything below src\subKey into dest (values overwritten).
LONG RegCopyTreeA(HKEY src, const char* subKey, HKEY dest);

// Enumeration by index; ERROR_NO_MORE_ITEMS past the end. *nameLen is the
// buffer size on entry and the name's length (without NUL) on return.
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLen);
LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameLen, DWORD* type, BYTE* data,
                   DWORD* dataLen);
LONG RegQueryInfoKeyA(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values,
                      DWORD* maxValueNameLen, DWORD* maxValueLen);

// Writes the subtree key\subKey to a text file in the registry file format
// (the export of the settings); ERROR_WRITE_FAULT when it cannot be written.
LONG kvRegExportTree(HKEY key, const char* subKey, const char* filePath);

// Merges the keys and values of a file in the registry file format (as
// written by kvRegExportTree) into root (values overwritten). ERROR_FILE_NOT_FOUND
// when the file cannot be read, ERROR_BADDB when it is malformed (nothing is
// changed then).
LONG kvRegImportFile(HKEY root, const char* filePath);

// Convenience for the system's own code: a text value, or false.
bool kvRegGetString(HKEY key, const char* subKey, const char* name, std::string& out);
LONG kvRegSetString(HKEY key, const char* subKey, const char* name, const std::string& value);

// The folder that holds the registry files.
std::string kvRegistryFolder();
