#include "model/undo/undo_record.h"

#include "automation/document_model/kv_document.h"
#include "model/seams/work_area.h"
#include "model/undo/undo.h"
#include "model/undo/undo_manager.h"
#include "model/undo/undo_step_id.h"

#include <functional>

namespace {

bool isIdentityCode(int op)
{
    return op >= 1 && op <= 10;
}

// The common protocol: off -> 1; mark modified; level -> 2; refused code
// (or arguments) -> 4; else build the step on the current work area and add it.
int record(bool accepted, const std::function<UndoStep*(yrw_area_s*)>& build)
{
    UndoManager* m = yr_undo_manager();
    if (!m || !m->owner)
        return 1;
    m->owner->setModified(0, 1);
    if (m->level != 1)
        return 2;
    if (!accepted)
        return 4;
    m->recording = 1;
    UndoStep* step = build(yrw_area_inquire());
    const int rc = m->addStep(step);
    m->recording = 0;
    return rc;
}

int recordIds(int op, int count, const int* handles)
{
    return record(isIdentityCode(op) && count >= 0 && (count == 0 || handles),
                  [&](yrw_area_s* area) { return new UndoStepId(op, area, count, handles); });
}

int recordPair(int op, int accepted, int handle, int value)
{
    return record(op == accepted, [&](yrw_area_s* area) { return new UndoStepId(op, area, handle, value); });
}

} // namespace

int yr_undo_rec(int op, int handle)
{
    return recordIds(op, 1, &handle);
}

int yr_undo_rec_ids(int op, int count, const int* handles)
{
    return recordIds(op, count, handles);
}

int yr_undo_rec_merge(int op, int count, const int* handles)
{
    if (op == 1 || op == 2 || op == 5 || op == 6) {
        UndoManager* m = yr_undo_manager();
        if (m && m->owner && m->level == 1 && count >= 0 && (count == 0 || handles)) {
            if (UndoStep* s = m->findStep(op, yrw_area_inquire(), 0, nullptr)) {
                m->owner->setModified(0, 1);
                m->recording = 1;
                const int rc = s->check(count, handles);
                m->recording = 0;
                return rc;
            }
        }
    }
    return recordIds(op, count, handles);
}

int yr_undo_rec_ids_kind(int kind, int count, const int* handles)
{
    static const int codes[] = {0, 1, 2, 5, 6, 18};
    const int op = kind >= 1 && kind <= 5 ? codes[kind] : kind;
    return yr_undo_rec_ids(op, count, handles);
}

int yr_undo_rec_ids_kind_ref(const short* kind, const short* count, const int* handles)
{
    if (!kind || !count)
        return 4;
    return yr_undo_rec_ids_kind(*kind, *count, handles);
}

int yr_undo_rec_relate(int op, int handle, int second)
{
    return recordPair(op, 7, handle, second);
}

int yr_undo_rec_link_remove(int op, int handle, int related)
{
    return recordPair(op, 146, handle, related);
}

int yr_undo_rec_link_add(int op, int handle, int related)
{
    return recordPair(op, 147, handle, related);
}

int yr_undo_rec_attr(int op, int handle, int value)
{
    return record(op == 88 || op == 89,
                  [&](yrw_area_s* area) { return new UndoStepId(op, area, handle, value); });
}
