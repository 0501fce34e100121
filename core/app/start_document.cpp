// The start document: the collection makes a new document of the start-up
// kind 4, whose attachment runs the main initialisation once.

#include "automation/document/ckv_document.h"
#include "automation/document/documents.h"
#include "baselib/baselib.h"
#include "core/seams/application_neighbours.h"

void* createStartDocument(int kind, int)
{
    if (kind != 4)
        return nullptr;
    CDocuments* documents = theDocuments();
    if (!documents)
        return nullptr;
    YrStatus status;
    CKVDocument* document = documents->create(4, "", &status);
    if (!status.ok()) {
        // A session without its modules, interpreter or catalogues cannot
        // go on: a failed module start-up ends the start-up here.
        baselib::printf("\a(INIT) Error %i in the module start-up\n", status.yrError());
        if (document)
            document->Release();
        return nullptr;
    }
    // The collection keeps the document; the caller only learns it exists.
    document->Release();
    return static_cast<KvDocument*>(document);
}
