// The document save: target names and kinds, refusals with their status,
// the save events, identity renewal, partial saves and failed writes.
#include "ui/views/save_document.h"

#include "baselib/baselib.h"

#include "exchange/storage/document_storage.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/work_area_identity.h"
#include "model/params/yrp_store.h"
#include "model/seams/storage_neighbours.h"
#include "model/storage/warea_header.h"
#include "platform/com/com_object.h"
#include "document_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gEvents;
std::vector<std::string> gWarnings;
std::deque<YrSaveInput> gInput;
int gAnnounced = 0;

// An object that stands for the active document's interface.
class Doc : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
} gDoc;

YrSaveInput text(const char* t)
{
    YrSaveInput in;
    in.kind = 4;
    std::strncpy(in.text, t, sizeof in.text - 1);
    return in;
}

YrSaveInput field(int number)
{
    YrSaveInput in;
    in.kind = 2;
    in.sub = 2;
    in.field = number;
    return in;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveDocument : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1);
        installServices();
        previousDocument_ = doc_id_set_document([]() -> IUnknown* { return &gDoc; });
        previousFire_ = doc_id_set_fire([](const char*, const VARIANT&, IUnknown*) {
            ++gAnnounced;
            return S_OK;
        });
    }
    void TearDown() override
    {
        doc_id_set_fire(previousFire_);
        doc_id_set_document(previousDocument_);
        yrSaveServicesReset();
        DocumentFixture::TearDown();
    }
    // Fresh save services with recorders for events, warnings and input.
    static void installServices()
    {
        gEvents.clear();
        gWarnings.clear();
        gInput.clear();
        gAnnounced = 0;
        yrSaveServicesReset();
        yr_save_services& s = yrSaveServices();
        s.documentInterface = []() -> IUnknown* { return &gDoc; };
        s.fireEvent = [](const char* name, const char* target, int result, IUnknown*) {
            gEvents.push_back(std::string(name) + " " + std::filesystem::path(target).filename().string() + " " +
                              std::to_string(result));
        };
        s.warn = [](const char* t) { gWarnings.push_back(t); };
        s.inputWait = [](YrSaveInput* in) {
            if (gInput.empty()) {
                *in = YrSaveInput{};
                return;
            }
            *in = gInput.front();
            gInput.pop_front();
        };
    }
    int save(const std::string& target)
    {
        int status = -1;
        yr_save_document(0, target.c_str(), 0, &status);
        return status;
    }
    doc_id_fire_fn previousFire_ = nullptr;
    doc_id_document_fn previousDocument_ = nullptr;
};

TEST_F(SaveDocument, TargetKindsDecideWhatIsWritten)
{
    EXPECT_EQ(save(path("x.m3")), YR_SAVE_M3_AS_J5);
    EXPECT_TRUE(std::filesystem::exists(path("x.j5")));
    EXPECT_FALSE(std::filesystem::exists(path("x.m3")));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"PreSaveDocument x.m3 0", "PostSaveDocument x.j5 1"}));

    gEvents.clear();
    EXPECT_EQ(save(path("x.abc")), YR_SAVE_UNKNOWN_KIND);
    EXPECT_FALSE(std::filesystem::exists(path("x.abc")));
    EXPECT_TRUE(gEvents.empty()); // no Post without a Pre
}

TEST_F(SaveDocument, EveryRefusalGivesAStatusAndPostFollowsPre)
{
    struct Case {
        const char* what;
        void (*arrange)(yr_save_services&);
        int status;
        bool events;
    } cases[] = {
        {"history item", [](yr_save_services& s) { s.historyActiveItem = [] { return 1; }; }, YR_SAVE_REFUSED, false},
        {"notification",
         [](yr_save_services& s) { s.fileNotify = [](int op, const char*, int, int*) { return op == 3 ? 1 : 0; }; },
         YR_SAVE_VETOED, false},
        {"access", [](yr_save_services& s) { s.accessCheck = [](const char*, const char*) { return 1; }; },
         YR_SAVE_VETOED, true},
        {"updates", [](yr_save_services& s) { s.updatesPending = [] { return 1; }; }, YR_SAVE_UPDATES, true},
        {"component file", [](yr_save_services& s) { s.isComponentFile = [](const char*) { return 1; }; },
         YR_SAVE_COMPONENT_FILE, true},
        {"kept component",
         [](yr_save_services& s) {
             s.componentSaveMode = [](int* hasFile) {
                 *hasFile = 1;
                 return 2;
             };
         },
         YR_SAVE_NOT_WRITTEN, true},
    };
    for (const Case& c : cases) {
        installServices();
        area()->flags = 4;
        c.arrange(yrSaveServices());
        EXPECT_EQ(save(path("r.j5")), c.status) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path("r.j5"))) << c.what;
        EXPECT_EQ(area()->flags, 4) << c.what; // nothing written: still modified
        if (c.events)
            EXPECT_EQ(gEvents, (std::vector<std::string>{"PreSaveDocument r.j5 0",
                                                         "PostSaveDocument r.j5 " + std::to_string(c.status)}))
                << c.what;
        else
            EXPECT_TRUE(gEvents.empty()) << c.what;
    }
}

TEST_F(SaveDocument, SaveAsRenewsTheIdentityOnceAndKeepsIt)
{
    ASSERT_EQ(save(path("a.j5")), 0);
    std::strcpy(area()->name, path("a.j5").c_str());
    char before[kYrwIdentitySize];
    doc_id_copy(area()->identity, before);
    gAnnounced = 0;
    area()->flags = 4;
    EXPECT_EQ(save(path("b.j5")), 0);
    EXPECT_EQ(gAnnounced, 1);
    EXPECT_TRUE(doc_id_differ(before, area()->identity));
    // The identity starts with the date and the time.
    EXPECT_EQ(area()->identity[2], '/') << area()->identity;
    EXPECT_EQ(area()->identity[5], '/');
    EXPECT_EQ(area()->identity[10], ':');
    EXPECT_EQ(area()->flags, 0);

    // With the keep switch set, a save-as renews nothing and clears it.
    std::strcpy(area()->name, path("b.j5").c_str());
    doc_id_copy(area()->identity, before);
    yr_save_keep_identity();
    EXPECT_EQ(save(path("c.j5")), 0);
    EXPECT_FALSE(doc_id_differ(before, area()->identity));
    EXPECT_EQ(yr_save_keep_identity_flag(), 0);
}

TEST_F(SaveDocument, PartialSaveLeavesIdentityNameAndFlagsAsTheyWere)
{
    std::strcpy(area()->name, path("whole.j5").c_str());
    doc_id_new(area()->identity);
    char before[kYrwIdentitySize];
    doc_id_copy(area()->identity, before);
    area()->flags = 4;
    static std::string written;
    written.clear();
    yrSaveServices().writeSelected = [](const char* target, int) {
        written = target;
        yrw_area_inquire()->flags = 0; // as a writer that marks the area saved
        std::strcpy(yrw_area_inquire()->name, target);
        return 0;
    };
    gInput = {field(1), text("part")};
    EXPECT_EQ(yr_save_document(1, nullptr, 0, nullptr), 0);
    EXPECT_EQ(std::filesystem::path(written).filename(), "part.j5");
    EXPECT_FALSE(doc_id_differ(before, area()->identity));
    EXPECT_STREQ(area()->name, path("whole.j5").c_str());
    EXPECT_EQ(area()->flags, 4);
}

TEST_F(SaveDocument, InteractiveNamesAndTheEndOfInput)
{
    yrp_set_gcv(12288, dir_.c_str());
    gInput = {text("typed")};
    EXPECT_EQ(yr_save_document(1, nullptr, 0, nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(path("typed.j5")));
    // End of input stops the save before anything happens.
    gEvents.clear();
    EXPECT_EQ(yr_save_document(1, nullptr, 0, nullptr), 6);
    EXPECT_TRUE(gEvents.empty());
    // An unknown extension is named in the warning.
    gInput = {text("typed.abc")};
    yr_save_document(1, nullptr, 0, nullptr);
    ASSERT_EQ(gWarnings.size(), 1u);
    EXPECT_EQ(gWarnings[0], std::string(io_msg_text("_YR_ALL_", 1103)) + " \"" + path("typed.abc") + "\"");
}

TEST_F(SaveDocument, SaveAsOntoAnotherOpenDocumentIsRefused)
{
    yrp_set_gcv(12288, dir_.c_str());
    yrSaveServices().docPathFree = [](const char*) { return 0; };
    gInput = {field(15), text("other")};
    yr_save_document(1, nullptr, 0, nullptr);
    EXPECT_FALSE(std::filesystem::exists(path("other.j5")));
    ASSERT_EQ(gWarnings.size(), 1u);
    EXPECT_EQ(gWarnings[0], std::string(io_msg_text("_YR_ALL_", 1432)) + " \"" + path("other.j5") + "\"");
    EXPECT_EQ(gEvents.back(), "PostSaveDocument other.j5 " + std::to_string(YR_SAVE_VETOED));
}

TEST_F(SaveDocument, FailedWriteKeepsTheOldFileAndTheFlags)
{
    const std::string file = path("keep.j5");
    ASSERT_EQ(save(file), 0);
    const std::string old = bytesOf(file);
    area()->flags = 4;
    test_sections::failWriter = 5;
    const int status = save(file);
    EXPECT_NE(status, 0);
    EXPECT_EQ(bytesOf(file), old);
    EXPECT_EQ(area()->flags, 4);
    EXPECT_EQ(gEvents.back(), "PostSaveDocument keep.j5 " + std::to_string(status));
}

} // namespace
