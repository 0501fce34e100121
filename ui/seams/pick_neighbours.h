// What the view-coordinate helpers need of the selection and input layer,
// which is not built yet: its record of the last pick.
#pragma once

struct LastPickRecord {
    int viewportIndex = 0;  // 1-5 for the viewports, else none
    double point[3] = {};   // the picked world point
    int kind = 0;           // a pick of kind 4 carries its own tolerance
    double tolerance = 0;   // that tolerance
    double device[2] = {};  // the picked position in logical device coordinates
};

// The last pick of the process: empty (no viewport, the origin, kind 0)
// until the input layer records one; tests fill it here.
LastPickRecord& yrLastPickRecord();
