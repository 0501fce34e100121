// Interfaces of the outside event manager, in slot order (the three IUnknown
// and four IDispatch slots come first, so the first own method is slot 7).
//
// Events are named, carry a source object and an argument list of VARIANTs,
// and are fired through the event manager, which calls every subscribed
// handler whose filter accepts the event, in placement order, until one of
// them marks the event handled. Placements, first to last: "FirstChance",
// "First", "Middle1", "Middle" (also any unknown name), "Middle2",
// "Middle3", "Last", "LastChance"; within a placement, lower numbers first,
// then the order of subscription. Handlers may subscribe and unsubscribe
// while an event is being dispatched; the dispatch in progress keeps the
// list it started with.
#pragma once

#include "com/bstr.h"
#include "com/com_types.h"
#include "com/unknown.h"
#include "com/variant.h"

namespace Kem {

struct IEvent : IDispatch {
    virtual HRESULT GetName(BSTR* name) = 0;                  // 7
    virtual HRESULT GetArg(LONG index, VARIANT* value) = 0;   // 8
    virtual HRESULT PutArg(LONG index, VARIANT value) = 0;    // 9
    virtual HRESULT GetArgCount(LONG* count) = 0;             // 10
    virtual HRESULT AddArg(VARIANT value) = 0;                // 11
    virtual HRESULT GetSource(IUnknown** source) = 0;         // 12
    virtual HRESULT get_Handled(VARIANT_BOOL* handled) = 0;   // 13
    virtual HRESULT put_Handled(VARIANT_BOOL handled) = 0;    // 14

protected:
    ~IEvent() = default;
};

// A filter: decides whether an event reaches a handler.
struct IEventFilter : IDispatch {
    virtual HRESULT Accepts(IEvent* event, VARIANT_BOOL* accepts) = 0; // 7

protected:
    ~IEventFilter() = default;
};

struct IEventFactory : IDispatch {
    // A new event with count empty arguments.
    virtual HRESULT CreateEvent(BSTR name, IUnknown* source, LONG count, IEvent** event) = 0; // 7
    // Filters that accept what all / any of the given filters accept, or
    // what the given filter refuses.
    virtual HRESULT CreateAndFilter(IDispatch* a, IDispatch* b, IDispatch** filter) = 0;      // 8
    virtual HRESULT CreateOrFilter(IDispatch* a, IDispatch* b, IDispatch** filter) = 0;       // 9
    virtual HRESULT CreateNotFilter(IDispatch* a, IDispatch** filter) = 0;                    // 10
    // Accepts events whose name is one of names (separated by ':', compared
    // without regard to case); count is the number of name lists (1).
    virtual HRESULT CreateNameFilter(BSTR names, LONG count, IDispatch** filter) = 0;         // 11
    // Accepts events whose source is the given object (by identity).
    virtual HRESULT CreateSourceFilter(IUnknown* source, BSTR name, IDispatch** filter) = 0;  // 12

protected:
    ~IEventFactory() = default;
};

struct IEventManager : IDispatch {
    // The low layer's subscription: a filter (null accepts every event) and
    // a handler (an IEventHandler); cookie > 0.
    virtual HRESULT Subscribe(IDispatch* filter, IUnknown* handler, BSTR placement, LONG number,
                              LONG* cookie) = 0;                                  // 7
    virtual HRESULT Unsubscribe(LONG cookie) = 0;                                 // 8
    virtual HRESULT GetHandlerCount(LONG* count) = 0;                             // 9
    // Dispatches the event at once; S_OK when a handler marked it handled,
    // S_FALSE otherwise.
    virtual HRESULT FireEvent(IEvent* event, LONG flags) = 0;                     // 10
    // Events fired so far (diagnostics).
    virtual HRESULT GetFiredCount(LONG* count) = 0;                               // 11
    // While suspended, fired events are counted but reach no handler.
    virtual HRESULT Suspend() = 0;                                                // 12
    virtual HRESULT Resume() = 0;                                                 // 13
    // The nesting depth of dispatches in progress.
    virtual HRESULT GetDepth(LONG* depth) = 0;                                    // 14
    virtual HRESULT GetEventFactory(IEventFactory** factory) = 0;                 // 15

protected:
    ~IEventManager() = default;
};

// What a subscribed handler implements: called with each accepted event.
// Set the event's Handled flag to stop the dispatch.
struct IEventHandler : IUnknown {
    virtual HRESULT HandleEvent(IEvent* event) = 0; // 3

protected:
    ~IEventHandler() = default;
};

inline constexpr CLSID CLSID_EventManager = kvGuidLiteral("{6B1E4C21-5A0D-4F2C-9B7E-2D3C8A41E001}");

} // namespace Kem

namespace Kmem {

struct IHelper : IDispatch {
    // Binds the helper to the low layer.
    virtual HRESULT Init(Kem::IEventManager* manager, BSTR name, LONG number) = 0;  // 7
    virtual HRESULT GetEventManager(Kem::IEventManager** manager) = 0;              // 8
    virtual HRESULT GetName(BSTR* name) = 0;                                        // 9
    virtual HRESULT GetSubscriptionCount(LONG* count) = 0;                          // 10
    virtual HRESULT RemoveAllHandlers() = 0;                                        // 11
    virtual HRESULT FireByName(BSTR name, IUnknown* source, LONG flags) = 0;        // 12
    virtual HRESULT Reserved13() = 0;                                               // 13
    virtual HRESULT Reserved14() = 0;                                               // 14
    virtual HRESULT Reserved15() = 0;                                               // 15
    virtual HRESULT Reserved16() = 0;                                               // 16
    virtual HRESULT Reserved17() = 0;                                               // 17
    // Subscribes a handler: among the four VARIANTs, VT_DISPATCH filters
    // (all must accept) and one VT_UNKNOWN handler; empty ones are ignored.
    virtual HRESULT AddHandler(VARIANT a, VARIANT b, VARIANT c, VARIANT d, BSTR placement,
                               LONG number, LONG* cookie) = 0;                      // 18
    virtual HRESULT RemoveHandler(LONG cookie) = 0;                                 // 19

protected:
    ~IHelper() = default;
};

inline constexpr CLSID CLSID_Helper = kvGuidLiteral("{6B1E4C21-5A0D-4F2C-9B7E-2D3C8A41E002}");

} // namespace Kmem

KV_DEFINE_IID(Kem::IEvent, "{6B1E4C21-5A0D-4F2C-9B7E-2D3C8A41E010}");
KV_DEFINE_IID(Kem::IEventFilter, "{6B1E4C21-5A0D-4F2C-9B7E-2D3C8A41E011}");
KV_DEFINE_IID(Kem::IEventFactory, "{6B1E4C21-5A0D-4F2C-9B7E-2D3C8A41E012}");
KV_DEFINE_IID(Kem::IEventManager, "{6B1E4C21-5A0D-4F2C-9B7E-2D3C8A41E013}");
KV_DEFINE_IID(Kem::IEventHandler, "{115A9EA0-37B1-11D4-9E24-0060B0EB1D67}");
KV_DEFINE_IID(Kmem::IHelper, "{BC5460AC-2023-11D4-9E22-0060B0EB1D67}");

// Registers "Kem.EventManager" and "Kmem.Helper" in the process's class
// table (again on a second call: the entries are replaced). The program
// calls it at start; calling it is also what keeps this library linked in,
// since its users otherwise reach it only through the class table.
HRESULT kemRegisterClasses();
