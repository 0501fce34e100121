// Replacers: tables of (old, new) pairs of one kind of identifier with the
// settings that say how and where to apply them, and HParReplacer, the
// wrapper that tags one replacer with its kind code and is handed to every
// parameter concerned.
#pragma once

struct yrw_area_s;

#include "containers/list.h"
#include "history/parameters/hpar_ext_ref.h"

struct pair_map;
class CTagReplacer;

// Pairs (source i, target i) in insertion order; lookups are linear and give
// the first match.
template <class T>
class Replacer {
public:
    Replacer() : sources_(8), targets_(8) {}
    Replacer(const Replacer& other) = default;
    Replacer& operator=(const Replacer&) = delete;
    virtual ~Replacer() = default;

    virtual void add(const T& source, const T& target)
    {
        sources_.append(source);
        targets_.append(target);
    }
    virtual bool replace(const T& source, T& target) const
    {
        const int i = sources_.find(source);
        if (i < 0) return false;
        target = targets_[i];
        return true;
    }
    virtual bool reverseReplace(const T& target, T& source) const
    {
        const int i = targets_.find(target);
        if (i < 0) return false;
        source = sources_[i];
        return true;
    }
    virtual bool setTarget(const T& source, const T& target)
    {
        const int i = sources_.find(source);
        if (i < 0) return false;
        targets_[i] = target;
        return true;
    }
    virtual bool setSource(const T& target, const T& source)
    {
        const int i = targets_.find(target);
        if (i < 0) return false;
        sources_[i] = source;
        return true;
    }
    virtual bool hasTarget(const T& value) const { return targets_.find(value) >= 0; }
    virtual bool hasSource(const T& value) const { return sources_.find(value) >= 0; }
    virtual void getPair(int index, T& source, T& target) const
    {
        source = sources_[index];
        target = targets_[index];
    }

    int count() const { return sources_.length(); }
    void removeAll()
    {
        sources_.clear();
        targets_.clear();
    }

protected:
    List<T> sources_;
    List<T> targets_;
};

// A replacer of ints that keeps track of whether its source and target lists
// are in ascending order. A flag once cleared stays cleared.
template <class T>
class OrdReplacer;

template <>
class OrdReplacer<int> : public Replacer<int> {
public:
    OrdReplacer() = default;
    OrdReplacer(const OrdReplacer& other) = default;

    void add(const int& source, const int& target) override;
    bool setTarget(const int& source, const int& target) override;
    bool setSource(const int& target, const int& source) override;
    virtual bool isSourceSorted() const { return sourceSorted_; }
    virtual bool isTargetSorted() const { return targetSorted_; }

private:
    void checkOrderAt(int index);
    static int locate(const List<int>& list, bool sorted, int value);

    bool sourceSorted_ = true;
    bool targetSorted_ = true;
};

// Kind 3: item ids, applied to the top item of paths in the given mode (0-5)
// for an owner item (0: none). Modes 0, 2, 3 and 5 carry a tag replacer.
class HParHiReplacer : public OrdReplacer<int> {
public:
    HParHiReplacer();
    HParHiReplacer(int owner, int mode);
    HParHiReplacer(int owner, int mode, int oldItem, int newItem);
    HParHiReplacer(const HParHiReplacer& other);
    ~HParHiReplacer() override;

    int owner() const { return owner_; }
    int mode() const { return mode_; }
    void setMode(int mode);
    CTagReplacer* tagReplacer() const { return tag_; }

private:
    void makeTagReplacer();

    int owner_;
    int mode_;
    CTagReplacer* tag_;
};

// Kinds 9 and 10: a level inserted into or removed from paths.
class HiLevReplacer : public HParHiReplacer {
public:
    HiLevReplacer(const pair_map* pairs, int level, int levelMode, int anchor);
    HiLevReplacer(const HiLevReplacer& other);
    ~HiLevReplacer() override;

    int level() const { return level_; }
    int levelMode() const { return levelMode_; }
    int anchor() const { return anchor_; }
    CTagReplacer* ownTagReplacer() const { return ownTag_; }

private:
    int level_;
    int levelMode_;
    int anchor_;
    CTagReplacer* ownTag_;
};

class HiAddLevReplacer : public HiLevReplacer {
public:
    HiAddLevReplacer(const pair_map* pairs, int level, int levelMode, int anchor)
        : HiLevReplacer(pairs, level, levelMode, anchor) {}
    // Level mode 2: the level goes in front of every path.
    explicit HiAddLevReplacer(int level) : HiLevReplacer(nullptr, level, 2, 0) {}
    // Level mode 3: the level is removed where it is on top, else the anchor
    // goes in front.
    HiAddLevReplacer(int anchor, int level) : HiLevReplacer(nullptr, level, 3, anchor) {}
};

class HiRemLevReplacer : public HiLevReplacer {
public:
    HiRemLevReplacer(const pair_map* pairs, int level, int levelMode, int anchor)
        : HiLevReplacer(pairs, level, levelMode, anchor) {}
};

// Kind 11: the item behind an assembly link.
class HParThruLinkReplacer : public OrdReplacer<int> {
public:
    explicit HParThruLinkReplacer(int ownerId = 0);
    HParThruLinkReplacer(int ownerId, int oldItem, int newItem);
    HParThruLinkReplacer(const HParThruLinkReplacer& other);
    ~HParThruLinkReplacer() override;

    int ownerId() const { return ownerId_; }
    int link() const { return link_; }
    void setLink(int link) { link_ = link; }
    CTagReplacer* tagReplacer() const { return tag_; }

private:
    int ownerId_;
    int link_;
    CTagReplacer* tag_;
};

// Kind 12: the end item of paths, within a work area (null: any).
class HParEndHiReplacer : public OrdReplacer<int> {
public:
    HParEndHiReplacer(int owner, int checkOnly, yrw_area_s* area) : area_(area), checkOnly_(checkOnly), owner_(owner) {}
    HParEndHiReplacer(int owner, int checkOnly, yrw_area_s* area, int oldItem, int newItem)
        : HParEndHiReplacer(owner, checkOnly, area)
    {
        add(oldItem, newItem);
    }

    yrw_area_s* workArea() const { return area_; }
    int checkOnly() const { return checkOnly_; }
    int owner() const { return owner_; }

private:
    yrw_area_s* area_;
    int checkOnly_;
    int owner_;
};

// Kind 15: paths retargeted within the sub-model of a reference path; paths
// met outside it are collected.
class HParPathReplacer : public OrdReplacer<int> {
public:
    HParPathReplacer() : mode_(0), unmatched_(8) {}
    HParPathReplacer(const HParExtRef& reference, int mode) : reference_(reference), mode_(mode), unmatched_(8) {}
    HParPathReplacer(const HParExtRef& reference, int mode, const HParExtRef& target)
        : reference_(reference), target_(target), mode_(mode), unmatched_(8)
    {
    }
    HParPathReplacer(const HParPathReplacer& other) = default;

    const HParExtRef& reference() const { return reference_; }
    const HParExtRef& target() const { return target_; }
    int mode() const { return mode_; }
    List<HParExtRef>& unmatched() { return unmatched_; }

private:
    HParExtRef reference_;
    HParExtRef target_;
    int mode_;
    List<HParExtRef> unmatched_;
};

// Kind 16: end items of paths whose item lives in the work area.
class HParDeriveTagReplacer : public OrdReplacer<int> {
public:
    HParDeriveTagReplacer(int sourceId, int checkOnly, yrw_area_s* area, int derivedKind)
        : area_(area), checkOnly_(checkOnly), sourceId_(sourceId), derivedKind_(derivedKind)
    {
    }
    yrw_area_s* workArea() const { return area_; }
    int checkOnly() const { return checkOnly_; }
    int sourceId() const { return sourceId_; }
    int derivedKind() const { return derivedKind_; }

private:
    yrw_area_s* area_;
    int checkOnly_;
    int sourceId_;
    int derivedKind_;
};

// Kinds 5, 6, 7: entity-database ids, variable indices, reference-system ids.
class HParPairReplacer : public OrdReplacer<int> {
public:
    HParPairReplacer() = default;
    HParPairReplacer(int oldId, int newId) { add(oldId, newId); }
};
class HParEdbIdReplacer : public HParPairReplacer {
public:
    using HParPairReplacer::HParPairReplacer;
};
class HParVarIndReplacer : public HParPairReplacer {
public:
    using HParPairReplacer::HParPairReplacer;
};
class HParArsReplacer : public HParPairReplacer {
public:
    using HParPairReplacer::HParPairReplacer;
};

// Kind 8: an offset added to a solid number by the event that accepts it.
class HParSolNumReplacer : public OrdReplacer<int> {
public:
    explicit HParSolNumReplacer(int offset) : offset_(offset) {}
    int offset() const { return offset_; }

private:
    int offset_;
};

// Kind 4: profile indices of references to a profile item.
class HParProfIndReplacer : public OrdReplacer<int> {
public:
    HParProfIndReplacer(int profileItem, int checkOnly, yrw_area_s* area)
        : profileItem_(profileItem), area_(area), checkOnly_(checkOnly)
    {
    }
    HParProfIndReplacer(int profileItem, int checkOnly, int oldIndex, int newIndex)
        : HParProfIndReplacer(profileItem, checkOnly, nullptr)
    {
        add(oldIndex, newIndex);
    }
    int profileItem() const { return profileItem_; }
    yrw_area_s* workArea() const { return area_; }
    int checkOnly() const { return checkOnly_; }

private:
    int profileItem_;
    yrw_area_s* area_;
    int checkOnly_;
};

// Kind 2: face indices inside the face tags of one face owner, carried by a
// tag replacer over the owner; the work area (null: any) restricts it.
class HParFaceOIndReplacer : public OrdReplacer<int> {
public:
    HParFaceOIndReplacer(void* faceOwner, int checkOnly, yrw_area_s* area);
    HParFaceOIndReplacer(void* faceOwner, int checkOnly, int oldIndex, int newIndex);
    HParFaceOIndReplacer(const HParFaceOIndReplacer&) = delete;
    HParFaceOIndReplacer& operator=(const HParFaceOIndReplacer&) = delete;
    ~HParFaceOIndReplacer() override;

    void* faceOwner() const { return faceOwner_; }
    yrw_area_s* workArea() const { return area_; }
    int checkOnly() const { return checkOnly_; }
    CTagReplacer* tagReplacer() const { return tag_; }

private:
    void* faceOwner_;
    yrw_area_s* area_;
    int checkOnly_;
    CTagReplacer* tag_;
};

// Kinds 13 and 14: no settings of their own.
class HParEdgeOintersPReplacer : public Replacer<int> {};
class HParDerivedReplacer : public Replacer<int> {};

// One replacer (not owned) with its kind code; code 0 is the plain context.
class HParReplacer {
public:
    HParReplacer() : object_(nullptr), kind_(0) {}
    explicit HParReplacer(HParFaceOIndReplacer& r) : object_(&r), kind_(2) {}
    explicit HParReplacer(HParHiReplacer& r) : object_(&r), kind_(3) {}
    explicit HParReplacer(HParProfIndReplacer& r) : object_(&r), kind_(4) {}
    explicit HParReplacer(HParEdbIdReplacer& r) : object_(&r), kind_(5) {}
    explicit HParReplacer(HParVarIndReplacer& r) : object_(&r), kind_(6) {}
    explicit HParReplacer(HParArsReplacer& r) : object_(&r), kind_(7) {}
    explicit HParReplacer(HParSolNumReplacer& r) : object_(&r), kind_(8) {}
    explicit HParReplacer(HiAddLevReplacer& r) : object_(&r), kind_(9) {}
    explicit HParReplacer(HiRemLevReplacer& r) : object_(&r), kind_(10) {}
    explicit HParReplacer(HParThruLinkReplacer& r) : object_(&r), kind_(11) {}
    explicit HParReplacer(HParEndHiReplacer& r) : object_(&r), kind_(12) {}
    explicit HParReplacer(HParEdgeOintersPReplacer& r) : object_(&r), kind_(13) {}
    explicit HParReplacer(HParDerivedReplacer& r) : object_(&r), kind_(14) {}
    explicit HParReplacer(HParPathReplacer& r) : object_(&r), kind_(15) {}
    explicit HParReplacer(HParDeriveTagReplacer& r) : object_(&r), kind_(16) {}
    virtual ~HParReplacer() = default;

    int kind() const { return kind_; }

    HParFaceOIndReplacer* faceOIndReplacer() const { return as<HParFaceOIndReplacer>(2); }
    HParHiReplacer* hiReplacer() const { return as<HParHiReplacer>(3); }
    HParProfIndReplacer* profIndReplacer() const { return as<HParProfIndReplacer>(4); }
    HParEdbIdReplacer* edbIdReplacer() const { return as<HParEdbIdReplacer>(5); }
    HParVarIndReplacer* varIndReplacer() const { return as<HParVarIndReplacer>(6); }
    HParArsReplacer* arsReplacer() const { return as<HParArsReplacer>(7); }
    HParSolNumReplacer* solNumReplacer() const { return as<HParSolNumReplacer>(8); }
    HiAddLevReplacer* addLevReplacer() const { return as<HiAddLevReplacer>(9); }
    HiRemLevReplacer* remLevReplacer() const { return as<HiRemLevReplacer>(10); }
    HParThruLinkReplacer* thruLinkReplacer() const { return as<HParThruLinkReplacer>(11); }
    HParEndHiReplacer* endHiReplacer() const { return as<HParEndHiReplacer>(12); }
    HParEdgeOintersPReplacer* edgeOintersPReplacer() const { return as<HParEdgeOintersPReplacer>(13); }
    HParDerivedReplacer* derivedReplacer() const { return as<HParDerivedReplacer>(14); }
    HParPathReplacer* pathReplacer() const { return as<HParPathReplacer>(15); }
    HParDeriveTagReplacer* deriveTagReplacer() const { return as<HParDeriveTagReplacer>(16); }

    // Codes 3 and 12: a found id with a positive target becomes the target,
    // any other id 0. Other codes leave the id alone.
    void mapItem(int& id) const;
    // Code 7: the same rule on a 16-bit reference-system id.
    void mapArsId(short& id) const;
    // Code 5: a found id becomes its target (0 included), an absent one 0.
    void mapEdbId(int& id) const;
    bool hasAnchor() const;
    CTagReplacer* tagReplacer() const;
    bool isValid() const;

private:
    template <class R>
    R* as(int kind) const
    {
        return kind_ == kind ? static_cast<R*>(object_) : nullptr;
    }
    // The ordered int replacer behind the codes that have one, else null.
    const OrdReplacer<int>* ordered() const;
    const Replacer<int>* pairs() const;

    void* object_;
    int kind_;
};

// Fills a replacer from a pair map (emptied first) and the reverse.
void HParPairsToReplacer(const pair_map* pairs, OrdReplacer<int>& replacer);
void HParReplacerToPairs(const OrdReplacer<int>& replacer, pair_map* pairs);
