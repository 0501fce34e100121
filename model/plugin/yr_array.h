// The array template of the plug-in interface, the plug-in string, the
// allocation pair exported to plug-ins and the small records that travel
// only as array elements. Every block of an array comes from the core
// library's heap (main_new) and goes back to it (main_delete), whichever
// side of the library boundary creates or destroys the array.
#pragma once

#include "model/plugin/yr_geometry.h"
#include "model/plugin/yr_object_interfaces.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
// A block of size bytes from the core library's heap, with the library's
// own out-of-memory behaviour (std::bad_alloc).
void* main_new(std::size_t size);
// Releases a block obtained from main_new.
void main_delete(void* block);
}

// The allocator of plug-in strings: the core library's heap.
template <class T>
struct YrAlloc {
    using value_type = T;
    YrAlloc() = default;
    template <class U>
    YrAlloc(const YrAlloc<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(main_new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { main_delete(p); }
    template <class U>
    bool operator==(const YrAlloc<U>&) const { return true; }
};
using YrAllocChar = YrAlloc<char>;
using YrString = std::basic_string<char, std::char_traits<char>, YrAllocChar>;

// An array of exactly size() elements in one block (none when the count is
// below 1; the count is kept as given, also when negative). New elements
// are default-initialised: value classes are default-constructed, holders
// empty, plain values undefined until written. Every change of length
// moves the kept elements into a new block. Indexing is not checked.
template <class T>
class YrArray {
public:
    YrArray() = default;
    explicit YrArray(int n);
    YrArray(const T* values, int n);
    YrArray(const YrArray& other);
    YrArray& operator=(const YrArray& other);
    virtual ~YrArray();

    int size() const { return count; }
    T& operator[](int i) { return elements[i]; }
    const T& operator[](int i) const { return elements[i]; }
    // The block, null when the count is below 1.
    T* data() { return elements; }
    const T* data() const { return elements; }
    // Changes the length: the first min(size(), n) elements are kept, new
    // ones appended; the array is unchanged when an element fails to build.
    void resize(int n);

private:
    // A block of n new elements whose first kept ones are copies of
    // source[0 .. kept-1]; null for n below 1. Nothing leaks on a throw.
    static T* makeBlock(int n, const T* source, int kept);
    static void freeBlock(T* block, int n);

    std::int32_t count = 0;
    T* elements = nullptr;
};

// The kind of one interactive input value.
enum eInputType : std::int32_t {};

// One interactive input value of the capture and playback layer and of the
// data-entry form: its kind (which also carries the integer of integer and
// toggle fields), its number and its text.
struct eInputData {
    eInputType kind = eInputType(0);
    double number = 0.0;
    YrString text;

    eInputData& operator=(const YrString& t)
    {
        text = t;
        return *this;
    }
};

// Element records of the plug-in interface; no core function reads their
// fields.
struct edgeBound {
    YrObjP first;
    YrObjP second;
    YrObjP third;
};

struct faceBound {
    YrObjP face;
    YrArray<int> first;
    YrArray<YrCurveP> curves;
    YrArray<int> second;
};

// The instances built once in the core library.
extern template class YrArray<int>;
extern template class YrArray<unsigned int>;
extern template class YrArray<double>;
extern template class YrArray<eInputType>;
extern template class YrArray<Gpoint>;
extern template class YrArray<Gvector>;
extern template class YrArray<eInputData>;
extern template class YrArray<edgeBound>;
extern template class YrArray<faceBound>;
extern template class YrArray<YrString>;
extern template class YrArray<YrCurveP>;
extern template class YrArray<YrSurfaceP>;
extern template class YrArray<YrObjP>;
extern template class YrArray<YrPointP>;
extern template class YrArray<YrEntityP>;
extern template class YrArray<YrGeomEntityP>;
extern template class YrArray<YrDimensionP>;
extern template class YrArray<YrProfileP>;
extern template class YrArray<YrDwgViewP>;
extern template class YrArray<YrFeatureP>;
extern template class YrArray<YrVariableP>;
extern template class YrArray<YrSolidP>;
extern template class YrArray<YrComponentP>;
extern template class YrArray<YrSymbolP>;
extern template class YrArray<YrCellP>;
extern template class YrArray<YrPropertyP>;

// Empty values for optional arguments, built when the library is loaded.
extern const YrArray<int>& noIntArray;
extern const YrArray<int>& noBooleanArray;
extern const YrArray<double>& noDoubleArray;
extern const YrArray<Gvector>& noGvectorArray;
extern const YrArray<YrSurfaceP>& noSurfacePArray;
extern const YrString& noYrString;

// ---- members ----------------------------------------------------------------------------

template <class T>
T* YrArray<T>::makeBlock(int n, const T* source, int kept)
{
    if (n < 1)
        return nullptr;
    T* block = static_cast<T*>(main_new(static_cast<std::size_t>(n) * sizeof(T)));
    int built = 0;
    try {
        for (; built < n; ++built)
            ::new (static_cast<void*>(block + built)) T;
        for (int i = 0; i < kept; ++i)
            block[i] = source[i];
    } catch (...) {
        freeBlock(block, built);
        throw;
    }
    return block;
}

template <class T>
void YrArray<T>::freeBlock(T* block, int n)
{
    if (!block)
        return;
    for (int i = 0; i < n; ++i)
        block[i].~T();
    main_delete(block);
}

template <class T>
YrArray<T>::YrArray(int n) : count(n), elements(makeBlock(n, nullptr, 0))
{
}

template <class T>
YrArray<T>::YrArray(const T* values, int n) : count(n), elements(makeBlock(n, values, n))
{
}

template <class T>
YrArray<T>::YrArray(const YrArray& other)
    : count(other.count), elements(makeBlock(other.count, other.elements, other.count))
{
}

template <class T>
YrArray<T>& YrArray<T>::operator=(const YrArray& other)
{
    if (this == &other)
        return *this;
    T* block = makeBlock(other.count, other.elements, other.count);
    freeBlock(elements, count);
    elements = block;
    count = other.count;
    return *this;
}

template <class T>
YrArray<T>::~YrArray()
{
    freeBlock(elements, count);
    elements = nullptr;
}

template <class T>
void YrArray<T>::resize(int n)
{
    if (n == count)
        return;
    const int kept = n < count ? n : count;
    T* block = makeBlock(n, elements, kept < 0 ? 0 : kept);
    freeBlock(elements, count);
    elements = block;
    count = n;
}
