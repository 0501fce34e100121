// The entity manager: the application-wide automation service that answers,
// for any entity of an open document, which dimensions refer to it, which
// geometry is tied to it through curves lying on surfaces, and what it looks
// like broken down into points, polylines and multilines. Clients reach it
// through the application's service dictionary under "EntityManager"; the
// application creates the one instance at start-up (registerEntityManager)
// and removes it at shut-down (unregisterEntityManager).
#pragma once

#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "com/safearray.h"
#include "core/seams/automation_interfaces.h"

// In slot order after IDispatch.
struct IKVEntityManager : IDispatch {
    // DISPID 1: the dimensions that refer to the entity (VT_DISPATCH vector
    // of IKVDimension, null when there is none).
    virtual HRESULT get_RelatedDimensions(IKVEntity* pEnt, SAFEARRAY** dims) = 0;  // 7
    // DISPID 2: the entity as points (x, y, z each), polylines (points and
    // the point count of each) and multilines (points).
    virtual HRESULT ExplodedData(IKVEntity* pEnt, SAFEARRAY** pPt, SAFEARRAY** pPtPolyline,
                                 SAFEARRAY** pDefPolyline, SAFEARRAY** pPtMultiline) = 0;  // 8
    // DISPID 3: the geometry tied to the entity through curves lying on
    // surfaces (VT_DISPATCH vector of IKVGeomEntity, null when there is none).
    virtual HRESULT get_RelatedGeometry(IKVEntity* pEnt, SAFEARRAY** geometry) = 0;  // 9

protected:
    ~IKVEntityManager() = default;
};
KV_DEFINE_IID(IKVEntityManager, "{063048D5-C6D4-455A-B71C-6784EB4EB295}");

// Coclass "KVEntityManager Class" ("kv_appl.KVEntityManager"). It has no
// class object: only the application creates it.
inline constexpr CLSID CLSID_KVEntityManager = kvGuidLiteral("{914F7572-F5EB-4158-8E99-DC2984F8F792}");

// Holds nothing but its reference count; every call works from the entity
// object passed in. Created as KvComObject<CKVEntityManager>.
class CKVEntityManager : public KvDispatchStub<IKVEntityManager> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IKVEntityManager>, KvEntryVia<IDispatch, IKVEntityManager>>;

    HRESULT get_RelatedDimensions(IKVEntity* pEnt, SAFEARRAY** dims) override;
    HRESULT ExplodedData(IKVEntity* pEnt, SAFEARRAY** pPt, SAFEARRAY** pPtPolyline, SAFEARRAY** pDefPolyline,
                         SAFEARRAY** pPtMultiline) override;
    HRESULT get_RelatedGeometry(IKVEntity* pEnt, SAFEARRAY** geometry) override;
};
