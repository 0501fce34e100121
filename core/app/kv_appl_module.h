// The core library as an in-process COM server: its module object with the
// object map and registration, and the exported server entry points.
#pragma once

#include "com/com_module.h"

// The module: registry scripts run through the file-backed registry; a
// failing script is reported in a message box.
class COurModule : public KvComModule {
public:
    HRESULT updateRegistryFromResource(int scriptId, bool doRegister, KvRegistrar& registrar,
                                       const KvReplacements& extra = {}) override;
};

COurModule& kvApplModule();

// The version-independent ProgIDs of the object map, in map order.
extern const char* const kvApplObjectMapProgIds[];
extern const int kvApplObjectMapSize;

extern "C" {
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow();
__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
__attribute__((visibility("default"))) HRESULT DllRegisterServer();
__attribute__((visibility("default"))) HRESULT DllUnregisterServer();
}
