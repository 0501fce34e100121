// An interface declared by hand; the fixture tables give its dispatch and
// check its IID and slots.
#pragma once

#include "com/unknown.h"

struct IFixtureHand : IDispatch {
    virtual HRESULT Ping(LONG* out) = 0;

protected:
    ~IFixtureHand() = default;
};
KV_DEFINE_IID(IFixtureHand, "{6B1C2A14-5D3E-4F70-9A11-0C2D3E4F5A60}");
