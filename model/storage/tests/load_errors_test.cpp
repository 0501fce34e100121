#include "baselib/baselib.h"
#include "formlib/formlib.h"
#include "core/seams/application_neighbours.h"
#include "core/tests/test_support.h"
#include "model/seams/params_neighbours.h"
#include "model/storage/load_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string description(IErrorInfo* e)
{
    BSTR b = nullptr;
    e->GetDescription(&b);
    std::string s = b ? kvBstrToUtf8(b) : "";
    SysFreeString(b);
    return s;
}

class LoadErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
        app_ = makeApplication();
        ASSERT_TRUE(app_);
    }
    void TearDown() override
    {
        setErrorDialogRunner(nullptr);
        cpPinPlayingVersion(-1);
        errorStateReset();
        app_.reset();
    }
    // Runs a load that reports through report, answers the dialog with
    // button (or shows none); gives the buttons offered and the flag.
    LONG load(void (*report)(), int button, std::vector<std::string>* buttons, bool* shown = nullptr)
    {
        setErrorDialogRunner([&](ErrorDialogLayout& layout) {
            if (buttons)
                *buttons = layout.buttons;
            if (shown)
                *shown = true;
            return -button - 1;
        });
        LoadErrorScope scope;
        EXPECT_EQ(scope.beginApfLoad(), S_OK);
        report();
        scope.showErrors();
        scope.end();
        return scope.flag;
    }

    TempRegistry registry_;
    KvComPtr<IApplication> app_;
};

} // namespace

TEST_F(LoadErrors, SectionTexts)
{
    struct Case {
        int index;
        int message;
    } cases[] = {{0, 817}, {10, 827}, {11, 827}, {13, 828}, {17, 40}, {18, 51}, {-1, 51}};
    for (const Case& c : cases) {
        auto* e = new ErrorInApfSection(c.index);
        e->AddRef();
        EXPECT_EQ(description(e), msgText("_YR_ERR_", c.message)) << c.index;
        LONG severity = 0;
        e->get_Severity(&severity);
        EXPECT_EQ(severity, -1);
        e->Release();
    }
    auto* gk = new ErrorInApfGK(42);
    gk->AddRef();
    EXPECT_EQ(description(gk), "Error loading entity 42");
    gk->Release();
}

TEST_F(LoadErrors, ButtonsAndOwnerFlag)
{
    std::vector<std::string> buttons;
    bool shown = false;
    EXPECT_EQ(load([] {}, 0, &buttons, &shown), 0);
    EXPECT_FALSE(shown); // nothing reported: no dialog

    auto warnings = [] {
        apfReportLostSection(3);
        apfReportLostSection(10);
    };
    EXPECT_EQ(load(warnings, 0, &buttons), 0);
    EXPECT_EQ(buttons, (std::vector<std::string>{msgText("_YR_SGC_", 110), msgText("_YR_ALL_", 1622)}));
    EXPECT_EQ(load(warnings, 1, nullptr), 1);

    auto withError = [] {
        apfReportUnitForced();
        addSysError(65537); // an error of severity 0
    };
    EXPECT_EQ(load(withError, 0, &buttons), 1);
    EXPECT_EQ(buttons, std::vector<std::string>{msgText("_YR_ALL_", 1622)});

    // A journal recorded before version 14 swaps the buttons' meaning.
    cpPinPlayingVersion(13);
    EXPECT_EQ(load(warnings, 0, nullptr), 1);
    EXPECT_EQ(load(warnings, 1, nullptr), 0);
}

TEST_F(LoadErrors, OneErrorSystemKeepsNothing)
{
    LoadErrorScope scope;
    ASSERT_EQ(scope.beginOneError(), S_OK);
    EXPECT_EQ(scope.flag, 0);
    apfReportEntityError(7);
    EXPECT_EQ(scope.flag, 1);
    KvComPtr<IErrorSystem> top;
    scope.applErrors->getSysError(top.put());
    KvComPtr<IErrorInfo> last;
    top->getLastError(last.put());
    EXPECT_FALSE(last);
    top.reset();
    scope.end();
}

TEST_F(LoadErrors, EntityErrorInformationDialog)
{
    ui_reset();
    auto* e = new ErrorInApfGK(5);
    e->AddRef();
    EXPECT_EQ(e->Highlight(1), S_OK);
    const int dialog = apfEntityErrorDialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(ui_state(dialog), 1);
    char text[256];
    ASSERT_EQ(ui_stget("L", apfEntityErrorEdit(), sizeof text, text), 0);
    const std::string expected = std::string("ID: 5\r\n") + msgText("_YR_ALL_", 1172) + ": \r\n" +
                                 msgText("_YR_ALL_", 1586) + ": " + msgText("_YR_ALL_", 846) + "\r\n" +
                                 msgText("_YR_ALL_", 1164) + ": 0\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(e->Highlight(0), S_OK);
    EXPECT_EQ(ui_state(dialog), 0);
    EXPECT_EQ(e->Highlight(1), S_OK); // the same dialog again
    EXPECT_EQ(apfEntityErrorDialog(), dialog);
    e->Release();
    ui_reset();
}
