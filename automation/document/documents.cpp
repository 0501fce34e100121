#include "automation/document/documents.h"

#include "automation/document/ckv_document.h"
#include "automation/document/document_events.h"
#include "automation/document/document_support.h"
#include "automation/document/snapshot_enum.h"
#include "com/kv_appl_typelib.h"
#include "model/seams/application_services.h"
#include "ui/services/file_load_warnings.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

using kvdoc::setStatus;
using kvdoc::text;

CDocuments* gDocuments = nullptr;

bool sameName(const std::string& a, const std::string& b)
{
    return !a.empty() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

CKVDocument* activeDoc()
{
    return CKVDocument::fromKv(kvActiveDocument());
}

CKVDocument* currentDoc()
{
    return CKVDocument::fromKv(kvCurrentDocument());
}

int isEmpty(CKVDocument* document)
{
    YrStatus st;
    return document->isEmptyDocument(&st);
}

// The document kind a file opens as: the work-area layer has no file-kind
// table yet, so every file opens as a model.
int documentKindOfFile(const std::string&)
{
    return 0;
}

// The current document of the caller comes back when the call ends (when
// it is still listed).
class KeepCurrent {
public:
    explicit KeepCurrent(const CDocuments& docs) : docs_(docs), previous_(currentDoc()) {}
    ~KeepCurrent()
    {
        for (CKVDocument* d : docs_.documents())
            if (d == previous_) {
                d->makeCurrent(0);
                return;
            }
    }
    KeepCurrent(const KeepCurrent&) = delete;
    KeepCurrent& operator=(const KeepCurrent&) = delete;

private:
    const CDocuments& docs_;
    CKVDocument* previous_;
};

HRESULT handOut(CKVDocument* document, IDocument** out)
{
    if (!document)
        return E_FAIL;
    const HRESULT hr = document->QueryInterface(kv_iid_of<IDocument>, reinterpret_cast<void**>(out));
    document->Release();
    return hr;
}

} // namespace

CDocuments* theDocuments()
{
    return gDocuments;
}

HRESULT createDocumentsCollection(IDocuments** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CDocumentsObject* collection = nullptr;
    const HRESULT hr = CDocumentsObject::createInstance(&collection);
    if (FAILED(hr))
        return hr;
    gDocuments = collection;
    return collection->QueryInterface(kv_iid_of<IDocuments>, reinterpret_cast<void**>(out));
}

HRESULT documentsClose(IDocuments* documents)
{
    return documents ? documents->Close() : E_POINTER;
}

void CDocuments::finalRelease()
{
    std::vector<CKVDocument*> open;
    for (CKVDocument* d : documentList_)
        if (!d->isClosed())
            open.push_back(d);
    for (CKVDocument* d : open)
        d->Release();
    // Documents kept only by their own wrappers are let go.
    std::vector<CKVDocument*> cyclic;
    for (CKVDocument* d : documentList_)
        if (d->holdsOnlyCacheReferences())
            cyclic.push_back(d);
    for (CKVDocument* d : cyclic)
        d->releaseWrapperCaches();
    // Documents still referenced elsewhere outlive the collection.
    for (CKVDocument* d : documentList_)
        d->detachCollection();
    documentList_.clear();
    if (gDocuments == this)
        gDocuments = nullptr;
}

void CDocuments::removeFromList(CKVDocument* document)
{
    documentList_.remove(document);
}

// ---- finding -------------------------------------------------------------------------

CKVDocument* CDocuments::find(const std::string& name) const
{
    for (CKVDocument* d : documentList_) {
        YrStatus st;
        const std::string file = text(d->fileName(&st));
        if (file.empty() ? sameName(d->name(), name) : sameName(file, name))
            return d;
    }
    return nullptr;
}

CKVDocument* CDocuments::findByNumber(int number, YrStatus* status) const
{
    setStatus(status, 0);
    for (CKVDocument* d : documentList_)
        if (d->documentNumber() == number)
            return d;
    setStatus(status, YR_FAILED);
    return nullptr;
}

// ---- creation ------------------------------------------------------------------------

CKVDocument* CDocuments::makeAttached(int kind, const std::string& path, YrStatus* status)
{
    CKVDocument* document = nullptr;
    if (FAILED(CKVDocument::createInstance(&document)) || !document) {
        setStatus(status, YR_FAILED);
        return nullptr;
    }
    document->AddRef(); // the collection's reference
    const int error = document->attachToDocuments(this, kind, path.c_str());
    document->makeCurrent(0);
    documentList_.push_back(document);
    if (error) {
        YrStatus ignored;
        close(document, &ignored);
        // A document that never became whole leaves the collection even
        // when it was the only one.
        if (!document->isClosed()) {
            document->setClosed(1);
            document->Release();
        }
        setStatus(status, YR_LOWER_LAYER, error);
        return nullptr;
    }
    return document;
}

CKVDocument* CDocuments::create(int kind, const std::string& name, YrStatus* status)
{
    setStatus(status, 0);
    KeepCurrent keep(*this);
    if (!name.empty() && find(name)) {
        setStatus(status, YR_NOT_AVAILABLE);
        return nullptr;
    }
    CKVDocument* document = makeAttached(kind, name, status);
    if (!document)
        return nullptr;
    fireDocumentEvent("NewDocument", document->asIDocument());
    setCurrentUiDocument(document);
    document->AddRef();
    return document;
}

CKVDocument* CDocuments::open(const std::string& given, int format, int treeFlag, YrStatus* status)
{
    setStatus(status, 0);
    if (given.empty()) {
        setStatus(status, YR_NOT_AVAILABLE);
        return nullptr;
    }
    KeepCurrent keep(*this);
    const std::string path = forceExtension(given, format, status);
    if (status && !status->ok())
        return nullptr;
    const int kind = documentKindOfFile(path);
    if (CKVDocument* found = find(path)) {
        if (found->isClosed()) {
            found->setClosed(0);
            found->AddRef(); // the collection's reference again
        } else {
            setStatus(status, YR_ALREADY_OPEN);
        }
        found->AddRef();
        return found;
    }
    CKVDocument* document = nullptr;
    bool created = false;
    CKVDocument* active = activeDoc();
    if (active && !active->isClosed() && active->kindOf() == kind && isEmpty(active)) {
        document = active;
    } else {
        for (CKVDocument* d : documentList_)
            if (!d->isClosed() && d->kindOf() == kind && isEmpty(d)) {
                document = d;
                break;
            }
    }
    if (document) {
        if (CKVDocument::fromKv(currentUiDocument()) == document)
            setCurrentUiDocument(nullptr);
    } else {
        document = makeAttached(kind, path, status);
        if (!document)
            return nullptr;
        created = true;
    }
    YrStatus st;
    document->load(YrString(given.c_str()), format, &st);
    if (st.ok() || st.loadingWarning()) {
        if (treeFlag && document->displayFlag()) {
            YrStatus tree;
            document->showDocument(&tree);
            if (!tree.ok())
                st = tree;
        }
    }
    if (st.ok() || st.loadingWarning()) {
        if (status)
            *status = st;
        document->AddRef();
        return document;
    }
    if (status)
        *status = st;
    if (created) {
        YrStatus ignored;
        close(document, &ignored);
    }
    return nullptr;
}

// ---- closing -------------------------------------------------------------------------

int CDocuments::closeDeferred(CKVDocument* document)
{
    // No drawing module yet: no drawing refers to a model. A listener that
    // answers with a text (or an array of texts) keeps the model.
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_INT;
    arg.intVal = 0;
    fireDocumentEvent("CommitDocumentEvent", document->asIDocument(), &arg, 1, 3);
    const int deferred = arg.vt == VT_BSTR || arg.vt == (VT_ARRAY | VT_BSTR);
    VariantClear(&arg);
    return deferred;
}

void CDocuments::notifyClosed(CKVDocument* document)
{
    document->markCloseNotified();
    fireDocumentEvent("CloseDocument", document->asIDocument());
}

void CDocuments::close(CKVDocument* document, YrStatus* status)
{
    setStatus(status, 0);
    if (!document || document->isClosed())
        return;
    CKVDocument* next = nullptr;
    CKVDocument* current = currentDoc();
    CKVDocument* active = activeDoc();
    if (document != current && current) {
        next = current;
    } else if (document != active && active) {
        next = active;
    } else {
        if (document->windowStatus() == 1) {
            for (CKVDocument* d : documentList_)
                if (d != document && !d->isClosed() && d->windowStatus() != 0 &&
                    (!next || d->activationNumber() > next->activationNumber()))
                    next = d;
        }
        // Without shown windows any other open document takes over: only
        // the last one is cleared instead of closed.
        for (CKVDocument* d : documentList_) {
            if (next)
                break;
            if (d != document && !d->isClosed())
                next = d;
        }
    }
    document->makeCurrent(0);
    if (!closeDeferred(document))
        notifyClosed(document);
    if (!next) {
        document->setWindowStatus(0);
        YrStatus ignored;
        document->clear(1, &ignored);
        setStatus(status, YR_KEPT_OPEN);
        if (CKVDocument::fromKv(currentUiDocument()) == document)
            setCurrentUiDocument(nullptr);
        return;
    }
    document->setWindowStatus(0);
    document->releaseWrappers();
    YrStatus ignored;
    next->activateDocument(&ignored);
    document->setClosed(1);
    documentsChanged_ = 1;
    document->Release(); // the collection's reference; may destroy it
    std::vector<CKVDocument*> waiting;
    for (CKVDocument* d : documentList_)
        if (d != next && d->isClosed() && !d->closeNotified())
            waiting.push_back(d);
    for (CKVDocument* d : waiting) {
        d->makeCurrent(0);
        if (!closeDeferred(d))
            notifyClosed(d);
    }
    next->makeCurrent(0);
}

void CDocuments::closeEverything(YrStatus* status)
{
    setStatus(status, 0);
    std::vector<CKVDocument*> others;
    for (CKVDocument* d : documentList_) {
        if (d->isClosed())
            continue;
        if (d == activeDoc()) {
            YrStatus ignored;
            d->clear(1, &ignored);
        } else {
            others.push_back(d);
        }
    }
    for (CKVDocument* d : others) {
        YrStatus ignored;
        close(d, &ignored);
    }
}

void CDocuments::restoreActive()
{
    if (CKVDocument* active = activeDoc())
        active->makeCurrent(1);
}

void CDocuments::resetAfterCloseAll()
{
    restoreActive();
    closeEverything(nullptr);
    activationCounter_ = modelNameCounter_ = drawingNameCounter_ = 0;
    documentCounter_ = 1;
    activationCounter_ = 1;
    if (CKVDocument* active = activeDoc()) {
        active->setDocumentNumber(1);
        active->setActivationNumber(1);
    }
}

// ---- YrDocuments ---------------------------------------------------------------------

void CDocuments::setAttribute(int value, YrStatus* status)
{
    setStatus(status, 0);
    documentsChanged_ = value;
}

int CDocuments::attribute(YrStatus* status)
{
    setStatus(status, 0);
    return documentsChanged_;
}

YrDocument* CDocuments::previousActive(YrStatus* status)
{
    setStatus(status, 0);
    restoreActive();
    CKVDocument* active = documentList_.empty() ? nullptr : activeDoc();
    if (active)
        active->AddRef();
    return active;
}

void CDocuments::allDocuments(YrDocumentList& documents, YrStatus* status)
{
    setStatus(status, 0);
    documents.resize(static_cast<int>(documentList_.size()));
    int i = 0;
    for (CKVDocument* d : documentList_)
        documents[i++] = KvComPtr<YrDocument>(static_cast<YrDocument*>(d));
}

YrDocument* CDocuments::findDocument(const YrString& name, YrStatus* status)
{
    setStatus(status, 0);
    CKVDocument* found = find(text(name));
    if (!found) {
        setStatus(status, YR_FAILED);
        return nullptr;
    }
    found->AddRef();
    return found;
}

YrDocument* CDocuments::openDocument(const YrString& path, int format, YrStatus* status)
{
    return open(text(path), format, 1, status);
}

void CDocuments::closeDocument(YrDocument* document, YrStatus* status)
{
    close(CKVDocument::fromYr(document), status);
}

void CDocuments::closeAll(YrStatus* status)
{
    closeEverything(status);
}

YrDocument* CDocuments::newDocument(int kind, const YrString& name, YrStatus* status)
{
    return create(kind, text(name), status);
}

// ---- IDocuments ----------------------------------------------------------------------

HRESULT CDocuments::get__NewEnum(IUnknown** out)
{
    std::vector<IDocument*> items;
    for (CKVDocument* d : documentList_)
        items.push_back(d->asIDocument());
    return KvSnapshotEnum<IDocument, VT_DISPATCH>::create(items, out);
}

HRESULT CDocuments::get_Count(LONG* out)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<LONG>(documentList_.size());
    return S_OK;
}

HRESULT CDocuments::addOfKind(int kind, IDocument** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    YrStatus st;
    CKVDocument* document = create(kind, "", &st);
    return st.ok() ? handOut(document, out) : E_FAIL;
}

HRESULT CDocuments::Add(IDocument** out)
{
    return addOfKind(0, out);
}

HRESULT CDocuments::AddDrawing(IDocument** out)
{
    return addOfKind(1, out);
}

HRESULT CDocuments::get_Application(IApplication** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IApplication* app = theApplication();
    return app ? app->QueryInterface(kv_iid_of<IApplication>, reinterpret_cast<void**>(out)) : E_FAIL;
}

HRESULT CDocuments::get_Parent(IApplication** out)
{
    return get_Application(out);
}

HRESULT CDocuments::Close()
{
    closeEverything(nullptr);
    documentCounter_ = 1;
    // The one document left is the first again.
    for (CKVDocument* d : documentList_)
        if (!d->isClosed())
            d->setDocumentNumber(1);
    return S_OK;
}

HRESULT CDocuments::Open(BSTR filename, VARIANT, IDocument** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    YrStatus st;
    const std::string path = kvBstrToUtf8(filename);
    CKVDocument* document = open(path, 6, 0, &st);
    // The status becomes the warning or error object of the open; a
    // document that came back is returned even with a warning.
    openStatusToError(st, path.c_str(), nullptr);
    return handOut(document, out);
}

HRESULT CDocuments::Clear()
{
    YrStatus st;
    closeEverything(&st);
    return st.ok() ? S_OK : E_FAIL;
}

HRESULT CDocuments::get_DocumentsChanged(VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    *out = documentsChanged_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CDocuments::put_DocumentsChanged(VARIANT_BOOL value)
{
    documentsChanged_ = value != 0;
    return S_OK;
}

HRESULT CDocuments::Item(VARIANT index, IDocument** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CKVDocument* found = nullptr;
    switch (index.vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8: {
        VARIANT position;
        VariantInit(&position);
        const HRESULT hr = VariantChangeType(&position, &index, 0, VT_I4);
        if (FAILED(hr))
            return hr;
        if (position.lVal < 0 || position.lVal >= static_cast<LONG>(documentList_.size()))
            return E_INVALIDARG;
        found = *std::next(documentList_.begin(), position.lVal);
        break;
    }
    case VT_BSTR:
        found = find(kvBstrToUtf8(index.bstrVal));
        break;
    default:
        break;
    }
    if (!found)
        return E_INVALIDARG;
    return found->QueryInterface(kv_iid_of<IDocument>, reinterpret_cast<void**>(out));
}
