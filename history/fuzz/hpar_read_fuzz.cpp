// Fuzz target: the parameter factory on any archive bytes (little-endian,
// fixed widths). Reading parameters one after the other must end with one of
// the factory's statuses, without crash or leak; what it reads must write
// back.
#include <cstdint>
#include <cstdlib>

#include "history/parameters/hpar_ref.h"
#include "history/tests/doubles/history_world.h"
#include "test_streams.h"

namespace {

bool isReadStatus(int st)
{
    return st == 0 || st == 5000 || st == 5004 || st == 5006;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hw::reset();
    kt::BinaryStream in;
    in.bytes.assign(data, data + size);
    for (int i = 0; i < 16 && in.good() && !in.atEnd(); ++i) {
        int status = -1;
        HParRef* p = HParRead(in, status);
        if (!isReadStatus(status) || (status == 0) != (p != nullptr)) std::abort();
        if (!p) break;
        kt::BinaryStream out;
        if (HParWrite(*p, out) != 0) std::abort();
        p->isValid();
        delete p;
    }
    return 0;
}
