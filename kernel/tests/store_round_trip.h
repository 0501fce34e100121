// Stores objects with one saver and reloads them: the round trip of the
// persistence tests.
#pragma once

#include <vector>

#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"

namespace kt {

// Stores the objects with one saver, reloads them in order; the loaded
// objects are initialised (one use each).
template <class Stream>
inline std::vector<What*> roundTrip(Stream& rec, const std::vector<const What*>& objs, Status& st)
{
    {
        Saver s(&rec);
        s.startSave();
        for (const What* o : objs) {
            st = o->store(&s, 1);
            if (st != stOk) return {};
        }
        s.endSave();
    }
    rec.rewind();
    std::vector<What*> out;
    LoaderP loader(&rec, st);
    st = loader.startLoad();
    if (st != stOk) return {};
    for (size_t k = 0; k < objs.size(); ++k) {
        What* w = readObject(loader.LoaderPtr(), st);
        if (st != stOk) {
            for (What* o : out) What::deleteObj(o);
            return {};
        }
        What::initObj(w);
        out.push_back(w);
    }
    st = loader.endLoad();
    if (st != stOk) {
        for (What* o : out) What::deleteObj(o);
        return {};
    }
    return out;
}

} // namespace kt
