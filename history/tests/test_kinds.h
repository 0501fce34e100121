// Parameter kinds that exist only in the tests: a bare root (type id 47) and
// a kind of another family (type id 14) for the typed reader.
#pragma once

#include <new>

#include "history/parameters/hpar_ref.h"
#include "history/tests/doubles/history_world.h"
#include "test_streams.h"

struct BareRef : HParRef {
    BareRef() = default;
    explicit BareRef(const HParExtRef& p) : HParRef(p) {}
    BareRef* clone() const override { return new (std::nothrow) BareRef(*this); }
};

// Stands for a dimension (14): the root form only.
struct OtherFamily : HParRef {
    OtherFamily() = default;
    OtherFamily(gkstream& s, int& status) { status = read(s); }
    OtherFamily* clone() const override { return new (std::nothrow) OtherFamily(*this); }
    int typeId() const override { return 14; }
    bool isType(int id) const override { return id == 14 || HParRef::isType(id); }
};

// The ints a recording stream holds, in order.
inline std::vector<int> ints(const kt::RecordingStream& s)
{
    std::vector<int> out;
    for (const auto& e : s.entries) out.push_back(static_cast<int>(e.value));
    return out;
}

inline kt::RecordingStream intStream(std::initializer_list<int> values)
{
    kt::RecordingStream s;
    for (int v : values) s.put(v);
    return s;
}

inline HParExtRef pathOf(std::initializer_list<int> items, int relative = 0)
{
    List<int> l(8);
    for (int i : items) l.append(i);
    HParExtRef p(l);
    p.setRelative(relative);
    return p;
}

inline std::vector<int> itemsOf(const HParExtRef& p)
{
    std::vector<int> out;
    for (int i = 0; i < p.count(); ++i) out.push_back(p.itemAt(i));
    return out;
}
