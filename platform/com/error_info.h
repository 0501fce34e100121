// IErrorInfo: the standard rich-error interface, in Windows slot order.
#pragma once

#include "com/unknown.h"

struct IErrorInfo : IUnknown {
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};
KV_DEFINE_IID(IErrorInfo, "{1CF2B120-547D-101B-8E65-08002B2BD119}");
