// Chains of planar and parameter-plane curves.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/base/geo_struct.h"
#include "kernel/uv/geo_list_uv.h"

class Chain2d : public GeoList2d {
    GK_CLASS_IDENTITY(Chain2d, GeoList2d, clChain2d)
};

class ChainUV : public GeoListUV {
    GK_CLASS_IDENTITY(ChainUV, GeoListUV, clChainUV)
};
