// The projection path's view for the outside curve builder.
#include "kernel/intersect/cs_proj_preproc.h"

#include <cmath>

HRESULT CQ8CSProjPreProcessor::init(const List<CSIPt>& path)
{
    pts = path;
    return S_OK;
}

HRESULT CQ8CSProjPreProcessor::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IQ8COSPreProcessor)) {
        *ppv = static_cast<IQ8COSPreProcessor*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CQ8CSProjPreProcessor::Release()
{
    const ULONG r = --refs;
    if (!r) delete this;
    return r;
}

HRESULT CQ8CSProjPreProcessor::isClosed(int* closed)
{
    const int n = pts.length();
    int c = 0;
    if (n > 0) {
        const Pt3d& a = pts[0].pt;
        const Pt3d& b = pts[n - 1].pt;
        c = std::sqrt(sqdist(a, b)) < std::fmax(a.error(), b.error()) ? 1 : 0;
        // A single point is closed on itself.
        if (n == 1) c = 1;
    }
    if (closed) *closed = c;
    return S_OK;
}

HRESULT CQ8CSProjPreProcessor::getDims(int* count, int* dim)
{
    if (count) *count = pts.length();
    if (dim) *dim = 3;
    return S_OK;
}

HRESULT CQ8CSProjPreProcessor::getPoints(int n, double* values)
{
    if (n != 3 * pts.length() || (n > 0 && !values)) return E_INVALIDARG;
    for (int k = 0; k < pts.length(); ++k) {
        values[3 * k] = pts[k].uv.u();
        values[3 * k + 1] = pts[k].uv.v();
        values[3 * k + 2] = pts[k].t;
    }
    return S_OK;
}

HRESULT CQ8CSProjPreProcessor::getDiscs(int n, int* flags, int* done)
{
    if (done) *done = 1;
    if (n != pts.length() || (n > 0 && !flags)) return E_INVALIDARG;
    for (int k = 0; k < n; ++k) flags[k] = pts[k].isDisc() ? 1 : -1;
    return S_OK;
}
