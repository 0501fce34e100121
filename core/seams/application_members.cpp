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

YrDocument* CApplication::activeDocument(YrStatus* status)
{
    notSupported(status);
    return nullptr;
}

YrDocuments* CApplication::getDocuments(YrStatus*)
{
    return nullptr;
}

void CApplication::defineUserCurveKind(int, void*, void*, void*, void*, void*, YrStatus* status)
{
    notSupported(status);
}

void CApplication::defineUserSurfaceKind(int, void*, void*, void*, void*, void*, YrStatus* status)
{
    notSupported(status);
}

void CApplication::menu(const YrString&, const YrArray<YrString>&, int& index, YrStatus* status)
{
    index = -1;
    notSupported(status);
}

void CApplication::runDialog(YrDialog*, const YrString&, const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::dataForm(const YrString&, const YrArray<YrString>&, const YrArray<int>&,
                            YrArray<eInputData>&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::messageLine(const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::message(const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::question(const YrString&, int& answer, YrStatus* status)
{
    answer = 0;
    notSupported(status);
}

void CApplication::print(const YrString&, YrStatus* status)
{
    notSupported(status);
}

void CApplication::fileDialog(const YrString&, YrString&, int, const YrString&, YrString*, YrStatus* status)
{
    notSupported(status);
}

void CApplication::folderDialog(const YrString&, const YrString&, YrString&, int, YrStatus* status)
{
    notSupported(status);
}

void CApplication::loadPlugInModule(const YrString&, int, YrStatus* status)
{
    notSupported(status);
}

void CApplication::unloadPlugInModule(const YrString&, YrStatus* status)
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
