#include "model/plugin/yr_array.h"

#include <new>

extern "C" void* main_new(std::size_t size)
{
    return ::operator new(size);
}

extern "C" void main_delete(void* block)
{
    ::operator delete(block);
}

template class YrArray<int>;
template class YrArray<unsigned int>;
template class YrArray<double>;
template class YrArray<eInputType>;
template class YrArray<Gpoint>;
template class YrArray<Gvector>;
template class YrArray<eInputData>;
template class YrArray<edgeBound>;
template class YrArray<faceBound>;
template class YrArray<YrString>;
template class YrArray<YrCurveP>;
template class YrArray<YrSurfaceP>;
template class YrArray<YrObjP>;
template class YrArray<YrPointP>;
template class YrArray<YrEntityP>;
template class YrArray<YrGeomEntityP>;
template class YrArray<YrDimensionP>;
template class YrArray<YrProfileP>;
template class YrArray<YrDwgViewP>;
template class YrArray<YrFeatureP>;
template class YrArray<YrVariableP>;
template class YrArray<YrSolidP>;
template class YrArray<YrComponentP>;
template class YrArray<YrSymbolP>;
template class YrArray<YrCellP>;
template class YrArray<YrPropertyP>;

namespace {
const YrArray<int> emptyInts;
const YrArray<int> emptyBooleans;
const YrArray<double> emptyDoubles;
const YrArray<Gvector> emptyVectors;
const YrArray<YrSurfaceP> emptySurfaces;
const YrString emptyString;
}  // namespace

const YrArray<int>& noIntArray = emptyInts;
const YrArray<int>& noBooleanArray = emptyBooleans;
const YrArray<double>& noDoubleArray = emptyDoubles;
const YrArray<Gvector>& noGvectorArray = emptyVectors;
const YrArray<YrSurfaceP>& noSurfacePArray = emptySurfaces;
const YrString& noYrString = emptyString;
