// Circular arrays: an Array whose index operation wraps any integer into the
// valid range, so a cache can step through its slots with an ever-growing
// counter. DynCircArray<int> adds a logical size below the physical one.
#pragma once

#include <ostream>

#include "containers/array.h"

template <class T>
class CircArray : public Array<T> {
public:
    CircArray() = default;
    explicit CircArray(int n) : Array<T>(n) {}

    // i wrapped into [0, n). An empty array has no slot: -1.
    virtual int circIndex(int i) const { return wrap(i, this->len); }

protected:
    static int wrap(int i, int k)
    {
        if (k <= 0) return -1;
        int r = i % k;
        return r < 0 ? r + k : r;
    }
};

template <class T>
class DynCircArray;

template <>
class DynCircArray<int> : public CircArray<int> {
public:
    explicit DynCircArray(int n) : CircArray<int>(n), dynSizeP(n) {}

    int invariant() const override { return CircArray<int>::invariant() && this->len >= dynSizeP; }
    std::ostream& print(std::ostream& os) const override
    {
        CircArray<int>::print(os);
        os << "dynSizeP = " << dynSizeP << "\n"
           << "\n";
        return os;
    }
    // i wrapped into [0, dynamic size); -1 when the dynamic size is not
    // positive.
    int circIndex(int i) const override { return wrap(i, dynSizeP); }

    void setDynSize(int m) { dynSizeP = m < this->len ? m : this->len; }
    int dynSize() const { return dynSizeP; }

private:
    int dynSizeP;
};
