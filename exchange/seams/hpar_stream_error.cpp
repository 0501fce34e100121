// The error word the parameter stream operators leave: the archive streams
// keep one, other streams nothing.
#include "history/parameters/hpar_stream.h"
#include "model/storage/archive_stream.h"

void hparStreamError(gkstream& s, int code)
{
    if (auto* archive = dynamic_cast<yr_save_load*>(&s))
        archive->setError(code);
}
