// Pointer lists: one List<void*> seen through typed templates, so a single
// body of list code serves every pointer type.
//
//   PList<T*>             never deletes what its pointers designate;
//   PListDctor<T*, D>     hands every element to the deleter D when destroyed
//                         (last to first);
//   PListAutoPtr<E>       owns its E objects and deletes them when destroyed
//                         (first to last).
//
// None adds a field: each is exactly a List<void*>. Removing an element from
// an owning list only drops the pointer; the caller takes the object over.
#pragma once

#include <new>
#include <type_traits>

#include "containers/list.h"

// Deleters of PListDctor: function objects applied to one typed element.

// Drops one use of a kernel object (What::deleteObj); the object deletes
// itself when no use is left. Null elements are not allowed.
struct gkopdelobj {
    template <class P>
    void operator()(P element) const
    {
        std::remove_cv_t<std::remove_pointer_t<P>>::deleteObj(element);
    }
};

// Deletes a kernel object nobody uses (What::delIfUnusd). Null elements are
// not allowed.
struct gkopdelIfUnsd {
    template <class P>
    void operator()(P element) const
    {
        std::remove_cv_t<std::remove_pointer_t<P>>::delIfUnusd(element);
    }
};

// Plain delete of the element (its destructor runs, virtual where it has
// one); null elements are skipped.
template <class P>
struct opdelete {
    void operator()(P element) const { delete element; }
};

// Returns the element's storage with the global operator delete; no
// destructor runs.
struct opdeletewhat {
    template <class P>
    void operator()(P element) const
    {
        ::operator delete(const_cast<void*>(static_cast<const volatile void*>(element)));
    }
};

// Empty marker base of PListAutoPtr.
template <class T>
class TFinalClass {};

template <class T>
class PList : public List<void*> {
    static_assert(std::is_pointer_v<T>, "PList holds pointers");

public:
    PList() : List<void*>(8) {}
    explicit PList(int step) : List<void*>(step) {}
    PList(const PList& other) : List<void*>(other) {}
    PList& operator=(const PList& other)
    {
        List<void*>::operator=(other);
        return *this;
    }
    ~PList() override = default;

    // The typed operations only convert between T and void*. The stored
    // void* slots are reinterpreted as T slots (object pointers share one
    // representation).
    T& operator[](int i) { return *slot(root + i); }
    T operator[](int i) const { return static_cast<T>(root[i]); }
    T& last() { return *slot(root + len - 1); }
    T last() const { return static_cast<T>(root[len - 1]); }
    int data(T*& block) const
    {
        block = slot(root);
        return len;
    }

    void append(const T& p) { List<void*>::append(toVoid(p)); }
    void append(const T* src, int n)
    {
        List<void*>::append(static_cast<void* const*>(static_cast<const void*>(src)), n);
    }
    void append(const PList& other) { List<void*>::append(other); }
    int appendUnique(const T& p) { return List<void*>::appendUnique(toVoid(p)); }
    void insert(int index, const T& p) { List<void*>::insert(index, toVoid(p)); }
    void prepend(const T& p) { List<void*>::prepend(toVoid(p)); }
    // Index of the first element holding the same pointer, -1 when none.
    int find(const T& p) const { return List<void*>::find(toVoid(p)); }
    void moveTail(int start, PList& dest) { List<void*>::moveTail(start, dest); }

private:
    static T* slot(void** p) { return static_cast<T*>(static_cast<void*>(p)); }

    static void* toVoid(T p)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        return const_cast<Pointee*>(p);
    }
};

// A PList whose destruction hands every element, from the last to the first,
// to the deleter D. Copying is refused: two lists would release the same
// objects.
template <class T, class D>
class PListDctor : public PList<T> {
public:
    PListDctor() : PList<T>(8) {}
    PListDctor(const PListDctor&) = delete;
    PListDctor& operator=(const PListDctor&) = delete;

    // A deleter that throws does not stop the others or keep the block: the
    // failure is dropped and the remaining elements are still released.
    ~PListDctor() override
    {
        D deleter;
        for (int i = this->len - 1; i >= 0; --i) {
            try {
                deleter(static_cast<T>(this->root[i]));
            } catch (...) {
            }
        }
    }
};

// A PList of E* that owns its objects: destruction deletes each non-null
// element from the first to the last. Copying is refused: two lists would
// delete the same objects.
template <class E>
class PListAutoPtr : public PList<E*>, public TFinalClass<PListAutoPtr<E>> {
public:
    PListAutoPtr() : PList<E*>(8) {}
    PListAutoPtr(const PListAutoPtr&) = delete;
    PListAutoPtr& operator=(const PListAutoPtr&) = delete;

    ~PListAutoPtr() override
    {
        for (int i = 0; i < this->len; ++i)
            delete static_cast<E*>(this->root[i]);
    }
};
