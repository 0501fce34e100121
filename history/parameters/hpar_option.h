// HParOption: one integer option of a history item wrapped as a parameter,
// for the items' get-parameter answers. The factory does not create it.
#pragma once

#include "history/parameters/hpar_kind.h"

class HParOption : public HParKind<HParOption, HParRef, HParIdOption> {
public:
    HParOption() : optionValue_(0), previousOption_(0) {}
    explicit HParOption(int value) : optionValue_(value), previousOption_(value) {}
    HParOption(int value, const HParExtRef& path) : HParKind(path), optionValue_(value), previousOption_(value) {}
    // status receives the root validity check.
    HParOption(int value, int& status);
    HParOption(const HParOption& other) = default;
    HParOption& operator=(const HParOption& other) = default;
    HParOption(gkstream& s, int& status);

    int write(gkstream& s) const override;
    int read(gkstream& s) override;
    bool isEqual(const HParRef& other) const override;
    int applyReplacer(HParReplacer& r) override;

    bool isValid() const { return HParRef::isValid(); }
    int getValue() const { return optionValue_; }
    void setValue(int value)
    {
        previousOption_ = optionValue_;
        optionValue_ = value;
    }
    int getPreviousValue() const { return previousOption_; }
    void setPreviousValue(int value) { previousOption_ = value; }
    void commitValue() { previousOption_ = optionValue_; }

private:
    int optionValue_;
    int previousOption_;
};
