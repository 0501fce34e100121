// List<T>: the growable array of values shared by the kernel and the
// application core.
//
// Elements live in one contiguous block taken from the C heap (malloc/free),
// so both libraries can grow, shrink and free a list the other one filled.
// Slots beyond `len` are raw storage: an element is copy-constructed when it
// enters a slot and destroyed when it leaves, and elements move between
// blocks by copy construction plus destruction, never by copying bytes.
//
// Indices and counts are trusted (callers keep them in range); only
// `truncate` ignores an out-of-range count and `insert` treats index == len
// as an append.
#pragma once

#include <cstdlib>
#include <new>
#include <ostream>
#include <cstddef>

#include "containers/element_print.h"

template <class T>
class List;

// Keeper of a replaced element block. It lives on the stack of a list
// operation: the list receives its new block at once, while the old block
// and the elements still constructed in it stay alive until the operation
// ends. A value that is an element of the same list (appending a full list's
// own element, appending the list to itself) is therefore read intact after
// the block has moved.
template <class T>
class ListBlockSwap {
public:
    ListBlockSwap() = default;
    ListBlockSwap(const ListBlockSwap&) = delete;
    ListBlockSwap& operator=(const ListBlockSwap&) = delete;
    ~ListBlockSwap() { release(); }

    // Gives the list a block of exactly n slots holding copies of its first
    // min(len, n) elements; the old block goes to the keeper. `len` is not
    // touched. Nothing happens when n already equals the list's size.
    void reallocate(List<T>& list, int n);

    // Makes room for one more element at the end and counts it in `len`; the
    // caller constructs the element in the new last slot.
    void growByOne(List<T>& list);

    // Destroys the kept elements from the last to the first and frees the
    // kept block.
    void release()
    {
        for (int i = heldLen - 1; i >= 0; --i)
            held[i].~T();
        std::free(held);
        held = nullptr;
        heldLen = 0;
    }

    T* held = nullptr; // the replaced block
    int heldLen = 0;   // elements still constructed in it
};

template <class T>
class List {
    static_assert(alignof(T) <= alignof(std::max_align_t),
                  "List blocks come from malloc and cannot hold over-aligned elements");

public:
    // An empty list without a block. A step of 0 or less becomes 4.
    List() : List(8) {}
    explicit List(int step) : len(0), size(0), root(nullptr), growStep(step > 0 ? step : 4) {}

    // Takes the other list's length, capacity and step.
    List(const List& other) : len(other.len), size(other.size), root(nullptr), growStep(other.growStep)
    {
        root = allocBlock(size);
        copyConstructDown(root, other.root, len);
    }

    // count copies of value; the step is taken as given. The block holds
    // count + step/2 slots (never fewer than count).
    List(int count, const T& value, int step = 8)
        : len(count > 0 ? count : 0), size(0), root(nullptr), growStep(step)
    {
        if (len > 0) {
            size = atLeast(len + step / 2, len);
            root = allocBlock(size);
            int i = len - 1;
            try {
                for (; i >= 0; --i)
                    new (root + i) T(value);
            } catch (...) {
                for (int j = i + 1; j < len; ++j)
                    root[j].~T();
                std::free(root);
                throw;
            }
        }
    }

    virtual ~List()
    {
        destroyDown(root, len);
        std::free(root);
    }

    // One line of text: "len=.. size=.. step=.. " then "root[i]=<element> "
    // for every element, then a newline.
    virtual std::ostream& print(std::ostream& os) const
    {
        os << "len=" << len << ' ' << "size=" << size << ' ' << "step=" << growStep << ' ';
        for (int i = 0; i < len; ++i) {
            os << "root[" << i << "]=";
            kv_containers_detail::writeElement(os, root[i]);
            os << ' ';
        }
        os << '\n';
        return os;
    }

    // 1 when the fields are consistent: a positive step, and either no block
    // with len == size == 0, or a block with 0 < len <= size.
    virtual int invariant() const
    {
        if (growStep <= 0)
            return 0;
        if (!root)
            return len == 0 && size == 0 ? 1 : 0;
        return len > 0 && size > 0 && len <= size ? 1 : 0;
    }

    // n > 0 sets the step; a non-positive n only repairs a step of 0 to 4.
    virtual void setStep(int n)
    {
        if (n > 0)
            growStep = n;
        else if (growStep == 0)
            growStep = 4;
    }

    virtual int step() const { return growStep; }

    // ---- access (unchecked) ----
    int length() const { return len; }
    T& operator[](int i) { return root[i]; }
    const T& operator[](int i) const { return root[i]; }
    T& last() { return root[len - 1]; }
    const T& last() const { return root[len - 1]; }
    // Stores the block's address (null when none) and returns the length.
    int data(T*& block) const
    {
        block = root;
        return len;
    }

    // ---- whole list ----
    List& operator=(const List& other)
    {
        if (this == &other)
            return *this;
        if (size == other.size) {
            // Same capacity: reuse the block.
            for (int i = len - 1; i >= other.len; --i)
                root[i].~T();
            int common = len < other.len ? len : other.len;
            for (int i = common - 1; i >= 0; --i)
                root[i] = other.root[i];
            for (int i = other.len - 1; i >= len; --i)
                new (root + i) T(other.root[i]);
            len = other.len;
            growStep = other.growStep;
            return *this;
        }
        // Different capacity: a fresh block of the other's size. It is built
        // before the old one is released so a failure leaves this list intact.
        T* fresh = allocBlock(other.size);
        try {
            copyConstructDown(fresh, other.root, other.len);
        } catch (...) {
            std::free(fresh);
            throw;
        }
        destroyDown(root, len);
        std::free(root);
        root = fresh;
        len = other.len;
        size = other.size;
        growStep = other.growStep;
        return *this;
    }

    // 1 when both lengths are equal and every pair of elements is equal.
    int operator==(const List& other) const
    {
        if (len != other.len)
            return 0;
        for (int i = len - 1; i >= 0; --i)
            if (!(root[i] == other.root[i]))
                return 0;
        return 1;
    }
    int operator!=(const List& other) const { return (*this == other) ? 0 : 1; }

    void clear()
    {
        destroyDown(root, len);
        std::free(root);
        root = nullptr;
        size = 0;
        len = 0;
    }

    // Lowest index whose element equals value, -1 when none.
    int find(const T& value) const
    {
        for (int i = 0; i < len; ++i)
            if (root[i] == value)
                return i;
        return -1;
    }

    void reverse()
    {
        for (int i = 0, j = len - 1; i < j; ++i, --j) {
            T tmp(root[i]);
            root[i] = root[j];
            root[j] = tmp;
        }
    }

    // ---- adding ----
    void append(const T& value)
    {
        ListBlockSwap<T> keeper;
        keeper.growByOne(*this);
        try {
            new (root + len - 1) T(value);
        } catch (...) {
            --len;
            throw;
        }
    }

    // 0 and no change when value is already present; else appends it, 1.
    int appendUnique(const T& value)
    {
        if (find(value) != -1)
            return 0;
        append(value);
        return 1;
    }

    // Appends copies of src[0..n-1] in order. src may point into this list.
    void append(const T* src, int n)
    {
        if (n <= 0)
            return;
        ListBlockSwap<T> keeper;
        if (len + n > size)
            keeper.reallocate(*this, atLeast(len + n + growStep / 2, len + n));
        for (int i = 0; i < n; ++i) {
            new (root + len) T(src[i]);
            ++len;
        }
    }

    // Appends copies of all elements of other; a list appended to itself
    // doubles.
    void append(const List& other) { append(other.root, other.len); }

    // Inserts value before element index; index == len appends.
    void insert(int index, const T& value)
    {
        if (index == len) {
            append(value);
            return;
        }
        // The value is copied first: it may be an element of this list that
        // the shift below overwrites.
        T copy(value);
        ListBlockSwap<T> keeper;
        keeper.growByOne(*this);
        try {
            new (root + len - 1) T(root[len - 2]);
        } catch (...) {
            --len;
            throw;
        }
        for (int i = len - 2; i > index; --i)
            root[i] = root[i - 1];
        root[index] = copy;
    }

    void prepend(const T& value) { insert(0, value); }

    // ---- removing ----
    void removeAt(int index)
    {
        shiftDown(1, index);
        shrinkBy(1);
    }

    void removeRange(int first, int last)
    {
        if (last < first)
            return;
        shiftDown(last - first + 1, last);
        shrinkBy(last - first + 1);
    }

    void removeFirst()
    {
        shiftDown(1, 0);
        shrinkBy(1);
    }

    void removeLast() { shrinkBy(1); }

    // Destroys the last n elements. An emptied list frees its block; a block
    // with more than `step` spare slots shrinks to len + step.
    void shrinkBy(int n)
    {
        if (n < 0)
            n = 0;
        for (int i = len - 1; i >= len - n; --i)
            root[i].~T();
        len -= n;
        if (len == 0) {
            std::free(root);
            root = nullptr;
            size = 0;
        } else if (size - len > growStep) {
            ListBlockSwap<T> keeper;
            keeper.reallocate(*this, atLeast(len + growStep, len));
        }
    }

    // Keeps the first n elements; n < 0 or n >= len changes nothing and
    // n == 0 empties the list. The block shrinks to n + step/2 when that is
    // below its size.
    void truncate(int n)
    {
        if (n < 0 || n >= len)
            return;
        if (n == 0) {
            clear();
            return;
        }
        for (int i = len - 1; i >= n; --i)
            root[i].~T();
        len = n;
        int want = atLeast(n + growStep / 2, n);
        if (want < size) {
            ListBlockSwap<T> keeper;
            keeper.reallocate(*this, want);
        }
    }

    // Appends copies of elements start..len-1 to dest, then truncate(start).
    void moveTail(int start, List& dest)
    {
        for (int i = start; i < len; ++i)
            dest.append(root[i]);
        truncate(start);
    }

    // Step of the removals: element p-n is assigned element p for every p
    // from index+1 to len-1; len is not changed.
    void shiftDown(int n, int index)
    {
        for (int p = index + 1; p < len; ++p)
            root[p - n] = root[p];
    }

    // ---- storage ----
    // Replaces the block by one of exactly n slots (n must not be below len);
    // returns the new size.
    int setSize(int n)
    {
        ListBlockSwap<T> keeper;
        keeper.reallocate(*this, n);
        return size;
    }

    // Fields shared with the kernel's code. `growStep` is the growth step.
    int len;
    int size;
    T* root;
    int growStep;

private:
    friend class ListBlockSwap<T>;

    static int atLeast(int want, int minimum) { return want < minimum ? minimum : want; }

    // A block of n raw slots; null for n <= 0. A heap that cannot supply the
    // block raises std::bad_alloc before any list is changed.
    static T* allocBlock(int n)
    {
        if (n <= 0)
            return nullptr;
        void* p = std::malloc(static_cast<std::size_t>(n) * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    static void destroyDown(T* block, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            block[i].~T();
    }

    // Copy-constructs n elements from the last to the first.
    static void copyConstructDown(T* dst, const T* src, int n)
    {
        int i = n - 1;
        try {
            for (; i >= 0; --i)
                new (dst + i) T(src[i]);
        } catch (...) {
            for (int j = i + 1; j < n; ++j)
                dst[j].~T();
            throw;
        }
    }
};

template <class T>
void ListBlockSwap<T>::reallocate(List<T>& list, int n)
{
    if (n == list.size)
        return;
    T* fresh = List<T>::allocBlock(n);
    int keep = list.len < n ? list.len : n;
    int built = 0;
    try {
        for (; built < keep; ++built)
            new (fresh + built) T(list.root[built]);
    } catch (...) {
        for (int j = built - 1; j >= 0; --j)
            fresh[j].~T();
        std::free(fresh);
        throw;
    }
    release(); // a keeper holds one replaced block at a time
    held = list.root;
    heldLen = list.len;
    list.root = fresh;
    list.size = n;
}

template <class T>
void ListBlockSwap<T>::growByOne(List<T>& list)
{
    if (!list.root) {
        // First allocation: exactly `step` slots (at least one).
        int n = list.growStep > 0 ? list.growStep : 1;
        list.root = List<T>::allocBlock(n);
        list.size = n;
    } else if (list.len >= list.size) {
        int bySteps = list.size + list.growStep;
        int byHalf = list.len + list.len / 2;
        int n = bySteps > byHalf ? bySteps : byHalf;
        if (n <= list.len) // a step of 0 or less on a tiny list must still grow
            n = list.len + 1;
        reallocate(list, n);
    }
    ++list.len;
}

// A list written to a stream prints through its own print, so nested lists
// end their own line.
template <class T>
std::ostream& operator<<(std::ostream& os, const List<T>& list)
{
    return list.print(os);
}
