#include "kernel/base/event_version.h"

#include "containers/list.h"

int GkEventVersion::splineModeP = 2;
List<unsigned int>* GkEventVersion::stackP = nullptr;
unsigned int GkEventVersion::currP = 2000000000u;

namespace {
constexpr unsigned int kNewest = 2000000000u;
}

void GkEventVersion::enable(bool on)
{
    if (on) {
        if (!stackP) {
            stackP = new List<unsigned int>(8);
            currP = kNewest;
        } else {
            stackP->append(currP);
        }
        return;
    }
    if (!stackP) return;
    if (stackP->length() > 0) {
        currP = stackP->last();
        stackP->removeLast();
    } else {
        delete stackP;
        stackP = nullptr;
        currP = kNewest;
    }
}

bool GkEventVersion::setCurr(int v)
{
    if (!stackP) return false;
    currP = static_cast<unsigned int>(v);
    return true;
}

int GkEventVersion::getCurr() { return stackP ? static_cast<int>(currP) : static_cast<int>(kNewest); }

void GkEventVersion::splineMode(int mode) { splineModeP = mode; }

bool GkEventVersion::imposeSplineCurvat3d()
{
    int m = splineModeP;
    return m == 1 || m == 3 || m == 5 || m == 7 || m == 9;
}

bool GkEventVersion::imposeSplineCurvatUV()
{
    int m = splineModeP;
    if (m == 8 || m == 9) return true;
    if (m == 4 || m == 5) return !stackP || currP > 48u;
    return false;
}

bool GkEventVersion::rightUVSplDerLen()
{
    if (splineModeP < 2) return false;
    return !stackP || currP > 48u || splineModeP >= 6;
}
