#include "automation/document_model/kv_document.h"

#include "model/plugin/yr_application.h"
#include "model/undo/undo.h"

namespace {
KvDocument* gCurrentDocument = nullptr;
KvDocument* gUiDocument = nullptr;
KvDocument* gActiveDocument = nullptr;
}

void KvDocument::beginUndoStep(int op, int ent, YrStatus* status)
{
    if (status)
        status->value(0);
    // Undo off (1) is no failure: the change is simply not recorded.
    const int code = yr_undo_begin(op, ent);
    if (code > 1 && status) {
        status->value(YR_LOWER_LAYER);
        status->yrError(code);
    }
}

void KvDocument::makeCurrent(int flag)
{
    gCurrentDocument = this;
    if (flag == 1)
        gUiDocument = this;
}

YrObj* KvDocument::objectForEntity(int)
{
    return nullptr;
}

YrFeature* KvDocument::objectForHistItem(int)
{
    return nullptr;
}

void KvDocument::rekeyObject(int, int)
{
}

KvDocument* kvCurrentDocument()
{
    return gCurrentDocument;
}

void kvSetCurrentDocument(KvDocument* document)
{
    gCurrentDocument = document;
}

KvDocument* kvActiveDocument()
{
    return gActiveDocument;
}

void kvSetActiveDocument(KvDocument* document)
{
    gActiveDocument = document;
}

KvDocument* currentUiDocument()
{
    return gUiDocument;
}

void setCurrentUiDocument(KvDocument* document)
{
    gUiDocument = document;
}

KvDocument* kvDocumentOf(YrDocument* document)
{
    return dynamic_cast<KvDocument*>(document);
}

YrDocument* yrDocumentOf(KvDocument* document)
{
    return dynamic_cast<YrDocument*>(document);
}
