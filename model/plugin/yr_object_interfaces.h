// The plug-in interfaces of the objects inside a document, and their
// counted holders YrXxxP. Every plug-in interface derives from IUnknown and
// declares no virtual destructor, so that slot positions stay those of the
// interface tables. The operations of each interface are added by the
// object-model code that implements it; until then they are the bare roots
// the holders, the arrays and the document interface refer to.
#pragma once

#include "com/unknown.h"

#define YR_DECLARE_INTERFACE(Name, Base) \
    struct Name : Base {                 \
    protected:                           \
        ~Name() = default;               \
    }

YR_DECLARE_INTERFACE(YrObj, IUnknown);
YR_DECLARE_INTERFACE(YrEntity, YrObj);
YR_DECLARE_INTERFACE(YrGeomEntity, YrEntity);
YR_DECLARE_INTERFACE(YrCurve, YrGeomEntity);
YR_DECLARE_INTERFACE(YrSurface, YrGeomEntity);
YR_DECLARE_INTERFACE(YrPoint, YrGeomEntity);
YR_DECLARE_INTERFACE(YrSolid, YrGeomEntity);
YR_DECLARE_INTERFACE(YrGrid, YrGeomEntity);
YR_DECLARE_INTERFACE(YrDimension, YrEntity);
YR_DECLARE_INTERFACE(YrProfile, YrEntity);
YR_DECLARE_INTERFACE(YrDwgView, YrEntity);
YR_DECLARE_INTERFACE(YrSection, YrEntity);
YR_DECLARE_INTERFACE(YrNote, YrEntity);
YR_DECLARE_INTERFACE(YrXhatch, YrEntity);
YR_DECLARE_INTERFACE(YrComponent, YrEntity);
YR_DECLARE_INTERFACE(YrSymbol, YrEntity);
YR_DECLARE_INTERFACE(YrFeature, YrObj);
YR_DECLARE_INTERFACE(YrVariable, YrObj);
YR_DECLARE_INTERFACE(YrCell, YrObj);
YR_DECLARE_INTERFACE(YrProperty, YrObj);
YR_DECLARE_INTERFACE(YrPropClass, YrObj);
YR_DECLARE_INTERFACE(YrArs, YrObj);
YR_DECLARE_INTERFACE(YrViewport, YrObj);

#undef YR_DECLARE_INTERFACE

// A counted pointer to one plug-in interface: copying takes a reference,
// destruction releases it. Assignment takes the new reference before it
// releases the old one, so that assigning an object that only the old
// reference keeps alive does not destroy it on the way.
template <class I>
class YrInterfaceP {
public:
    YrInterfaceP() = default;
    YrInterfaceP(I* p) : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    YrInterfaceP(const YrInterfaceP& o) : YrInterfaceP(o.p_) {}
    ~YrInterfaceP()
    {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }
    YrInterfaceP& operator=(const YrInterfaceP& o) { return *this = o.p_; }
    YrInterfaceP& operator=(I* p)
    {
        if (p_ == p)
            return *this;
        if (p)
            p->AddRef();
        I* old = p_;
        p_ = p;
        if (old)
            old->Release();
        return *this;
    }

    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    I* p_ = nullptr;
};

using YrObjP = YrInterfaceP<YrObj>;
using YrEntityP = YrInterfaceP<YrEntity>;
using YrGeomEntityP = YrInterfaceP<YrGeomEntity>;
using YrCurveP = YrInterfaceP<YrCurve>;
using YrSurfaceP = YrInterfaceP<YrSurface>;
using YrPointP = YrInterfaceP<YrPoint>;
using YrDimensionP = YrInterfaceP<YrDimension>;
using YrProfileP = YrInterfaceP<YrProfile>;
using YrDwgViewP = YrInterfaceP<YrDwgView>;
using YrFeatureP = YrInterfaceP<YrFeature>;
using YrVariableP = YrInterfaceP<YrVariable>;
using YrSolidP = YrInterfaceP<YrSolid>;
using YrComponentP = YrInterfaceP<YrComponent>;
using YrSymbolP = YrInterfaceP<YrSymbol>;
using YrCellP = YrInterfaceP<YrCell>;
using YrPropertyP = YrInterfaceP<YrProperty>;
using YrArsP = YrInterfaceP<YrArs>;
using YrPropClassP = YrInterfaceP<YrPropClass>;
