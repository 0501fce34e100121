#include "core/seams/plugin_interface.h"

#include "model/plugin/yr_status.h"

#include <new>

MessageLineDialogs& messageLineDialogs()
{
    static MessageLineDialogs dialogs;
    return dialogs;
}

// The message line is not built: nothing is shown, and a warning is not
// accepted.
void yr_msg_outv(int, const char* const*)
{
}

int yr_warn_msgv(int, const char* const*)
{
    return 999;
}

char currentCommandName[4096] = "";

// No widget forms yet.
void widgetSetOnOff(YrWidget*, int, YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
}

void widgetRemoveUse(YrWidget*, YrStatus*)
{
}

// formlib has no file or folder forms yet: the form is not found (1).
int fileSelectionForm(FileFormRequest&, int* answer)
{
    if (answer)
        *answer = 0;
    return 1;
}

int folderSelectionForm(const std::string&, const std::string&, int, std::string& answer)
{
    answer.clear();
    return 1;
}

DocumentWindows& documentWindows()
{
    static DocumentWindows windows;
    return windows;
}

namespace {
int gErrorReportFlags = 0;
std::string gErrorContextLabel;
bool gHasLabel = false;
int gDeviceChangeSuspended = 0;
} // namespace

int errorReportFlags()
{
    return gErrorReportFlags;
}

void setErrorReportFlags(int flags)
{
    gErrorReportFlags = flags;
}

void setErrorContextLabel(const char* label)
{
    gHasLabel = label != nullptr;
    gErrorContextLabel = label ? label : "";
}

const char* errorContextLabel()
{
    return gHasLabel ? gErrorContextLabel.c_str() : nullptr;
}

int suspendedDeviceChange()
{
    return gDeviceChangeSuspended;
}

void suspendDeviceChange(int on)
{
    gDeviceChangeSuspended = on;
}

void clearDeviceRefreshMark()
{
}

// Autosave is not built: the object exists, is idle and finds no entries
// to recover (its registry key cannot be opened: 3).
void ApplAutoSave::saveOpenDocuments()
{
}

int ApplAutoSave::recoverFromRegistry(int)
{
    return 3;
}

void ApplAutoSave::clearSavedAfterIE()
{
}

void ApplAutoSave::markSavedAfterIE()
{
}

void ApplAutoSave::updateState()
{
}

ApplAutoSave* createApplAutoSave()
{
    return new (std::nothrow) ApplAutoSave();
}
