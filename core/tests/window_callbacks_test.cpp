// The window and document callbacks of the application.

#include "core/seams/plugin_interface.h"
#include "rasterlib/rasterlib.h"
#include "test_support.h"

#include "com/dispatch_stub.h"

#include <gtest/gtest.h>

namespace {

// A document object: answers IDocument.
class Doc : public KvDispatchStub<IDocument> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IDocument>, KvEntryVia<IDispatch, IDocument>>;
};

class WindowCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = makeApplication();
        ASSERT_TRUE(app_);
        kv_ = theKvApplication();
        KvComObject<Doc>* a = nullptr;
        KvComObject<Doc>* b = nullptr;
        KvComObject<Doc>::createInstance(&a);
        KvComObject<Doc>::createInstance(&b);
        docA_ = static_cast<IDispatch*>(a);
        docB_ = static_cast<IDispatch*>(b);
        gr_ev_clear();
    }
    void TearDown() override
    {
        documentWindows() = {};
        gr_ev_clear();
    }

    TempRegistry registry_;
    KvComPtr<IApplication> app_;
    KvApplication* kv_ = nullptr;
    KvComPtr<IDispatch> docA_, docB_;
};

TEST_F(WindowCallbacks, ExposeGuardsAgainstRecursion)
{
    int repaints = 0;
    KvWindowRecord window{3};
    documentWindows().byDevice = [&](int device) { return device == 3 ? docA_.get() : nullptr; };
    documentWindows().repaint = [&](IDispatch* doc, void*, YrStatus*) {
        ++repaints;
        EXPECT_EQ(doc, docA_.get());
        YrStatus inner;
        kv_->windowExpose(&window, &inner); // a nested expose
    };
    setErrorReportFlags(0x10);
    testing::internal::CaptureStdout();
    YrStatus st;
    kv_->windowExpose(&window, &st);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "yr_cb_window_expose:  recursion attempted\n");
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(errorContextLabel(), nullptr); // cleared after the work
    setErrorReportFlags(0);

    KvWindowRecord none{0};
    kv_->windowExpose(&none, &st);
    EXPECT_EQ(repaints, 1);

    KvComPtr<IDispatch> found;
    kv_->documentByDevice(9, found.put(), &st);
    EXPECT_EQ(st.value(), YR_FAILED);
    EXPECT_EQ(found.get(), nullptr);
}

TEST_F(WindowCallbacks, SwitchQueuesTheDocumentCommand)
{
    DocumentWindowState currentState, targetState;
    currentState.status = 1;
    currentState.formType = "WINDOW";
    targetState.status = 1;
    targetState.active = true;
    targetState.documentNumber = 4;
    documentWindows().current = [&] { return docA_.get(); };
    documentWindows().byDevice = [&](int) { return docB_.get(); };
    documentWindows().window = [&](IDispatch* d, DocumentWindowState& s) {
        s = d == docA_.get() ? currentState : targetState;
        return true;
    };
    YrStatus st;
    kv_->windowSwitch(5, &st);
    std::string queued;
    ASSERT_TRUE(gr_ev_get_command(queued));
    EXPECT_EQ(queued, "DOC.SWITCH 4");

    // a dialog window, or a target already current, queues nothing
    currentState.formType = "DIALOG";
    kv_->windowSwitch(5, &st);
    currentState.formType = "WINDOW";
    targetState.current = true;
    kv_->windowSwitch(5, &st);
    kv_->windowSwitch(0, &st);
    EXPECT_EQ(gr_ev_pending(), 0u);
}

TEST_F(WindowCallbacks, AutoSaveControl)
{
    YrStatus st(77);
    kv_->autoSaveControl(6, &st); // created on first use, idle
    EXPECT_EQ(st.value(), 0);
    kv_->autoSaveControl(1, &st);
    EXPECT_EQ(st.value(), 3); // no recovery key
    kv_->autoSaveControl(11, &st);
    EXPECT_EQ(toCApplication(app_.get())->autoSave(), nullptr);
    kv_->autoSaveControl(6, &st);
    EXPECT_NE(toCApplication(app_.get())->autoSave(), nullptr);
}

} // namespace
