// GkSmartPtr<T>: holds one use of a kernel object (a class derived from
// What) for as long as it holds it, and releases that use through
// What::deleteObj, so the object deletes itself when its last holder lets go.
//
// The template relies only on two members every kernel object inherits from
// What: the static initObj (adds one use) and the static deleteObj (drops one
// use, then deletes the object when none is left). It needs no kernel header.
#pragma once

template <class T>
class GkSmartPtr {
public:
    // Holds p (may be null) and counts one use of it.
    GkSmartPtr(T* p = nullptr) : ptr(p) { take(); }
    GkSmartPtr(const GkSmartPtr& other) : ptr(other.ptr) { take(); }
    ~GkSmartPtr() { release(); }

    // Compare first, release second, take third: assigning the object
    // already held never lets its count pass through zero.
    GkSmartPtr& operator=(const GkSmartPtr& other)
    {
        if (ptr == other.ptr)
            return *this;
        release();
        ptr = other.ptr;
        take();
        return *this;
    }

    // Access to the held object (null when empty).
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    operator T*() const { return ptr; }

private:
    void take()
    {
        if (ptr)
            T::initObj(ptr);
    }

    void release()
    {
        if (ptr) {
            T::deleteObj(ptr);
            ptr = nullptr;
        }
    }

    T* ptr;
};
