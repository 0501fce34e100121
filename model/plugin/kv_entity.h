// The internal object of a model entity: the entity-database handle, the
// entity parameters, display attributes, blanking, highlighting, box,
// history links and property objects every entity shares.
#pragma once

#include "model/plugin/kv_obj.h"

#include <vector>

// Entity type codes (the low byte of the value mask).
constexpr int ET_POINT = 1;
constexpr int ET_CURVE = 41;
constexpr int ET_RSURF = 81;
constexpr int ET_SOLID = 151;
constexpr int ET_PROFILE = 161;
constexpr int ET_PCLASS = 240;
constexpr int ET_PROP = 241;

// Saves an integer, sets a new value, and puts the saved one back at the
// end of the scope.
class ScopedIntOverride {
public:
    ScopedIntOverride(int& variable, int value) : variable_(variable), saved_(variable) { variable_ = value; }
    ~ScopedIntOverride() { variable_ = saved_; }
    ScopedIntOverride(const ScopedIntOverride&) = delete;
    ScopedIntOverride& operator=(const ScopedIntOverride&) = delete;

private:
    int& variable_;
    int saved_;
};

class KvEntity : public KvObj {
public:
    // ---- KvObj slots ----
    int isA(objType type, YrStatus* status) override;
    objType getDesc(YrStatus* status) override;
    int getInt(int id, YrStatus* status) override;
    void setInt(int id, int value, YrStatus* status) override;
    double getDouble(int id, YrStatus* status) override;
    void setDouble(int id, double value, YrStatus* status) override;
    YrString getString(int id, YrStatus* status) override;
    void setString(int id, const YrString& value, YrStatus* status) override;
    void getProperties(YrArray<YrPropertyP>& out, YrStatus* status) override;
    void getChildren(YrArray<YrObjP>& out, YrStatus* status) override;
    void getParents(YrArray<YrObjP>& out, YrStatus* status) override;

    // ---- own slots ----
    virtual int isStatic(YrStatus* status);
    virtual void getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* status);
    virtual void update(YrStatus* status);
    virtual void setMove(const Gmatrix& move, YrStatus* status) = 0;
    // xmin, xmax, ymin, ymax, zmin, zmax.
    virtual void getBbox(double box[6], YrStatus* status);
    virtual int getId(YrStatus* status);
    virtual void copyAttributes(KvObj* source, YrStatus* status);
    virtual int getRelId(YrStatus* status);

    // ---- non-virtual ----
    void init(YrDocument* document, int handle);
    void setHandle(int handle) { handle_ = handle; }
    int handle() const { return handle_; }
    void rebind(YrDocument* document, YrStatus* status);
    void setId(int handle, YrStatus* status);
    void draw(YrStatus* status);
    void highlight(int on, YrStatus* status);
    void setHighlightMode(int mode, YrStatus* status);
    void setDynamicHighlight(int on, YrStatus* status);
    int isBlanked(YrStatus* status);
    void blank(int blank, YrStatus* status);
    int getColor(YrStatus* status);
    int getLayer(YrStatus* status);
    int getLineType(YrStatus* status);
    int getLineWidth(YrStatus* status);
    void setColor(int colour, YrStatus* status);
    void setLayer(int layer, YrStatus* status);
    void setLineType(int lineType, YrStatus* status);
    void setLineWidth(int width, YrStatus* status);

protected:
    // The switch entered and the entity given; else the status says why.
    bool ready(const class DocContextSwitch& sw, YrStatus* status) const;

private:
    // Reads one display attribute (0 layer, 1 colour, 2 line type, 3 width).
    int getAttribute(int which, YrStatus* status);
    void setAttribute(int which, int value, YrStatus* status);
    // Fills out with the document's objects of the collected items.
    void collectRelated(bool children, YrArray<YrObjP>& out, YrStatus* status);

    int handle_ = 0;
};

// The entity's document face (null without a document).
class KvDocument* kvDocumentOfObject(const KvObj& object);

// Fills out with the document's objects of history items, in order: for a
// feature item its feature object, else the object of the entity the item
// created, skipped when the item is inactive or the entity deleted. A
// missing object (1000) or an unreadable item (1007) leaves out empty.
void kvItemObjects(YrDocument* document, const std::vector<int>& items, YrArray<YrObjP>& out, YrStatus* status);
