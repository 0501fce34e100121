#include "lighting.h"

namespace {
IGfxLighting* gCurrent = nullptr;
}

HRESULT IGfxLighting::QueryInterface(REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IGfxLighting) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG IGfxLighting::Release()
{
    const long left = --refs_;
    if (left == 0) {
        if (gCurrent == this)
            gCurrent = nullptr;
        delete this;
    }
    return ULONG(left);
}

IGfxLighting* createLightAttributes()
{
    return new IGfxLighting();
}

void destroyLightAttributes(IGfxLighting* lighting)
{
    if (!lighting)
        return;
    if (gCurrent == lighting)
        gCurrent = nullptr;
    lighting->Release();
}

IGfxLighting* gfx_inq_light_attributes()
{
    return gCurrent;
}

void gfx_set_light_attributes(IGfxLighting* lighting)
{
    gCurrent = lighting;
}

IGfxLighting* gfxLightingOf(IUnknown* object)
{
    if (!object)
        return nullptr;
    void* out = nullptr;
    if (object->QueryInterface(IID_IGfxLighting, &out) != S_OK)
        return nullptr;
    auto* lighting = static_cast<IGfxLighting*>(out);
    lighting->Release();
    return lighting;
}
