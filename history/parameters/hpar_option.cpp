#include "history/parameters/hpar_option.h"

#include <new>

#include "history/parameters/hpar_visitor.h"
#include "kernel/base/gkstream.h"

HParOption::HParOption(int value, int& status) : optionValue_(value), previousOption_(value)
{
    status = HParRef::checkValidity();
}

HParOption::HParOption(gkstream& s, int& status) : optionValue_(0), previousOption_(0)
{
    status = read(s);
}

int HParOption::write(gkstream& s) const
{
    const int st = HParRef::write(s);
    if (st != 0) return st;
    // Stored through the stream's long form, 32 bits wide.
    s.put(static_cast<long>(optionValue_));
    if (!s.good()) return 6000;
    s.put(static_cast<long>(previousOption_));
    return s.good() ? 0 : 6000;
}

int HParOption::read(gkstream& s)
{
    const int st = HParRef::read(s);
    if (st != 0) return st;
    long value = 0;
    s.get(value);
    if (!s.good()) return 5004;
    optionValue_ = static_cast<int>(value);
    s.get(value);
    if (!s.good()) return 5004;
    previousOption_ = static_cast<int>(value);
    return 0;
}

bool HParOption::isEqual(const HParRef& other) const
{
    return HParRef::isEqual(other) && optionValue_ == static_cast<const HParOption&>(other).optionValue_;
}

int HParOption::applyReplacer(HParReplacer& r)
{
    return HParRef::applyReplacer(r);
}
