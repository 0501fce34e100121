// Array<T>: the array of values of the geometry interfaces, and PArray<T>, its
// typed face for arrays of pointers.
//
// Unlike List, an Array has no growth step: it grows to exactly the length
// asked for and never shrinks its block. The block comes from the array form
// of new, so elements of class type are default-constructed with the block
// and destroyed with it; elements are copied with the element type's
// assignment only. Indices are not checked.
#pragma once

#include <functional>
#include <ostream>
#include <type_traits>

template <class T>
class Array {
public:
    Array() : len(0), size(0), arr(nullptr) {}

    // n elements (default-constructed for class types, unset otherwise). A
    // count below 1 gives no block; a negative count is kept as the length
    // and then reported by invariant.
    explicit Array(int n) : len(n), size(n), arr(allocBlock(n)) {}

    Array(int n, const T& value) : len(n), size(n), arr(allocBlock(n))
    {
        for (int i = 0; i < n; ++i)
            arr[i] = value;
    }

    // The copy fits the other's length, not its allocation.
    Array(const Array& other) : len(other.len), size(other.len), arr(allocBlock(other.len))
    {
        for (int i = 0; i < other.len; ++i)
            arr[i] = other.arr[i];
    }

    virtual ~Array() { delete[] arr; }

    // 1 when a positive size has a block or a zero size has none.
    virtual int invariant() const
    {
        return (size > 0 && arr) || (size == 0 && !arr) ? 1 : 0;
    }

    // Writes nothing.
    virtual std::ostream& print(std::ostream& os) const { return os; }

    // The new block is built before the old one is released, so a failed
    // allocation leaves this array unchanged.
    Array& operator=(const Array& other)
    {
        if (this == &other)
            return *this;
        T* fresh = allocBlock(other.len);
        try {
            for (int i = 0; i < other.len; ++i)
                fresh[i] = other.arr[i];
        } catch (...) {
            delete[] fresh;
            throw;
        }
        delete[] arr;
        arr = fresh;
        len = size = other.len;
        return *this;
    }

    // Growth to exactly n elements when n exceeds the size; len = n always.
    void resize(int n)
    {
        if (n > size)
            delete[] grow(n);
        len = n;
    }

    // As resize(n), then every element from the old length up to n is
    // assigned value. The old block is released only after the fill, so
    // value may be an element of this array.
    void resize(int n, const T& value)
    {
        int oldLen = len < 0 ? 0 : len;
        T* old = n > size ? grow(n) : nullptr;
        len = n;
        for (int i = oldLen; i < n; ++i)
            arr[i] = value;
        delete[] old;
    }

    // Inserts value at index, moving the later elements up; an index at or
    // past the end appends.
    void insert(int index, const T& value)
    {
        // A value inside this array is copied first: the growth may release
        // its block and the shift may overwrite it.
        if (isInside(&value)) {
            T copy;
            copy = value;
            insertValue(index, copy);
        } else {
            insertValue(index, value);
        }
    }

    // Moves the elements after index down by one and drops the last one.
    void removeAt(int index)
    {
        for (int i = index; i < len - 1; ++i)
            arr[i] = arr[i + 1];
        --len;
    }

    T& operator[](int i) { return arr[i]; }
    const T& operator[](int i) const { return arr[i]; }
    int length() const { return len; }
    T* data() { return arr; }
    const T* data() const { return arr; }
    T& last() { return arr[len - 1]; }
    const T& last() const { return arr[len - 1]; }

    int len;
    int size;
    T* arr;

private:
    static T* allocBlock(int n) { return n > 0 ? new T[n] : nullptr; }

    // Replaces the block by a new one of n elements holding the first len
    // elements; returns the old block for the caller to release.
    T* grow(int n)
    {
        T* fresh = new T[n];
        try {
            for (int i = 0; i < len; ++i)
                fresh[i] = arr[i];
        } catch (...) {
            delete[] fresh;
            throw;
        }
        T* old = arr;
        arr = fresh;
        size = n;
        return old;
    }

    bool isInside(const T* p) const
    {
        return arr && !std::less<const T*>()(p, arr) && std::less<const T*>()(p, arr + size);
    }

    void insertValue(int index, const T& value)
    {
        int oldLen = len;
        resize(len + 1);
        if (index < oldLen) {
            for (int i = oldLen; i > index; --i)
                arr[i] = arr[i - 1];
            arr[index] = value;
        } else {
            arr[oldLen] = value;
        }
    }
};

// An Array<void*> seen through a pointer type T. It never deletes what its
// pointers designate. The typed accessors reinterpret the stored void*
// slots as T slots (object pointers share one representation).
template <class T>
class PArray : public Array<void*> {
    static_assert(std::is_pointer_v<T>, "PArray holds pointers");

public:
    PArray() = default;
    // n unset pointers.
    explicit PArray(int n) : Array<void*>(n) {}
    PArray(int n, T value) : Array<void*>(n, toVoid(value)) {}
    PArray(const PArray& other) = default;
    PArray& operator=(const PArray& other) = default;
    ~PArray() override = default;

    T& operator[](int i) { return *slot(arr + i); }
    T operator[](int i) const { return static_cast<T>(arr[i]); }
    T* data() { return slot(arr); }
    const T* data() const { return static_cast<const T*>(static_cast<const void*>(arr)); }
    T& last() { return *slot(arr + len - 1); }
    T last() const { return static_cast<T>(arr[len - 1]); }

    void resize(int n) { Array<void*>::resize(n); }
    void resize(int n, T value) { Array<void*>::resize(n, toVoid(value)); }
    void insert(int index, T value) { Array<void*>::insert(index, toVoid(value)); }

private:
    static T* slot(void** p) { return static_cast<T*>(static_cast<void*>(p)); }

    static void* toVoid(T p)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        return const_cast<Pointee*>(p);
    }
};
