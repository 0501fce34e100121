// Dimension parameters: one numeric value of a history item (a length,
// angle, offset, count or driving dimension), optionally shown by a dimension
// entity. HParDim pushes its value into a design variable; HParDimVarInd
// takes it from one; HParDimHi also names an item through its path. The
// measured dimensions (HParDimAM and its bases) measure their value on the
// model and refuse another unit kind.
#pragma once

#include "history/parameters/hpar_kind.h"

// The archive version from which varIndex is stored.
constexpr int kHParDimVarIndexVersion = 1623;

class HParDim : public HParKind<HParDim, HParRef, HParIdDim> {
public:
    HParDim();
    HParDim(double value, int& status);
    HParDim(double value, int entity, int flag, int& status);
    HParDim(double value, int entity, int flag);
    HParDim(double value, int entity, int flag, const HParExtRef& path);
    HParDim(const HParDim& other);
    HParDim(gkstream& s, int& status);
    HParDim& operator=(const HParDim& other);
    ~HParDim() override = default;

    int write(gkstream& s) const override;
    int read(gkstream& s) override;
    bool isEqual(const HParRef& other) const override;
    int applyReplacer(HParReplacer& r) override;
    int checkValidity() override;
    int scale(double factor) override;

    // Stores the mode (0 plain, 2 length, ...); 0. Measured dimensions
    // override it to refuse another kind.
    virtual int setMeasureMode(const int* mode);
    // Relates the entity to the owner (relation type 8) when not yet so,
    // then shows the value through the entity.
    virtual int attachDimEntity(int entity, int owner);

    double getValue() const { return value_; }
    int getDimEntity() const { return dimEntity_; }
    void setDimEntity(int entity) { dimEntity_ = entity; }
    int getDimFlag() const { return dimFlag_; }
    void setDimFlag(int flag);
    double getPreviousValue() const { return previousValue_; }
    void setPreviousValue(double v) { previousValue_ = v; }
    void commitValue() { previousValue_ = value_; }
    int getVarIndex() const { return varIndex_; }
    void setVarIndex(int index) { varIndex_ = index; }
    const int* getMeasureMode() const { return &measureMode_; }

    // previous := value, value := v; the variable takes |v|.
    int setValue(double v);
    int pushToVariable() const;
    bool isValid() const;

    static constexpr int kRelationDimension = 8;

protected:
    // The whole dimension part of another dimension, path included.
    void copyDim(const HParDim& other);
    int writeFields(gkstream& s) const;
    int readFields(gkstream& s);

    double value_;
    int dimEntity_;
    int dimFlag_;
    double previousValue_;
    int varIndex_;
    int measureMode_;
};

class HParDimHi : public HParKind<HParDimHi, HParDim, 15> {
public:
    HParDimHi(double value, int entity, int flag, const HParExtRef& path, int& status);
    HParDimHi(const HParDim& dim, const HParExtRef& path);
    HParDimHi(const HParDimHi& other) = default;
    HParDimHi(gkstream& s, int& status) : HParKind(s, status) {}
    HParDimHi& operator=(const HParDimHi& other) = default;

    int scale(double factor) override { return HParDim::scale(factor); }
};

class HParDimVarInd : public HParKind<HParDimVarInd, HParDim, 16> {
public:
    HParDimVarInd(double value, int entity, int flag, int sourceVar, int& status);
    HParDimVarInd(const HParDim& dim, int sourceVar, int& status);
    HParDimVarInd(const HParDimVarInd& other) = default;
    HParDimVarInd(gkstream& s, int& status);
    HParDimVarInd& operator=(const HParDimVarInd& other);

    int write(gkstream& s) const override;
    int read(gkstream& s) override;
    int parents(int kinds, CCell_list& cells) override;
    int applyReplacer(HParReplacer& r) override;
    int checkValidity() override;
    bool dependsOn(int item) const override;
    int scale(double) override { return 0; }
    int attachDimEntity(int entity, int owner) override;

    // The source variable.
    int getVarIndex() const { return sourceVar_; }
    void setVarIndex(int index) { sourceVar_ = index; }
    // value := the variable's value, with the sign of the current value.
    int refreshFromVariable();

private:
    int sourceVar_;
};

// Measured dimensions. Unit kinds: 0 none, 1 neither length nor angle,
// 2 length, 3 angle.
class HParDimAM : public HParKind<HParDimAM, HParDim, 88> {
public:
    HParDimAM() = default;
    HParDimAM(double value, int entity, int flag, int varIndex, int& status);
    explicit HParDimAM(int& status);
    explicit HParDimAM(const HParDim& dim);
    HParDimAM(const HParDimAM& other) = default;
    HParDimAM(gkstream& s, int& status) : HParKind(s, status) {}
    HParDimAM& operator=(const HParDimAM& other) = default;

    // 0 when the kind is the dimension's own unit kind, 1024 otherwise.
    int setKind(int kind) const { return kind == measureMode_ ? 0 : 1024; }
    int setMeasureMode(const int* mode) override { return mode ? setKind(*mode) : 1024; }
    // Every collected reference with an absolute path whose top item exists,
    // whatever its kind; nothing when the kinds (not -1) carry bit 0x4000.
    int parentRefs(int kinds, PList<HParRef*>& refs) override;
};

class HParDimAMDist : public HParKind<HParDimAMDist, HParDimAM, 90> {
public:
    HParDimAMDist() { measureMode_ = 2; }
    HParDimAMDist(double value, int entity, int flag, int varIndex, int& status);
    explicit HParDimAMDist(int& status);
    // Keeps the copied unit kind and runs the check.
    HParDimAMDist(const HParDim& dim, int& status);
    HParDimAMDist(const HParDimAMDist& other) = default;
    HParDimAMDist(gkstream& s, int& status) : HParKind(s, status) { measureMode_ = 2; }
    HParDimAMDist& operator=(const HParDimAMDist& other) = default;
};

class HParDimAMAngle : public HParKind<HParDimAMAngle, HParDimAM, 91> {
public:
    HParDimAMAngle() { measureMode_ = 3; }
    HParDimAMAngle(double value, int entity, int flag, int varIndex, int& status);
    explicit HParDimAMAngle(int& status);
    // Takes unit kind 3 after the copy, without a check.
    explicit HParDimAMAngle(const HParDim& dim);
    HParDimAMAngle(const HParDimAMAngle& other) = default;
    HParDimAMAngle(gkstream& s, int& status) : HParKind(s, status) { measureMode_ = 3; }
    HParDimAMAngle& operator=(const HParDimAMAngle& other) = default;
};

// Typed readers: a polymorphic record accepted when it is of the family;
// 5006 otherwise.
HParDimAM* readHParDimAM(gkstream& s, int& status);
HParDimAMDist* readHParDimAMDist(gkstream& s, int& status);
HParDimAMAngle* readHParDimAMAngle(gkstream& s, int& status);
