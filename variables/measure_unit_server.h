// The measure-unit server: dimensions (kinds of quantity), each with its units,
// a display unit, a model unit and a converter. The catalogue is ours: the
// linear base unit is the millimetre and every factor is exact in decimal.
// Calls answer HRESULT codes; out values are written only on success.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_types.h"

class MuDimension;

// One unit: 1 unit = factor base units of its dimension (plus offset).
class MuUnit {
public:
    MuUnit(std::u16string key, std::string symbol, double factor, int system, bool hasInterface = true)
        : key_(std::move(key)), symbol_(std::move(symbol)), factor_(factor), system_(system),
          hasInterface_(hasInterface)
    {
    }
    HRESULT name(std::u16string& out) const;
    // The unit interface; false when the unit does not offer it.
    bool hasUnitInterface() const { return hasInterface_; }
    // Unit interface: a base value printed in this unit, and the conversions.
    HRESULT format(double baseValue, std::u16string& out) const;
    HRESULT toBase(double value, double& out) const;
    HRESULT fromBase(double baseValue, double& out) const;
    // 1 metric, 2 imperial.
    HRESULT system(int& out) const;
    const std::string& symbol() const { return symbol_; }

private:
    std::u16string key_;
    std::string symbol_;
    double factor_;
    int system_;
    bool hasInterface_;
};

// The converter of a dimension: between its display unit and its model unit.
class MuConverter {
public:
    explicit MuConverter(const MuDimension& d) : dim_(d) {}
    // A model value as display text ("<value> <symbol>").
    HRESULT format(double modelValue, std::u16string& out) const;
    // Display text (a number, optionally followed by a unit symbol of the
    // dimension) to a model value; E_INVALIDARG for text that is no value.
    HRESULT parse(const std::u16string& text, double& out) const;
    HRESULT toBase(double displayValue, double& out) const;
    HRESULT fromBase(double modelValue, double& out) const;

private:
    const MuDimension& dim_;
};

class MuDimension {
public:
    // Receives the dimension when it asks its subscribers for the current
    // settings (the unitsRequest event).
    using UnitsRequest = std::function<void(MuDimension&)>;

    MuDimension(std::u16string key, std::vector<MuUnit> units, std::u16string metricModel,
                std::u16string imperialModel);
    MuDimension(const MuDimension&) = delete;
    MuDimension& operator=(const MuDimension&) = delete;

    HRESULT name(std::u16string& out) const;
    HRESULT unitCount(int& out) const;
    // 1-based position.
    HRESULT unitItem(int position, const MuUnit*& out) const;
    HRESULT unitByName(const std::u16string& key, const MuUnit*& out) const;
    HRESULT converter(const MuConverter*& out) const;
    HRESULT setDisplayUnit(const std::u16string& key);
    HRESULT displayUnit(std::u16string& out) const;
    // "AutoSystem" selects the model unit from the unit system.
    HRESULT setModelUnit(const std::u16string& key);
    HRESULT modelUnit(std::u16string& out) const;
    HRESULT setUnitSystem(int system);
    HRESULT refresh();

    // Subscribers of the unitsRequest event; the cookie removes one.
    int advise(UnitsRequest sink);
    void unadvise(int cookie);

    const MuUnit* unit(const std::u16string& key) const;
    const MuUnit* displayUnitRef() const { return unit(display_); }
    const MuUnit* modelUnitRef() const;

private:
    std::u16string key_;
    std::vector<MuUnit> units_;
    std::u16string display_;
    std::u16string model_;
    std::u16string metricModel_;
    std::u16string imperialModel_;
    int system_ = 1;
    MuConverter converter_;
    std::vector<std::pair<int, UnitsRequest>> sinks_;
    int nextCookie_ = 1;
};

class MuManager {
public:
    MuManager();
    HRESULT dimensionCount(int& out);
    HRESULT dimensionItem(int position, MuDimension*& out);
    HRESULT dimensionByName(const std::u16string& key, MuDimension*& out);

    // Calls of dimensionCount so far (tests count the cache rebuilds).
    int collectionCalls() const { return collectionCalls_; }

private:
    std::vector<std::unique_ptr<MuDimension>> dims_;
    int collectionCalls_ = 0;
};

// The unit interface's identity.
inline constexpr const char* kMuUnitInterfaceId = "{21974DF1-A26B-48EA-8A98-06E9C089B92A}";
// The event interface's identity of unitsRequest.
inline constexpr const char* kMuUnitsRequestId = "{51033E21-74AC-11D7-8133-00D0B7548765}";
