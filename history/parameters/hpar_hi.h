// Item references: HParHi refers to the history item its path ends at;
// HParHiLocal is an item reference within the parameter's own model.
#pragma once

#include "history/parameters/hpar_kind.h"

class HParHi : public HParKind<HParHi, HParRef, HParIdHi> {
public:
    // An empty relative path (not a null path).
    HParHi();
    explicit HParHi(const HParExtRef& path);
    // status receives the root validity check.
    HParHi(const HParExtRef& path, int& status);
    HParHi(const HParHi& other) = default;
    HParHi& operator=(const HParHi& other) = default;
    // No path, then the root read.
    HParHi(gkstream& s, int& status);
    ~HParHi() override = default;

    int replaceEndItem(HParEndHiReplacer& r) override;
    int applyReplacer(HParReplacer& r) override;

    // A path is required.
    bool isValid() const;
};

class HParHiLocal : public HParKind<HParHiLocal, HParHi, HParIdHiLocal> {
public:
    HParHiLocal() = default;
    HParHiLocal(const HParExtRef& path, int& status);
    HParHiLocal(const HParHiLocal& other) = default;
    HParHiLocal& operator=(const HParHiLocal& other) = default;
    HParHiLocal(gkstream& s, int& status) : HParKind(s, status) {}

    // HParHi's test, a path present and not nested.
    bool invariant() const;
};
