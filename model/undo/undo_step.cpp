#include "model/undo/undo_step.h"

#include "baselib/baselib.h"
#include "model/seams/work_area.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int UndoStep::check(int, const int*)
{
    return 1;
}

void UndoStep::discard(int)
{
}

void UndoStep::hook(yrw_area_s*, List<int>&)
{
}

namespace {

// The TEMP folder: the base runtime's value, else the process's temporary
// folder.
std::string tempFolder()
{
    const char* t = gccenget("TEMP");
    if (!t || !*t)
        t = std::getenv("TMPDIR");
    if (!t || !*t)
        t = "/tmp";
    std::string folder(t);
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

} // namespace

int UndoStep::makeUndoFileName(char* buf, int size)
{
    if (!buf || size <= 0)
        return 1;
    buf[0] = '\0';
    std::string path = tempFolder() + "/kvundoXXXXXX.und";
    if (static_cast<int>(path.size()) >= size) {
        baselib::printf("\a Cannot create undo file!\n");
        return 1;
    }
    // Created exclusively: a name another process (or an earlier step) took
    // is never handed out again.
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) {
        baselib::printf("\a Cannot create undo file!\n");
        return 1;
    }
    ::close(fd);
    std::memcpy(buf, path.c_str(), path.size() + 1);
    return 0;
}

UndoAreaScope::UndoAreaScope(yrw_area_s* area) : saved_(yrw_area_inquire())
{
    if (area)
        yrw_area_select(area);
}

UndoAreaScope::~UndoAreaScope()
{
    yrw_area_select(saved_);
}

UndoStep* UndoRedoMacroStep::find(int op, yrw_area_s* area, int start, int* index) const
{
    for (int i = start < 0 ? 0 : start; i < steps_.length(); ++i) {
        UndoStep* s = steps_[i];
        if (s->op() == op && (!area || s->area() == area)) {
            if (index)
                *index = i;
            return s;
        }
    }
    return nullptr;
}
