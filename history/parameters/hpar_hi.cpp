#include "history/parameters/hpar_hi.h"

#include <new>

#include "history/parameters/hpar_replacer.h"
#include "history/parameters/hpar_visitor.h"

HParHi::HParHi() : HParKind(HParExtRef()) {}

HParHi::HParHi(const HParExtRef& path) : HParKind(path) {}

HParHi::HParHi(const HParExtRef& path, int& status) : HParKind(path)
{
    status = HParRef::checkValidity();
}

HParHi::HParHi(gkstream& s, int& status)
{
    status = HParRef::read(s);
}

int HParHi::applyReplacer(HParReplacer& r)
{
    return HParRef::applyReplacer(r);
}

bool HParHi::isValid() const
{
    return hasExtRef() && HParRef::isValid();
}

int HParHi::replaceEndItem(HParEndHiReplacer& r)
{
    if (!path_ || r.workArea() != path_->targetWorkArea()) return 0;
    int target = 0;
    if (r.checkOnly() && !path_->isEmpty() && r.replace(path_->getItem(), target) && target == 0) return 1064;
    HParHiReplacer hi(r.owner(), r.checkOnly() ? 1 : 2);
    for (int i = 0; i < r.count(); ++i) {
        int source = 0;
        int dest = 0;
        r.getPair(i, source, dest);
        hi.add(source, dest);
    }
    HParReplacer wrapped(hi);
    const int st = applyReplacer(wrapped);
    return st == 1051 ? 1064 : st;
}

HParHiLocal::HParHiLocal(const HParExtRef& path, int& status) : HParKind(path)
{
    status = HParRef::checkValidity();
}

bool HParHiLocal::invariant() const
{
    return HParHi::isValid() && !getExtRef()->isNested();
}
