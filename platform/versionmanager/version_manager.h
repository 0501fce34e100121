// The version manager: a COM component that keeps a set of GUIDs, each naming
// an optional block of the work-area archive. Created by the ProgID
// "Q8VersionManager.VersionManager"; also answers IPersistStream, whose
// stream holds the set (format in README.md).
#pragma once

#include "com/com_types.h"
#include "com/unknown.h"

#include <cstdint>

// The manager's interface, in slot order (IUnknown takes slots 0-2).
struct KvVersionManager : IUnknown {
    // Slot 3: the GUID is a member afterwards; a second registration adds nothing.
    virtual HRESULT Register(const GUID* guid) = 0;
    // Slot 4: the GUID is no longer a member (S_FALSE when it was not one).
    virtual HRESULT Unregister(const GUID* guid) = 0;
    // Slot 5: the number of members.
    virtual HRESULT GetCount(std::int32_t* count) = 0;
    // Slot 6: S_OK exactly when the GUID is a member, S_FALSE otherwise.
    virtual HRESULT Query(const GUID* guid, std::int32_t reserved) = 0;
    // Slot 7: the member at index (registration order); E_INVALIDARG past the end.
    virtual HRESULT GetAt(std::int32_t index, GUID* guid) = 0;
    // Slot 8: an object standing for the manager's set (one reference).
    virtual HRESULT GetSet(IUnknown** set) = 0;
    // Slot 9: removes every member.
    virtual HRESULT Clear() = 0;
    // Slot 10: registers every member of a set from GetSet.
    virtual HRESULT Merge(IUnknown* set) = 0;
    // Slot 11: bit 1 (value 2) of flags set when every member of the other
    // manager's set is a member of this one; bit 0 when the sets are equal.
    virtual HRESULT Compare(IUnknown* set, std::uint32_t* flags) = 0;

protected:
    ~KvVersionManager() = default;
};
KV_DEFINE_IID(KvVersionManager, "{4C97C460-BD95-4B22-8D71-0077A33023A7}");

inline constexpr CLSID CLSID_KvVersionManager = kvGuidLiteral("{B3E0A1C2-5D4F-4E6A-9B21-7C8D9E0F1A2B}");
inline constexpr const char* kVersionManagerProgId = "Q8VersionManager.VersionManager";

// The largest member count a stream may announce; more is a damaged stream.
inline constexpr std::int32_t kVersionManagerMaxCount = 4096;

// Registers the class in the class table (the program calls it at start;
// calling it again does no harm).
HRESULT versionManagerRegisterClasses();
