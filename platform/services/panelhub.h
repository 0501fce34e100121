// The GUI service (Panelhub) as a stand-in: a connectable service that also
// hands out its three parts, each a separate interface, from the methods in
// slots 8, 9 and 10 of its plug-in interface.
#pragma once

#include "services/connectable_service.h"

struct IPanelhubPartA : IDispatch {
protected:
    ~IPanelhubPartA() = default;
};
KV_DEFINE_IID(IPanelhubPartA, "{C0C81F17-32D7-432D-AEEF-7A7992B04B76}");

struct IPanelhubPartB : IDispatch {
protected:
    ~IPanelhubPartB() = default;
};
KV_DEFINE_IID(IPanelhubPartB, "{AA464254-1F66-11D5-9612-00D0B7291B16}");

struct IPanelhubPartC : IDispatch {
protected:
    ~IPanelhubPartC() = default;
};
KV_DEFINE_IID(IPanelhubPartC, "{E29933E1-4C30-11D4-8666-00500409AFA9}");

// Slots 0-6: IUnknown and IDispatch; 7 the service's name; 8-10 the parts.
struct IPanelhubPlugin : IDispatch {
    virtual HRESULT get_Name(BSTR* out) = 0;                 // 7
    virtual HRESULT GetPartC(IUnknown** out) = 0;            // 8
    virtual HRESULT GetPartA(IUnknown** out) = 0;            // 9
    virtual HRESULT GetPartB(IUnknown** out) = 0;            // 10

protected:
    ~IPanelhubPlugin() = default;
};
KV_DEFINE_IID(IPanelhubPlugin, "{6E4B1E05-5B7B-4C0C-9D5A-0B3F4A1C2D11}");

// A new GUI service object, as IUnknown.
HRESULT kvCreatePanelhubService(IUnknown** out);
