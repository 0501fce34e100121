// The user's settings in the registry: the product key below the current
// user ("Software\<company>\<product>\2005.2"), its "save" twin and the
// machine defaults below the local machine.
#pragma once

#include "model/seams/application_services.h"
#include "win32/registry.h"

#include <string>

// Settings-location flags of the command line's early scan: CBT mode (0
// none, 1 native, 2 standard), the save flag (-regsav, -regserver,
// -unregserver), the defaults flag (-regdef) and -regroot.
extern int applCbtMode;
extern int applRegSaveFlag;
extern int applRegDefaultsFlag;
extern int applRegRootGiven;

// The seven sub-keys that the defaults give a new user, in copy order.
extern const char* const applDefaultSubKeys[7];

// yr_reg_user_key_path, the product key path below the current user, is
// declared in model/seams/application_services.h.
// The option name: "Options" of the product key, else the base runtime's
// environment value "YR_" + NAME, else def. A missing name sets *error to -1
// and gives def. The text stays valid until the next option read.
const char* yr_reg_option_value(const char* name, const char* def, int* error);

extern "C" {
// 0 when the sub-key could be opened (the value, when present, is read into
// buffer with size - 1 characters at most); -1 when it cannot be opened or
// an argument is missing. An absent value leaves the buffer alone.
__attribute__((visibility("default"))) int yr_reg_user_key_value(const char* subKey, const char* name,
                                                                 int size, char* buffer);
// Writes the text value, creating the sub-key: 0; -1 missing argument; -2 no
// path; -3 the sub-key cannot be created; -4 the value cannot be written.
__attribute__((visibility("default"))) int yr_reg_user_set_SZ_value(const char* subKey, const char* name,
                                                                    const char* text);
}

// Copies everything below src into dest. Sub-keys whose name holds "__loc"
// are copied only with withLocal. The first failure at any level is returned.
LONG applCopyKey(HKEY src, HKEY dest, bool withLocal);
// The same between srcRoot\srcPath and destRoot\destPath (created); 1 when
// either key cannot be opened or the copy fails, else 0.
int applCopyKeyBetween(HKEY srcRoot, const char* srcPath, HKEY destRoot, const char* destPath, bool withLocal);
// Replaces the user's sub-key by the machine default's; 0, or when the
// defaults lack it, 0 with nothing changed; 1 on failure.
int applCopyDefaultSubKey(const char* subKey);
// The seven default sub-keys in order; 0, or 1 at the first that fails.
int applCopyDefaultsToUser();
// Registry start-up of the session (restore, backup, upgrade, build value):
// 0, or 1 when a path cannot be built or a copy fails.
int applRegistryStartup();
// Puts the text values of "Environment" into the base runtime's environment:
// 0; the registry error; 2 for a value that is not a text; or the runtime's
// error for a refused value.
int applLoadEnvironmentValues();
// Puts the save key back in place of the product key and removes it. The
// save key is removed only after a complete copy: 0, or 1 when the copy
// failed (the save key is then kept for the next start).
int applRestoreUserSettings();
// -wini: replaces fields 7 to 10 of the main window's "WindowPos" from
// "x y w h"; 0, -1 when the stored value has fewer than ten fields, or the
// registry error.
int applSaveWindowPlacement(const char* text);
// Exports the product key to "Kelvora.reg" in the install folder; 0.
int applExportUserSettings();
// "Build" of "Environment" in decimal; 0 or 1 on failure.
int applSetBuildValue(int build);
int applUserSettingsInitialised();
void applSetUserSettingsInitialised(int value);

// True while the session runs on a temporary copy of the user's key (a save
// key exists to be put back at the end).
bool applUsesTemporaryUserKey();

// The product key path ('\' separators) and its save twin.
std::string applUserKeyPath();
std::string applSaveKeyPath();
// The file of machine defaults in the installation tree, imported into the
// local machine's root when it lacks the product key.
std::string applMachineDefaultsFile();
