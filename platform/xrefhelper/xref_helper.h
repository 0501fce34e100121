// The cross-reference helper "Q8XReferenceManager.XReferenceHelper": keeps the
// files a model depends on as references grouped under parents, gives each a
// persisted identifier (from 1000 on), saves and loads them in a storage
// (format in README.md) and raises its value questions through a connection
// point.
#pragma once

#include "com/bstr.h"
#include "com/com_types.h"
#include "com/unknown.h"
#include "ole/ole.h"

#include <cstdint>

// One cross reference (a parent or an item).
struct IXReference : IUnknown {
    virtual HRESULT GetId(std::int32_t* id) = 0;            // 3: persisted identifier
    virtual HRESULT GetKind(std::int32_t* kind) = 0;        // 4: 0 folder, 1 file, 2 texture, 3 group
    virtual HRESULT GetParent(IXReference** parent) = 0;    // 5: null for a parent
    virtual HRESULT GetFolder(BSTR* folder) = 0;            // 6
    virtual HRESULT GetName(BSTR* name) = 0;                // 7
    virtual HRESULT SetName(BSTR name) = 0;                 // 8
    virtual HRESULT GetText(BSTR* text) = 0;                // 9
    virtual HRESULT GetSubItemCount(std::int32_t* n) = 0;   // 10
    virtual HRESULT GetSubItem(std::int32_t index, IXReference** item) = 0; // 11
    virtual HRESULT GetPath(BSTR* path) = 0;                // 12: folder of the parent, then the name
    virtual HRESULT SetText(BSTR text) = 0;                 // 13
    virtual HRESULT GetState(std::int32_t* state) = 0;      // 14: 0 resolved, 1 not checked, 2 missing
    virtual HRESULT SetState(std::int32_t state) = 0;       // 15
    // 16: looks for the reference's name as a whole component of text (split
    // at any of the separators) from byte start on; S_OK and the byte
    // position just past it, else S_FALSE and the length of text.
    // Positions count bytes of the UTF-8 form.
    virtual HRESULT FindPath(BSTR text, BSTR separators, std::int32_t start, std::int32_t* position) = 0;

protected:
    ~IXReference() = default;
};
KV_DEFINE_IID(IXReference, "{5C0E2B71-8F4A-4D3E-9A16-B27C4E8D1F03}");

struct IXReferenceHelper : IUnknown {
    virtual HRESULT GetCount(std::int32_t* n) = 0;                        // 3
    virtual HRESULT GetItem(std::int32_t index, IXReference** item) = 0;  // 4
    virtual HRESULT Remove(IXReference* item) = 0;                        // 5
    virtual HRESULT Clear() = 0;                                          // 6
    virtual HRESULT FindByName(BSTR name, IXReference** item) = 0;        // 7
    // 8: an item below parent (item text, further text, kind 1 or 2).
    virtual HRESULT CreateReference(BSTR item, BSTR text, std::int32_t kind, IXReference* parent,
                                    IXReference** out) = 0;
    // 9: finds or creates a parent (text, folder, kind 0 or 3).
    virtual HRESULT CreateParent(BSTR text, BSTR folder, std::int32_t kind, IXReference** out) = 0;

protected:
    ~IXReferenceHelper() = default;
};
KV_DEFINE_IID(IXReferenceHelper, "{039834CA-419F-457F-9E2F-C78DAEDD871C}");

// What a work area keeps: slot 3 gives the helper it stands for, slot 4 loads
// state into that helper from a storage.
struct IXReferenceHelperPlaceHolder : IUnknown {
    virtual HRESULT GetHelper(IUnknown** helper) = 0;  // 3
    virtual HRESULT LoadFrom(IStorage* storage) = 0;   // 4

protected:
    ~IXReferenceHelperPlaceHolder() = default;
};
KV_DEFINE_IID(IXReferenceHelperPlaceHolder, "{BC37E48B-1D86-4F83-AC47-EDD7E67B7AA6}");

// An object that can be bound to a persisted identifier.
struct IXReferencePersistedID : IUnknown {
    virtual HRESULT Bind(IUnknown* object) = 0;       // 3
    virtual HRESULT GetId(std::int32_t* id) = 0;      // 4

protected:
    ~IXReferencePersistedID() = default;
};
KV_DEFINE_IID(IXReferencePersistedID, "{31D7D534-84C7-4007-8181-F59B3F7EFF10}");

// Access to the helper's loader.
struct IXReferenceHelperStorage : IUnknown {
    virtual HRESULT GetStreamName(BSTR* name) = 0;                       // 3
    virtual HRESULT GetLoadedCount(std::int32_t* n) = 0;                 // 4
    virtual HRESULT IsLoaded(std::int32_t* loaded) = 0;                  // 5
    virtual HRESULT Reset() = 0;                                         // 6
    virtual HRESULT GetLoader(IXReferenceHelperPlaceHolder** loader) = 0; // 7

protected:
    ~IXReferenceHelperStorage() = default;
};
KV_DEFINE_IID(IXReferenceHelperStorage, "{7F908771-F365-4974-9A44-328B1666A9D8}");

struct IXReferenceFinder : IUnknown {
    virtual HRESULT FindById(std::int32_t id, IXReference** item) = 0; // 3

protected:
    ~IXReferenceFinder() = default;
};
KV_DEFINE_IID(IXReferenceFinder, "{50E85285-BF4E-4C39-B49B-78D5763EAB91}");

// Where a value question is answered: slot 3 receives the value.
struct IXReferenceValueCallback : IUnknown {
    virtual HRESULT SetValue(BSTR value) = 0; // 3

protected:
    ~IXReferenceValueCallback() = default;
};
KV_DEFINE_IID(IXReferenceValueCallback, "{8E4F1A37-2B6C-4D95-A0E8-3F7B1C9D5E24}");

// The events the helper raises to ask for run-time values.
struct IXReferenceEvents : IUnknown {
    virtual HRESULT EnvironmentValue(BSTR name, IXReferenceValueCallback* callback) = 0; // 3
    virtual HRESULT ParameterValue(BSTR name, IXReferenceValueCallback* callback) = 0;   // 4

protected:
    ~IXReferenceEvents() = default;
};
KV_DEFINE_IID(IXReferenceEvents, "{D430175F-AF2A-4169-B7B3-58735E0602F4}");

inline constexpr CLSID CLSID_XReferenceHelper = kvGuidLiteral("{A4C2E6F8-1B3D-4F5A-8C7E-9D0B2A4C6E81}");
inline constexpr const char* kXReferenceHelperProgId = "Q8XReferenceManager.XReferenceHelper";
// The stream the helper keeps in a work area's storage.
inline constexpr const char16_t* kXReferenceStreamName = u"XREF_HELPER";
// Limits a stream may announce.
inline constexpr std::int32_t kXReferenceMaxCount = 65536;
inline constexpr std::int32_t kXReferenceMaxText = 4096;

HRESULT xrefHelperRegisterClasses();
