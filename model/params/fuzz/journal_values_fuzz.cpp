// Fuzz target: the playback of dialog values on any journal lines. Lines
// that name no parameter, hold no value or an unparsable one are skipped; a
// block without its end is reported; the store stays consistent.

#include "model/params/yrp_services.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/params_ui.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        std::freopen("/dev/null", "w", stdout);
        cpPinPlayingVersion(300);
        return true;
    }();
    (void)ready;
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else if (data[i] != '\0')
            lines.back().push_back(char(data[i]));
    }
    cpPinPlayback(&lines);
    yrp_play_values();
    cpPinPlayback(nullptr);
    yrp_reset_store();
    return 0;
}
