#include "model/plugin/kv_geom_entity.h"

#include "automation/document_model/kv_document.h"
#include "kernel/base/pt3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "model/edb/edb.h"
#include "model/params/yrp_store.h"
#include "model/plugin/doc_context_switch.h"
#include "model/plugin/kv_geom_values.h"
#include "model/seams/geom_object_services.h"
#include "model/seams/object_model_neighbours.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/user_defined.h"
#include "ui/display/entity_handles.h"
#include "ui/views/view_display.h"
#include "model/undo/undo.h"
#include "model/undo/undo_record.h"
#include "model/undo/undo_manager.h"
#include "model/seams/work_area.h"
#include "topology/seams/entity_cells.h"

#include <vector>

namespace {
constexpr int kRelUsedBy = 4;
constexpr int kCellEntity = 8;

// The entity type (the low byte of the mask, sign dropped); 0 unreadable.
int entityType(int handle)
{
    short mask = 0;
    if (handle <= 0 || edb_str_inq_mask(handle, &mask) != 0)
        return 0;
    const int low = static_cast<signed char>(mask & 0xFF);
    return low < 0 ? -low : low;
}

// The error of the entity's geometry, 0 when it cannot be read.
double geomError(int handle)
{
    What* w = handle > 0 ? edb_str_inq_what(handle) : nullptr;
    if (!w)
        return 0.0;
    switch (entityType(handle)) {
    case ET_POINT:
        return w->isA(clPt3d) ? static_cast<Pt3d*>(w)->error() : 0.0;
    case ET_CURVE:
        return w->isA(clParamCv3d) ? static_cast<ParamCv3d*>(w)->error() : 0.0;
    case ET_RSURF:
    case 85:
        return w->isA(clParamSrf) ? static_cast<ParamSrf*>(w)->error() : 0.0;
    default:
        return 0.0;
    }
}

// Raises the error of a point, curve or surface to e (never lowers it).
int raiseGeomError(int handle, double e)
{
    What* w = handle > 0 ? edb_str_inq_what(handle) : nullptr;
    if (!w)
        return EDB_ERR_NO_RELATION;
    if (geomError(handle) > e)
        return 0;
    switch (entityType(handle)) {
    case ET_POINT:
        if (w->isA(clPt3d))
            static_cast<Pt3d*>(w)->error(e);
        break;
    case ET_CURVE:
        if (w->isA(clParamCv3d))
            static_cast<ParamCv3d*>(w)->setError(e);
        break;
    case ET_RSURF:
    case 85:
        if (w->isA(clParamSrf))
            static_cast<ParamSrf*>(w)->setError(e);
        break;
    default:
        break;
    }
    return 0;
}

// The undo step of a geometry change: it holds the other state of the
// entity's geometric object and swaps it with the stored one on undo and
// on redo, so either side comes back exactly as it was.
class GeomStateStep : public UndoStep {
public:
    GeomStateStep(yrw_area_s* area, int handle, What* kept) : UndoStep(18, area), handle_(handle), kept_(kept) {}
    ~GeomStateStep() override { What::deleteObj(kept_); }
    GeomStateStep(const GeomStateStep&) = delete;

    int revert() override { return swap(); }
    int reapply() override { return swap(); }

private:
    int swap()
    {
        UndoAreaScope scope(area());
        What* now = edb_str_inq_what(handle_);
        if (!kept_)
            return 1;
        if (const int rc = edb_str_set_what(handle_, kept_))
            return rc;
        if (kept_->isA(clParamSrf)) {
            short mask = 0;
            edb_str_inq_mask(handle_, &mask);
            const int kind = static_cast<ParamSrf*>(kept_)->isPlim() ? 85 : ET_RSURF;
            edb_str_set_mask(handle_, static_cast<short>((mask & ~0xFF) | kind));
        }
        kept_ = now;
        edb_str_mark_modified(handle_);
        return 0;
    }

    int handle_;
    What* kept_;
};

} // namespace

int kvRecordGeometry(int handle)
{
    UndoManager* m = yr_undo_manager();
    if (!m || !m->owner)
        return 1;
    m->owner->setModified(0, 1);
    if (m->level != 1)
        return 2;
    What* now = handle > 0 ? edb_str_inq_what(handle) : nullptr;
    if (!now)
        return 4;
    What* copy = What::initObj(now->clone(0));
    m->recording = 1;
    const int rc = m->addStep(new GeomStateStep(yrw_area_inquire(), handle, copy));
    m->recording = 0;
    return rc;
}

int kvReplaceGeometry(What* object, int handle)
{
    What* old = edb_str_inq_what(handle);
    if (const int rc = edb_str_set_what(handle, What::initObj(object))) {
        What::deleteObj(object);
        return rc;
    }
    if (old && old != object)
        What::deleteObj(old);
    edb_str_mark_modified(handle);
    return 0;
}

int kvUndoDepth()
{
    UndoManager* m = yr_undo_manager();
    return m ? m->undoStack.length() : 0;
}

// ---- edit frame --------------------------------------------------------------------------
What* KvGeomEntity::geometry() const
{
    return handle() > 0 ? edb_str_inq_what(handle()) : nullptr;
}

What* KvGeomEntity::geometryOfKind(int kind, int wanted, YrStatus* status) const
{
    if (status && status->value())
        return nullptr;
    if (kind != wanted) {
        yrStatusSet(status, YR_NOT_APPLICABLE);
        return nullptr;
    }
    return geometry();
}

bool KvGeomEntity::openEdit(int entityKind, bool touchHistory, YrStatus* status)
{
    KvDocument* doc = kvDocumentOfObject(*this);
    if (doc) {
        doc->beginUndoStep(6, entityKind, status);
        if (status && status->value())
            return false;
    }
    const int rc = kvRecordGeometry(handle());
    if (rc > 2) {
        yrStatusSet(status, YR_LOWER_LAYER, rc);
        return false;
    }
    if (touchHistory)
        histTouchGeomItem(handle());
    return true;
}

void KvGeomEntity::closeFailedEdit(int depth, What* copy, int code, YrStatus* status)
{
    if (copy)
        What::delIfUnusd(copy);
    if (code > 0)
        yrStatusSet(status, YR_LOWER_LAYER, code);
    if (const int extra = kvUndoDepth() - depth; extra > 0)
        yr_undo_drop(extra);
}

void KvGeomEntity::recordCreated(YrDocument* target, int entityKind, int handle)
{
    if (KvDocument* doc = kvDocumentOf(target)) {
        YrStatus ignored;
        doc->beginUndoStep(1, entityKind, &ignored);
        yr_undo_rec_ids(1, 1, &handle);
    }
}

Transf3d kvTransfOf(const Gmatrix& m)
{
    return Transf3d(Vect3d(m[0], m[1], m[2]), Vect3d(m[3], m[4], m[5]), Vect3d(m[6], m[7], m[8]),
                    Pt3d(m[9], m[10], m[11]));
}

YrEntityP KvGeomEntity::addAsEntity(What* component, YrStatus* status)
{
    if (!component) {
        yrStatusSet(status, YR_FAILED);
        return YrEntityP();
    }
    int h = 0;
    const int rc = component->isA(clParamSrf) ? yrAddSrf(static_cast<ParamSrf*>(component), displayFlag(), h)
                                              : yrAddCv3d(static_cast<ParamCv3d*>(component), displayFlag(), h);
    if (rc) {
        yrStatusSet(status, YR_LOWER_LAYER, rc);
        return YrEntityP();
    }
    YrEntityP object = kvInterfaceOf<YrEntityP>(kvObjectForEntity(getDocument(), h));
    if (!object)
        yrStatusSet(status, YR_FAILED);
    return object;
}

namespace {
// The placement of a user-defined curve or surface as a matrix; the
// identity when it has none.
Gmatrix placementMatrix(const Transf3d& t)
{
    return Gmatrix(t.entries(), Geom::tol());
}
}

void* KvGeomEntity::userData(Classes userClass, Gmatrix& placement, YrStatus* status) const
{
    What* w = geometry();
    if (!w) {
        yrStatusSet(status, YR_FAILED);
        return nullptr;
    }
    if (!w->isA(userClass)) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return nullptr;
    }
    Transf3d place;
    void* data = userClass == clUDCv ? static_cast<const UDCv*>(w)->udData(&place)
                                     : static_cast<const UDSrf*>(w)->udData(&place);
    placement = placementMatrix(place);
    return data;
}

void KvGeomEntity::changeUserData(Classes userClass, void* data, YrStatus* status)
{
    What* w = geometry();
    if (!w)
        return yrStatusSet(status, YR_FAILED);
    if (!w->isA(userClass))
        return;
    if (userClass == clUDCv)
        static_cast<UDCv*>(w)->changeData(data);
    else
        static_cast<UDSrf*>(w)->changeData(data);
    int h = handle();
    short mask = 0;
    if (const int rc = edb_str_inq_mask(h, &mask))
        return yrStatusSet(status, YR_LOWER_LAYER, rc);
    if (mask <= 0) {
        yr_view_erase_ents(1, &h);
        return;
    }
    // The object stays the entity's: its new shape is marked for the
    // display and the archive.
    edb_str_mark_modified(h);
}

// ---- property slots ----------------------------------------------------------------------
int KvGeomEntity::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_GEOMENTITY || KvEntity::isA(type, status);
}

objType KvGeomEntity::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_GEOMENTITY;
}

#define KV_GEOM_FORWARD(call)                 \
    yrStatusClear(status);                    \
    DocContextSwitch sw(*this, 0);            \
    if (!sw.entered(status))                  \
        return decltype(call)();              \
    return call

int KvGeomEntity::getInt(int id, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::getInt(id, status));
}

void KvGeomEntity::setInt(int id, int value, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::setInt(id, value, status));
}

double KvGeomEntity::getDouble(int id, YrStatus* status)
{
    if (id != kPropGeomError) {
        KV_GEOM_FORWARD(KvEntity::getDouble(id, status));
    }
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0.0;
    return geomError(handle());
}

void KvGeomEntity::setDouble(int id, double value, YrStatus* status)
{
    if (id != kPropGeomError) {
        KV_GEOM_FORWARD(KvEntity::setDouble(id, value, status));
    }
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (const int rc = raiseGeomError(handle(), value))
        yrStatusSet(status, YR_LOWER_LAYER, rc);
}

YrString KvGeomEntity::getString(int id, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::getString(id, status));
}

void KvGeomEntity::setString(int id, const YrString& value, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::setString(id, value, status));
}

Gpoint KvGeomEntity::getPoint(int id, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::getPoint(id, status));
}

void KvGeomEntity::setPoint(int id, const Gpoint& value, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::setPoint(id, value, status));
}

Gvector KvGeomEntity::getVector(int id, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::getVector(id, status));
}

void KvGeomEntity::setVector(int id, const Gvector& value, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::setVector(id, value, status));
}

YrEntityP KvGeomEntity::getEntity(int id, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::getEntity(id, status));
}

void KvGeomEntity::setEntity(int id, YrEntityP value, YrStatus* status)
{
    KV_GEOM_FORWARD(KvEntity::setEntity(id, value, status));
}

#undef KV_GEOM_FORWARD

// ---- referenced test and cell navigation -------------------------------------------------
int KvGeomEntity::isReferenced(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    const int h = handle();
    if (const int item = objectModelNeighbours().sget_rel_hev(h))
        if (HistCountLiveParents(item))
            return 1;
    if (sget_rel_cell(h) && !isA(KV_SOLID, nullptr)) {
        IYdlStruct* link = nullptr;
        if (const int rc = edb_str_inq_link(h, &link)) {
            yrStatusSet(status, YR_LOWER_LAYER, rc);
            return 0;
        }
        return link ? 0 : 1;
    }
    int n = 0;
    int* related = nullptr;
    char* types = nullptr;
    if (const int rc = edb_relationt_read(h, &n, &related, &types)) {
        if (rc == EDB_ERR_NO_RELATION)
            return 0;
        yrStatusSet(status, YR_LOWER_LAYER, rc);
        return 0;
    }
    for (int i = n - 1; i >= 0; --i)
        if (types[i] == kRelUsedBy)
            return 1;
    return 0;
}

void KvGeomEntity::collectCells(bool bounds, YrArray<YrObjP>& objects, int* missing, YrStatus* status)
{
    yrStatusClear(status);
    if (missing)
        *missing = 0;
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    const int cell = sget_rel_cell(handle());
    if (!cell) {
        objects.resize(0);
        return;
    }
    if (!isA(KV_SOLID, nullptr)) {
        IYdlStruct* link = nullptr;
        if (const int rc = edb_str_inq_link(handle(), &link)) {
            objects.resize(0);
            yrStatusSet(status, YR_LOWER_LAYER, rc);
            return;
        }
        if (link) {
            objects.resize(0);
            return;
        }
    }
    std::vector<int> cells;
    if (const int rc = EclCollectCells(cell, bounds ? 1 : 0, cells)) {
        objects.resize(0);
        yrStatusSet(status, YR_LOWER_LAYER, rc);
        return;
    }
    objects.resize(static_cast<int>(cells.size()));
    int skipped = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int entity = 0;
        if (objectModelNeighbours().EclGetValue(cells[i], kCellEntity, &entity)) {
            objects.resize(0);
            yrStatusSet(status, YR_FAILED);
            return;
        }
        if (!entity) {
            ++skipped;
            objects.resize(objects.size() - 1);
            continue;
        }
        YrObjP object = kvInterfaceOf<YrObjP>(kvObjectForEntity(getDocument(), entity));
        if (!object) {
            objects.resize(0);
            yrStatusSet(status, YR_FAILED);
            return;
        }
        objects[static_cast<int>(i) - skipped] = object;
    }
    if (missing)
        *missing = skipped;
}

void KvGeomEntity::getBounds(YrArray<YrObjP>& objects, int* missing, YrStatus* status)
{
    collectCells(true, objects, missing, status);
}

void KvGeomEntity::getStars(YrArray<YrObjP>& objects, int* missing, YrStatus* status)
{
    collectCells(false, objects, missing, status);
}

// ---- values ------------------------------------------------------------------------------
void kvFullKnots(const Array<double>& compact, YrArray<double>& out)
{
    const int n = compact.length();
    out.resize(n > 0 ? n + 2 : 0);
    for (int i = 0; i < n; ++i)
        out[i + 1] = compact[i];
    if (n > 0) {
        out[0] = compact[0];
        out[n + 1] = compact[n - 1];
    }
}

bool kvCompactKnots(int order, int np, int nk, const YrArray<double>& knots, Array<double>& out)
{
    int first = 0;
    int n = nk;
    if (nk == np + order) {
        first = 1;
        n = nk - 2;
    } else if (nk != np + order - 2) {
        return false;
    }
    out.resize(n);
    for (int i = 0; i < n; ++i)
        out[i] = knots[first + i];
    return true;
}

double kvConversionTolerance()
{
    double tol = 0.001;
    if (yrp_get_gdv(static_cast<yrParameterCode>(90240), &tol) != 0 || !(tol > 0))
        tol = 0.001;
    return tol;
}
