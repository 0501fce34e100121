// KV_COM_WAREA: the participant of a native compound document that carries
// one work area: its archive ("w_area"), the cross-reference helper's
// elements, the version block ("VM_STREAM") and the dimension table of its
// measure units ("DimensionTable").
#pragma once

#include "platform/ole/ole.h"

struct yrw_area_s;
struct yrw_load_options;

inline constexpr CLSID CLSID_KV_COM_WAREA = kvGuidLiteral("{E66CF850-12BF-11D3-84D8-0060B0C3520C}");
// Load error section of a missing archive stream.
inline constexpr int kWareaMissingArchiveSection = 17;

class KV_COM_WAREA : public IPersistStorage {
public:
    KV_COM_WAREA(yrw_area_s* area, const yrw_load_options* options);
    KV_COM_WAREA(const KV_COM_WAREA&) = delete;
    KV_COM_WAREA& operator=(const KV_COM_WAREA&) = delete;

    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, int sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;
    virtual ~KV_COM_WAREA();
    virtual const char* archiveStreamName() const;
    virtual const char* dimensionTableStreamName() const;
    virtual HRESULT saveDimensionTable(IStream* stream);
    virtual HRESULT loadDimensionTable(IStream* stream);
    virtual void finishDimensionTable();

protected:
    yrw_area_s* area_;
    const yrw_load_options* options_;

private:
    ULONG count_ = 0;
};

// The archive writer and reader the participant runs (tests replace them to
// see what runs and when); the defaults are apfWriteWorkArea and apfReadWorkArea.
class apf_file;
struct warea_archive_calls {
    int (*write)(apf_file* stream, int nested, int reduced);
    int (*read)(apf_file* stream, const char* fileName, int nested);
};
warea_archive_calls& warea_storage_archive();
void warea_storage_archive_reset();

// A participant for area with the load options (null when saving), with a
// reference count of 0; null when out of memory.
KV_COM_WAREA* warea_storage_new(yrw_area_s* area, const yrw_load_options* options);
