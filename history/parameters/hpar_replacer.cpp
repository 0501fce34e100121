#include "history/parameters/hpar_replacer.h"

#include "containers/pair_map.h"
#include "history/seams/tag_replacer.h"

// ---- OrdReplacer<int> --------------------------------------------------------

void OrdReplacer<int>::checkOrderAt(int index)
{
    const int n = sources_.length();
    auto outOfOrder = [&](const List<int>& list) {
        return (index > 0 && list[index] < list[index - 1]) || (index + 1 < n && list[index + 1] < list[index]);
    };
    if (outOfOrder(sources_)) sourceSorted_ = false;
    if (outOfOrder(targets_)) targetSorted_ = false;
}

int OrdReplacer<int>::locate(const List<int>& list, bool sorted, int value)
{
    if (!sorted) return list.find(value);
    int lo = 0;
    int hi = list.length() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (list[mid] == value) return mid;
        if (list[mid] < value)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

void OrdReplacer<int>::add(const int& source, const int& target)
{
    Replacer<int>::add(source, target);
    checkOrderAt(sources_.length() - 1);
}

bool OrdReplacer<int>::setTarget(const int& source, const int& target)
{
    const int s = source;  // the arguments may be elements of the lists
    if (!Replacer<int>::setTarget(s, target)) return false;
    const int i = locate(sources_, sourceSorted_, s);
    if (i >= 0) checkOrderAt(i);
    return true;
}

bool OrdReplacer<int>::setSource(const int& target, const int& source)
{
    const int t = target;
    if (!Replacer<int>::setSource(t, source)) return false;
    const int i = locate(targets_, targetSorted_, t);
    if (i >= 0) checkOrderAt(i);
    return true;
}

// ---- HParHiReplacer and the level replacers -----------------------------------

HParHiReplacer::HParHiReplacer() : HParHiReplacer(0, 0) {}

HParHiReplacer::HParHiReplacer(int owner, int mode) : owner_(owner), mode_(mode), tag_(nullptr)
{
    makeTagReplacer();
}

HParHiReplacer::HParHiReplacer(int owner, int mode, int oldItem, int newItem) : HParHiReplacer(owner, mode)
{
    add(oldItem, newItem);
}

HParHiReplacer::HParHiReplacer(const HParHiReplacer& other)
    : OrdReplacer<int>(other), owner_(other.owner_), mode_(other.mode_), tag_(nullptr)
{
    makeTagReplacer();
}

HParHiReplacer::~HParHiReplacer()
{
    CTagReplacerDelete(tag_);
}

void HParHiReplacer::makeTagReplacer()
{
    if (mode_ == 0 || mode_ == 2 || mode_ == 3 || mode_ == 5) tag_ = CTagReplacerNew(1, this, nullptr);
}

void HParHiReplacer::setMode(int mode)
{
    if (mode == mode_) return;
    CTagReplacerDelete(tag_);
    tag_ = nullptr;
    mode_ = mode;
    makeTagReplacer();
}

HiLevReplacer::HiLevReplacer(const pair_map* pairs, int level, int levelMode, int anchor)
    : level_(level), levelMode_(levelMode), anchor_(anchor), ownTag_(nullptr)
{
    if (pairs) HParPairsToReplacer(pairs, *this);
    ownTag_ = CTagReplacerNew(1, this, nullptr);
}

HiLevReplacer::HiLevReplacer(const HiLevReplacer& other)
    : HParHiReplacer(other), level_(other.level_), levelMode_(other.levelMode_), anchor_(other.anchor_),
      ownTag_(other.ownTag_ ? CTagReplacerNew(1, this, nullptr) : nullptr)
{
}

HiLevReplacer::~HiLevReplacer()
{
    CTagReplacerDelete(ownTag_);
}

HParThruLinkReplacer::HParThruLinkReplacer(int ownerId)
    : ownerId_(ownerId), link_(0), tag_(CTagReplacerNew(1, this, nullptr))
{
}

HParThruLinkReplacer::HParThruLinkReplacer(int ownerId, int oldItem, int newItem) : HParThruLinkReplacer(ownerId)
{
    add(oldItem, newItem);
}

HParThruLinkReplacer::HParThruLinkReplacer(const HParThruLinkReplacer& other)
    : OrdReplacer<int>(other), ownerId_(other.ownerId_), link_(other.link_), tag_(CTagReplacerNew(1, this, nullptr))
{
}

HParThruLinkReplacer::~HParThruLinkReplacer()
{
    CTagReplacerDelete(tag_);
}

HParFaceOIndReplacer::HParFaceOIndReplacer(void* faceOwner, int checkOnly, yrw_area_s* area)
    : faceOwner_(faceOwner), area_(area), checkOnly_(checkOnly), tag_(CTagReplacerNew(0, this, faceOwner))
{
}

HParFaceOIndReplacer::HParFaceOIndReplacer(void* faceOwner, int checkOnly, int oldIndex, int newIndex)
    : HParFaceOIndReplacer(faceOwner, checkOnly, nullptr)
{
    add(oldIndex, newIndex);
}

HParFaceOIndReplacer::~HParFaceOIndReplacer()
{
    CTagReplacerDelete(tag_);
}

// ---- HParReplacer --------------------------------------------------------------

const OrdReplacer<int>* HParReplacer::ordered() const
{
    if (!object_) return nullptr;
    switch (kind_) {
    case 2: return faceOIndReplacer();
    case 3: return hiReplacer();
    case 4: return profIndReplacer();
    case 5: return edbIdReplacer();
    case 6: return varIndReplacer();
    case 7: return arsReplacer();
    case 8: return solNumReplacer();
    case 9: return addLevReplacer();
    case 10: return remLevReplacer();
    case 11: return thruLinkReplacer();
    case 12: return endHiReplacer();
    case 15: return pathReplacer();
    case 16: return deriveTagReplacer();
    default: return nullptr;
    }
}

const Replacer<int>* HParReplacer::pairs() const
{
    if (kind_ == 13) return edgeOintersPReplacer();
    if (kind_ == 14) return derivedReplacer();
    return ordered();
}

void HParReplacer::mapItem(int& id) const
{
    if (kind_ != 3 && kind_ != 12) return;
    const OrdReplacer<int>* r = ordered();
    int target = 0;
    id = (r && r->replace(id, target) && target > 0) ? target : 0;
}

void HParReplacer::mapArsId(short& id) const
{
    if (kind_ != 7) return;
    const OrdReplacer<int>* r = ordered();
    int target = 0;
    id = (r && r->replace(id, target) && target > 0) ? static_cast<short>(target) : 0;
}

void HParReplacer::mapEdbId(int& id) const
{
    if (kind_ != 5) return;
    const OrdReplacer<int>* r = ordered();
    int target = 0;
    id = (r && r->replace(id, target)) ? target : 0;
}

bool HParReplacer::hasAnchor() const
{
    if (kind_ == 9) return addLevReplacer()->anchor() != 0;
    if (kind_ == 10) return remLevReplacer()->anchor() != 0;
    return false;
}

CTagReplacer* HParReplacer::tagReplacer() const
{
    if (!object_) return nullptr;
    switch (kind_) {
    case 2: return faceOIndReplacer()->tagReplacer();
    case 3: return hiReplacer()->tagReplacer();
    case 9: return addLevReplacer()->ownTagReplacer();
    case 10: return remLevReplacer()->ownTagReplacer();
    case 11: return thruLinkReplacer()->tagReplacer();
    default: return nullptr;
    }
}

bool HParReplacer::isValid() const
{
    if (!object_) return kind_ == 0;
    if (kind_ == 0 || kind_ == 15) return true;
    // Both lists of a replacer grow together, so their lengths always agree.
    if (!pairs()) return false;
    switch (kind_) {
    case 2: return tagReplacer() != nullptr;
    case 3: return hiReplacer()->owner() >= 0;
    case 9: return addLevReplacer()->owner() >= 0;
    case 4: return profIndReplacer()->profileItem() > 0;
    case 10: return remLevReplacer()->owner() >= 0 && tagReplacer() != nullptr;
    case 11: return thruLinkReplacer()->ownerId() >= 0 && tagReplacer() != nullptr;
    case 12: return endHiReplacer()->owner() >= 0;
    case 16: return deriveTagReplacer()->sourceId() > 0;
    default: return true;
    }
}

// ---- pair maps --------------------------------------------------------------------

void HParPairsToReplacer(const pair_map* pairs, OrdReplacer<int>& replacer)
{
    replacer.removeAll();
    for (int i = 0; i < pairs->count; ++i) replacer.add(pairs->pairs[i].key, pairs->pairs[i].value);
}

void HParReplacerToPairs(const OrdReplacer<int>& replacer, pair_map* pairs)
{
    pair_map_free(pairs);
    for (int i = 0; i < replacer.count(); ++i) {
        int source = 0;
        int target = 0;
        replacer.getPair(i, source, target);
        pair_map_add(pairs, source, target);
    }
}
