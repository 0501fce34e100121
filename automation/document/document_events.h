// The events a document fires to its listeners ("NewDocument",
// "CloseDocument", "CommitDocumentEvent", "MakeActiveDocument",
// "PreClearDocument", ...). A listener may write into the arguments; the
// caller reads them back after the call.
#pragma once

#include "com/unknown.h"

class DocumentEventListener {
public:
    virtual void onEvent(const char* name, IUnknown* source, VARIANT* args, int count, int flags) = 0;

protected:
    ~DocumentEventListener() = default;
};

// Installs the listener (null: none; events then reach nobody).
void setDocumentEventListener(DocumentEventListener* listener);
void fireDocumentEvent(const char* name, IUnknown* source, VARIANT* args = nullptr, int count = 0,
                       int flags = 0);
