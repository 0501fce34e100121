// HParKind: what every concrete parameter kind answers the same way: its
// clone through its copy constructor, its type id, its class test (its own
// id, then its base's) and the dispatch of both accept forms to its own
// visitor pair. A kind derives from HParKind<Kind, Base, id>.
#pragma once

#include <new>

#include "history/parameters/hpar_ref.h"
#include "history/parameters/hpar_visitor.h"

template <class Kind, class Base, int Id>
class HParKind : public Base {
public:
    static constexpr int kTypeId = Id;

    // A heap copy of the kind's own class, or null without memory.
    HParRef* clone() const override { return new (std::nothrow) Kind(static_cast<const Kind&>(*this)); }
    int typeId() const override { return Id; }
    bool isType(int id) const override { return id == Id || Base::isType(id); }
    int accept(HParVisitor& v) override { return v.visit(static_cast<Kind&>(*this)); }
    int acceptConst(HParVisitor& v) const override { return v.visit(static_cast<const Kind&>(*this)); }

protected:
    using Base::Base;
    HParKind() = default;
    HParKind(const HParKind&) = default;
    HParKind& operator=(const HParKind&) = default;
};
