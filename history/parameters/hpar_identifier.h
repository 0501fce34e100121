// HParRefIdentifier: names one parameter reference of one history item: the
// item (an embedded item reference), the attribute id under which the item
// keeps the reference and the index within that attribute.
#pragma once

#include <ostream>

#include "history/parameters/hpar_hi.h"

class HParRefIdentifier final {
public:
    HParRefIdentifier() : attrId_(0), index_(0) {}
    HParRefIdentifier(int item, int attrId, int index) : hi_(HParExtRef(item)), attrId_(attrId), index_(index) {}
    HParRefIdentifier(const HParHi& hi, int attrId, int index) : hi_(hi), attrId_(attrId), index_(index) {}
    HParRefIdentifier(const HParRefIdentifier& other) = default;
    HParRefIdentifier& operator=(const HParRefIdentifier& other) = default;
    HParRefIdentifier(gkstream& s, int& error) : attrId_(0), index_(0) { error = read(s); }
    ~HParRefIdentifier() = default;

    static HParRefIdentifier* readNew(gkstream& s, int& error);
    HParRefIdentifier* clone() const;

    // The replacer applied to the item reference.
    virtual int applyReplacer(HParReplacer& r) { return hi_.applyReplacer(r); }

    int getItem() const { return hi_.hasExtRef() ? hi_.getItem() : 0; }
    int attrId() const { return attrId_; }
    int index() const { return index_; }
    const HParHi& getHi() const { return hi_; }
    void set(int item, int attrId, int index);
    void setHi(const HParHi& hi) { hi_ = hi; }

    // Item and attribute both positive.
    bool isValid() const { return getItem() > 0 && attrId_ > 0; }
    // No attribute set, or a positive item.
    bool isUsable() const { return attrId_ <= 0 || getItem() > 0; }
    // A new copy of a nested path, else null.
    HParExtRef* nestedPath() const;

    // Same item ids in order (relative flags do not count), attribute and index.
    bool operator==(const HParRefIdentifier& other) const;
    bool operator!=(const HParRefIdentifier& other) const { return !(*this == other); }
    bool sameAs(const HParRefIdentifier& other) const { return *this == other; }

    int write(gkstream& s) const;
    int read(gkstream& s);

private:
    HParHi hi_;
    int attrId_;
    int index_;
};

inline std::ostream& operator<<(std::ostream& os, const HParRefIdentifier&)
{
    return os;
}
