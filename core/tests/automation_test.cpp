// The automation members of the application, its message manager and the
// COM add-ins.

#include "baselib/baselib.h"
#include "com/class_registry.h"
#include "core/app/com_addins.h"
#include "core/app/event_manager_registration.h"
#include "core/app/exception_handling.h"
#include "core/app/kv_appl_module.h"
#include "core/app/user_registry.h"
#include "rasterlib/rasterlib.h"
#include "recording_addin.h"
#include "services/autowrap.h"
#include "test_support.h"
#include "win32/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const CLSID CLSID_AddIn1 = kvGuidLiteral("{A0D1E5C1-0000-4000-8000-000000000001}");
const CLSID CLSID_AddIn2 = kvGuidLiteral("{A0D1E5C1-0000-4000-8000-000000000002}");

class Automation : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            kvRegisterStdClass<RecordingAddIn<1>>(CLSID_AddIn1, "Test.AddInOne");
            kvRegisterStdClass<RecordingAddIn<2>>(CLSID_AddIn2, "Test.AddInTwo");
            registered = true;
        }
        addInLog().clear();
        RecordingAddIn<1>::connectResult = S_OK;
        gr_ev_clear();
        interactiveStartupEnded = 0;
        app_ = makeApplication();
        ASSERT_TRUE(app_);
    }
    void TearDown() override
    {
        if (app_)
            disconnectAllAddIns();
        app_.reset();
        gr_ev_clear();
        autowrapSetMainWindowHandle(0);
    }

    KvComPtr<ICOMAddIns> addIns()
    {
        KvComPtr<ICOMAddIns> a;
        EXPECT_EQ(app_->get_COMAddIns(a.put()), S_OK);
        return a;
    }

    // Writes the AddIns key: one sub-key per ProgId.
    void registerAddIns(const std::vector<std::string>& progIds)
    {
        char* path = yr_reg_user_key_path("AddIns");
        int n = 0;
        for (const std::string& id : progIds)
            kvRegSetString(HKEY_CURRENT_USER, (std::string(path) + "\\Sub" + std::to_string(n++)).c_str(),
                           "ProgId", id);
        std::free(path);
    }

    TempRegistry registry_;
    KvComPtr<IApplication> app_;
};

TEST_F(Automation, QuitQueuesTheEndEvenWhenCloseFails)
{
    KvComPtr<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_Application, IID_IClassFactory, factory.putVoid()), S_OK);
    ASSERT_EQ(kvRegisterClass(CLSID_Application, "Kv_appl.Application", factory.get()), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Kv_appl.Application", &clsid), S_OK);
    KvComPtr<IApplication> client;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<IApplication>, client.putVoid()), S_OK);
    EXPECT_EQ(client->Quit(), S_OK); // there is no documents collection: Close fails
    std::string queued;
    ASSERT_TRUE(gr_ev_get_command(queued));
    EXPECT_EQ(queued, "STOP YES");
    kvUnregisterClass(CLSID_Application);

    KvComPtr<IApplication> self, parent;
    EXPECT_EQ(app_->get_Application(self.put()), S_OK);
    EXPECT_EQ(app_->get_Parent(parent.put()), S_OK);
    EXPECT_EQ(self.get(), app_.get());
    EXPECT_EQ(app_->get_Application(nullptr), E_POINTER);
    KvComPtr<IDispatch> doc;
    EXPECT_EQ(app_->get_ActiveDocument(doc.put()), S_OK);
    EXPECT_EQ(doc.get(), nullptr);
    BSTR full = nullptr;
    EXPECT_EQ(app_->get_FullName(&full), E_FAIL); // no bin/kelvapp in the test tree
    SysFreeString(full);
}

TEST_F(Automation, MessageManager)
{
    ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
    KvComPtr<IMessageManager> mm;
    EXPECT_EQ(app_->get_MessageManager(1, mm.put()), S_OK);
    ASSERT_TRUE(mm);
    KvBstr group("_YR_ALL_");
    BSTR text = nullptr;
    EXPECT_EQ(mm->get_Message(group.get(), 0, &text), E_INVALIDARG);
    EXPECT_EQ(mm->get_Message(group.get(), -3, &text), E_INVALIDARG);
    EXPECT_EQ(mm->get_Message(nullptr, 14, &text), E_INVALIDARG);
    EXPECT_EQ(mm->get_Message(group.get(), 14, nullptr), E_POINTER);
    ASSERT_EQ(mm->get_Message(group.get(), 14, &text), S_OK);
    EXPECT_EQ(kvBstrToUtf8(text), io_msg_text("_YR_ALL_", 14));
    SysFreeString(text);

    // the default form asks the flyweight factory, which is not there
    KvComPtr<IMessageManager> wrapped;
    EXPECT_TRUE(FAILED(app_->get_MessageManager(0, wrapped.put())));
    EXPECT_EQ(wrapped.get(), nullptr);

    // Load: a bare name is looked up under lfiles/
    KvBstr missing("no-such-file.msg"), present("kelvapp.msg");
    EXPECT_EQ(mm->Load(missing.get()), E_FAIL);
    EXPECT_EQ(mm->Load(present.get()), S_OK);
    KvBstr full((baselib_home() + "/lfiles/kelvapp.msg").c_str());
    EXPECT_EQ(mm->Load(full.get()), S_OK);
    EXPECT_EQ(mm->ShowWarning(nullptr), S_OK);
}

TEST_F(Automation, UIActionEndsTheInteractiveStartupOnce)
{
    registerAddIns({"Test.AddInOne"});
    updateAddInsAtStartup();
    KvComPtr<IMessageManager> mm;
    app_->get_MessageManager(1, mm.put());
    EXPECT_EQ(mm->UIAction(1), E_FAIL);
    EXPECT_EQ(mm->UIAction(2), S_OK);
    EXPECT_EQ(mm->UIAction(0), S_OK);
    EXPECT_EQ(mm->UIAction(1), S_OK);
    // connected at start-up with mode 1; Add and the end of Update each
    // send OnAddInsUpdate
    const std::vector<std::string> want = {"AddIn1 OnConnection 1 app", "AddIn1 OnAddInsUpdate",
                                           "AddIn1 OnAddInsUpdate", "AddIn1 OnStartupComplete"};
    EXPECT_EQ(addInLog(), want);
    // later connections see mode 0
    addInLog().clear();
    KvBstr two("Test.AddInTwo");
    EXPECT_EQ(addIns()->Add(two.get()), S_OK);
    ASSERT_FALSE(addInLog().empty());
    EXPECT_EQ(addInLog()[0], "AddIn2 OnConnection 0 app");
}

TEST_F(Automation, HwndWmain)
{
    LONG hwnd = 7;
    EXPECT_EQ(app_->get_HwndWmain(&hwnd), S_OK); // headless: an error VARIANT
    EXPECT_EQ(hwnd, 0);
    autowrapSetMainWindowHandle(4242);
    EXPECT_EQ(app_->get_HwndWmain(&hwnd), S_OK);
    EXPECT_EQ(hwnd, 4242);
    EXPECT_EQ(app_->get_HwndWmain(nullptr), E_POINTER);
}

TEST_F(Automation, AddInsFromTheRegistry)
{
    KvComPtr<ICOMAddIns> a = addIns();
    EXPECT_EQ(a->Update(), E_FAIL); // no AddIns key yet
    registerAddIns({"Test.AddInOne", "Test.AddInOne"});
    EXPECT_EQ(a->Update(), S_OK);
    LONG count = 0;
    a->get_Count(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(addInLog(), (std::vector<std::string>{"AddIn1 OnConnection 1 app", "AddIn1 OnAddInsUpdate",
                                                    "AddIn1 OnAddInsUpdate"}));
    addInLog().clear();

    KvBstr one("Test.AddInOne");
    EXPECT_EQ(a->Add(one.get()), S_OK); // present: no second connection
    EXPECT_TRUE(addInLog().empty());

    KvComPtr<ICOMAddIn> item;
    EXPECT_EQ(a->Item(KvVariant(static_cast<std::int32_t>(count)), item.put()), E_INVALIDARG);
    EXPECT_EQ(a->Item(KvVariant(0.0), item.put()), S_OK);
    item.reset();
    EXPECT_EQ(a->Item(KvVariant("test.addinone"), item.put()), S_OK);
    BSTR guid = nullptr;
    ASSERT_EQ(item->get_Guid(&guid), S_OK);
    EXPECT_EQ(kvBstrToUtf8(guid), "{A0D1E5C1-0000-4000-8000-000000000001}");
    SysFreeString(guid);
    EXPECT_EQ(a->Remove(KvVariant("test.addinone")), E_INVALIDARG);
    EXPECT_EQ(a->Remove(KvVariant()), E_INVALIDARG);

    // disconnected, the item stays counted but is not found by name, and the
    // registry's entry makes a second item
    EXPECT_EQ(item->put_Connect(VARIANT_FALSE), S_OK);
    EXPECT_EQ(addInLog().back(), "AddIn1 OnDisconnection 1");
    BSTR progId = nullptr;
    EXPECT_EQ(item->get_ProgID(&progId), E_FAIL);
    KvComPtr<ICOMAddIn> none;
    EXPECT_EQ(a->Item(KvVariant("Test.AddInOne"), none.put()), E_INVALIDARG);
    EXPECT_EQ(a->Update(), S_OK);
    a->get_Count(&count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(a->Remove(KvVariant("Test.AddInOne")), S_OK);
    a->get_Count(&count);
    EXPECT_EQ(count, 1);

    addInLog().clear();
    disconnectAllAddIns();
    a->get_Count(&count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(addInLog().empty()); // the remaining item was disconnected already
}

TEST_F(Automation, UpdateTriesEverySubKeyAndReportsTheFirstFailure)
{
    RecordingAddIn<1>::connectResult = E_ACCESSDENIED;
    // sub-keys are read from the last: AddInTwo connects, the unregistered
    // one fails first, AddInOne refuses last
    registerAddIns({"Test.AddInOne", "Test.NotRegistered", "Test.AddInTwo"});
    KvComPtr<ICOMAddIns> a = addIns();
    const HRESULT hr = a->Update();
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(hr, E_ACCESSDENIED); // the first failure, not the last step's
    EXPECT_NE(std::find(addInLog().begin(), addInLog().end(), "AddIn1 OnConnection 1 app"), addInLog().end());
    LONG count = 0;
    a->get_Count(&count);
    EXPECT_EQ(count, 1); // the add-in that connected is kept

    // a ProgId of 255 characters does not fit: the update fails there
    registerAddIns({std::string(255, 'x')});
    EXPECT_EQ(a->Update(), E_FAIL);
    registerAddIns({std::string(254, 'x')});
}

TEST_F(Automation, AddInByScriptWarnsWithTheProgId)
{
    EXPECT_TRUE(FAILED(addInByScript(1, "Test.Nothing")));
    EXPECT_EQ(addInByScript(1, "Test.AddInTwo"), S_OK);
    EXPECT_EQ(addInByScript(0, "Test.AddInTwo"), S_OK);
    EXPECT_EQ(addInLog().back(), "AddIn2 OnDisconnection 1"); // while the application runs

    // the exit paths disconnect every add-in with mode 0 and empty the list
    EXPECT_EQ(addInByScript(1, "Test.AddInTwo"), S_OK);
    EXPECT_EQ(disconnectAllAddIns(), S_OK);
    EXPECT_EQ(addInLog().back(), "AddIn2 OnDisconnection 0");
    LONG count = -1;
    addIns()->get_Count(&count);
    EXPECT_EQ(count, 0);
}

} // namespace

namespace {

// Records the events it receives with their text arguments.
class EventProbe : public Kem::IEventHandler {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kem::IEventHandler>>;
    std::vector<std::vector<std::string>> received;
    HRESULT HandleEvent(Kem::IEvent* e) override
    {
        LONG n = 0;
        e->GetArgCount(&n);
        std::vector<std::string> args;
        for (LONG i = 0; i < n; ++i) {
            KvVariant v;
            kemGetArgVariant(e, i, &v);
            args.push_back(v.vt == VT_BSTR ? kvBstrToUtf8(v.bstrVal) : v.vt == VT_EMPTY ? "<empty>" : "<other>");
        }
        received.push_back(args);
        return S_OK;
    }
};

TEST_F(Automation, PreshutdownAndEndOfStartupEvents)
{
    KvComObject<EventProbe>* raw = nullptr;
    KvComObject<EventProbe>::createInstance(&raw);
    KvComPtr<EventProbe> probe(raw);
    LONG cookie = 0;
    kemAddHandler(static_cast<Kem::IEventHandler*>(probe.get()), "preshutdown:endinteractivestartup", nullptr,
                  nullptr, &cookie, "Middle2", 1);
    ASSERT_NE(cookie, 0);
    applFirePreshutdown("(Access violation)", "/u/Tracebacks/kvTrace1.log");
    applFirePreshutdown(nullptr, nullptr);
    KvComPtr<IMessageManager> mm;
    app_->get_MessageManager(1, mm.put());
    mm->UIAction(0);
    const std::vector<std::vector<std::string>> want = {
        {"(Access violation)", "/u/Tracebacks/kvTrace1.log"}, {"<empty>", "<empty>"}, {}};
    EXPECT_EQ(probe->received, want);
    kemRemoveHandler(cookie);
}

} // namespace
