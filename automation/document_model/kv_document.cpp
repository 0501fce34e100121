#include "automation/document_model/kv_document.h"

namespace {
KvDocument* gCurrentDocument = nullptr;
}

void KvDocument::makeCurrent(int)
{
    gCurrentDocument = this;
}

KvDocument* kvCurrentDocument()
{
    return gCurrentDocument;
}

void kvSetCurrentDocument(KvDocument* document)
{
    gCurrentDocument = document;
}
