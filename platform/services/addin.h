// The two connection interfaces through which the system connects outside
// services to the application: the standard add-in interface (add-ins,
// command components, the configuration manager, the input-coordinates
// tool) and the service plug-in interface (the expression-editor,
// temporary-variable and input-validator services and the services loaded
// from libraries by name).
#pragma once

#include "com/safearray.h"
#include "com/unknown.h"
#include "com/variant.h"

enum ext_ConnectMode : LONG {
    ext_cm_AfterStartup = 0,
    ext_cm_Startup = 1,
    ext_cm_External = 2,
    ext_cm_CommandLine = 3,
};

enum ext_DisconnectMode : LONG {
    ext_dm_HostShutdown = 0,
    ext_dm_UserClosed = 1,
};

struct _IDTExtensibility2 : IDispatch {
    virtual HRESULT OnConnection(IDispatch* application, ext_ConnectMode mode, IDispatch* addInInstance,
                                 SAFEARRAY** custom) = 0;
    virtual HRESULT OnDisconnection(ext_DisconnectMode mode, SAFEARRAY** custom) = 0;
    virtual HRESULT OnAddInsUpdate(SAFEARRAY** custom) = 0;
    virtual HRESULT OnStartupComplete(SAFEARRAY** custom) = 0;
    virtual HRESULT OnBeginShutdown(SAFEARRAY** custom) = 0;

protected:
    ~_IDTExtensibility2() = default;
};
KV_DEFINE_IID(_IDTExtensibility2, "{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}");

struct IKVServicePlugin : IDispatch {
    virtual HRESULT Connect(IDispatch* application, LONG mode, VARIANT extra) = 0;
    virtual HRESULT Disconnect(IDispatch* application, LONG mode, VARIANT extra) = 0;

protected:
    ~IKVServicePlugin() = default;
};
KV_DEFINE_IID(IKVServicePlugin, "{A9E3CD22-AD70-4671-94EC-428CF67D2461}");

// The entry that a service library exports ("get_Panelhub", "get_Pinhub",
// "get_SelectionService"): the library's service object with one reference.
using KvServiceEntry = HRESULT (*)(IUnknown** service);

// Classes of the stand-ins registered by this library.
inline constexpr CLSID CLSID_InputCoordAddIn = kvGuidLiteral("{C619A8AA-E3E1-11D5-BF80-00D0B752658B}");
inline constexpr CLSID CLSID_InputCoordTool = kvGuidLiteral("{87232E8E-E33B-11D5-BF80-00D0B752658B}");
inline constexpr CLSID CLSID_UserCommandFactory = kvGuidLiteral("{E733504E-DDCE-11D5-965E-00D0B7291B16}");
