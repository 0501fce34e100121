// Automation interfaces that the application object and its services hold,
// hand out or take but whose members belong to later parts (the documents
// collection, the COM add-in collection, the message manager, the entity
// wrappers). Their own parts add the members.
#pragma once

#include "com/unknown.h"

struct IDocuments : IDispatch {
protected:
    ~IDocuments() = default;
};

struct ICOMAddIns : IDispatch {
protected:
    ~ICOMAddIns() = default;
};

struct IMessageManager : IDispatch {
protected:
    ~IMessageManager() = default;
};

// An entity of a document as automation clients see it.
struct IKVEntity : IDispatch {
protected:
    ~IKVEntity() = default;
};
