// Named event handlers of the core's classes: a table from handler name to
// an event-handler adaptor, filled once by the class before its first
// lookup, and the adaptor that forwards an event to one member handler.
#pragma once

#include "platform/com/com_object.h"
#include "platform/eventmanager/kem.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

// The table: the class registers its handlers in initHandlers, which runs
// once, before the first lookup.
class MultiHandlers {
public:
    MultiHandlers() = default;
    virtual ~MultiHandlers()
    {
        for (auto& entry : handlers_)
            entry.second->Release();
    }
    MultiHandlers(const MultiHandlers&) = delete;
    MultiHandlers& operator=(const MultiHandlers&) = delete;

    // Stores an adaptor (one reference taken) under a name.
    void addHandler(const char* name, Kem::IEventHandler* handler)
    {
        if (!name || !handler)
            return;
        handler->AddRef();
        handlers_.emplace_back(name, handler);
    }
    // The adaptor of the first entry whose name equals name without regard
    // to letter case, null when none; the table is filled first.
    Kem::IEventHandler* findHandler(const char* name)
    {
        if (!initialised_) {
            initialised_ = true;
            initHandlers();
        }
        for (auto& entry : handlers_)
            if (name && ::strcasecmp(entry.first.c_str(), name) == 0)
                return entry.second;
        return nullptr;
    }
    std::size_t handlerCount() const { return handlers_.size(); }

protected:
    virtual void initHandlers() = 0;

private:
    bool initialised_ = false;
    std::vector<std::pair<std::string, Kem::IEventHandler*>> handlers_;
};

// The adaptor: a COM event handler that calls one member handler of an
// object with the event. The object outlives its adaptors (they live in
// its own table).
template <class T>
class CIha : public Kem::IEventHandler {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kem::IEventHandler>>;
    using Call = long (*)(T*, Kem::IEvent*);
    void bind(T* object, Call call)
    {
        object_ = object;
        call_ = call;
    }
    HRESULT HandleEvent(Kem::IEvent* event) override
    {
        return object_ && call_ ? HRESULT(call_(object_, event)) : E_UNEXPECTED;
    }

private:
    T* object_ = nullptr;
    Call call_ = nullptr;
};

// The table of a class T whose handlers are its members.
template <class T>
class MultiHandlersImpl : public MultiHandlers {
protected:
    // Registers member Member of T under a name.
    template <auto Member>
    void addOneHandler(const char* name)
    {
        KvComObject<CIha<T>>* adaptor = nullptr;
        if (FAILED(KvComObject<CIha<T>>::createInstance(&adaptor)) || !adaptor)
            return;
        adaptor->bind(static_cast<T*>(this), [](T* object, Kem::IEvent* event) {
            return long((object->*Member)(event));
        });
        adaptor->AddRef();
        addHandler(name, adaptor);
        adaptor->Release();
    }
};
