// What the entity database and the entity parameters need of the temporary
// entities and the assembly layer, which are not built yet.
#pragma once

#include <vector>

class What;
struct yrw_area_s;

// A temporary entity registered under a negative handle; the entity
// database only stores and returns the pointer.
class TempEnt {
public:
    virtual ~TempEnt() = default;
    // 1 for a plain temporary entity.
    virtual int isPlain() const { return 1; }
    virtual bool isKind(int kind) const { return kind == 1; }

    What* what = nullptr;
    int keep = 0;
};

// A temporary entity standing for an entity inside a component of an
// assembly: the leaf entity lives in another work area.
class AssyTempEnt : public TempEnt {
public:
    int isPlain() const override { return 0; }
    bool isKind(int kind) const override { return kind == 0 || kind == 1; }
    // The work area of the leaf entity and the leaf's handle there.
    virtual yrw_area_s* getWarea() const = 0;
    virtual int getLeaf() const = 0;
    // The component path, top first, leaf last.
    virtual void getPath(std::vector<int>& path) const = 0;
    // The product of the scale factors along the path (1 below two elements).
    virtual double getScale() const = 0;
};

// True when the temporary entity is an assembly temporary; null gives false.
bool isAssyTempEnt(const TempEnt* entity);

// 0 and the handle of an existing or new assembly temporary of the path;
// non-zero while there is no assembly layer. Tests may route the call
// through the hook.
int assyMakeTempEnt(const std::vector<int>& path, int* handle);
extern int (*assyMakeTempEntHook)(const std::vector<int>& path, int* handle);
// The row-major placement matrix of the temporary's entity in the current
// work area: 0, or non-zero while there is no assembly layer.
int assyTempEntPlacement(const AssyTempEnt* entity, double matrix[16]);
extern int (*assyTempEntPlacementHook)(const AssyTempEnt* entity, double matrix[16]);
