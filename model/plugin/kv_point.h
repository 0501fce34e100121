// The internal object of a point entity: its coordinates, moved and copied.
#pragma once

#include "model/plugin/kv_geom_entity.h"

class KvPoint : public KvGeomEntity {
public:
    int isA(objType type, YrStatus* status) override;
    objType getDesc(YrStatus* status) override;
    KvObj* clone(YrDocument* target, YrStatus* status) override;
    void getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* status) override;
    void setMove(const Gmatrix& move, YrStatus* status) override;

    Gpoint getCoord(YrStatus* status);
    void setCoord(const Gpoint& point, YrStatus* status);

private:
    // Stores a moved copy of the point as one undo step.
    template <class Change>
    void change(Change&& apply, YrStatus* status);
};
