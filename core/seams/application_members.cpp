// Members of the application object that belong to later parts (the
// documents collection, the plug-in application interface and the window
// and document callbacks): each answers "not implemented" / "not
// supported" and changes nothing.

#include "core/app/application.h"

HRESULT CApplication::get_Documents(IDocuments** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

namespace {
void notSupported(YrStatus* status)
{
    if (status)
        status->value(YR_NOT_SUPPORTED);
}
} // namespace

void CApplication::activateDocumentByWindow(int, YrStatus* status)
{
    notSupported(status);
}

void CApplication::restoreActiveDocument(YrStatus* status)
{
    notSupported(status);
}

void CApplication::windowExpose(void*, YrStatus* status)
{
    notSupported(status);
}

void CApplication::windowResize(int, YrStatus* status)
{
    notSupported(status);
}

void CApplication::windowSwitch(int, YrStatus* status)
{
    notSupported(status);
}

void CApplication::documentByDevice(int, IDispatch** document, YrStatus* status)
{
    if (document)
        *document = nullptr;
    notSupported(status);
}

void CApplication::documentByWindowId(int, IDispatch** document, YrStatus* status)
{
    if (document)
        *document = nullptr;
    notSupported(status);
}

void CApplication::currentDocument(IDispatch** document, YrStatus* status)
{
    if (document)
        *document = nullptr;
    notSupported(status);
}

void CApplication::autoSaveControl(int, YrStatus* status)
{
    notSupported(status);
}
