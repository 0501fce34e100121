#include "model/plugin/kv_point.h"

#include "automation/document_model/kv_document.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "model/edb/edb.h"
#include "model/plugin/doc_context_switch.h"
#include "model/undo/undo_record.h"
#include "ui/display/entity_handles.h"
#include "ui/display/proc_helpers.h"

namespace {
constexpr int kUndoPointKind = 1;
}

int KvPoint::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_POINT || KvGeomEntity::isA(type, status);
}

objType KvPoint::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_POINT;
}

void KvPoint::getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* status)
{
    out.resize(0);
    yrStatusSet(status, YR_PLACEHOLDER);
}

Gpoint KvPoint::getCoord(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return Gpoint(0, 0, 0, Geom::tol());
    What* w = geometry();
    if (!w || !w->isA(clPt3d)) {
        yrStatusSet(status, YR_FAILED);
        return Gpoint(0, 0, 0, Geom::tol());
    }
    const auto* p = static_cast<const Pt3d*>(w);
    return Gpoint(p->x, p->y, p->z, p->error());
}

template <class Change>
void KvPoint::change(Change&& apply, YrStatus* status)
{
    What* w = geometry();
    if (!w || !w->isA(clPt3d))
        return yrStatusSet(status, YR_FAILED);
    auto* copy = static_cast<Pt3d*>(w->clone(0));
    apply(*copy);
    const int h = handle();
    commitEdit(kUndoPointKind, false, copy, status,
               [&](What* c) { return kvReplaceGeometry(c, h); });
}

void KvPoint::setCoord(const Gpoint& point, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    // The coordinates change; the point keeps its own error.
    change([&](Pt3d& p) { p.x = point.x, p.y = point.y, p.z = point.z; }, status);
}

void KvPoint::setMove(const Gmatrix& move, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    double m[12];
    for (int i = 0; i < 12; ++i)
        m[i] = move[i];
    Mot3d motion;
    yrMatToMot(m, motion);
    change([&](Pt3d& p) { p.move(motion); }, status);
}

KvObj* KvPoint::clone(YrDocument* target, YrStatus* status)
{
    yrStatusClear(status);
    Pt3d copy;
    {
        DocContextSwitch sw(*this, displayFlag());
        if (!sw.entered(status))
            return nullptr;
        What* w = geometry();
        if (!w || !w->isA(clPt3d)) {
            yrStatusSet(status, YR_FAILED);
            return nullptr;
        }
        copy = *static_cast<const Pt3d*>(w);
    }
    KvDocument* doc = kvDocumentOf(target);
    const int flag = doc ? target->displayFlag() : 0;
    DocContextSwitch sw(target, flag);
    if (!sw.entered(status))
        return nullptr;
    int h = 0;
    if (yrAddPt(copy, flag, h)) {
        yrStatusSet(status, YR_LOWER_LAYER, 0);
        return nullptr;
    }
    if (doc) {
        YrStatus ignored;
        doc->beginUndoStep(1, kUndoPointKind, &ignored);
        yr_undo_rec_ids(1, 1, &h);
    }
    auto* made = new KvPoint;
    made->init(target, h);
    return made;
}
