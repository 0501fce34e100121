// The object layer of the automation wrappers: one implementation, for every
// kind, of the IObject members, of the plug-in operations of YrObj and of
// the private operations of PrKvObj.
//
// C is the concrete class (it holds the internal object as m_obj and
// implements ISmartId and Clone), I its dual interface, Yr its plug-in
// interface, Pr its private interface. The concrete class is wrapped in
// KvComObject, which supplies IUnknown for all faces at once.
#pragma once

#include "automation/templates/pr_kv_obj.h"
#include "automation/templates/tp_obj_support.h"

template <class C, class I, class Yr, class Pr>
class TpObj : public KvDispatchImpl<I>, public Yr, public Pr, public KvObjHolder {
public:
    // ---- IObject ----
    HRESULT get_Parameter(LONG numpar, VARIANT* pVal) override
    {
        return tpParameterGet(static_cast<Yr*>(this), numpar, pVal);
    }
    HRESULT put_Parameter(LONG numpar, VARIANT value) override
    {
        return tpParameterPut(static_cast<Yr*>(this), numpar, value);
    }
    HRESULT get_Properties(SAFEARRAY** pVal) override { return tpProperties(obj(), pVal); }
    HRESULT get_Document(IDocument** pVal) override { return tpDocument(obj(), pVal); }
    HRESULT get_SmartId(INT trick, IDispatch** pVal) override
    {
        return tpSmartId(static_cast<I*>(this), trick, pVal);
    }
    HRESULT get_Component(ISmartId** pVal) override { return tpComponent(obj(), pVal); }
    // Follows a refinement's Component through the automation face.
    HRESULT get_Symbol(ISmartId** pVal) override { return static_cast<I*>(this)->get_Component(pVal); }

    // ---- YrObj ----
    int isValid() override { return obj().isValid(); }
    int isA(objType type, YrStatus* s) override { return obj().isA(type, s); }
    objType getDesc(YrStatus* s) override { return obj().getDesc(s); }
    int getInt(int id, YrStatus* s) override { return obj().getInt(id, s); }
    void setInt(int id, int value, YrStatus* s) override { obj().setInt(id, value, s); }
    double getDouble(int id, YrStatus* s) override { return obj().getDouble(id, s); }
    void setDouble(int id, double value, YrStatus* s) override { obj().setDouble(id, value, s); }
    YrString getString(int id, YrStatus* s) override { return obj().getString(id, s); }
    void setString(int id, const YrString& value, YrStatus* s) override { obj().setString(id, value, s); }
    Gpoint getPoint(int id, YrStatus* s) override { return obj().getPoint(id, s); }
    void setPoint(int id, Gpoint value, YrStatus* s) override { obj().setPoint(id, value, s); }
    Gvector getVector(int id, YrStatus* s) override { return obj().getVector(id, s); }
    void setVector(int id, Gvector value, YrStatus* s) override { obj().setVector(id, value, s); }
    YrEntityP getEntity(int id, YrStatus* s) override { return obj().getEntity(id, s); }
    void setEntity(int id, YrEntityP value, YrStatus* s) override { obj().setEntity(id, value, s); }
    void getProperties(YrArray<YrPropertyP>& out, YrStatus* s) override { obj().getProperties(out, s); }
    KvComPtr<YrDocument> getDocument(YrStatus* s) override
    {
        yrStatusClear(s);
        return KvComPtr<YrDocument>(obj().getDocument());
    }
    int isCurrent(YrStatus* s) override { return obj().isCurrent(s); }

    // ---- PrKvObj ----
    const CompPath* getPath(YrStatus* s) override
    {
        yrStatusClear(s);
        return obj().getCompPath();
    }
    void getDependents(YrArray<YrObjP>& out, YrStatus* s) override { obj().getChildren(out, s); }
    void getReferences(YrArray<YrObjP>& out, YrStatus* s) override { obj().getParents(out, s); }
    void getRelativePath(std::vector<int>& out, YrStatus* s) override { obj().checkContext(out, s); }
    long refCount() override
    {
        I* face = static_cast<I*>(this);
        const long count = static_cast<long>(face->AddRef()) - 1;
        face->Release();
        return count;
    }
    KvObjLocalizer* getLocalizer(YrStatus*) override { return &obj().localizer(); }
    void setWorkArea(yrw_area_s* area) override { obj().setWorkArea(area); }

    // ---- KvObjHolder ----
    KvObj* internalObject() override { return &obj(); }

protected:
    auto& obj() { return static_cast<C*>(this)->m_obj; }
    ~TpObj() = default;
};
