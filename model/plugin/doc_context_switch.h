// The scope object that makes an object's location (document, component
// path, work area) current for the length of one call, suppresses display
// output unless asked to keep it, optionally hands out the motion into the
// entered component context, and restores the previous context when it is
// destroyed. Switches nest and restore in reverse order.
#pragma once

#include "model/plugin/kv_obj.h"

class KvDocument;

class DocContextSwitch {
public:
    DocContextSwitch(const KvDocAndPath& location, int keepOutput, int wantMotion = 0);
    DocContextSwitch(const KvObj& object, int keepOutput, int wantMotion = 0)
        : DocContextSwitch(object.localizer(), keepOutput, wantMotion)
    {
    }
    // On the location of a plug-in object's internal object; an object that
    // is not one of the core's own is refused (1002) and nothing changes.
    DocContextSwitch(YrObj* object, int keepOutput, int wantMotion = 0);
    // Activates the document alone (null: captures and restores only).
    DocContextSwitch(YrDocument* document, int keepOutput);
    DocContextSwitch(const DocContextSwitch&) = delete;
    DocContextSwitch& operator=(const DocContextSwitch&) = delete;
    ~DocContextSwitch();

    bool hasMot3d() const { return motion_ != nullptr; }
    const Mot3d* getMot3d() const { return motion_; }
    // 0 when the location is current; 1002 for a location that names no
    // document; 1007 when its document, work area or path could not be made
    // current. An operation answers this status and changes nothing.
    int failure() const { return failure_; }
    // Sets the status to the failure; true when the operation may go on.
    bool entered(YrStatus* status) const;

private:
    void start();
    void enter(const KvDocAndPath& location, int keepOutput, int wantMotion);
    void capture(int keepOutput);
    void selectArea(yrw_area_s* area);

    int savedMode_ = 0;
    CompPath* savedPath_ = nullptr;
    KvDocument* savedActiveDoc_ = nullptr;
    KvDocument* savedUiDoc_ = nullptr;
    bool pathChanged_ = false;
    int savedProfile_ = 0;
    CompPath* docPath_ = nullptr;
    Mot3d* motion_ = nullptr;
    int savedNoOutput_ = 0;
    bool areaChanged_ = false;
    yrw_area_s* savedArea_ = nullptr;
    yrw_area_s* entryArea_ = nullptr;
    int failure_ = 0;
};

// The common frame of an object operation that asks one lower layer: status
// 0, a context switch on the location (output suppressed), then call(); a
// non-zero answer sets 1007 with it. True when the call ran and succeeded.
template <class Location, class Call>
bool kvLowerCall(const Location& where, YrStatus* status, Call&& call)
{
    yrStatusClear(status);
    DocContextSwitch sw(where, 0);
    if (!sw.entered(status))
        return false;
    if (const int code = call()) {
        yrStatusSet(status, YR_LOWER_LAYER, code);
        return false;
    }
    return true;
}
