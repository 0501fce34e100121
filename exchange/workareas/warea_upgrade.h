// The format upgrade of a work area read from an older archive: the ladder of
// known versions up to 1652, the conversions that depend on optional blocks,
// and the data-conversion notice of the design variables.
#pragma once

struct yrw_area_s;

inline constexpr int kWareaUnreadable = 65584;     // the program cannot read the file
inline constexpr int kWareaConversionFailed = 65585; // a conversion failed

// The conversions the upgrade runs. Each answers 0 when it converted what it
// had to; tests replace them to count and order the calls.
struct warea_conversions {
    // Ladder.
    int (*geometry)();        // 700-703
    int (*tpk2tok3)();        // 804
    int (*prepare805)();
    int (*events805)();
    int (*properties805)();
    int (*dimensions805)();
    int (*views805)();
    int (*upgrade902)();
    int (*colorsetForget)(yrw_area_s* area);
    int (*colorsetApply)(yrw_area_s* area, const char* name);
    int (*lighting905)();     // lighting attributes of the top area when missing
    int (*upgrade925)();
    int (*upgrade937)();
    int (*upgrade939)();
    int (*upgrade946)();
    int (*upgrade992)();
    int (*upgrade1500)();
    int (*upgrade1505)();
    int (*upgrade1527)();
    int (*upgrade1533)();
    int (*upgrade1541)();
    int (*upgrade1542)();
    int (*upgrade1543)();
    int (*upgrade1544)();
    int (*upgrade1623)();
    int (*upgrade1632)();
    int (*upgrade1637)();
    // Final conversions.
    int (*hatch)();
    int (*sections)();
    int (*dimPrefs)();
    int (*dimText)(int withoutTextBlock, int programInBand);
    int (*dimGeometry)();
    int (*history)();
    // Fires an event with one text argument (the data-conversion notice).
    int (*fireText)(const char* event, const char* text);
};
warea_conversions& warea_upgrade_calls();
void warea_upgrade_calls_reset();

// Upgrades the current work area to 1652; 0, 65584, 65585 or the colour-set
// step's own code. The area's version manager is the default afterwards.
int warea_upgrade_format();
// 0 equal, 1 a newer, 2 a older (major = value / 100, then minor).
int warea_version_compare(int a, int b);
// One step without conversion on the current work area's version.
void warea_version_step(int step, int* error);

// True when the current work area's design variables need the data conversion.
bool needsDataConversion();
// Fires "wadataconvertion" for the current work area when it needs it.
void announceDataConversion();
