// Fuzz target: the kernel object loader on any archive bytes (little-endian,
// fixed widths). Reading the header, the root objects and the end section
// must end with one of the loader's statuses, without crash or leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kernel/base/geom.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "test_streams.h"

namespace {

bool isLoaderStatus(Status st)
{
    switch (st) {
    case stOk:
    case stLoadAbstractClass:
    case stLoadBadClassTag:
    case stLoadUnknownAddress:
    case stReadError:
    case stEndOfObjects:
    case stLoadUnsupportedClass:
        return true;
    default:
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = [] {
        gkInit();
        return true;
    }();
    (void)started;

    kt::BinaryStream in;
    in.bytes.assign(data, data + size);
    const double tol = Geom::tol();
    {
        Status st = stOk;
        LoaderP loader(&in, st);
        GkPersistentGlobals scope(1);
        Status last = loader.startLoad();
        std::vector<What*> roots;
        for (int i = 0; i < 16 && last == stOk; ++i) {
            What* w = readObject(&loader, last);
            if (w) roots.push_back(What::initObj(w));
        }
        const Status end = loader.endLoad();
        for (What* w : roots) What::deleteObj(w);
        if (!isLoaderStatus(last) || !isLoaderStatus(end)) std::abort();
    }
    // A header's tolerance stays in force after the load: keep runs apart.
    Geom::tol(tol);
    return 0;
}
