// Any text handed to the geometry-stream reader: it answers a status and
// leaves the lists empty on failure, never crashes.
#include "xchglib/gkd.h"

#include "kernel/base/what.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GkdStream stream;
    stream.openText(std::string(reinterpret_cast<const char*>(data), size));
    StepTableGkd table;
    table.setCheckLoops(1);
    PList<Zoda*> objects;
    PList<YrString*> texts;
    const GkdStatus st = table.load(stream, objects, &texts);
    if (st != gkdOk && (objects.length() != 0 || texts.length() != 0))
        __builtin_trap();
    for (int i = 0; i < objects.length(); ++i)
        What::delIfUnusd(static_cast<What*>(objects[i]));
    for (int i = 0; i < texts.length(); ++i)
        delete texts[i];
    return 0;
}
