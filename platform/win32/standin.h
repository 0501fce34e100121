// Switches shared by every stand-in of an outside component.
//
// KV_STANDIN_TRACE=1: each call into an outside component writes one line
// "kv-trace: <component> <operation>" to standard error, so that tests can
// check the order of the calls.
// KV_STANDIN_MISSING: comma-separated ProgIDs, CLSIDs (in braces) or module
// names whose creation or loading fails as if the component were not
// installed; names compare without regard to case.
#pragma once

#include <string>

bool kvStandinTraceOn();
void kvStandinTrace(const char* component, const char* operation, const std::string& detail = {});
bool kvStandinIsMissing(const std::string& name);
