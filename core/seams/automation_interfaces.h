// Automation interfaces that the application object and its services hold,
// hand out or take: the documents collection and the entity wrappers (their
// members belong to later parts), the COM add-ins and the message manager.
#pragma once

#include "com/unknown.h"

#include "model/seams/application_services.h"

struct IApplication;

struct IDocument;

// The collection of open documents (its members in slot order, the
// dispatch identifier beside each).
struct IDocuments : IDispatch {
    virtual HRESULT get__NewEnum(IUnknown** out) = 0;                       // -4
    virtual HRESULT get_Count(LONG* out) = 0;                               // 2
    virtual HRESULT Add(IDocument** out) = 0;                               // 3
    virtual HRESULT get_Application(IApplication** out) = 0;                // 4
    virtual HRESULT get_Parent(IApplication** out) = 0;                     // 5
    virtual HRESULT Close() = 0;                                            // 6
    virtual HRESULT Open(BSTR filename, VARIANT filepwd, IDocument** out) = 0; // 7
    virtual HRESULT Clear() = 0;                                            // 8
    virtual HRESULT get_DocumentsChanged(VARIANT_BOOL* out) = 0;            // 9
    virtual HRESULT put_DocumentsChanged(VARIANT_BOOL value) = 0;
    virtual HRESULT Item(VARIANT index, IDocument** out) = 0;               // 0
    virtual HRESULT AddDrawing(IDocument** out) = 0;                        // 11

protected:
    ~IDocuments() = default;
};

KV_DEFINE_IID(IDocuments, "{39AAEA33-F71F-11D2-BD59-00500400405B}");

struct IDocument : IDispatch {
protected:
    ~IDocument() = default;
};
KV_DEFINE_IID(IDocument, "{39AAEA31-F71F-11D2-BD59-00500400405B}");
inline constexpr IID IID_IDocument = kv_iid_of<IDocument>;

// The automation identity of an entity, a topology cell, a history event or
// a history parameter.
struct ISmartId : IDispatch {
protected:
    ~ISmartId() = default;
};
KV_DEFINE_IID(ISmartId, "{59F2B1D1-4E25-11D4-BE09-0050040DAC32}");

struct ICOMAddIn : IDispatch {
    virtual HRESULT get_Description(BSTR* out) = 0;        // 1
    virtual HRESULT get_Connect(VARIANT_BOOL* out) = 0;    // 2
    virtual HRESULT put_Connect(VARIANT_BOOL value) = 0;
    virtual HRESULT get_Guid(BSTR* out) = 0;               // 3
    virtual HRESULT get_Parent(IDispatch** out) = 0;       // 4
    virtual HRESULT get_ProgID(BSTR* out) = 0;             // 5
    virtual HRESULT get_Object(IDispatch** out) = 0;       // 6
    virtual HRESULT Update() = 0;                          // 7

protected:
    ~ICOMAddIn() = default;
};
KV_DEFINE_IID(ICOMAddIn, "{6920F223-6245-11D4-BE0A-0050040DAC32}");

struct ICOMAddIns : IDispatch {
    virtual HRESULT get__NewEnum(IUnknown** out) = 0;             // -4
    virtual HRESULT get_Count(LONG* out) = 0;                     // 2
    virtual HRESULT get_Parent(IApplication** out) = 0;           // 3
    virtual HRESULT Item(VARIANT index, ICOMAddIn** out) = 0;     // 0
    virtual HRESULT Update() = 0;                                 // 5
    virtual HRESULT Add(BSTR progId) = 0;                         // 6
    virtual HRESULT Remove(VARIANT index) = 0;                    // 7

protected:
    ~ICOMAddIns() = default;
};
KV_DEFINE_IID(ICOMAddIns, "{6920F221-6245-11D4-BE0A-0050040DAC32}");

// Declared from the automation tables (com/kv_appl_typelib.h).
struct IMessageManager;

// An entity of a document as automation clients see it (declared from the
// automation tables, com/kv_appl_typelib.h).
struct IKVEntity;
