// COM add-ins: the collection COMAddIns of the application, its items, and
// the points of the application's life at which the add-ins are updated,
// told that the start-up is complete, or disconnected.
#pragma once

#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "com/enum_variant.h"
#include "core/seams/automation_interfaces.h"
#include "services/addin.h"

#include <vector>

class CCOMAddIns : public KvDispatchStub<ICOMAddIns> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ICOMAddIns>, KvEntryVia<IDispatch, ICOMAddIns>>;

    CCOMAddIns();
    ~CCOMAddIns();
    void finalRelease();

    HRESULT get__NewEnum(IUnknown** out) override;
    HRESULT get_Count(LONG* out) override;
    HRESULT get_Parent(IApplication** out) override;
    HRESULT Item(VARIANT index, ICOMAddIn** out) override;
    HRESULT Update() override;
    HRESULT Add(BSTR progId) override;
    HRESULT Remove(VARIANT index) override;

    ext_ConnectMode connectMode = ext_cm_Startup;
    ext_DisconnectMode disconnectMode = ext_dm_UserClosed;

    // Disconnects every item with mode 0 and empties the list.
    void disconnectAll();
    // OnStartupComplete to every connected item, after switching to mode 0.
    void startupComplete();

private:
    void updateItems();
    // The position an index selects (a number, or a ProgID compared with
    // or without regard to case), or -1.
    int position(const VARIANT& index, bool ignoreCase) const;

    std::vector<ICOMAddIn*> items_;
};

// The collection created with the application object (modes 1 and 1).
HRESULT createCOMAddInsCollection(ICOMAddIns** out);
void updateAddInsAtStartup();
void addInsStartupComplete();
HRESULT disconnectAllAddIns();
HRESULT addInByScript(int add, const char* progId);
