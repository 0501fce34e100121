// After-load work collected while a document loads: the scalings announced
// by "WAScaled" and replayed as "ScalingOccurred", and the work areas
// announced by "wadataconvertion" whose design variables the history module
// converts.
#pragma once

#include "platform/com/com_types.h"
#include "platform/com/variant.h"
#include "ui/selection/multi_handlers.h"

#include <string>
#include <vector>

namespace Kem {
struct IEvent;
}
struct yrw_area_s;

// The active document as the replay of the scalings sees it.
class ScalingDocument {
public:
    virtual ~ScalingDocument() = default;
    // 1 a model (components), anything else works with symbols.
    virtual int type() const = 0;
    // The active component (or symbol) by name; empty for none.
    virtual std::u16string active() const = 0;
    // Makes the named one active (empty: none); false when no such name.
    virtual bool activate(const std::u16string& name) = 0;
    virtual int lookupSetting() const = 0;
    virtual void setLookupSetting(int value) = 0;
};

// What the listeners call of their neighbours (tests replace them).
struct scaling_services {
    // The active document, null when none.
    ScalingDocument* (*activeDocument)();
    // Fires an event with a VARIANT array argument.
    HRESULT (*fire)(const char* name, const VARIANT& args);
    // Rescales the document items that depend on the unit.
    void (*rescaleItems)(double factor);
    // Scales the current work area's design variables for the unit code; true when all could be.
    bool (*scaleVariables)(double factor, int unitCode);
    // Finds a work area by identity below the top area, then among the others.
    yrw_area_s* (*findArea)(const char* identity);
    // Lets the history module convert the data of the current area's items.
    void (*convertHistory)();
};
scaling_services& scaling_neighbours();
void scaling_neighbours_reset();

class ScalingEventListener : public MultiHandlersImpl<ScalingEventListener> {
public:
    // "WAScaledHandler": 0 when the event carried the three-element array, else 1.
    int onWAScaled(Kem::IEvent* event);
    // "ScalingOccurredHandler": 0 or 1 likewise.
    int onScalingOccurred(Kem::IEvent* event);
    // After a load: 0, or E_FAIL when there is no active document.
    HRESULT replay();

    std::vector<std::u16string> names;
    std::vector<double> factors;
    std::vector<int> units;

protected:
    // "WAScaledHandler" and "ScalingOccurredHandler".
    void initHandlers() override;
};

class WADataConvertionEventListener : public MultiHandlersImpl<WADataConvertionEventListener> {
public:
    // "WADataConvertionHandler": 0, or the failure of the string conversion.
    HRESULT onDataConversion(Kem::IEvent* event);
    // After a load: 0, or E_FAIL when an announced area cannot be found.
    HRESULT replay();

    std::vector<std::u16string> identities;

protected:
    // "WADataConvertionHandler".
    void initHandlers() override;
};
