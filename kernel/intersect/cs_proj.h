// Projection of curves onto surfaces.
// So far only the start-up entry that fills the dispatch tables.
#pragma once

class CSProj {
public:
    // Fills the dispatch table(s) of the kernel's intersection functions.
    static void initFunTab();
};
