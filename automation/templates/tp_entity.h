// The entity layer of the automation wrappers: one implementation, for every
// entity kind, of the IKVEntity members, of the plug-in operations of
// YrEntity and of the private operations of PrKvEntity. The concrete class
// holds a KvEntity (or a subclass) as m_obj.
#pragma once

#include "automation/templates/tp_entity_support.h"
#include "automation/templates/tp_obj.h"

template <class C, class I, class Yr, class Pr>
class TpEntity : public TpObj<C, I, Yr, Pr> {
    using Base = TpObj<C, I, Yr, Pr>;

public:
    // ---- IKVEntity ----
    HRESULT get_Static(VARIANT_BOOL* pVal) override { return tpStatic(ent(), pVal); }
    HRESULT get_DrivingDimension(SAFEARRAY** pVal) override { return tpDrivingDimension(ent(), pVal); }
    HRESULT Update() override { return tpUpdate(ent()); }
    HRESULT SetMove(IMatrix* motion) override { return tpSetMove(ent(), motion); }
    HRESULT Draw() override { return tpDraw(ent()); }
    HRESULT get_Blank(VARIANT_BOOL* pVal) override { return tpBlankGet(ent(), pVal); }
    HRESULT put_Blank(VARIANT_BOOL value) override { return tpBlankPut(ent(), value); }
    HRESULT get_Color(LONG* pVal) override { return tpAttributeGet(ent(), 1, pVal); }
    HRESULT put_Color(LONG value) override { return tpAttributePut(ent(), 1, value); }
    HRESULT get_Layer(LONG* pVal) override { return tpAttributeGet(ent(), 0, pVal); }
    HRESULT put_Layer(LONG value) override { return tpAttributePut(ent(), 0, value); }
    HRESULT get_LineType(LONG* pVal) override { return tpAttributeGet(ent(), 2, pVal); }
    HRESULT put_LineType(LONG value) override { return tpAttributePut(ent(), 2, value); }
    HRESULT get_LineWidth(LONG* pVal) override { return tpAttributeGet(ent(), 3, pVal); }
    HRESULT put_LineWidth(LONG value) override { return tpAttributePut(ent(), 3, value); }
    HRESULT get_Bbox(IBoundingBox** pVal) override { return tpBbox(ent(), pVal); }
    HRESULT get_Id(LONG* pVal) override { return tpId(ent(), false, pVal); }
    HRESULT get_RelId(LONG* pVal) override { return tpId(ent(), true, pVal); }
    HRESULT isDeleted(VARIANT_BOOL* deleted) override { return tpIsDeleted(ent(), deleted); }

    // ---- YrEntity ----
    int isStatic(YrStatus* s) override { return ent().isStatic(s); }
    void getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* s) override
    {
        ent().getDrivingDimensions(out, s);
    }
    void update(YrStatus* s) override { ent().update(s); }
    void setMove(Gmatrix move, YrStatus* s) override { ent().setMove(move, s); }
    void draw(YrStatus* s) override { ent().draw(s); }
    void highlight(int on, YrStatus* s) override { ent().highlight(on, s); }
    int isBlanked(YrStatus* s) override { return ent().isBlanked(s); }
    void blank(int flag, YrStatus* s) override { ent().blank(flag, s); }
    int getColor(YrStatus* s) override { return ent().getColor(s); }
    void setColor(int colour, YrStatus* s) override { ent().setColor(colour, s); }
    int getLayer(YrStatus* s) override { return ent().getLayer(s); }
    void setLayer(int layer, YrStatus* s) override { ent().setLayer(layer, s); }
    int getLineType(YrStatus* s) override { return ent().getLineType(s); }
    void setLineType(int lineType, YrStatus* s) override { ent().setLineType(lineType, s); }
    int getLineWidth(YrStatus* s) override { return ent().getLineWidth(s); }
    void setLineWidth(int width, YrStatus* s) override { ent().setLineWidth(width, s); }
    void getBbox(double box[6], YrStatus* s) override { ent().getBbox(box, s); }
    int getId(YrStatus* s) override { return ent().getId(s); }

    // ---- PrKvEntity ----
    void copyAttributes(KvObj* other, YrStatus* s) override { ent().copyAttributes(other, s); }
    int getRelId(YrStatus* s) override { return ent().getRelId(s); }

protected:
    KvEntity& ent() { return this->obj(); }
    ~TpEntity() = default;
};
