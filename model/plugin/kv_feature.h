// The internal object of a history feature (an extrusion, a fillet, a
// pattern, a thread, a sheet-metal operation): its kind, its properties,
// activation, update, the geometry it produced, its parents and children.
#pragma once

#include "model/plugin/kv_obj.h"

// History item types the feature object tells apart.
constexpr int HistEvFEAT = 4;
constexpr int HistEvTHREAD = 32;
constexpr int HistEvPATT = 35;
constexpr int HistEvFILL = 101;
constexpr int HistEvCHAMF = 105;
constexpr int HistEvSHELL = 107;
constexpr int HistEvSOLDRAFT = 108;
constexpr int HistEvSOLSPLIT = 111;
constexpr int HistEvFSWB = 400;

// Whether a history item is a feature: its class is, or derives from, one
// of the feature item classes.
bool isFeatureItem(int item);

class KvFeature : public KvObj {
public:
    void init(YrDocument* document, int item);
    int getItem() const { return item_; }

    // ---- KvObj slots ----
    int isA(objType type, YrStatus* status) override;
    objType getDesc(YrStatus* status) override;
    int getInt(int id, YrStatus* status) override;
    // Integer parameter codes (type bits 12-13 equal to 1) are set as
    // integers; every other code is set through the double path.
    void setInt(int id, int value, YrStatus* status) override;
    double getDouble(int id, YrStatus* status) override;
    void setDouble(int id, double value, YrStatus* status) override;
    void getProperties(YrArray<YrPropertyP>& out, YrStatus* status) override;
    void getChildren(YrArray<YrObjP>& out, YrStatus* status) override;
    void getParents(YrArray<YrObjP>& out, YrStatus* status) override;
    KvObj* clone(YrDocument* target, YrStatus* status) override;

    // ---- YrFeature operations ----
    void update(YrStatus* status);
    int getFeatureType(YrStatus* status);
    void getSurfaces(YrArray<YrSurfaceP>& out, YrStatus* status);
    bool isActive(YrStatus* status);
    void activate(YrStatus* status);
    void deactivate(YrStatus* status);
    void getReserved(YrStatus* status);
    YrProfileP getProfile(YrStatus* status);
    YrSolidP getSolid(YrStatus* status);
    void showDimensions(int show, YrStatus* status);

    int isUndone(YrStatus* status);
    int isDeleted(YrStatus* status);

private:
    // A history value of an item; false (status 1007) when it cannot be read.
    bool value(int item, int attribute, int* out, YrStatus* status) const;
    bool dimension(int item, int attribute, double* out, YrStatus* status) const;
    // The sweep item (attribute 903), 0 when none.
    int sweepItem(YrStatus* status) const;
    // The kind without a context switch.
    int kind(YrStatus* status) const;
    // 1 when the sweep is thin, 0 when not; -1 with the status set.
    int isThin(YrStatus* status) const;
    void setActivation(int inactive, YrStatus* status);
    // The objects of the items collect() gives (its non-zero answer: 1007).
    template <class Collect>
    void itemObjects(YrArray<YrObjP>& out, YrStatus* status, Collect&& collect);

    int item_ = 0;
};
