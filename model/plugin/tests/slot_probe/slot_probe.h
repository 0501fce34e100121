// What the slot-probe plug-in reports for each call it makes.
#pragma once

#include "model/plugin/yr_application.h"

constexpr int SLOT_PROBE_APPLICATION = 1;
constexpr int SLOT_PROBE_DOCUMENTS = 2;
constexpr int SLOT_PROBE_DOCUMENT = 3;
// The value and secondary code the probe puts in its status before a call.
constexpr int SLOT_PROBE_UNTOUCHED = 4242;

struct SlotReport {
    int interfaceId;
    int position;
    int value;    // the status value after the call
    int yrError;  // the status's secondary code after the call
    double result;  // a number result, else 0
};

extern "C" int kvProbeSlots(YrApplication* application, YrDocuments* documents, YrDocument* document,
                            SlotReport* reports, int capacity);
using KvProbeSlots = decltype(&kvProbeSlots);
