// The automation root object `Application` (class CApplication): its
// interfaces, its construction with the service dictionary and the shared
// services, its tear-down, and the accessors through which the rest of the
// core finds the process-wide application.
#pragma once

#include "com/com_object.h"
#include "com/safearray.h"
#include "com/service_dictionary.h"
#include "com/unknown.h"
#include "core/seams/automation_interfaces.h"
#include "core/seams/plugin_api.h"

// The dual automation interface of the application, in slot order.
struct IApplication : IDispatch {
    virtual HRESULT get_Application(IApplication** out) = 0;          // DISPID 1
    virtual HRESULT get_Parent(IApplication** out) = 0;               // 2
    virtual HRESULT get_Name(BSTR* out) = 0;                          // 3
    virtual HRESULT get_FullName(BSTR* out) = 0;                      // 5
    virtual HRESULT get_Visible(VARIANT_BOOL* out) = 0;               // 6
    virtual HRESULT put_Visible(VARIANT_BOOL value) = 0;
    virtual HRESULT get_Interactive(VARIANT_BOOL* out) = 0;           // 7
    virtual HRESULT put_Interactive(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ActiveDocument(IDispatch** out) = 0;          // 8
    virtual HRESULT Quit() = 0;                                       // 9
    virtual HRESULT get_Dictionary(IDictionary** out) = 0;            // 10
    virtual HRESULT get_Documents(IDocuments** out) = 0;              // 11
    virtual HRESULT get_COMAddIns(ICOMAddIns** out) = 0;              // 12
    virtual HRESULT SetParameters(SAFEARRAY* codes, SAFEARRAY* values) = 0;   // 13
    virtual HRESULT GetParameters(SAFEARRAY* codes, SAFEARRAY** values) = 0;  // 14
    virtual HRESULT get_HwndWmain(LONG* out) = 0;                     // 15
    virtual HRESULT get_MessageManager(LONG trick, IMessageManager** out) = 0; // 16

protected:
    ~IApplication() = default;
};
KV_DEFINE_IID(IApplication, "{39AAEA35-F71F-11D2-BD59-00500400405B}");

inline constexpr CLSID CLSID_Application = kvGuidLiteral("{39AAEA36-F71F-11D2-BD59-00500400405B}");

// The application's part of the plug-in programming interface (IUnknown and
// 27 slots; the positions are binding for plug-ins).
class YrApplication : public IUnknown {
public:
    virtual YrDocument* activeDocument(YrStatus* status) = 0;                          // 3
    virtual YrDocuments* documents(YrStatus* status) = 0;                              // 4
    virtual void defineUserCurveType(int type, void* evaluator, void* a, void* b, void* c, void* d,
                                     YrStatus* status) = 0;                            // 5
    virtual void defineUserSurfaceType(int type, void* evaluator, void* a, void* b, void* c, void* d,
                                       YrStatus* status) = 0;                          // 6
    virtual void menu(const YrString& title, const YrStringList& items, int* choice,
                      YrStatus* status) = 0;                                            // 7
    virtual void waitDialog(YrWidget* widget, const YrString& okCommand, const YrString& cancelCommand,
                            YrStatus* status) = 0;                                      // 8
    virtual void dataEntry(const YrString& title, const YrStringList& labels, const YrKindList& kinds,
                           YrInputList& values, YrStatus* status) = 0;                 // 9
    virtual void messageOut(const YrString& text, YrStatus* status) = 0;              // 10
    virtual void warningOut(const YrString& text, YrStatus* status) = 0;              // 11
    virtual void askYesNo(const YrString& question, int* answer, YrStatus* status) = 0; // 12
    virtual void printLine(const YrString& text, YrStatus* status) = 0;               // 13
    virtual void fileBrowser(const YrString& title, YrString& path, int mode, const YrString& extensions,
                             YrString& folder, YrStatus* status) = 0;                   // 14
    virtual void directoryBrowser(const YrString& title, const YrString& start, YrString& result, int flag,
                                  YrStatus* status) = 0;                                // 15
    virtual void loadPlugIn(const YrString& path, YrStatus* status) = 0;              // 16
    virtual void unloadPlugIn(const YrString& path, YrStatus* status) = 0;            // 17
    virtual int getIntParameter(int code, YrStatus* status) = 0;                       // 18
    virtual void setIntParameter(int code, int value, YrStatus* status) = 0;          // 19
    virtual double getDoubleParameter(int code, YrStatus* status) = 0;                // 20
    virtual void setDoubleParameter(int code, double value, YrStatus* status) = 0;    // 21
    virtual YrString getStringParameter(int code, YrStatus* status) = 0;              // 22
    virtual void setStringParameter(int code, const YrString& value, YrStatus* status) = 0; // 23
    virtual Gpoint getPointParameter(int code, YrStatus* status) = 0;                 // 24
    virtual void setPointParameter(int code, const Gpoint& value, YrStatus* status) = 0;   // 25
    virtual Gvector getVectorParameter(int code, YrStatus* status) = 0;               // 26
    virtual void setVectorParameter(int code, const Gvector& value, YrStatus* status) = 0; // 27
    virtual YrObj* getEntityParameter(int code, YrStatus* status) = 0;                // 28
    virtual void setEntityParameter(int code, YrObj* value, YrStatus* status) = 0;    // 29

protected:
    ~YrApplication() = default;
};

// The internal callback interface of the application (12 slots, no IUnknown).
class KvApplication {
public:
    virtual int applicationType() = 0;                                           // 0
    virtual void setApplicationType(int type) = 0;                               // 1
    virtual void activateDocumentByWindow(int windowId, YrStatus* status) = 0;   // 2
    virtual void restoreActiveDocument(YrStatus* status) = 0;                    // 3
    virtual void windowExpose(void* window, YrStatus* status) = 0;               // 4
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

class CApplication : public IApplication, public YrApplication, public KvApplication {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IApplication>, KvEntryVia<IDispatch, IApplication>>;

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

    // IDispatch: members are reached through the dual interface.
    HRESULT GetTypeInfoCount(UINT* n) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ti) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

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

    // YrApplication.
    YrDocument* activeDocument(YrStatus* status) override;
    YrDocuments* documents(YrStatus* status) override;
    void defineUserCurveType(int, void*, void*, void*, void*, void*, YrStatus* status) override;
    void defineUserSurfaceType(int, void*, void*, void*, void*, void*, YrStatus* status) override;
    void menu(const YrString&, const YrStringList&, int* choice, YrStatus* status) override;
    void waitDialog(YrWidget*, const YrString&, const YrString&, YrStatus* status) override;
    void dataEntry(const YrString&, const YrStringList&, const YrKindList&, YrInputList&,
                   YrStatus* status) override;
    void messageOut(const YrString& text, YrStatus* status) override;
    void warningOut(const YrString& text, YrStatus* status) override;
    void askYesNo(const YrString&, int* answer, YrStatus* status) override;
    void printLine(const YrString& text, YrStatus* status) override;
    void fileBrowser(const YrString&, YrString&, int, const YrString&, YrString&, YrStatus* status) override;
    void directoryBrowser(const YrString&, const YrString&, YrString&, int, YrStatus* status) override;
    void loadPlugIn(const YrString& path, YrStatus* status) override;
    void unloadPlugIn(const YrString& path, YrStatus* status) override;
    int getIntParameter(int code, YrStatus* status) override;
    void setIntParameter(int code, int value, YrStatus* status) override;
    double getDoubleParameter(int code, YrStatus* status) override;
    void setDoubleParameter(int code, double value, YrStatus* status) override;
    YrString getStringParameter(int code, YrStatus* status) override;
    void setStringParameter(int code, const YrString& value, YrStatus* status) override;
    Gpoint getPointParameter(int code, YrStatus* status) override;
    void setPointParameter(int code, const Gpoint& value, YrStatus* status) override;
    Gvector getVectorParameter(int code, YrStatus* status) override;
    void setVectorParameter(int code, const Gvector& value, YrStatus* status) override;
    YrObj* getEntityParameter(int code, YrStatus* status) override;
    void setEntityParameter(int code, YrObj* value, YrStatus* status) override;

    // KvApplication.
    int applicationType() override { return applicationType_; }
    void setApplicationType(int type) override { applicationType_ = type; }
    void activateDocumentByWindow(int, YrStatus* status) override;
    void restoreActiveDocument(YrStatus* status) override;
    void windowExpose(void*, YrStatus* status) override;
    void windowResize(int, YrStatus* status) override;
    void windowSwitch(int, YrStatus* status) override;
    void documentByDevice(int, IDispatch** document, YrStatus* status) override;
    void documentByWindowId(int, IDispatch** document, YrStatus* status) override;
    void currentDocument(IDispatch** document, YrStatus* status) override;
    void autoSaveControl(int, YrStatus* status) override;
    YrDocuments* yrDocuments() override { return nullptr; }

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
};

// The process-wide application: its IApplication (no reference held), or
// null before the first application object has been constructed and after
// it has gone.
IApplication* theApplication();
YrApplication* theYrApplication();
KvApplication* theKvApplication();
// Makes the given object the process-wide application.
void setTheApplication(IUnknown* application);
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
