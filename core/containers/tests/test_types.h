// Element and object types that let the container tests watch construction,
// destruction, copying and use counts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// A value that counts its live instances and checks that it is never moved
// by copying bytes: every instance points at itself, and a relocated copy
// would carry a pointer to its old place.
struct Tracked {
    static inline int live = 0;
    static inline int copies = 0;
    static inline int misplaced = 0;

    explicit Tracked(int v = 0) : value(v), self(this) { ++live; }
    Tracked(const Tracked& other) : value(other.value), self(this)
    {
        other.check();
        ++live;
        ++copies;
    }
    Tracked& operator=(const Tracked& other)
    {
        check();
        other.check();
        value = other.value;
        return *this;
    }
    ~Tracked()
    {
        check();
        --live;
    }
    void check() const
    {
        if (self != this)
            ++misplaced;
    }
    bool operator==(const Tracked& other) const { return value == other.value; }

    static void reset()
    {
        live = 0;
        copies = 0;
        misplaced = 0;
    }

    int value;
    const Tracked* self;
};

inline std::ostream& operator<<(std::ostream& os, const Tracked& t)
{
    return os << t.value;
}

// A stand-in for a kernel object: a use count right after the virtual-table
// pointer, the static holder operations and a virtual release step that
// deletes the object when no use is left.
struct FakeWhat {
    static inline std::vector<int> deletedIds;

    explicit FakeWhat(int ident = 0) : uCount(0), id(ident) {}
    virtual ~FakeWhat() { deletedIds.push_back(id); }

    static FakeWhat* initObj(FakeWhat* obj)
    {
        ++obj->uCount;
        return obj;
    }
    static void deleteObj(FakeWhat* obj)
    {
        --obj->uCount;
        obj->delIfUnused();
    }
    static void delIfUnusd(FakeWhat* obj) { obj->delIfUnused(); }
    virtual void delIfUnused()
    {
        if (uCount <= 0)
            delete this;
    }

    int uCount;
    int id;
};

struct FakeCurve : FakeWhat {
    using FakeWhat::FakeWhat;
};
