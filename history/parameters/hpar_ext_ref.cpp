#include "history/parameters/hpar_ext_ref.h"

#include <new>

#include "history/seams/assembly.h"
#include "history/seams/history_core.h"
#include "history/seams/work_areas.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/transf3d.h"

int HParExtRef::enteredCount_ = 0;

namespace {

bool isItemOfType(int item, int type)
{
    const HistEventClass* cls = histClassRecord(type);
    return cls && HistIsA(item, cls) == 1;
}

// The work area and placement of a component item's level: 0, the failing
// history read, 1063 (no component or no work area) or 1074 (the component
// cannot be entered).
int componentLevel(int item, yrw_area_s*& area, Mot3d& placement, bool& light)
{
    int compId = 0;
    const int st = HistGetValues(item, HistEvCreaNstr_id, &compId, 0);
    if (st != 0) return st;
    AssyComp* comp = assyGetComp(compId);
    area = comp ? assyCompWarea(comp) : nullptr;
    if (!area) return 1063;
    if (!assyCompDefFlag2(comp)) return 1074;
    light = assyCompIsLight(comp);
    assyCompPlacement(comp, placement);
    return 0;
}

}  // namespace

HParExtRef::HParExtRef() : relative_(1), savedArea_(nullptr), entered_(false) {}

HParExtRef::HParExtRef(int item) : relative_(item == 0 ? 1 : 0), savedArea_(nullptr), entered_(false)
{
    if (item != 0) items_.resize(1, item);
}

HParExtRef::HParExtRef(const Array<int>& items) : items_(items), relative_(0), savedArea_(nullptr), entered_(false)
{
}

HParExtRef::HParExtRef(const List<int>& items) : relative_(0), savedArea_(nullptr), entered_(false)
{
    items_.resize(items.length());
    for (int i = 0; i < items.length(); ++i) items_[i] = items[i];
}

HParExtRef::HParExtRef(gkstream& s, int& status) : HParExtRef()
{
    status = read(s);
}

HParExtRef::HParExtRef(const HParExtRef& other)
    : items_(other.items_), relative_(other.relative_), savedArea_(nullptr), entered_(false)
{
}

HParExtRef& HParExtRef::operator=(const HParExtRef& other)
{
    if (this != &other) {
        items_ = other.items_;
        relative_ = other.relative_;
        savedArea_ = other.savedArea_;
        entered_ = other.entered_;
    }
    return *this;
}

HParExtRef* HParExtRef::clone() const
{
    return new (std::nothrow) HParExtRef(*this);
}

void HParExtRef::toList(List<int>& out) const
{
    out.clear();
    for (int i = 0; i < items_.length(); ++i) out.append(items_[i]);
}

bool HParExtRef::isValid() const
{
    if (!relative_ && items_.length() <= 0) return false;
    if (!items_.invariant()) return false;
    for (int i = 0; i < items_.length(); ++i)
        if (items_[i] < 1) return false;
    return true;
}

bool HParExtRef::sameItems(const HParExtRef& other) const
{
    if (items_.length() != other.items_.length()) return false;
    for (int i = 0; i < items_.length(); ++i)
        if (items_[i] != other.items_[i]) return false;
    return true;
}

bool HParExtRef::operator==(const HParExtRef& other) const
{
    return relative_ == other.relative_ && sameItems(other);
}

bool HParExtRef::isPrefixOf(const HParExtRef& other) const
{
    if (relative_ != other.relative_ || items_.length() > other.items_.length()) return false;
    for (int i = 0; i < items_.length(); ++i)
        if (items_[i] != other.items_[i]) return false;
    return true;
}

bool HParExtRef::sameContainer(const HParExtRef& other) const
{
    if (relative_ != other.relative_ || isNested() != other.isNested()) return false;
    const int n = items_.length();
    if (n != other.items_.length()) return false;
    for (int i = 0; i < n - 1; ++i)
        if (items_[i] != other.items_[i]) return false;
    return true;
}

bool HParExtRef::containerLess(const HParExtRef& other) const
{
    if (relative_ != other.relative_) return false;
    if (isNested() && !other.isNested()) return false;
    if (!isNested() && other.isNested()) return true;
    const int n = items_.length();
    if (n != other.items_.length()) return n < other.items_.length();
    bool smaller = false;
    for (int i = 0; i < n - 1; ++i) {
        if (items_[i] > other.items_[i]) return false;
        if (items_[i] < other.items_[i]) smaller = true;
    }
    return smaller;
}

int HParExtRef::write(gkstream& s) const
{
    s.put(items_.length());
    if (!s.good()) return 6000;
    for (int i = 0; i < items_.length(); ++i) s.put(items_[i]);
    if (!s.good()) return 6000;
    s.put(relative_);
    return s.good() ? 0 : 6000;
}

int HParExtRef::read(gkstream& s)
{
    int n = 0;
    s.get(n);
    if (!s.good()) return 5004;
    if (n > 0) {
        // The items are taken one by one as the stream gives them, so a
        // damaged count cannot make the path allocate more than the stream
        // holds; a stream that ends early keeps the items read so far.
        List<int> got(8);
        for (int i = 0; i < n; ++i) {
            int item = 0;
            s.get(item);
            if (!s.good()) {
                items_ = HParExtRef(got).items_;
                return 5004;
            }
            got.append(item);
        }
        items_ = HParExtRef(got).items_;
    }
    s.get(relative_);
    if (!s.good()) return 5004;
    if (!entered_) savedArea_ = nullptr;
    return 0;
}

int HParExtRef::enter(Mot3d& placement, int& passed)
{
    passed = 0;
    savedArea_ = yrw_area_inquire();
    entered_ = true;
    ++enteredCount_;
    placement = Mot3d();
    int lightCount = 0;
    bool lastLight = false;
    const int n = items_.length();
    for (int i = 0; i < n - 1; ++i) {
        const int item = items_[i];
        yrw_area_s* area = nullptr;
        Mot3d level;
        int st = 0;
        if (isItemOfType(item, HistEvASSYCOMP)) {
            bool light = false;
            st = componentLevel(item, area, level, light);
            if (st == 0) {
                if (light) ++lightCount;
                lastLight = light;
            }
        } else if (isItemOfType(item, HistEvASSYLINK)) {
            area = HistLinkWarea(item);
            if (!area)
                st = 1063;
            else
                HistLinkPlacement(item, level);
        } else if (isDrawingWarea() && isItemOfType(item, HistEvLYMODEL)) {
            st = HistGetValues(item, HistEvLyModelNmodelwa, &area, 0);
            if (st == 0 && !area) st = 1063;
        } else {
            if (lightCount == 0) {
                st = 1063;
            } else {
                ++lightCount;
                passed = 1;
                continue;
            }
        }
        if (st != 0) {
            leave();
            return st;
        }
        placement = placement(level);
        yrw_area_select(area);
    }
    return (passed && lastLight) ? 1076 : 0;
}

void HParExtRef::leave()
{
    // Only a path that was entered restores its work area and counts down.
    if (!entered_ || enteredCount_ <= 0) return;
    yrw_area_select(savedArea_);
    savedArea_ = nullptr;
    entered_ = false;
    --enteredCount_;
}

yrw_area_s* HParExtRef::targetWorkArea()
{
    if (items_.length() <= 0) return nullptr;
    if (items_.length() == 1) return yrw_area_inquire();
    Mot3d placement;
    int passed = 0;
    const int st = enter(placement, passed);
    yrw_area_s* area = yrw_area_inquire();
    if (st == 0 || st == 1076) leave();
    return area;
}

Array<int> HParExtRef::simplifyItems(const Array<int>& items, int& status)
{
    status = 0;
    const int n = items.length();
    if (n < 2) return items;
    Array<int> record(n, 0);
    yrw_area_s* saved = yrw_area_inquire();
    for (int i = 0; i < n - 1 && status == 0; ++i) {
        const int item = items[i];
        if (isItemOfType(item, HistEvASSYCOMP)) {
            int compId = 0;
            status = HistGetValues(item, HistEvCreaNstr_id, &compId, 0);
            if (status != 0) break;
            AssyComp* comp = assyGetComp(compId);
            yrw_area_s* area = comp ? assyCompWarea(comp) : nullptr;
            if (!area) {
                status = 1063;
                break;
            }
            record[i] = item;
            yrw_area_select(area);
        } else if (isItemOfType(item, HistEvASSYLINK)) {
            int linked = 0;
            status = HistGetValues(item, HistEvAssyLinkNcomponentHi, &linked, 0);
            if (status != 0) break;
            yrw_area_s* area = HistLinkWarea(item);
            if (!area) {
                status = 1063;
                break;
            }
            record[i] = -linked;
            yrw_area_select(area);
        }
    }
    yrw_area_select(saved);
    if (status != 0) return items;
    List<int> kept(8);
    for (int i = 0; i < n - 1; ++i) {
        if (record[i] == 0 || record[i] + record[i + 1] != 0)
            kept.append(items[i]);
        else
            ++i;
    }
    kept.append(items[n - 1]);
    return HParExtRef(kept).items_;
}

int HParExtRef::simplify(int& status)
{
    status = 0;
    if (items_.length() <= 0) return 0;
    if (relative_) {
        status = 1072;
        return status;
    }
    Array<int> simple = simplifyItems(items_, status);
    if (status == 0) items_ = simple;
    return status;
}

void HParExtRef::compose(const HParExtRef& inner, HParExtRef& result, int& status) const
{
    status = 0;
    if (inner.isEmpty()) {
        result = HParExtRef(*this);
        return;
    }
    if (items_.length() <= 1) {
        result = HParExtRef(inner);
        return;
    }
    if (relative_ || inner.relative_) {
        status = 1072;
        result = HParExtRef(*this);
        return;
    }
    Array<int> joined(items_.length() - 1 + inner.items_.length());
    int k = 0;
    for (int i = 0; i < items_.length() - 1; ++i) joined[k++] = items_[i];
    for (int i = 0; i < inner.items_.length(); ++i) joined[k++] = inner.items_[i];
    Array<int> simple = simplifyItems(joined, status);
    if (status != 0)
        result = HParExtRef(*this);
    else
        result = HParExtRef(simple);
}

bool HParExtRef::linksIntoArchetype() const
{
    if (relative_ || items_.length() < 2) return false;
    const int link = items_[0];
    if (!isItemOfType(link, HistEvASSYLINK)) return false;
    yrw_area_s* area = HistLinkWarea(link);
    const int archetype = HistLinkArchetype(link);
    if (!area || archetype == 0) return false;
    yrw_area_s* saved = yrw_area_inquire();
    yrw_area_select(area);
    const bool result = HistIsAncestor(items_[1], archetype) == 1;
    yrw_area_select(saved);
    return result;
}
