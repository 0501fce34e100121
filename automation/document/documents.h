// The collection of open documents: the one place where documents are
// created, found, made active and closed. It is the automation collection
// IDocuments and the plug-in interface YrDocuments at once.
#pragma once

#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "core/seams/automation_interfaces.h"
#include "model/plugin/yr_application.h"

#include <list>
#include <string>

class CKVDocument;

class CDocuments : public KvDispatchStub<IDocuments>, public YrDocuments {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IDocuments>, KvEntryVia<IDispatch, IDocuments>>;
    // IUnknown of every face (one object identity, given by KvComObject).
    HRESULT QueryInterface(REFIID riid, void** ppv) override = 0;
    ULONG AddRef() override = 0;
    ULONG Release() override = 0;

    CDocuments() = default;
    CDocuments(const CDocuments&) = delete;
    CDocuments& operator=(const CDocuments&) = delete;
    void finalRelease();

    // IDocuments.
    HRESULT get__NewEnum(IUnknown** out) override;
    HRESULT get_Count(LONG* out) override;
    HRESULT Add(IDocument** out) override;
    HRESULT get_Application(IApplication** out) override;
    HRESULT get_Parent(IApplication** out) override;
    HRESULT Close() override;
    HRESULT Open(BSTR filename, VARIANT filepwd, IDocument** out) override;
    HRESULT Clear() override;
    HRESULT get_DocumentsChanged(VARIANT_BOOL* out) override;
    HRESULT put_DocumentsChanged(VARIANT_BOOL value) override;
    HRESULT Item(VARIANT index, IDocument** out) override;
    HRESULT AddDrawing(IDocument** out) override;

    // YrDocuments.
    void setAttribute(int value, YrStatus* status) override;
    int attribute(YrStatus* status) override;
    YrDocument* previousActive(YrStatus* status) override;
    void allDocuments(YrDocumentList& documents, YrStatus* status) override;
    YrDocument* findDocument(const YrString& name, YrStatus* status) override;
    YrDocument* openDocument(const YrString& path, int format, YrStatus* status) override;
    void closeDocument(YrDocument* document, YrStatus* status) override;
    void closeAll(YrStatus* status) override;
    YrDocument* newDocument(int kind, const YrString& name, YrStatus* status) override;

    // Internal operations. Results with a reference where said.
    // Open with the tree flag (a reference on the result).
    CKVDocument* open(const std::string& path, int format, int treeFlag, YrStatus* status);
    // New (a reference on the result).
    CKVDocument* create(int kind, const std::string& name, YrStatus* status);
    // No reference added.
    CKVDocument* find(const std::string& name) const;
    CKVDocument* findByNumber(int number, YrStatus* status) const;
    void close(CKVDocument* document, YrStatus* status);
    void closeEverything(YrStatus* status);
    void restoreActive();
    void resetAfterCloseAll();

    // Bookkeeping the documents call.
    int nextDocumentNumber() { return ++documentCounter_; }
    int nextActivation() { return ++activationCounter_; }
    void setChanged() { documentsChanged_ = 1; }
    void removeFromList(CKVDocument* document);
    const std::list<CKVDocument*>& documents() const { return documentList_; }

private:
    HRESULT addOfKind(int kind, IDocument** out);
    CKVDocument* makeAttached(int kind, const std::string& path, YrStatus* status);
    // 1 when the close notification of the document must wait.
    int closeDeferred(CKVDocument* document);
    void notifyClosed(CKVDocument* document);

    std::list<CKVDocument*> documentList_; // no references of its own
    int documentCounter_ = 0;
    int activationCounter_ = 0;
    int modelNameCounter_ = 0;
    int drawingNameCounter_ = 0;
    int documentsChanged_ = 0;
};

using CDocumentsObject = KvComObject<CDocuments>;

// The application's collection, made by the application at start-up
// (null before and after).
CDocuments* theDocuments();
