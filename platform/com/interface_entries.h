// Interface-map entries beyond the plain ones of com_object.h, and the map
// that runs them: function entries (the class decides, per request, whether
// and with which face it answers), aggregates (the request goes to an inner
// object the class holds) and a blind last entry (asked for every IID that
// no earlier entry answered).
//
// Each entry names a Tag type whose static call(self, riid) reaches the
// class's own member; the tags let a map be written before the class:
//     struct ByKind { template <class S> static void* call(S* s, REFIID r) { return s->byKind(r); } };
//     using KvInterfaceTable = KvInterfaceMapFull<KvEntry<IThing>, KvEntryFunc<IOther, ByKind>>;
// A function or blind entry answers a pointer without a reference (null:
// not answered, the next entry is tried); an aggregate's inner object is
// asked with its QueryInterface.
#pragma once

#include "com/com_object.h"

template <class I, class Tag>
struct KvEntryFunc {
    template <class Self>
    static void* find(Self* self, REFIID riid)
    {
        return riid == kv_iid_of<I> ? Tag::call(self, riid) : nullptr;
    }
};

template <class I, class Tag>
struct KvEntryAggregate {
    template <class Self>
    static void* find(Self* self, REFIID riid)
    {
        if (riid != kv_iid_of<I>)
            return nullptr;
        IUnknown* inner = Tag::call(self, riid);
        void* out = nullptr;
        if (!inner || FAILED(inner->QueryInterface(riid, &out)) || !out)
            return nullptr;
        // The object's QueryInterface adds the caller's reference.
        static_cast<IUnknown*>(out)->Release();
        return out;
    }
};

template <class Tag>
struct KvEntryBlind {
    template <class Self>
    static void* find(Self* self, REFIID riid)
    {
        return Tag::call(self, riid);
    }
};

namespace kvDetail {
template <class E, class Self>
void* findEntry(Self* self, REFIID riid)
{
    if constexpr (requires { E::find(self, riid); })
        return E::find(self, riid);
    else
        return E::matches(riid) ? static_cast<void*>(E::cast(self)) : nullptr;
}
}  // namespace kvDetail

// A map of plain and special entries, tried in order; the first entry must
// be a plain one (it gives the object's identity).
template <class First, class... Rest>
struct KvInterfaceMapFull {
    template <class Self>
    static void* find(Self* self, REFIID riid)
    {
        if (riid == IID_IUnknown)
            return identity(self);
        void* found = kvDetail::findEntry<First>(self, riid);
        (void)(found || ((found = kvDetail::findEntry<Rest>(self, riid)) || ...));
        return found;
    }
    template <class Self>
    static IUnknown* identity(Self* self)
    {
        return First::cast(self);
    }
};
