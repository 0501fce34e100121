// The internal document interface through which the rest of the core
// reaches a document, and the current-document slot. Only the operations
// the undo code uses are declared so far; the document object fills in the
// rest when it is built.
#pragma once

class UndoManager;

class KvDocument {
public:
    // The undo manager the document created when it was prepared; null
    // when it has none.
    virtual UndoManager* undoManager() = 0;
    // Sets the document's modified bits by change kind (0 model, 2 assembly
    // read-only, 16 variables, 20 property classes) and counts the change.
    virtual void setModified(int kind, int status) = 0;
    // Makes the document the current one (flag 1: also its views, lights
    // and scene environment). The base only fills the current-document
    // slot.
    virtual void makeCurrent(int flag);

protected:
    ~KvDocument() = default;
};

// The current document, null before the first one is made current.
KvDocument* kvCurrentDocument();
// Fills the slot (null clears it); used by makeCurrent and when a document
// goes away.
void kvSetCurrentDocument(KvDocument* document);
