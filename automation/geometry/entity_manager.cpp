#include "automation/geometry/entity_manager.h"

#include <initializer_list>

namespace {

// The common start of the three members: every out-pointer must be given
// and is cleared, and the entity must be given.
HRESULT startCall(IKVEntity* pEnt, std::initializer_list<SAFEARRAY**> outs)
{
    for (SAFEARRAY** out : outs)
        if (!out)
            return E_POINTER;
    for (SAFEARRAY** out : outs)
        *out = nullptr;
    return pEnt ? S_OK : E_POINTER;
}

// What follows the start reads the entity's id and document through its
// automation interface and then the entity database (relation tables,
// explosion into primitives) inside the entity's document. Neither the
// entity wrappers nor the entity database exist yet, so every call that
// passes the start answers E_FAIL, the code of a failing entity-database
// read, with its results left null.
constexpr HRESULT kNoEntityDatabase = E_FAIL;

} // namespace

HRESULT CKVEntityManager::get_RelatedDimensions(IKVEntity* pEnt, SAFEARRAY** dims)
{
    const HRESULT hr = startCall(pEnt, {dims});
    return FAILED(hr) ? hr : kNoEntityDatabase;
}

HRESULT CKVEntityManager::ExplodedData(IKVEntity* pEnt, SAFEARRAY** pPt, SAFEARRAY** pPtPolyline,
                                       SAFEARRAY** pDefPolyline, SAFEARRAY** pPtMultiline)
{
    const HRESULT hr = startCall(pEnt, {pPt, pPtPolyline, pDefPolyline, pPtMultiline});
    return FAILED(hr) ? hr : kNoEntityDatabase;
}

HRESULT CKVEntityManager::get_RelatedGeometry(IKVEntity* pEnt, SAFEARRAY** geometry)
{
    const HRESULT hr = startCall(pEnt, {geometry});
    return FAILED(hr) ? hr : kNoEntityDatabase;
}
