#include "history/parameters/hpar_identifier.h"

#include <new>

#include "kernel/base/gkstream.h"

HParRefIdentifier* HParRefIdentifier::readNew(gkstream& s, int& error)
{
    return new HParRefIdentifier(s, error);
}

HParRefIdentifier* HParRefIdentifier::clone() const
{
    return new (std::nothrow) HParRefIdentifier(*this);
}

void HParRefIdentifier::set(int item, int attrId, int index)
{
    hi_ = HParHi(HParExtRef(item));
    attrId_ = attrId;
    index_ = index;
}

HParExtRef* HParRefIdentifier::nestedPath() const
{
    const HParExtRef* path = hi_.getExtRef();
    return (path && path->isNested()) ? new HParExtRef(*path) : nullptr;
}

bool HParRefIdentifier::operator==(const HParRefIdentifier& other) const
{
    const HParExtRef* a = hi_.getExtRef();
    const HParExtRef* b = other.hi_.getExtRef();
    const bool samePaths = (a && b) ? a->sameItems(*b) : (!a && !b);
    return samePaths && attrId_ == other.attrId_ && index_ == other.index_;
}

int HParRefIdentifier::write(gkstream& s) const
{
    const int st = hi_.write(s);
    if (st != 0) return st;
    s.put(attrId_);
    if (!s.good()) return 6000;
    s.put(index_);
    return s.good() ? 0 : 6000;
}

int HParRefIdentifier::read(gkstream& s)
{
    const int st = hi_.read(s);
    if (st != 0) return st;
    s.get(attrId_);
    if (!s.good()) return 5004;
    s.get(index_);
    return s.good() ? 0 : 5004;
}
