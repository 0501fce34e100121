// SAFEARRAY descriptors and element storage.
#include "com/safearray.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "com/unknown.h"

namespace {

// Every descriptor is preceded by a small block recording the element type
// and a mark that recognises arrays made here.
struct Prefix {
    std::uint32_t mark;
    VARTYPE vt;
};
constexpr std::uint32_t kMark = 0x4B565341;  // "KVSA"
constexpr std::size_t kPrefixSize = 16;
static_assert(sizeof(Prefix) <= kPrefixSize);

// The largest data block an array may have (the 32-bit system's limit).
constexpr std::uint64_t kMaxBytes = 0x7FFFFFFF;

Prefix* prefixOf(SAFEARRAY* psa) {
    return reinterpret_cast<Prefix*>(reinterpret_cast<char*>(psa) - kPrefixSize);
}

bool isOurs(SAFEARRAY* psa) { return psa && prefixOf(psa)->mark == kMark; }

VARTYPE typeOf(SAFEARRAY* psa) { return prefixOf(psa)->vt; }

ULONG elementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: return 4;
    case VT_R8: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: case VT_DISPATCH: return sizeof(IUnknown*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

USHORT featuresOf(VARTYPE vt) {
    switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    default: return FADF_HAVEVARTYPE;
    }
}

bool isInterfaceType(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

std::uint64_t elementCount(const SAFEARRAY* psa) {
    std::uint64_t n = 1;
    for (USHORT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
    return n;
}

bool boundFits(const SAFEARRAYBOUND& b) {
    // The upper bound lLbound + cElements - 1 must be a LONG.
    return std::int64_t(b.lLbound) + std::int64_t(b.cElements) - 1 <= INT32_MAX;
}

char* elementAt(SAFEARRAY* psa, std::uint64_t index) {
    return static_cast<char*>(psa->pvData) + index * psa->cbElements;
}

// Frees what count elements from first hold and zeroes them.
void freeElements(SAFEARRAY* psa, std::uint64_t first, std::uint64_t count) {
    const VARTYPE vt = typeOf(psa);
    for (std::uint64_t i = first; i < first + count; ++i) {
        char* cell = elementAt(psa, i);
        if (vt == VT_BSTR) {
            BSTR s;
            std::memcpy(&s, cell, sizeof s);
            SysFreeString(s);
        } else if (isInterfaceType(vt)) {
            IUnknown* p;
            std::memcpy(&p, cell, sizeof p);
            if (p) p->Release();
        } else if (vt == VT_VARIANT) {
            VariantClear(reinterpret_cast<VARIANT*>(cell));
        }
    }
    std::memset(elementAt(psa, first), 0, count * psa->cbElements);
}

// A descriptor with zeroed data; bounds are given from dimension 1 on.
SAFEARRAY* allocate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds) {
    const ULONG size = elementSize(vt);
    if (size == 0 || cDims == 0 || cDims > 0xFFFF || !bounds) return nullptr;
    std::uint64_t count = 1;
    for (UINT d = 0; d < cDims; ++d) {
        if (!boundFits(bounds[d])) return nullptr;
        count *= bounds[d].cElements;
        if (count > kMaxBytes / size) return nullptr;
    }
    const std::size_t descriptorSize =
        kPrefixSize + offsetof(SAFEARRAY, rgsabound) + std::size_t(cDims) * sizeof(SAFEARRAYBOUND);
    char* block = static_cast<char*>(std::calloc(1, descriptorSize));
    if (!block) return nullptr;
    void* data = std::calloc(count ? count : 1, size);
    if (!data) {
        std::free(block);
        return nullptr;
    }
    auto* prefix = reinterpret_cast<Prefix*>(block);
    prefix->mark = kMark;
    prefix->vt = vt;
    auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefixSize);
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = featuresOf(vt);
    psa->cbElements = size;
    psa->cLocks = 0;
    psa->pvData = data;
    for (UINT d = 0; d < cDims; ++d) psa->rgsabound[cDims - 1 - d] = bounds[d];
    return psa;
}

void release(SAFEARRAY* psa) {
    std::free(psa->pvData);
    prefixOf(psa)->mark = 0;
    std::free(prefixOf(psa));
}

// The position of the element at rgIndices (dimension 1 first, fastest).
HRESULT cellIndex(SAFEARRAY* psa, const LONG* rgIndices, std::uint64_t& index) {
    std::uint64_t offset = 0;
    std::uint64_t stride = 1;
    for (USHORT d = 0; d < psa->cDims; ++d) {
        const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - d];
        const std::int64_t k = std::int64_t(rgIndices[d]) - b.lLbound;
        if (k < 0 || k >= std::int64_t(b.cElements)) return DISP_E_BADINDEX;
        offset += std::uint64_t(k) * stride;
        stride *= b.cElements;
    }
    index = offset;
    return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
    return allocate(vt, cDims, rgsabound);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    const SAFEARRAYBOUND bound{cElements, lLbound};
    return allocate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa) return S_OK;
    if (!isOurs(psa)) return E_INVALIDARG;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    freeElements(psa, 0, elementCount(psa));
    release(psa);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa) return S_OK;
    if (!isOurs(psa)) return E_INVALIDARG;
    const VARTYPE vt = typeOf(psa);
    const UINT dims = psa->cDims;
    std::vector<SAFEARRAYBOUND> bounds(psa->rgsabound, psa->rgsabound + dims);
    std::reverse(bounds.begin(), bounds.end());
    SAFEARRAY* copy = allocate(vt, dims, bounds.data());
    if (!copy) return E_OUTOFMEMORY;

    const std::uint64_t count = elementCount(psa);
    HRESULT hr = S_OK;
    for (std::uint64_t i = 0; i < count && SUCCEEDED(hr); ++i) {
        char* from = elementAt(psa, i);
        char* to = elementAt(copy, i);
        if (vt == VT_BSTR) {
            BSTR s;
            std::memcpy(&s, from, sizeof s);
            if (s) {
                BSTR dup = SysAllocStringLen(s, SysStringLen(s));
                if (!dup) hr = E_OUTOFMEMORY;
                std::memcpy(to, &dup, sizeof dup);
            }
        } else if (isInterfaceType(vt)) {
            IUnknown* p;
            std::memcpy(&p, from, sizeof p);
            if (p) p->AddRef();
            std::memcpy(to, &p, sizeof p);
        } else if (vt == VT_VARIANT) {
            hr = VariantCopy(reinterpret_cast<VARIANT*>(to), reinterpret_cast<VARIANT*>(from));
        } else {
            std::memcpy(to, from, psa->cbElements);
        }
    }
    if (FAILED(hr)) {
        SafeArrayDestroy(copy);
        return hr;
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew) {
    if (!psa || !psaboundNew || !isOurs(psa)) return E_INVALIDARG;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    if (!boundFits(*psaboundNew)) return E_INVALIDARG;
    std::uint64_t others = 1;  // elements in one step of the last dimension
    for (USHORT d = 1; d < psa->cDims; ++d) others *= psa->rgsabound[d].cElements;
    const std::uint64_t oldCount = others * psa->rgsabound[0].cElements;
    const std::uint64_t newCount = others * psaboundNew->cElements;
    if (newCount > kMaxBytes / psa->cbElements) return E_OUTOFMEMORY;
    const std::size_t newBytes = (newCount ? newCount : 1) * psa->cbElements;
    if (newCount > oldCount) {
        void* data = std::realloc(psa->pvData, newBytes);
        if (!data) return E_OUTOFMEMORY;
        psa->pvData = data;
        std::memset(elementAt(psa, oldCount), 0, (newCount - oldCount) * psa->cbElements);
    } else if (newCount < oldCount) {
        freeElements(psa, newCount, oldCount - newCount);
        if (void* data = std::realloc(psa->pvData, newBytes)) psa->pvData = data;
    }
    psa->rgsabound[0] = *psaboundNew;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
    *plUbound = static_cast<LONG>(std::int64_t(b.lLbound) + std::int64_t(b.cElements) - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
    if (!psa || !pvt || !isOurs(psa)) return E_INVALIDARG;
    *pvt = typeOf(psa);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
    if (!psa || !rgIndices || !pv || !isOurs(psa)) return E_INVALIDARG;
    std::uint64_t index = 0;
    HRESULT hr = cellIndex(psa, rgIndices, index);
    if (FAILED(hr)) return hr;
    const VARTYPE vt = typeOf(psa);
    char* cell = elementAt(psa, index);
    if (vt == VT_BSTR) {
        BSTR s;
        std::memcpy(&s, cell, sizeof s);
        BSTR copy = nullptr;
        if (s) {
            copy = SysAllocStringLen(s, SysStringLen(s));
            if (!copy) return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(pv) = copy;
    } else if (isInterfaceType(vt)) {
        IUnknown* p;
        std::memcpy(&p, cell, sizeof p);
        if (p) p->AddRef();
        *static_cast<IUnknown**>(pv) = p;
    } else if (vt == VT_VARIANT) {
        return VariantCopy(static_cast<VARIANT*>(pv), reinterpret_cast<VARIANT*>(cell));
    } else {
        std::memcpy(pv, cell, psa->cbElements);
    }
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv) {
    if (!psa || !rgIndices || !isOurs(psa)) return E_INVALIDARG;
    const VARTYPE vt = typeOf(psa);
    // A null string or interface is a value; other types need one.
    if (!pv && vt != VT_BSTR && !isInterfaceType(vt)) return E_INVALIDARG;
    std::uint64_t index = 0;
    HRESULT hr = cellIndex(psa, rgIndices, index);
    if (FAILED(hr)) return hr;
    char* cell = elementAt(psa, index);
    if (vt == VT_BSTR) {
        const BSTR from = static_cast<BSTR>(const_cast<void*>(pv));
        BSTR copy = nullptr;
        if (from) {
            copy = SysAllocStringLen(from, SysStringLen(from));
            if (!copy) return E_OUTOFMEMORY;
        }
        BSTR old;
        std::memcpy(&old, cell, sizeof old);
        std::memcpy(cell, &copy, sizeof copy);
        SysFreeString(old);
    } else if (isInterfaceType(vt)) {
        IUnknown* p = static_cast<IUnknown*>(const_cast<void*>(pv));
        if (p) p->AddRef();
        IUnknown* old;
        std::memcpy(&old, cell, sizeof old);
        std::memcpy(cell, &p, sizeof p);
        if (old) old->Release();
    } else if (vt == VT_VARIANT) {
        return VariantCopy(reinterpret_cast<VARIANT*>(cell), static_cast<const VARIANT*>(pv));
    } else {
        std::memcpy(cell, pv, psa->cbElements);
    }
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData) return E_INVALIDARG;
    ++psa->cLocks;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT kvSafeArrayBounds(SAFEARRAY* psa, LONG* lower, LONG* upper)
{
    HRESULT hr = SafeArrayGetLBound(psa, 1, lower);
    if (SUCCEEDED(hr))
        hr = SafeArrayGetUBound(psa, 1, upper);
    return hr;
}
