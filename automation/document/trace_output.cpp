#include "automation/document/trace_output.h"

namespace kvtrace {

namespace {

std::string gTag;
int gFlags = 0;
std::FILE* gStream = nullptr;

} // namespace

const std::string& tag()
{
    return gTag;
}

void setTag(const std::string& tag)
{
    gTag = tag;
}

int debugFlags()
{
    return gFlags;
}

void setDebugFlags(int flags)
{
    gFlags = flags;
}

void setStream(std::FILE* stream)
{
    gStream = stream;
}

void line(const std::string& text)
{
    std::FILE* out = gStream ? gStream : stdout;
    if (!gTag.empty())
        std::fprintf(out, "%-16s ", gTag.c_str());
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
}

} // namespace kvtrace
