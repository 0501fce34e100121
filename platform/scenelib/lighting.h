// scenelib's light attributes: a lighting object holding the global light
// values and a list of lights, created and destroyed by the engine, and the
// engine's current lighting.
#pragma once

#include "com/unknown.h"

#include <cfloat>
#include <string>
#include <vector>

struct GfxLight {
    int type = 0;                 // 0 directional, 1 positional, 2 spot
    int on = 1;
    unsigned char colour[4] = {255, 255, 255, 0};
    float position[3] = {};
    float direction[3] = {0, 0, -1};
    double cone = 90.0;           // half opening angle
    double factor = 0.0;
    double range = DBL_MAX;       // reach of a positional light
    double rangeParameter = 0.5;  // the value the range was set with
    int flag1 = 0, flag2 = 0;
    std::string name;
};

// {6C0E2A51-3B8D-4F0E-9A47-2D1C7B5E9F13}
inline constexpr GUID IID_IGfxLighting = {0x6C0E2A51, 0x3B8D, 0x4F0E, {0x9A, 0x47, 0x2D, 0x1C, 0x7B, 0x5E, 0x9F, 0x13}};

class IGfxLighting : public IUnknown {
public:
    unsigned char ambient[4] = {};
    double value1 = 0.0, value2 = 0.0;
    float value3 = 0.0f;
    float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    int stateFlag = 0;
    std::vector<GfxLight> lights;

    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return ULONG(++refs_); }
    ULONG Release() override;

private:
    friend IGfxLighting* createLightAttributes();
    IGfxLighting() = default;
    virtual ~IGfxLighting() = default;
    long refs_ = 1;
};

// A new lighting without lights (one reference).
IGfxLighting* createLightAttributes();
// Drops the creator's reference; the engine's current lighting is cleared
// first when it is this one.
void destroyLightAttributes(IGfxLighting* lighting);
IGfxLighting* gfx_inq_light_attributes();
void gfx_set_light_attributes(IGfxLighting* lighting);
// The lighting behind a work area's light attributes, or null.
IGfxLighting* gfxLightingOf(IUnknown* object);
