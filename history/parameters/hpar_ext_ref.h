// HParExtRef: the path of item ids from the top model down through assembly
// component, assembly link and layout model levels to one history item, with
// a relative flag. Entering a path makes the work area of its last level
// current until the matching leave.
#pragma once

struct yrw_area_s;

#include <ostream>

#include "containers/array.h"
#include "containers/list.h"

class gkstream;
class Mot3d;

class HParExtRef {
public:
    // Empty, relative.
    HParExtRef();
    // One level; item 0 gives an empty relative path.
    explicit HParExtRef(int item);
    explicit HParExtRef(const Array<int>& items);
    explicit HParExtRef(const List<int>& items);
    // Empty relative path, then read; status receives read's result.
    HParExtRef(gkstream& s, int& status);
    // Items and relative flag; the copy is not entered.
    HParExtRef(const HParExtRef& other);
    // Items, relative flag and saved area.
    HParExtRef& operator=(const HParExtRef& other);
    ~HParExtRef() = default;

    HParExtRef* clone() const;

    int getRoot() const { return items_.length() > 0 ? items_[0] : 0; }
    void setRoot(int item) { items_[0] = item; }
    int getItem() const { return items_.length() > 0 ? items_.last() : 0; }
    void setItem(int item) { items_.last() = item; }
    int count() const { return items_.length(); }
    int itemAt(int i) const { return items_[i]; }
    bool isNested() const { return items_.length() > 1; }
    bool isEmpty() const { return items_.length() <= 0; }
    int isRelative() const { return relative_; }
    void setRelative(int flag) { relative_ = flag; }
    void getItems(Array<int>& out) const { out = items_; }
    const Array<int>& items() const { return items_; }
    void toList(List<int>& out) const;
    bool isEntered() const { return entered_; }

    bool isValid() const;
    bool operator==(const HParExtRef& other) const;
    bool operator!=(const HParExtRef& other) const { return !(*this == other); }
    // Same items (relative flags not compared).
    bool sameItems(const HParExtRef& other) const;
    bool isPrefixOf(const HParExtRef& other) const;
    bool sameContainer(const HParExtRef& other) const;
    bool containerLess(const HParExtRef& other) const;

    int write(gkstream& s) const;
    int read(gkstream& s);

    // Enters the levels above the last item: 0, 1063, 1074 or 1076 (entered
    // through light levels). A failed enter has already left.
    int enter(Mot3d& placement, int& passed);
    // Leaves an entered path: restores the saved work area.
    void leave();
    static bool anyEntered() { return enteredCount_ > 0; }
    static int enteredCount() { return enteredCount_; }

    yrw_area_s* targetWorkArea();
    int simplify(int& status);
    void compose(const HParExtRef& inner, HParExtRef& result, int& status) const;
    bool linksIntoArchetype() const;

    // The simplified form of an item list (a component level followed by a
    // link level back to it cancels); status 0 or the failure of the walk, in
    // which case the list comes back unchanged.
    static Array<int> simplifyItems(const Array<int>& items, int& status);

private:
    Array<int> items_;
    int relative_;
    yrw_area_s* savedArea_;
    bool entered_;

    static int enteredCount_;
};

// A path writes nothing on a text stream.
inline std::ostream& operator<<(std::ostream& os, const HParExtRef&)
{
    return os;
}
