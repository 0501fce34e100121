#include "core/seams/plugin_interface.h"

#include "model/plugin/yr_status.h"

// The kernel keeps no user-defined kinds yet: the definition is refused
// with the kernel's "not available" status.
int gkDefUDCv(int, void*, void*, void*, void*, void*)
{
    return 1;
}

int gkDefUDSrf(int, void*, void*, void*, void*, void*)
{
    return 1;
}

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

// No plug-in loader yet.
void loadPluginCore(const std::string&, IUnknown*, YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
}

void unloadPlugInCore(const std::string&, YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
}

DocumentWindows& documentWindows()
{
    static DocumentWindows windows;
    return windows;
}
