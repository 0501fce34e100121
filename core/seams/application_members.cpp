// Members of the application object that belong to later parts of the
// application core (its automation members, the plug-in application
// interface and the window and document callbacks): each answers "not
// implemented" / "not supported" and changes nothing.

#include "core/app/application.h"

HRESULT CApplication::get_Application(IApplication** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CApplication::get_Parent(IApplication** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CApplication::get_Name(BSTR* out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CApplication::get_FullName(BSTR* out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CApplication::get_ActiveDocument(IDispatch** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CApplication::Quit()
{
    return E_NOTIMPL;
}

HRESULT CApplication::get_Documents(IDocuments** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CApplication::get_COMAddIns(ICOMAddIns** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CApplication::get_HwndWmain(LONG* out)
{
    if (out)
        *out = 0;
    return E_NOTIMPL;
}

HRESULT CApplication::get_MessageManager(LONG, IMessageManager** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

namespace {
void notSupported(YrStatus* status)
{
    if (status)
        status->set(YR_NOT_SUPPORTED);
}
} // namespace

YrDocument* CApplication::activeDocument(YrStatus* status)
{
    notSupported(status);
    return nullptr;
}

YrDocuments* CApplication::documents(YrStatus* status)
{
    notSupported(status);
    return nullptr;
}

void CApplication::defineUserCurveType(int, void*, void*, void*, void*, void*, YrStatus* status)
{
    notSupported(status);
}

void CApplication::defineUserSurfaceType(int, void*, void*, void*, void*, void*, YrStatus* status)
{
    notSupported(status);
}

void CApplication::menu(const YrString&, const YrStringList&, int* choice, YrStatus* status)
{
    if (choice)
        *choice = 0;
    notSupported(status);
}

void CApplication::waitDialog(YrWidget*, const YrString&, const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::dataEntry(const YrString&, const YrStringList&, const YrKindList&, YrInputList&,
                             YrStatus* status)
{
    notSupported(status);
}

void CApplication::messageOut(const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::warningOut(const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::askYesNo(const YrString&, int* answer, YrStatus* status)
{
    if (answer)
        *answer = 0;
    notSupported(status);
}

void CApplication::printLine(const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::fileBrowser(const YrString&, YrString&, int, const YrString&, YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::directoryBrowser(const YrString&, const YrString&, YrString&, int, YrStatus* status)
{
    notSupported(status);
}

void CApplication::loadPlugIn(const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::unloadPlugIn(const YrString&, YrStatus* status)
{
    notSupported(status);
}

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
