// Lets the application make the kernel reproduce the behaviour of the
// version in which a history event was first computed.
#pragma once

template <class T> class List;

class GkEventVersion {
public:
    // true: create the stack (current value 2000000000) or push the current
    // value; false: pop the last saved value, or remove the stack when none is
    // saved. Calls nest and must be balanced; false without a stack does
    // nothing.
    static void enable(bool on);
    // Makes v the current value while a stack exists; false otherwise.
    static bool setCurr(int v);
    // The current value, 2000000000 without a stack.
    static int getCurr();
    static void splineMode(int mode);
    static int splineMode() { return splineModeP; }
    static bool imposeSplineCurvat3d();
    static bool imposeSplineCurvatUV();
    static bool rightUVSplDerLen();

private:
    static int splineModeP;
    static List<unsigned int>* stackP;
    static unsigned int currP;
};
