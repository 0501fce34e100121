// The common internal base of the entity objects whose entity carries
// geometry (points, curves, surfaces, solids, grids): the geometric error
// as a property, the referenced test, the entities of the bounding and
// bounded topological cells, and the edit frame every geometry change goes
// through (one undo step that can put the stored geometry back exactly).
#pragma once

#include "model/plugin/doc_context_switch.h"
#include "model/plugin/kv_entity.h"
#include "kernel/base/what.h"

class What;

// The property id of the geometric error of the entity's geometry.
constexpr int kPropGeomError = 100084;

class KvGeomEntity : public KvEntity {
public:
    // ---- KvObj slots ----
    int isA(objType type, YrStatus* status) override;
    objType getDesc(YrStatus* status) override;
    int getInt(int id, YrStatus* status) override;
    void setInt(int id, int value, YrStatus* status) override;
    double getDouble(int id, YrStatus* status) override;
    void setDouble(int id, double value, YrStatus* status) override;
    YrString getString(int id, YrStatus* status) override;
    void setString(int id, const YrString& value, YrStatus* status) override;
    Gpoint getPoint(int id, YrStatus* status) override;
    void setPoint(int id, const Gpoint& value, YrStatus* status) override;
    Gvector getVector(int id, YrStatus* status) override;
    void setVector(int id, const Gvector& value, YrStatus* status) override;
    YrEntityP getEntity(int id, YrStatus* status) override;
    void setEntity(int id, YrEntityP value, YrStatus* status) override;

    // ---- own slots ----
    virtual void getBounds(YrArray<YrObjP>& objects, int* missing, YrStatus* status);
    virtual void getStars(YrArray<YrObjP>& objects, int* missing, YrStatus* status);

    // ---- non-virtual ----
    int isReferenced(YrStatus* status);

protected:
    // The geometry held by the entity now (never cached); null when none.
    What* geometry() const;
    // The geometry when its kind, just computed (a status set by that ends
    // here), is the wanted one; null with 1003 for another kind.
    What* geometryOfKind(int kind, int wanted, YrStatus* status) const;
    // Stores a changed copy of the geometry as one undo step: opens the
    // step (operation 6, entity kind), records the geometry the entity
    // holds now, touches the history item when asked, then store() puts the
    // copy in. A failure anywhere leaves the entity as it was and no step
    // behind; the copy is released on failure. True on success.
    template <class Store>
    bool commitEdit(int entityKind, bool touchHistory, What* copy, YrStatus* status, Store&& store);

    // A copy of the geometry after change (0 or a kernel status) ran on it;
    // null with 1007 and the copy released when the change fails.
    template <class T, class Change>
    static T* changedCopy(const T& geometry, YrStatus* status, Change&& change);

    // Copies the geometry (of the required kernel class) into the target document through add (the
    // entity adder for the copy, given the target's display flag): the copy
    // is made in this object's context, added in the target's, recorded as
    // created in one undo step of the entity kind there. The new handle, or
    // 0 with the status set (the copy released).
    template <class Add>
    int copyInto(YrDocument* target, Classes required, int entityKind, YrStatus* status, Add&& add);

    // Adds a 3D curve or a surface (a component of this entity's geometry)
    // as a new entity of this object's document, which takes a use of it,
    // and gives the object of the new entity: null with 1000 when there is
    // nothing to add or no object, 1007 with the code when the add fails.
    YrEntityP addAsEntity(What* component, YrStatus* status);

    // The creator's data of a user-defined curve or surface of the given
    // class and its placement (the tolerance as error); null with 1002 for
    // another geometry, 1000 for none.
    void* userData(Classes userClass, Gmatrix& placement, YrStatus* status) const;
    // Gives a user-defined curve or surface new creator's data in place (the
    // old data stays the creator's) and shows the change: an entity that is
    // not displayed has its display erased, any other is marked changed. No
    // undo step: the data belongs to the creator. Another geometry is left
    // as it is.
    void changeUserData(Classes userClass, void* data, YrStatus* status);

private:
    bool openEdit(int entityKind, bool touchHistory, YrStatus* status);
    // Releases the copy, reports a store failure (code > 0) and takes the
    // steps opened since the depth was depth off the history again.
    static void recordCreated(YrDocument* target, int entityKind, int handle);
    static void closeFailedEdit(int depth, What* copy, int code, YrStatus* status);
    void collectCells(bool bounds, YrArray<YrObjP>& objects, int* missing, YrStatus* status);
};

// Records the geometry an entity holds now in the current document's undo
// history, so that undo puts exactly that object state back and redo the
// later one. 0 recorded; 1 undo off; 2 not recording; 4 no geometry.
int kvRecordGeometry(int handle);
// Puts a new geometric object into an entity (which takes a use of it)
// and releases the one it held; 0 or the entity database's code (the
// object released).
int kvReplaceGeometry(What* object, int handle);
// The number of macro steps on the current document's undo stack.
int kvUndoDepth();

template <class Store>
bool KvGeomEntity::commitEdit(int entityKind, bool touchHistory, What* copy, YrStatus* status, Store&& store)
{
    const int depth = kvUndoDepth();
    if (!openEdit(entityKind, touchHistory, status)) {
        closeFailedEdit(depth, copy, 0, status);
        return false;
    }
    if (const int code = store(copy)) {
        // The store took the copy over (and released it) on failure.
        closeFailedEdit(depth, nullptr, code, status);
        return false;
    }
    return true;
}

template <class Add>
int KvGeomEntity::copyInto(YrDocument* target, Classes required, int entityKind, YrStatus* status, Add&& add)
{
    yrStatusClear(status);
    What* copy = nullptr;
    {
        DocContextSwitch sw(*this, displayFlag());
        if (!sw.entered(status))
            return 0;
        What* own = geometry();
        if (!own || !own->isA(required) || !(copy = own->clone(0))) {
            yrStatusSet(status, YR_FAILED);
            return 0;
        }
    }
    const int flag = target ? target->displayFlag() : 0;
    DocContextSwitch sw(target, flag);
    if (!sw.entered(status)) {
        What::delIfUnusd(copy);
        return 0;
    }
    int h = 0;
    if (const int rc = add(copy, flag, h)) {
        yrStatusSet(status, YR_LOWER_LAYER, rc);
        return 0;
    }
    recordCreated(target, entityKind, h);
    return h;
}

template <class T, class Change>
T* KvGeomEntity::changedCopy(const T& geometry, YrStatus* status, Change&& change)
{
    auto* copy = static_cast<T*>(geometry.clone(0));
    if (const int st = change(*copy)) {
        What::delIfUnusd(copy);
        yrStatusSet(status, YR_LOWER_LAYER, st);
        return nullptr;
    }
    return copy;
}
