// HSmartPtr<T>: the owning pointer through which the history keeps
// parameters, item paths, identifiers and pattern records. Copying clones the
// held object through its clone; destroying, resetting or overwriting deletes
// it. Nothing is shared or counted. One pointer wide: an all-zero HSmartPtr
// is a valid empty one, so records filled with zeros may hold them; such
// fields live by hand through initNull, init and reset.
#pragma once

#include <cassert>
#include <ostream>
#include <string>

template <class T>
class HSmartPtr {
public:
    HSmartPtr() : held_(nullptr) {}
    explicit HSmartPtr(const T& object) : held_(cloneOf(&object)) {}
    HSmartPtr(const HSmartPtr& other) : held_(cloneOf(other.held_)) {}
    ~HSmartPtr() { delete held_; }

    HSmartPtr& operator=(const HSmartPtr& other)
    {
        if (this == &other) return *this;
        replaceWith(other.held_);
        return *this;
    }

    // Holds a clone of the object. The clone is taken before the old object
    // goes, so the object may be the held one or a part of it.
    void set(const T& object) { replaceWith(&object); }

    // For a field that holds nothing yet (records filled with zeros).
    void init(const T& object)
    {
        assert(!held_ && "init on a field that holds an object");
        held_ = cloneOf(&object);
    }
    void initNull() { held_ = nullptr; }

    void reset()
    {
        delete held_;
        held_ = nullptr;
    }

    bool isSet() const { return held_ != nullptr; }
    bool isNull() const { return held_ == nullptr; }

    // True when empty, else the held object's own consistency test.
    bool isValid() const
    {
        if (!held_) return true;
        if constexpr (requires(const T& t) { t.isUsable(); })
            return held_->isUsable();
        else
            return held_->isValid();
    }

    // A pointer equals itself and two empty pointers are equal; pointers
    // holding objects are distinct owners and never equal.
    bool operator==(const HSmartPtr& other) const { return this == &other || (!held_ && !other.held_); }
    bool operator!=(const HSmartPtr& other) const { return !(*this == other); }

    // The address of the held object, never its contents.
    std::ostream& print(std::ostream& os) const { return os << static_cast<const void*>(held_); }
    std::string toString() const { return held_ ? "TRUE" : "FALSE"; }

    T* get() const { return held_; }
    T* operator->() const { return held_; }

private:
    void replaceWith(const T* source)
    {
        T* fresh = cloneOf(source);
        delete held_;
        held_ = fresh;
    }

    // A parameter's clone is typed as its family root but has the source's
    // own class, so it is a T.
    static T* cloneOf(const T* source) { return source ? static_cast<T*>(source->clone()) : nullptr; }

    T* held_;
};

template <class T>
std::ostream& operator<<(std::ostream& os, const HSmartPtr<T>& p)
{
    return p.print(os);
}
