#include "automation/document/document_events.h"

namespace {
DocumentEventListener* gListener = nullptr;
}

void setDocumentEventListener(DocumentEventListener* listener)
{
    gListener = listener;
}

void fireDocumentEvent(const char* name, IUnknown* source, VARIANT* args, int count, int flags)
{
    if (gListener)
        gListener->onEvent(name, source, args, count, flags);
}
