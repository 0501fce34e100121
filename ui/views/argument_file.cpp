#include "ui/views/argument_file.h"

#include "exchange/files/file_kinds.h"

#include <cstring>
#include <strings.h>

int classifyArgumentFile(const char* name)
{
    if (!name)
        return 0;
    const unsigned kind = yr_file_find_ext(name);
    if (kind == YR_FK_SF)
        return 6;
    if (kind != YR_FK_NONE)
        return 1;
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return 0;
    const char* ext = dot + 1;
    if (strcasecmp(ext, "prc") == 0)
        return 2;
    if (strcasecmp(ext, "prb") == 0)
        return 3;
    if (strcasecmp(ext, "prx") == 0 || strcasecmp(ext, "yrp") == 0)
        return 4;
    if (strcasecmp(ext, "hrc") == 0)
        return 5;
    return 0;
}
