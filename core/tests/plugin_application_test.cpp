// The plug-in application interface of the application object.

#include "automation/document/documents.h"
#include "core/app/plugin_application.h"
#include "exchange/workareas/work_area.h"
#include "core/seams/plugin_interface.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class PlugInApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = makeApplication();
        ASSERT_TRUE(app_);
        yr_ = theYrApplication();
        ASSERT_NE(yr_, nullptr);
    }
    void TearDown() override { messageLineDialogs() = {}; }

    TempRegistry registry_;
    KvComPtr<IApplication> app_;
    YrApplication* yr_ = nullptr;
};

YrArray<YrString> strings(std::initializer_list<const char*> items)
{
    YrArray<YrString> a(static_cast<int>(items.size()));
    int i = 0;
    for (const char* s : items)
        a[i++] = s;
    return a;
}

TEST_F(PlugInApplication, Menu)
{
    YrStatus st;
    int choice = 5;
    bool shown = false;
    messageLineDialogs().eMenu = [&](const char*, int n, char** items, int* c, int* r) {
        shown = true;
        EXPECT_EQ(n, 3);
        EXPECT_STREQ(items[0], "one");
        EXPECT_EQ(items[1], nullptr); // an empty text is a null entry
        *c = 2;
        *r = 0;
    };
    yr_->menu("title", strings({}), choice, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    EXPECT_FALSE(shown);
    yr_->menu("title", strings({"one", "", "three"}), choice, &st);
    EXPECT_EQ(st.value(), YR_OK);
    EXPECT_EQ(choice, 2);

    const struct {
        int result, value, secondary;
    } cases[] = {{-1, YR_CANCELLED, 0}, {5, YR_LOWER_LAYER, 5}, {1000, YR_INTERACTION_CODE, 1000}};
    for (const auto& c : cases) {
        messageLineDialogs().eMenu = [&](const char*, int, char**, int* ch, int* r) {
            *ch = 1;
            *r = c.result;
        };
        yr_->menu("t", strings({"a"}), choice, &st);
        EXPECT_EQ(st.value(), c.value) << c.result;
        EXPECT_EQ(st.yrError(), c.secondary) << c.result;
        EXPECT_EQ(choice, -1) << c.result;
    }
}

TEST_F(PlugInApplication, DataEntry)
{
    YrStatus st;
    YrArray<int> kinds(4);
    kinds[0] = 0;
    kinds[1] = 1;
    kinds[2] = 2;
    kinds[3] = 3;
    YrArray<eInputData> values(4);
    values[0].kind = eInputType(7);
    values[1].number = 0.1;
    values[2].text = std::string(300, 'x').c_str();
    values[3].kind = eInputType(0x141);
    int formResult = 1, calls = 0;
    messageLineDialogs().eEdData = [&](const char*, int n, char**, int* codes, float* reals, int* ints,
                                       char* chars, char** texts, int* r) {
        EXPECT_EQ(n, 4);
        EXPECT_EQ(codes[0], 1);
        EXPECT_EQ(codes[1], 0);
        EXPECT_EQ(codes[2], 4);
        EXPECT_EQ(codes[3], 3);
        if (calls++ == 0) {
            EXPECT_EQ(ints[0], 7);
            EXPECT_EQ(std::strlen(texts[2]), 255u); // the field holds 255 characters and the end
        }
        EXPECT_EQ(chars[3], 0x41);
        EXPECT_EQ(reals[1], 0.1f);
        ints[0] = 9;
        std::strcpy(texts[2], "answer");
        *r = formResult;
    };
    yr_->dataForm("t", strings({"a", "b", "c", "d"}), kinds, values, &st);
    EXPECT_EQ(st.value(), YR_OK);
    EXPECT_EQ(values[0].kind, 9);
    EXPECT_EQ(values[1].number, static_cast<double>(0.1f));
    EXPECT_EQ(values[2].text, "answer");
    EXPECT_EQ(values[3].kind, 0x41);

    formResult = 0; // unlike menu, 0 is a failure of the form
    yr_->dataForm("t", strings({"a", "b", "c", "d"}), kinds, values, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(st.yrError(), 0);
    formResult = -1;
    yr_->dataForm("t", strings({"a", "b", "c", "d"}), kinds, values, &st);
    EXPECT_EQ(st.value(), YR_CANCELLED);

    kinds[1] = 4;
    values[1].number = 3.5;
    yr_->dataForm("t", strings({"a", "b", "c", "d"}), kinds, values, &st);
    EXPECT_EQ(st.value(), YR_NOT_SUPPORTED);
    EXPECT_EQ(values[1].number, 3.5);
    yr_->dataForm("t", strings({}), kinds, values, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
}

TEST_F(PlugInApplication, WaitDialogAndPrint)
{
    YrStatus st;
    yr_->runDialog(nullptr, "OK", "CANCEL", &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);

    testing::internal::CaptureStdout();
    yr_->print("plain % text", &st);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain % text\n");
    EXPECT_EQ(st.value(), YR_OK);

    yr_->loadPlugInModule("lib.so", 0, &st);
    EXPECT_NE(st.value(), YR_OK);
    // Kind 1 without callbacks clears it; the kernel refuses kind 8.
    yr_->defineUserCurveKind(1, nullptr, nullptr, nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st.value(), YR_OK);
    yr_->defineUserCurveKind(8, nullptr, nullptr, nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    yr_->defineUserSurfaceKind(8, nullptr, nullptr, nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
}

TEST(FileDialog, FilterAndStart)
{
    EXPECT_EQ(fileDialogFilter(""), "(*.*)|*.*||");
    EXPECT_EQ(fileDialogFilter("txt"), "(*.txt)|*.txt||");
    EXPECT_EQ(fileDialogFilter("Text|*.txt||"), "Text|*.txt||");
    std::string folder, file;
    fileDialogStart("C:\\work\\part.j5", "", "/default", folder, file);
    EXPECT_EQ(folder, "C:\\work");
    EXPECT_EQ(file, "part.j5");
    fileDialogStart("plain", "", "/default", folder, file);
    EXPECT_EQ(folder, "plain");
    EXPECT_EQ(file, "");
    fileDialogStart("", "", "/default", folder, file);
    EXPECT_EQ(folder, "/default");
    fileDialogStart("", "/given", "/default", folder, file);
    EXPECT_EQ(folder, "/given");
}

} // namespace

namespace {

TEST_F(PlugInApplication, DocumentsAndTheActiveDocumentComeFromTheCollection)
{
    YrStatus st;
    KvComPtr<YrDocuments> documents;
    documents.attach(yr_->getDocuments(&st));
    ASSERT_NE(documents.get(), nullptr);
    EXPECT_EQ(documents.get(), static_cast<YrDocuments*>(theDocuments()));

    KvComPtr<YrDocument> created;
    created.attach(documents->newDocument(0, YrString(""), &st));
    ASSERT_TRUE(st.ok());
    created->activateDocument(&st);
    KvComPtr<YrDocument> active;
    active.attach(yr_->activeDocument(&st));
    EXPECT_TRUE(st.ok());
    EXPECT_EQ(active.get(), created.get());
    active.reset();
    created.reset();
    documents.reset();
    app_.reset();
    yrw_area_roles_clear();
}

} // namespace
