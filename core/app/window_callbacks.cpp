// The window and document callbacks of the application (KvApplication):
// document lookups by window and device, the reactions to exposure,
// resizing and activation, and the control of the autosave object.

#include "baselib/baselib.h"
#include "core/app/application.h"
#include "core/seams/plugin_interface.h"
#include "rasterlib/rasterlib.h"

#include <cstdio>

namespace {

bool gExposeRunning = false;

void reset(YrStatus* status)
{
    if (status) {
        status->value(YR_OK);
        status->yrError(0);
    }
}

// The common frame of the expose and resize reactions: error reporting
// and device-change suspension are set aside for the work and restored.
template <class Work>
void windowFrame(const char* label, Work work)
{
    const int flags = errorReportFlags();
    if (flags & 0x20)
        setErrorReportFlags(0);
    else if (flags & 0x10)
        setErrorContextLabel(label);
    const int suspended = suspendedDeviceChange();
    if (suspended == 1) {
        suspendDeviceChange(0);
        clearDeviceRefreshMark();
    }
    work();
    setErrorReportFlags(flags);
    if (flags & 0x10)
        setErrorContextLabel(nullptr);
    suspendDeviceChange(suspended);
}

void returnDocument(IDispatch* found, IDispatch** document, YrStatus* status)
{
    if (document) {
        *document = found;
        if (found)
            found->AddRef();
    }
    if (!found && status)
        status->value(YR_FAILED);
}

} // namespace

void CApplication::activateDocumentByWindow(int windowId, YrStatus* status)
{
    reset(status);
    if (documentWindows().activate)
        documentWindows().activate(windowId, status);
}

void CApplication::restoreActiveDocument(YrStatus* status)
{
    reset(status);
    if (documentWindows().restore)
        documentWindows().restore(status);
}

void CApplication::documentByDevice(int device, IDispatch** document, YrStatus* status)
{
    reset(status);
    returnDocument(documentWindows().byDevice ? documentWindows().byDevice(device) : nullptr, document, status);
}

void CApplication::documentByWindowId(int windowId, IDispatch** document, YrStatus* status)
{
    reset(status);
    returnDocument(documentWindows().byWindowId ? documentWindows().byWindowId(windowId) : nullptr, document,
                   status);
}

void CApplication::currentDocument(IDispatch** document, YrStatus* status)
{
    reset(status);
    IDispatch* found = documentWindows().current ? documentWindows().current() : nullptr;
    if (document) {
        *document = found;
        if (found)
            found->AddRef();
    }
}

void CApplication::windowExpose(KvWindowRecord* window, YrStatus* status)
{
    reset(status);
    if (gExposeRunning) {
        baselib::printf("yr_cb_window_expose:  recursion attempted\n");
        return;
    }
    if (!window || window->device == 0)
        return;
    windowFrame("expose", [&] {
        YrStatus scratch;
        KvComPtr<IDispatch> document;
        documentByDevice(window->device, document.put(), &scratch);
        if (document && documentWindows().repaint) {
            gExposeRunning = true;
            documentWindows().repaint(document.get(), window, status);
            gExposeRunning = false;
        }
    });
}

void CApplication::windowResize(int device, YrStatus* status)
{
    reset(status);
    if (device == 0)
        return;
    windowFrame("resize", [&] {
        YrStatus scratch;
        KvComPtr<IDispatch> document;
        documentByDevice(device, document.put(), &scratch);
        KvComPtr<IDocument> doc;
        if (document && SUCCEEDED(document->QueryInterface(IID_IDocument, doc.putVoid())) &&
            documentWindows().resize)
            documentWindows().resize(document.get(), status);
    });
}

void CApplication::windowSwitch(int device, YrStatus*)
{
    if (device == 0)
        return;
    YrStatus scratch;
    KvComPtr<IDispatch> current;
    currentDocument(current.put(), &scratch);
    DocumentWindowState state;
    if (!current || !documentWindows().window || !documentWindows().window(current.get(), state) ||
        state.status == 0 || state.formType == "DIALOG")
        return;
    KvComPtr<IDispatch> target;
    documentByDevice(device, target.put(), &scratch);
    DocumentWindowState targetState;
    if (!target)
        return;
    const bool hasWindow = documentWindows().window(target.get(), targetState);
    if (targetState.switchExcluded)
        return;
    if (hasWindow) {
        if (targetState.onlyOutput || targetState.current || !targetState.active)
            return;
        if (suspendedDeviceChange()) {
            suspendDeviceChange(0);
            clearDeviceRefreshMark();
        }
    }
    char command[64];
    std::snprintf(command, sizeof command, "DOC.SWITCH %d", targetState.documentNumber);
    gr_ev_put_command(command);
}

void CApplication::autoSaveControl(int request, YrStatus* status)
{
    reset(status);
    if (!autoSave_) {
        autoSave_ = createApplAutoSave();
        if (!autoSave_)
            return;
    }
    switch (request) {
    case 0: autoSave_->saveOpenDocuments(); break;
    case 1:
        if (status)
            status->value(autoSave_->recoverFromRegistry(0));
        break;
    case 2: autoSave_->clearSavedAfterIE(); break;
    case 5: autoSave_->updateState(); break;
    case 6:
        if (status)
            status->value(autoSave_->busy);
        break;
    case 10: autoSave_->markSavedAfterIE(); break;
    case 11:
        delete autoSave_;
        autoSave_ = nullptr;
        break;
    default: break;
    }
}
