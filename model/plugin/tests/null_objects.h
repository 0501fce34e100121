// Plug-in object interfaces whose operations answer nothing (status 0,
// zero results), for tests that only need an object to hold, count or
// partly answer.
#pragma once

#include "model/plugin/yr_application.h"

inline void nullClear(YrStatus* s)
{
    if (s)
        s->value(0);
}

// The YrObj operations of any object interface I.
template <class I>
struct NullObj : I {
    int isValid() override { return 1; }
    int isA(objType, YrStatus* s) override { return nullClear(s), 0; }
    objType getDesc(YrStatus* s) override { return nullClear(s), KV_OBJECT; }
    int getInt(int, YrStatus* s) override { return nullClear(s), 0; }
    void setInt(int, int, YrStatus* s) override { nullClear(s); }
    double getDouble(int, YrStatus* s) override { return nullClear(s), 0.0; }
    void setDouble(int, double, YrStatus* s) override { nullClear(s); }
    YrString getString(int, YrStatus* s) override { return nullClear(s), YrString(); }
    void setString(int, const YrString&, YrStatus* s) override { nullClear(s); }
    Gpoint getPoint(int, YrStatus* s) override { return nullClear(s), Gpoint(); }
    void setPoint(int, Gpoint, YrStatus* s) override { nullClear(s); }
    Gvector getVector(int, YrStatus* s) override { return nullClear(s), Gvector(); }
    void setVector(int, Gvector, YrStatus* s) override { nullClear(s); }
    YrEntityP getEntity(int, YrStatus* s) override { return nullClear(s), YrEntityP(); }
    void setEntity(int, YrEntityP, YrStatus* s) override { nullClear(s); }
    void getProperties(YrArray<YrPropertyP>&, YrStatus* s) override { nullClear(s); }
    KvComPtr<YrDocument> getDocument(YrStatus* s) override { return nullClear(s), KvComPtr<YrDocument>(); }
    int isCurrent(YrStatus* s) override { return nullClear(s), 0; }
};

// An entity interface I (YrEntity or one derived from it).
template <class I>
struct NullEntity : NullObj<I> {
    int isStatic(YrStatus* s) override { return nullClear(s), 0; }
    void getDrivingDimensions(YrArray<YrDimensionP>&, YrStatus* s) override { nullClear(s); }
    void update(YrStatus* s) override { nullClear(s); }
    void setMove(Gmatrix, YrStatus* s) override { nullClear(s); }
    void draw(YrStatus* s) override { nullClear(s); }
    void highlight(int, YrStatus* s) override { nullClear(s); }
    int isBlanked(YrStatus* s) override { return nullClear(s), 0; }
    void blank(int, YrStatus* s) override { nullClear(s); }
    int getColor(YrStatus* s) override { return nullClear(s), 0; }
    void setColor(int, YrStatus* s) override { nullClear(s); }
    int getLayer(YrStatus* s) override { return nullClear(s), 0; }
    void setLayer(int, YrStatus* s) override { nullClear(s); }
    int getLineType(YrStatus* s) override { return nullClear(s), 0; }
    void setLineType(int, YrStatus* s) override { nullClear(s); }
    int getLineWidth(YrStatus* s) override { return nullClear(s), 0; }
    void setLineWidth(int, YrStatus* s) override { nullClear(s); }
    void getBbox(double box[6], YrStatus* s) override
    {
        nullClear(s);
        for (int i = 0; i < 6; ++i)
            box[i] = 0.0;
    }
    int getId(YrStatus* s) override { return nullClear(s), 0; }
};

// A feature interface.
struct NullFeature : NullObj<YrFeature> {
    void update(YrStatus* s) override { nullClear(s); }
    int getFeatureType(YrStatus* s) override { return nullClear(s), 0; }
    void getSurfaces(YrArray<YrSurfaceP>&, YrStatus* s) override { nullClear(s); }
    bool isActive(YrStatus* s) override { return nullClear(s), true; }
    void activate(YrStatus* s) override { nullClear(s); }
    void deactivate(YrStatus* s) override { nullClear(s); }
    void getReserved(YrStatus* s) override { nullClear(s); }
    YrProfileP getProfile(YrStatus* s) override { return nullClear(s), YrProfileP(); }
    YrSolidP getSolid(YrStatus* s) override { return nullClear(s), YrSolidP(); }
    void showDimensions(int, YrStatus* s) override { nullClear(s); }
};

// Reference counting that never deletes, so that counts stay readable.
template <class Base>
struct Counted : Base {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};
