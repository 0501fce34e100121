// The measure-unit server's set-up and life cycle, and the unit-change
// managers that keep it in step with the current work area.
//
// The application's construction creates the server (muCreateManager),
// start-up and the first showing start its user interface (muStartUI),
// shut-down stops it (muStopUI) and the application's tear-down releases it
// (muReleaseManager). Four managers are subscribed to the unitsRequest
// event of "Q8MeasureUnit.Linear", "Area", "Volume" and "Mass"; on each
// event they push the current work area's units into the dimension.
#pragma once

#include <array>
#include <string>

#include "platform/com/service_dictionary.h"
#include "platform/com/unknown.h"

struct IUnitsChangeOnWAChangeManager : IUnknown {
    // Subscribes the manager to the source's _IDimensionEvents.
    virtual HRESULT advise(IUnknown* source) = 0;
    virtual HRESULT cookie(LONG* out) = 0;

protected:
    ~IUnitsChangeOnWAChangeManager() = default;
};
KV_DEFINE_IID(IUnitsChangeOnWAChangeManager, "{51033E20-74AC-11D7-8133-00D0B7548765}");

// The four kinds of manager: 0 linear, 1 area, 2 volume, 3 mass.
inline constexpr int kUnitChangeManagerCount = 4;
// A new manager of a kind (one reference); E_INVALIDARG for another kind.
HRESULT muNewUnitsChangeManager(int kind, IUnitsChangeOnWAChangeManager** out);

HRESULT muCreateManager(IDictionary* dictionary);
HRESULT muStartUI();
int muStopUI();
HRESULT muReleaseManager(IDictionary* dictionary);
int muMeasureUIEnabled();

// The subscription cookies (linear, area, volume, mass; 0: none).
std::array<LONG, kUnitChangeManagerCount> muSubscriptionCookies();

// The path of the settings file "MeasureUnit.par" in the user folder
// (EP_DIRUSER); empty when the folder is not set.
std::string muSettingsPath();

// The display unit of areas, volumes or masses, with the model unit that
// goes with it: S_OK or the failure of the lookup or of a set call.
HRESULT muSetAreaDisplayUnit(const char16_t* key);
HRESULT muSetVolumeDisplayUnit(const char16_t* key);
HRESULT muSetMassDisplayUnit(const char16_t* key);
HRESULT muSetVolumeDisplayUnit(const char* key);
HRESULT muSetMassDisplayUnit(const char* key);
