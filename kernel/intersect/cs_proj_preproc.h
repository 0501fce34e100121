// The read-only view of a projection path handed to the outside curve
// builder: the point count, the values per point, the points and their
// discontinuity marks.
#pragma once

#include <cstdint>

#include "containers/list.h"
#include "kernel/base/csi_pt.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IQ8COSPreProcessor = kvGuidLiteral("{4F67A6B4-69AE-44B3-9CB3-16016F00CB6C}");

struct IQ8COSPreProcessor : IUnknown {
    // 1 when the first and last points coincide.
    virtual HRESULT isClosed(int* closed) = 0;
    virtual HRESULT getDims(int* count, int* dim) = 0;
    // dim values per point; E_INVALIDARG unless n is count x dim.
    virtual HRESULT getPoints(int n, double* values) = 0;
    // 1 for a discontinuity point, -1 otherwise; done is set first;
    // E_INVALIDARG unless n is count.
    virtual HRESULT getDiscs(int n, int* flags, int* done) = 0;
    virtual HRESULT extra(std::int32_t a, std::int32_t b, std::int32_t c) = 0;

protected:
    ~IQ8COSPreProcessor() = default;
};

// Over a copy of a projection path: per point u, v and the curve parameter.
// Made with a reference count of 0; the caller adds the first reference and
// the last Release destroys it.
class CQ8CSProjPreProcessor final : public IQ8COSPreProcessor {
public:
    static CQ8CSProjPreProcessor* create() { return new CQ8CSProjPreProcessor; }
    // Replaces the held path by a copy of path.
    HRESULT init(const List<CSIPt>& path);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override;

    HRESULT isClosed(int* closed) override;
    HRESULT getDims(int* count, int* dim) override;
    HRESULT getPoints(int n, double* values) override;
    HRESULT getDiscs(int n, int* flags, int* done) override;
    HRESULT extra(std::int32_t, std::int32_t, std::int32_t) override { return S_OK; }

private:
    CQ8CSProjPreProcessor() = default;
    ~CQ8CSProjPreProcessor() = default;
    ULONG refs = 0;
    List<CSIPt> pts{8};
};
