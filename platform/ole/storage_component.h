// The storage component: lays out a native compound document from a list of
// participants, each an IPersistStorage object keeping its own part. The
// participant of class CLSID_KvMainStorage gets the root storage; every
// other one gets a sub-storage of its own, named by the component and
// classed with the participant's class. On load, parts are matched with the
// participants by class; parts nobody claimed are handed out as objects that
// write them back unchanged.
#pragma once

#include "ole/ole.h"

#include "com/bstr.h"

inline constexpr CLSID CLSID_KvStorageComponent = kvGuidLiteral("{C062EF63-11D2-11D3-84D8-0060B0C3520C}");
// The class of the participant that stamps the root storage.
inline constexpr CLSID CLSID_KvMainStorage = kvGuidLiteral("{055EB3C0-176A-11D3-84D9-0060B0C3520C}");
// The root class of a native document: any other is refused on load.
inline constexpr CLSID CLSID_KvDocumentRoot = kvGuidLiteral("{39AAEA35-F71F-11D2-BD59-00500400405B}");

struct IKvStorageComponent : IUnknown {
    // Keeps a reference to participant for the next save or load.
    virtual HRESULT AddParticipant(IPersistStorage* participant) = 0;
    // Called after a save.
    virtual HRESULT Finish() = 0;
    // After a load: one object (IUnknown answering IPersistStorage) per part
    // that no participant claimed, null when there are no more.
    virtual HRESULT NextUnclaimed(IUnknown** out) = 0;
    // The text of the last failure, or null.
    virtual HRESULT ErrorText(BSTR* out) = 0;

protected:
    ~IKvStorageComponent() = default;
};
KV_DEFINE_IID(IKvStorageComponent, "{C062EF62-11D2-11D3-84D8-0060B0C3520C}");

// Registers the component's class (once; later calls do nothing).
HRESULT oleRegisterStorageComponent();
