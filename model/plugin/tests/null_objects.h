// A plug-in entity interface whose operations answer nothing (status 0,
// zero results), for tests that only need an object to hold or count.
#pragma once

#include "model/plugin/yr_application.h"

template <class I>
struct NullEntity : I {
    int isValid() override { return 1; }
    int isA(objType, YrStatus* s) override { return clear(s), 0; }
    objType getDesc(YrStatus* s) override { return clear(s), KV_ENTITY; }
    int getInt(int, YrStatus* s) override { return clear(s), 0; }
    void setInt(int, int, YrStatus* s) override { clear(s); }
    double getDouble(int, YrStatus* s) override { return clear(s), 0.0; }
    void setDouble(int, double, YrStatus* s) override { clear(s); }
    YrString getString(int, YrStatus* s) override { return clear(s), YrString(); }
    void setString(int, const YrString&, YrStatus* s) override { clear(s); }
    Gpoint getPoint(int, YrStatus* s) override { return clear(s), Gpoint(); }
    void setPoint(int, Gpoint, YrStatus* s) override { clear(s); }
    Gvector getVector(int, YrStatus* s) override { return clear(s), Gvector(); }
    void setVector(int, Gvector, YrStatus* s) override { clear(s); }
    YrEntityP getEntity(int, YrStatus* s) override { return clear(s), YrEntityP(); }
    void setEntity(int, YrEntityP, YrStatus* s) override { clear(s); }
    void getProperties(YrArray<YrPropertyP>&, YrStatus* s) override { clear(s); }
    KvComPtr<YrDocument> getDocument(YrStatus* s) override { return clear(s), KvComPtr<YrDocument>(); }
    int isCurrent(YrStatus* s) override { return clear(s), 0; }
    int isStatic(YrStatus* s) override { return clear(s), 0; }
    void getDrivingDimensions(YrArray<YrDimensionP>&, YrStatus* s) override { clear(s); }
    void update(YrStatus* s) override { clear(s); }
    void setMove(Gmatrix, YrStatus* s) override { clear(s); }
    void draw(YrStatus* s) override { clear(s); }
    void highlight(int, YrStatus* s) override { clear(s); }
    int isBlanked(YrStatus* s) override { return clear(s), 0; }
    void blank(int, YrStatus* s) override { clear(s); }
    int getColor(YrStatus* s) override { return clear(s), 0; }
    void setColor(int, YrStatus* s) override { clear(s); }
    int getLayer(YrStatus* s) override { return clear(s), 0; }
    void setLayer(int, YrStatus* s) override { clear(s); }
    int getLineType(YrStatus* s) override { return clear(s), 0; }
    void setLineType(int, YrStatus* s) override { clear(s); }
    int getLineWidth(YrStatus* s) override { return clear(s), 0; }
    void setLineWidth(int, YrStatus* s) override { clear(s); }
    void getBbox(double box[6], YrStatus* s) override
    {
        clear(s);
        for (int i = 0; i < 6; ++i)
            box[i] = 0.0;
    }
    int getId(YrStatus* s) override { return clear(s), 0; }

private:
    static void clear(YrStatus* s)
    {
        if (s)
            s->value(0);
    }
};
