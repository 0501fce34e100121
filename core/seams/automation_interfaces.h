// Automation interfaces that the application object holds or hands out but
// whose members belong to later parts (the documents collection, the COM
// add-in collection, the message manager). Their own parts add the members.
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
