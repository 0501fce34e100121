// Libraries loaded by name.
//
// LoadLibraryA("X.dll") opens "libX.so": first in the installation tree's
// "bin" folder (KV_HOME/bin), then in the folder of the system's own
// libraries (the folder that holds this library), then through the dynamic
// loader's search path. A name with a '/' is opened as it stands. A module
// listed in KV_STANDIN_MISSING (by its name with or without ".dll") is
// reported as not found.
#pragma once

#include "win32/win32_types.h"

#include <string>

using HMODULE = void*;
using FARPROC = void*;

HMODULE LoadLibraryA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// The file of a module; a null module is the running program. Returns the
// length written (without NUL), 0 on failure; the text is cut to size - 1.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// The code of the last failure of the functions above (ERROR_MOD_NOT_FOUND,
// ERROR_PROC_NOT_FOUND, ...), per thread.
DWORD GetLastError();
void SetLastError(DWORD code);

// The full path of the shared object (or program) that holds the address.
std::string kvModulePathOf(const void* address);
// The folder of the system's own libraries (where libplatform_win32.so is).
std::string kvLibraryFolder();
