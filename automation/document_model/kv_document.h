// The internal document interface through which the rest of the core
// reaches a document, and the current-document slots. Only the operations
// the core's callers use are declared so far; the document object fills in
// the rest when it is built. A document object implements this interface
// beside the plug-in interface YrDocument, and the core moves between the
// two by a run-time cast (kvDocumentOf, yrDocumentOf).
#pragma once

struct YrDocument;
struct YrObj;
struct YrFeature;
struct yrw_area_s;
class UndoManager;
class YrStatus;

class KvDocument {
public:
    // Opens an undo step in the document titled by an operation message
    // and an entity-kind message; a failure reports 1007 with its code.
    virtual void beginUndoStep(int op, int ent, YrStatus* status);
    // The undo manager the document created when it was prepared; null
    // when it has none.
    virtual UndoManager* undoManager() = 0;
    // Sets the document's modified bits by change kind (0 model, 2 assembly
    // read-only, 16 variables, 20 property classes) and counts the change.
    virtual void setModified(int kind, int status) = 0;
    // Makes the document the active one of the model (flag 1: also the
    // user interface's current document, with its views, lights and scene
    // environment). The base fills the two current-document slots.
    virtual void makeCurrent(int flag);
    // The document's current work area: the one set on the document, else
    // its main work area; null for a document without one.
    virtual yrw_area_s* workArea() { return nullptr; }
    // The plug-in object of an entity of the document, made when missing,
    // with a new reference; null when the handle names nothing.
    virtual YrObj* objectForEntity(int handle);
    // The plug-in object of a history item, made when missing, with a new
    // reference; null when none fits.
    virtual YrFeature* objectForHistItem(int item);
    // Moves the document's entry for an object from one handle to another.
    virtual void rekeyObject(int oldHandle, int newHandle);
    // The document's sequential number in its collection (0 outside one).
    virtual int documentNumber() { return 0; }
    // 1 while the document is closed but still referenced.
    virtual int isClosed() { return 0; }

protected:
    ~KvDocument() = default;
};

// The active document of the model, null before the first one is made
// current.
KvDocument* kvCurrentDocument();
// Fills the slot (null clears it); used by makeCurrent and when a document
// goes away.
void kvSetCurrentDocument(KvDocument* document);
// The active document (the one the user works in), null when none.
KvDocument* kvActiveDocument();
void kvSetActiveDocument(KvDocument* document);
// The display document (whose display is current), null when none.
KvDocument* currentUiDocument();
void setCurrentUiDocument(KvDocument* document);

// The two faces of one document object; null when the object has no such
// face (or for null).
KvDocument* kvDocumentOf(YrDocument* document);
YrDocument* yrDocumentOf(KvDocument* document);
