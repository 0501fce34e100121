// The private faces of the automation wrappers: what the core itself asks
// of a wrapper beyond its automation and plug-in faces. The core reaches
// them by a run-time cast; QueryInterface never hands them out.
#pragma once

#include "model/plugin/kv_obj.h"

#include <vector>

struct PrKvObj {
    // The locator's component path (null without one), no reference added.
    virtual const CompPath* getPath(YrStatus* status) = 0;
    // The objects that depend on this one, and the ones it refers to.
    virtual void getDependents(YrArray<YrObjP>& out, YrStatus* status) = 0;
    virtual void getReferences(YrArray<YrObjP>& out, YrStatus* status) = 0;
    // Appends the component ids that lead from the current component path
    // down to the object's own path (1002 outside the active document).
    virtual void getRelativePath(std::vector<int>& out, YrStatus* status) = 0;
    // The COM reference count.
    virtual long refCount() = 0;
    // The internal object's locator; the status is left untouched.
    virtual KvObjLocalizer* getLocalizer(YrStatus* status) = 0;
    // The locator keeps the work area and drops its component path.
    virtual void setWorkArea(yrw_area_s* area) = 0;

protected:
    ~PrKvObj() = default;
};

struct PrKvEntity : PrKvObj {
    // Takes over the other entity's value word, kind data and properties.
    virtual void copyAttributes(KvObj* other, YrStatus* status) = 0;
    // The id of the entity as seen from the top document.
    virtual int getRelId(YrStatus* status) = 0;

protected:
    ~PrKvEntity() = default;
};

#define PR_DECLARE_INTERFACE(Name, Base) \
    struct Name : Base {                 \
    protected:                           \
        ~Name() = default;               \
    }

PR_DECLARE_INTERFACE(PrKvGeomEntity, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvCurve, PrKvGeomEntity);
PR_DECLARE_INTERFACE(PrKvSurface, PrKvGeomEntity);
PR_DECLARE_INTERFACE(PrKvSolid, PrKvGeomEntity);
PR_DECLARE_INTERFACE(PrKvGrid, PrKvGeomEntity);
PR_DECLARE_INTERFACE(PrKvPoint, PrKvGeomEntity);
PR_DECLARE_INTERFACE(PrKvXhatch, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvNote, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvDwgView, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvSection, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvComponent, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvSymbol, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvGroup, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvProfile, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvDimension, PrKvEntity);
PR_DECLARE_INTERFACE(PrKvProperty, PrKvObj);
PR_DECLARE_INTERFACE(PrKvPropClass, PrKvObj);
PR_DECLARE_INTERFACE(PrKvArs, PrKvObj);
PR_DECLARE_INTERFACE(PrKvCell, PrKvObj);
PR_DECLARE_INTERFACE(PrKvComponentDef, PrKvObj);
PR_DECLARE_INTERFACE(PrKvFeature, PrKvObj);
PR_DECLARE_INTERFACE(PrKvVariable, PrKvObj);

#undef PR_DECLARE_INTERFACE
