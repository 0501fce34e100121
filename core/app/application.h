// The automation root object `Application` (class CApplication): its
// interfaces, its construction with the service dictionary and the shared
// services, its tear-down, and the accessors through which the rest of the
// core finds the process-wide application.
#pragma once

#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "com/dispatch_table.h"
#include "com/kv_appl_typelib.h"
#include "com/safearray.h"
#include "com/service_dictionary.h"
#include "com/unknown.h"
#include "model/seams/error_system.h"
#include "core/seams/automation_interfaces.h"
#include "model/plugin/yr_application.h"

// IApplication and IMessageManager are declared from the automation tables.

inline constexpr CLSID CLSID_Application = kvGuidLiteral("{39AAEA36-F71F-11D2-BD59-00500400405B}");

// The display's record of an exposed window: its graphic device (0 when the
// window has none).
struct KvWindowRecord {
    std::int32_t device = 0;
};

class ApplAutoSave;

// The internal callback interface of the application (12 slots, no IUnknown).
class KvApplication {
public:
    virtual int applicationType() = 0;                                           // 0
    virtual void setApplicationType(int type) = 0;                               // 1
    virtual void activateDocumentByWindow(int windowId, YrStatus* status) = 0;   // 2
    virtual void restoreActiveDocument(YrStatus* status) = 0;                    // 3
    virtual void windowExpose(KvWindowRecord* window, YrStatus* status) = 0;     // 4
    virtual void windowResize(int device, YrStatus* status) = 0;                 // 5
    virtual void windowSwitch(int device, YrStatus* status) = 0;                 // 6
    virtual void documentByDevice(int device, IDispatch** document, YrStatus* status) = 0;    // 7
    virtual void documentByWindowId(int windowId, IDispatch** document, YrStatus* status) = 0; // 8
    virtual void currentDocument(IDispatch** document, YrStatus* status) = 0;   // 9
    virtual void autoSaveControl(int request, YrStatus* status) = 0;             // 10
    virtual YrDocuments* yrDocuments() = 0;                                      // 11

protected:
    ~KvApplication() = default;
};

class CApplication : public KvDispatchImpl<IApplication>,
                     public KvDispatchStub<IApplError>,
                     public KvDispatchImpl<IMessageManager>,
                     public YrApplication,
                     public KvApplication {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<IApplication>, KvEntryVia<IDispatch, IApplication>, KvEntry<IApplError>,
                       KvEntry<IMessageManager>>;

    // A live application keeps the core library's module locked.
    CApplication();
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Second-phase construction (run by the creator, a reference held).
    HRESULT initialize();
    // Runs when the last reference goes.
    void finalRelease();
    // Lets KvComObject run the two phases.
    HRESULT finalConstruct() { return initialize(); }

    // The service dictionary without a reference (null before initialize).
    IDictionary* dictionary() const { return dictionary_.get(); }
    bool visible() const { return visible_ != 0; }
    bool interactive() const { return interactive_ != 0; }

    // IDispatch of each face comes from the generated dispatch tables.

    // IUnknown, forwarded by the plug-in base to the COM object.
    using IApplication::AddRef;
    using IApplication::QueryInterface;
    using IApplication::Release;

    // IApplication.
    HRESULT get_Application(IApplication** out) override;
    HRESULT get_Parent(IApplication** out) override;
    HRESULT get_Name(BSTR* out) override;
    HRESULT get_FullName(BSTR* out) override;
    HRESULT get_Visible(VARIANT_BOOL* out) override;
    HRESULT put_Visible(VARIANT_BOOL value) override;
    HRESULT get_Interactive(VARIANT_BOOL* out) override;
    HRESULT put_Interactive(VARIANT_BOOL value) override;
    HRESULT get_ActiveDocument(IDispatch** out) override;
    HRESULT Quit() override;
    HRESULT get_Dictionary(IDictionary** out) override;
    HRESULT get_Documents(IDocuments** out) override;
    HRESULT get_COMAddIns(ICOMAddIns** out) override;
    HRESULT SetParameters(SAFEARRAY* codes, SAFEARRAY* values) override;
    HRESULT GetParameters(SAFEARRAY* codes, SAFEARRAY** values) override;
    HRESULT get_HwndWmain(LONG* out) override;
    HRESULT get_MessageManager(LONG trick, IMessageManager** out) override;

    // IMessageManager.
    HRESULT get_Message(BSTR group, LONG number, BSTR* out) override;
    HRESULT ShowWarning(BSTR text) override;
    HRESULT UIAction(SHORT code) override;
    HRESULT Load(BSTR fileName) override;
    HRESULT get_ObjectDescription(ISmartId* object, BSTR* out) override;
    HRESULT get_ClassDescription(BSTR className, BSTR* out) override;
    // Rich error information: S_OK for IApplication, S_FALSE otherwise.
    HRESULT InterfaceSupportsErrorInfo(REFIID riid);

    // IApplError: the process-wide stack of error systems.
    HRESULT sysError(IDispatch** out) override;
    HRESULT getSysError(IErrorSystem** out) override;
    HRESULT pushSysError(IErrorSystem* system) override;
    HRESULT popSysError() override;
    HRESULT clearAll() override;

    // YrApplication.
    YrDocument* activeDocument(YrStatus* status) override;
    YrDocuments* getDocuments(YrStatus* status) override;
    void defineUserCurveKind(int, void*, void*, void*, void*, void*, YrStatus* status) override;
    void defineUserSurfaceKind(int, void*, void*, void*, void*, void*, YrStatus* status) override;
    void menu(const YrString&, const YrArray<YrString>&, int& index, YrStatus* status) override;
    void runDialog(YrDialog*, const YrString&, const YrString&, YrStatus* status) override;
    void dataForm(const YrString&, const YrArray<YrString>&, const YrArray<int>&, YrArray<eInputData>&,
                  YrStatus* status) override;
    void messageLine(const YrString& text, YrStatus* status) override;
    void message(const YrString& text, YrStatus* status) override;
    void question(const YrString&, int& answer, YrStatus* status) override;
    void print(const YrString& text, YrStatus* status) override;
    void fileDialog(const YrString&, YrString&, int, const YrString&, YrString*, YrStatus* status) override;
    void folderDialog(const YrString&, const YrString&, YrString&, int, YrStatus* status) override;
    void loadPlugInModule(const YrString& path, int show, YrStatus* status) override;
    void unloadPlugInModule(const YrString& name, YrStatus* status) override;
    int getInt(int code, YrStatus* status) override;
    void setInt(int code, int value, YrStatus* status) override;
    double getDouble(int code, YrStatus* status) override;
    void setDouble(int code, double value, YrStatus* status) override;
    YrString getString(int code, YrStatus* status) override;
    void setString(int code, const YrString& value, YrStatus* status) override;
    Gpoint getPoint(int code, YrStatus* status) override;
    void setPoint(int code, const Gpoint& value, YrStatus* status) override;
    Gvector getVector(int code, YrStatus* status) override;
    void setVector(int code, const Gvector& value, YrStatus* status) override;
    YrObj* getEntity(int code, YrStatus* status) override;
    void setEntity(int code, YrObj* value, YrStatus* status) override;

    // KvApplication.
    int applicationType() override { return applicationType_; }
    void setApplicationType(int type) override { applicationType_ = type; }
    void activateDocumentByWindow(int, YrStatus* status) override;
    void restoreActiveDocument(YrStatus* status) override;
    void windowExpose(KvWindowRecord* window, YrStatus* status) override;
    void windowResize(int, YrStatus* status) override;
    void windowSwitch(int, YrStatus* status) override;
    void documentByDevice(int, IDispatch** document, YrStatus* status) override;
    void documentByWindowId(int, IDispatch** document, YrStatus* status) override;
    void currentDocument(IDispatch** document, YrStatus* status) override;
    void autoSaveControl(int, YrStatus* status) override;
    YrDocuments* yrDocuments() override { return nullptr; }
    // The autosave object, null before the first autoSaveControl.
    ApplAutoSave* autoSave() const { return autoSave_; }

private:
    void setInteractiveEnvironment(bool on);
    void setVisibleEnvironment(bool on);

    KvComPtr<IDocuments> documents_;
    KvComPtr<IDictionary> dictionary_;
    KvComPtr<ICOMAddIns> addIns_;
    LONG visible_ = 0;
    LONG interactive_ = 0;
    LONG applicationType_ = 0;
    LONG externalConnections_ = 0;
    bool ownsProcessServices_ = false;
    ApplAutoSave* autoSave_ = nullptr;
};

// Set once by UIAction(0): the interactive start-up has ended.
extern LONG interactiveStartupEnded;

// The process-wide application (theApplication() is declared in
// model/seams/application_services.h).
KvApplication* theKvApplication();
// Makes the given object the process-wide application.
void setTheApplication(IUnknown* application);
// Takes the live application's services down at the end of the session,
// as its last release would; the object itself stays until then.
void applicationTearDown();
KvApplication* toKvApplication(YrApplication* app);
YrApplication* toYrApplication(KvApplication* app);
CApplication* toCApplication(IApplication* app);

// A new application object (both construction phases); the caller receives
// one reference. E_UNEXPECTED while another application object is alive:
// the process-wide services exist once.
HRESULT createApplicationObject(CApplication** out);

// The start-up failure message: a box with caption "Kelvora" and the text
// "%s\n%s 0x%x.\n" from text, "Error Code: " and hr.
void applShowFailure(const char* text, HRESULT hr, const char* caption = nullptr);
// applShowFailure, then the end of the process with exit code 1.
[[noreturn]] void applFatalFailure(const char* text, HRESULT hr, const char* caption = nullptr);
