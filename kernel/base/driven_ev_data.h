// Evaluation entries of the driven surfaces: the frames a driven surface
// computed along its driving curves, kept by the driven-surface evaluation
// cache (AuxDrivenEval) so that repeated evaluations of one surface skip the
// costly frame computation. Entries are counted by their holders; when every
// regular entry of the cache is held, overflow entries (DrivenEvDataElChain)
// are made and kept in one process-wide list until their last release.
#pragma once

#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"

class ParamSrf;

class DrivenEvData {
public:
    // Flags kept in the high bits of useCount while a U or V evaluation span
    // is in force; the count proper is in the bits below.
    static constexpr int flagUSpan = 1 << 20;
    static constexpr int flagVSpan = 1 << 21;
    static constexpr int countMask = flagUSpan - 1;

    // Identity frames, zero points and vector, zero values, no surface.
    DrivenEvData();
    virtual ~DrivenEvData() = default;
    DrivenEvData(const DrivenEvData&) = delete;
    DrivenEvData& operator=(const DrivenEvData&) = delete;

    // Drops one holder.
    virtual void release();

    // Assigns the entry to srf. The cached parameters become a signalling
    // NaN, which compares unequal to every requested parameter, so the
    // frames are recomputed; the other fields keep their values.
    void reset(const ParamSrf* srf);

    // Number of holders (the flag bits left out).
    int holders() const { return useCount & countMask; }

    Mot3d frame0;
    double param0 = 0.0;
    Pt3d point0;
    double value0 = 0.0;
    Mot3d frame1;
    Pt3d point1;
    double value1 = 0.0;
    Mot3d frame2;
    double param2 = 0.0;
    double value2 = 0.0;
    const ParamSrf* surface = nullptr; // not counted; null while free
    int spare = 0;
    Vect3d vector;
    int useCount = 0;
};

// An overflow entry: made when every regular entry is held, pushed at the
// head of the process-wide list, deleted at its last release.
class DrivenEvDataElChain : public DrivenEvData {
public:
    DrivenEvDataElChain();
    // Drops one holder; the last release unlinks and deletes the entry.
    void release() override;

    DrivenEvDataElChain* next = nullptr;

    // Head of the overflow list (null when empty), newest first.
    static DrivenEvDataElChain* head();

private:
    ~DrivenEvDataElChain() override = default;
};
