#include "model/plugin/doc_context_switch.h"

#include "automation/document_model/kv_document.h"
#include "kernel/base/transf3d.h"
#include "model/seams/object_model_neighbours.h"
#include "model/seams/undo_neighbours.h"
#include "model/seams/work_area.h"

namespace {
bool isActiveDocument(YrDocument* document)
{
    int ui = 0;
    YrStatus ignored;
    return document->isActive(ui, &ignored) != 0;
}

// The document's own work area; null when it names none.
yrw_area_s* documentArea(YrDocument* document)
{
    KvDocument* kv = kvDocumentOf(document);
    return kv ? kv->workArea() : nullptr;
}
}

void DocContextSwitch::start()
{
    savedNoOutput_ = eph_inq_no_output();
    entryArea_ = yrw_area_inquire();
}

void DocContextSwitch::capture(int keepOutput)
{

    savedActiveDoc_ = kvCurrentDocument();
    savedUiDoc_ = currentUiDocument();
    savedProfile_ = objectModelNeighbours().prof_get_current();
    if (keepOutput == 0)
        eph_set_no_output(1);
}

// Selects the work area (null: leaves the current one). Whatever changed
// the work area since the switch began (this selection, or the activation
// of a document, which selects the document's own) is recorded against the
// work area current at the start, so that the restore returns to it.
void DocContextSwitch::selectArea(yrw_area_s* area)
{
    if (area && area != yrw_area_inquire())
        yrw_area_select(area);
    if (!areaChanged_ && yrw_area_inquire() != entryArea_) {
        areaChanged_ = true;
        savedArea_ = entryArea_;
    }
}

DocContextSwitch::DocContextSwitch(const KvDocAndPath& location, int keepOutput, int wantMotion)
{
    enter(location, keepOutput, wantMotion);
}

DocContextSwitch::DocContextSwitch(YrObj* object, int keepOutput, int wantMotion)
{
    if (const KvObj* internal = kvObjectOf(object)) {
        enter(internal->localizer(), keepOutput, wantMotion);
        return;
    }
    start();
    savedMode_ = docContextWorkAreaMode();
    failure_ = YR_NOT_AVAILABLE;
}

void DocContextSwitch::enter(const KvDocAndPath& location, int keepOutput, int wantMotion)
{
    start();
    YrDocument* document = location.document();
    const CompPath* path = location.path();
    yrw_area_s* area = location.workArea();
    savedMode_ = docContextWorkAreaMode();
    if (!document) {
        // A location without a document names nothing to enter.
        failure_ = YR_NOT_AVAILABLE;
        return;
    }
    if (area) {
        capture(keepOutput);
        document->makeCurrent(keepOutput);
        selectArea(area);
        setDocContextWorkAreaMode(1);
        if (!isActiveDocument(document) || yrw_area_inquire() != area)
            failure_ = YR_LOWER_LAYER;
        return;
    }
    setDocContextWorkAreaMode(0);
    if (isActiveDocument(document)) {
        selectArea(documentArea(document));
        if (isCurrentCompPath(path)) {
            if (keepOutput == 0)
                eph_set_no_output(1);
            if (documentArea(document) && yrw_area_inquire() != documentArea(document))
                failure_ = YR_LOWER_LAYER;
            return;
        }
    }
    capture(keepOutput);
    if (savedActiveDoc_)
        savedPath_ = makeCurrentCompPath();
    document->makeCurrent(keepOutput);
    selectArea(documentArea(document));
    docPath_ = makeCurrentCompPath();
    const bool sameDocument = savedActiveDoc_ && savedActiveDoc_ == kvDocumentOf(document);
    if (!(sameDocument && sameCompPath(savedPath_, path))) {
        if (wantMotion)
            motion_ = new Mot3d();
        setCurrentCompPath(path, motion_);
        pathChanged_ = true;
    }
    if (!isActiveDocument(document) || !isCurrentCompPath(path) ||
        (documentArea(document) && yrw_area_inquire() != documentArea(document)))
        failure_ = YR_LOWER_LAYER;
}

DocContextSwitch::DocContextSwitch(YrDocument* document, int keepOutput)
{
    start();
    savedMode_ = docContextWorkAreaMode();
    if (document && isActiveDocument(document)) {
        if (keepOutput == 0)
            eph_set_no_output(1);
        return;
    }
    capture(keepOutput);
    if (document) {
        document->makeCurrent(keepOutput);
        setDocContextWorkAreaMode(0);
        if (!isActiveDocument(document))
            failure_ = YR_LOWER_LAYER;
    }
}

bool DocContextSwitch::entered(YrStatus* status) const
{
    if (failure_ == 0)
        return true;
    if (status) {
        status->value(failure_);
        status->yrError(0);
    }
    return false;
}

DocContextSwitch::~DocContextSwitch()
{
    if (pathChanged_)
        setCurrentCompPath(docPath_, nullptr);
    if (docContextWorkAreaMode() == 1 && areaChanged_ && yrw_area_inquire() != savedArea_)
        yrw_area_select(savedArea_);
    if (savedActiveDoc_) {
        if (savedUiDoc_ == savedActiveDoc_) {
            savedActiveDoc_->makeCurrent(1);
        } else {
            if (savedUiDoc_)
                savedUiDoc_->makeCurrent(1);
            else
                setCurrentUiDocument(nullptr);
            savedActiveDoc_->makeCurrent(0);
        }
    }
    if (savedProfile_)
        objectModelNeighbours().prof_make_current(savedProfile_);
    if (pathChanged_)
        setCurrentCompPath(savedPath_, nullptr);
    delete motion_;
    delete savedPath_;
    delete docPath_;
    if (docContextWorkAreaMode() == 0 && areaChanged_ && yrw_area_inquire() != savedArea_)
        yrw_area_select(savedArea_);
    setDocContextWorkAreaMode(savedMode_);
    eph_set_no_output(savedNoOutput_);
}
