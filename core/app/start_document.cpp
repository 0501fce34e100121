// The start document: the document of the start-up kind that the start-up
// sequence asks for. Preparing it runs the main initialisation once; the
// document itself is a minimal model document of its own, made current and
// owning an undo manager, until the documents collection makes real ones.

#include "automation/document_model/kv_document.h"
#include "baselib/baselib.h"
#include "core/app/main_initialization.h"
#include "core/seams/application_neighbours.h"
#include "model/undo/undo_manager.h"

namespace {

class StartDocument final : public KvDocument {
public:
    UndoManager* undoManager() override { return &manager_; }
    void setModified(int, int) override { ++changes_; }

private:
    UndoManager manager_{this};
    int changes_ = 0;
};

} // namespace

void* createStartDocument(int kind, int)
{
    if (kind != 4)
        return nullptr;
    // A session without its modules, interpreter or catalogues cannot go
    // on: a failed module start-up ends the start-up here.
    if (const int st = applFirstDocumentInit()) {
        baselib::printf("\a(INIT) Error %i in the module start-up\n", st);
        return nullptr;
    }
    static StartDocument* document = new StartDocument();
    document->makeCurrent(1);
    return document;
}
