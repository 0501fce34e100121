// Property sets (the serialized property-set format) behind
// IPropertySetStorage. The summary and the document-summary sets live in
// the streams "\005SummaryInformation" and "\005DocumentSummaryInformation";
// the user-defined set shares the second stream as its second section.
// Other sets get a stream of their own named from their format id.
#pragma once

#include "ole/ole.h"

using PROPID = std::uint32_t;
using VARTYPE_PS = std::uint16_t;

inline constexpr std::uint32_t PRSPEC_LPWSTR = 0;
inline constexpr std::uint32_t PRSPEC_PROPID = 1;
inline constexpr std::uint32_t PROPSETFLAG_DEFAULT = 0;
inline constexpr std::uint16_t VT_PS_I2 = 2;
inline constexpr std::uint16_t VT_PS_I4 = 3;
inline constexpr std::uint16_t VT_PS_LPSTR = 30;
inline constexpr std::uint16_t VT_PS_LPWSTR = 31;
inline constexpr PROPID PID_DICTIONARY = 0;
inline constexpr PROPID PID_CODEPAGE = 1;
inline constexpr PROPID PID_FIRST_USABLE = 2;

inline constexpr GUID FMTID_SummaryInformation = kvGuidLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}");
inline constexpr GUID FMTID_DocSummaryInformation = kvGuidLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}");
inline constexpr GUID FMTID_UserDefinedProperties = kvGuidLiteral("{D5CDD505-2E9C-101B-9397-08002B2CF9AE}");

struct PROPSPEC {
    std::uint32_t ulKind;
    union {
        PROPID propid;
        LPOLESTR lpwstr;
    };
};

// The property value types this stand-in reads and writes. Strings handed
// out by ReadMultiple are freed with olePropVariantClear.
struct PROPVARIANT {
    std::uint16_t vt;
    std::uint16_t reserved[3];
    union {
        std::int16_t iVal;
        std::int32_t lVal;
        char* pszVal;
        LPOLESTR pwszVal;
    };
};
void olePropVariantClear(PROPVARIANT* value);

struct STATPROPSETSTG {
    GUID fmtid;
    CLSID clsid;
    std::uint32_t grfFlags;
    FILETIME mtime, ctime, atime;
    std::uint32_t dwOSVersion;
};

struct IPropertyStorage : IUnknown {
    virtual HRESULT ReadMultiple(ULONG count, const PROPSPEC* specs, PROPVARIANT* values) = 0;
    virtual HRESULT WriteMultiple(ULONG count, const PROPSPEC* specs, const PROPVARIANT* values,
                                  PROPID firstNewId) = 0;
    virtual HRESULT DeleteMultiple(ULONG count, const PROPSPEC* specs) = 0;
    virtual HRESULT ReadPropertyNames(ULONG count, const PROPID* ids, LPOLESTR* names) = 0;
    virtual HRESULT WritePropertyNames(ULONG count, const PROPID* ids, const LPOLESTR* names) = 0;
    virtual HRESULT DeletePropertyNames(ULONG count, const PROPID* ids) = 0;
    virtual HRESULT Commit(std::uint32_t flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT Enum(void** out) = 0;
    virtual HRESULT SetTimes(const FILETIME* c, const FILETIME* a, const FILETIME* m) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT Stat(STATPROPSETSTG* stat) = 0;

protected:
    ~IPropertyStorage() = default;
};
KV_DEFINE_IID(IPropertyStorage, "{00000138-0000-0000-C000-000000000046}");

struct IPropertySetStorage : IUnknown {
    virtual HRESULT Create(REFGUID fmtid, const CLSID* clsid, std::uint32_t flags, std::uint32_t mode,
                           IPropertyStorage** out) = 0;
    virtual HRESULT Open(REFGUID fmtid, std::uint32_t mode, IPropertyStorage** out) = 0;
    virtual HRESULT Delete(REFGUID fmtid) = 0;
    virtual HRESULT Enum(void** out) = 0;

protected:
    ~IPropertySetStorage() = default;
};
KV_DEFINE_IID(IPropertySetStorage, "{0000013A-0000-0000-C000-000000000046}");

// The property sets of storage (one reference); the object keeps a
// reference to storage. Every write goes to the storage's stream at once.
HRESULT oleCreatePropertySetStorage(IStorage* storage, IPropertySetStorage** out);
