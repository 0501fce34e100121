#include "core/app/obsolete_command.h"

#include "model/seams/error_objects.h"
#include "core/seams/application_neighbours.h"
#include "model/seams/params_neighbours.h"
#include "scriptlib/scriptlib.h"

#include <cstdio>
#include <string>

namespace {

bool runFromScript()
{
    return in_ipar(5) > 0;
}

int ask(const char* replacement, const char* name, int* answers)
{
    const std::string tag = std::string("OBSOLETE_COMMAND_") + (name ? name : "");
    cpCheckVect(tag.c_str(), 1, answers);
    const char* m = msgText("_YR_ALL_", 1750);
    const std::string r = replacement ? replacement : "", n = name ? name : "";
    std::string text;
    if (m && catalogueFormatMatches(m, "ss")) {
        // exactly as long as the message, the two texts and their ends
        std::string buffer(std::string(m).size() + r.size() + n.size() + 2, '\0');
        std::snprintf(buffer.data(), buffer.size(), m, r.c_str(), n.c_str());
        text = buffer.c_str();
    } else {
        text = m ? m : "";
    }
    return yr_ask_msg(text.c_str(), 2, answers) == 2 ? 1 : 0;
}

} // namespace

int obsoleteCommandNotice(const char* replacement, const char* name, int version, int* answers)
{
    if (cpIsPlayingBeforeVersion(version) || runFromScript())
        return 0;
    return ask(replacement, name, answers);
}

int obsoleteCommandNoticeTagged(const char* replacement, const char* name, const char* tag, int* answers)
{
    if (runFromScript())
        return 0;
    if (!cpCheckVMTag(tag))
        return 0;
    return ask(replacement, name, answers);
}
