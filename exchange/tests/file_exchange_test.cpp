#include "exchange/files/file_exchange.h"
#include "exchange/storage/save_query.h"
#include "exchange/workareas/work_area.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What the doubles saw and how they answer.
struct World {
    std::vector<std::pair<int, std::string>> events;
    std::map<int, int> eventAnswer;
    std::vector<std::string> written;       // storage writes: the path
    std::vector<std::string> namesDuring;   // the area name while writing
    std::vector<std::string> read;
    std::vector<yrw_load_options> readOptions;
    bool readWithOptions = false;
    int readResult = 0;
    int foreignResult = 0;
    std::vector<unsigned> foreign;
    std::map<std::string, std::string> text;
    std::map<std::string, int> ints;
    std::map<std::string, double> doubles;
    std::vector<std::string> restored;
    std::vector<std::string> questions;
    int answer = 2;
    std::vector<std::string> expressions;
    int evaluateResult = 1;
    double evaluated = 0;
    std::vector<std::string> docEvents;
    std::vector<int> dialogModes;
    std::string dialogName;
    std::vector<std::string> warnings;
};
World* w = nullptr;

void installDoubles()
{
    yrw_file_services& s = yrw_files();
    s.notify = [](int code, const char* path, int result) {
        w->events.emplace_back(code, path);
        if (result)
            return result;
        auto it = w->eventAnswer.find(code);
        return it == w->eventAnswer.end() ? 0 : it->second;
    };
    s.writeStorage = [](const char* path) {
        w->written.push_back(path);
        w->namesDuring.push_back(yrw_area_inquire()->name);
        return 0;
    };
    s.readStorage = [](const char* path, const yrw_load_options* options) {
        w->read.push_back(path);
        w->readWithOptions = options != nullptr;
        if (options)
            w->readOptions.push_back(*options);
        return w->readResult;
    };
    s.upgrade = []() { return 0; };
    s.foreignSave = [](unsigned kind, int, const char*) {
        w->foreign.push_back(kind);
        return w->foreignResult;
    };
    s.foreignLoad = s.foreignSave;
    s.textParam = [](const char* n) { return w->text[n]; };
    s.setTextParam = [](const char* n, const char* t) { w->text[n] = t; };
    s.intParam = [](const char* n) { return w->ints[n]; };
    s.setIntParam = [](const char* n, int v) { w->ints[n] = v; };
    s.doubleParam = [](const char* n) { return w->doubles[n]; };
    s.restoreDefault = [](const char* n) {
        w->restored.push_back(n);
        w->ints[n] = 0;
    };
    s.documentName = []() -> const char* { return "Doc1"; };
    s.message = [](const char* group, int number) {
        return std::string(group) + " " + std::to_string(number) + " %s %s";
    };
    s.askYesNoCancel = [](const char* q) {
        w->questions.push_back(q);
        return w->answer;
    };
    s.documentEvent = [](const char* name, const char* path) {
        w->docEvents.push_back(std::string(name) + " " + path);
    };
    s.fileDialog = [](int mode, int, char* name) {
        w->dialogModes.push_back(mode);
        if (w->dialogName.empty())
            return 999;
        std::strcpy(name, w->dialogName.c_str());
        return 0;
    };
    s.warn = [](const char* t) { w->warnings.push_back(t); };
    s.errWarn = [](int code) { w->warnings.push_back(std::to_string(code)); };
    s.evaluate = [](const char* e, double* out) {
        w->expressions.push_back(e);
        *out = w->evaluated;
        return w->evaluateResult;
    };
}

class FileExchange : public ::testing::Test {
protected:
    World world;
    std::string dir;

    void SetUp() override
    {
        w = &world;
        installDoubles();
        char tmpl[] = "/tmp/kvfx.XXXXXX";
        dir = mkdtemp(tmpl);
        world.text["CDIRD"] = dir;
    }

    void TearDown() override
    {
        if (YrWarea* current = yrw_warea_of(yrw_area_inquire()))
            delete current;
        yrw_area_roles_clear();
        yrw_files_reset();
        yrw_set_new_save(0);
        doc_access_switch(200);
        std::string cmd = "rm -rf " + dir;
        std::system(cmd.c_str());
        w = nullptr;
    }

    yrw_area_s* makeArea(int kind)
    {
        int err = 0;
        auto* o = new YrWarea(nullptr, kind, "", &err);
        EXPECT_EQ(yrw_area_setup(), 0);
        return o->area();
    }

    std::vector<int> codes() const
    {
        std::vector<int> c;
        for (const auto& e : world.events)
            c.push_back(e.first);
        return c;
    }
};

TEST_F(FileExchange, NativeSaveOfTheWrongNativeKind)
{
    makeArea(0);
    EXPECT_EQ(yrw_save_by_kind("x.j4"), 65578);
    EXPECT_TRUE(world.events.empty());
    delete yrw_warea_of(yrw_area_inquire());
    makeArea(1);
    EXPECT_EQ(yrw_save_by_kind("x.j5"), 65578);
    EXPECT_TRUE(world.events.empty());
    EXPECT_TRUE(world.written.empty());
}

TEST_F(FileExchange, ReadOnlyTargetIsRefusedAfterEvent11)
{
    makeArea(0);
    const std::string path = dir + "/x.igs";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fclose(f);
    chmod(path.c_str(), 0444);
    EXPECT_EQ(yrw_save_by_kind(path.c_str()), 65572);
    EXPECT_EQ(codes(), (std::vector<int>{11}));
    EXPECT_TRUE(world.foreign.empty());
}

TEST_F(FileExchange, NativeSaveCompletesTheNameAndMarksSaved)
{
    yrw_area_s* a = makeArea(0);
    std::strcpy(a->name, "old");
    a->flags = static_cast<int>(0xFFFFFFFFu);
    EXPECT_EQ(yrw_save_by_kind("part"), 0);
    const std::string target = dir + "/part.j5";
    EXPECT_EQ(world.written, (std::vector<std::string>{target}));
    EXPECT_EQ(world.namesDuring, (std::vector<std::string>{target}));
    EXPECT_STREQ(a->name, "old");
    EXPECT_EQ(world.text["CUR_FILE"], target);
    EXPECT_EQ(static_cast<unsigned>(a->flags), 0xFFF00000u);
    EXPECT_EQ(codes(), (std::vector<int>{11, 12}));
}

TEST_F(FileExchange, ForeignExportsAndMissingConverters)
{
    makeArea(1);
    EXPECT_EQ(yrw_save_by_kind("x.stl"), 65578); // no mesh writer for drawings
    EXPECT_EQ(codes(), (std::vector<int>{11, 12}));
    // With a converter application, a missing converter library says so.
    world.events.clear();
    world.ints["KELVOAUTOCAD_ON"] = 0;
    yrw_files().appType = []() { return 1; };
    EXPECT_EQ(yrw_save_by_kind("x.dwg"), 65591);
    // The DWG/DXF plug-in is used when switched on, whatever the application.
    world.ints["KELVOAUTOCAD_ON"] = 2;
    yrw_files().pluginExport = [](const char*) { return -2; };
    EXPECT_EQ(yrw_save_by_kind("x.dxf"), 65572);
}

TEST_F(FileExchange, OverlongNamesAreRefusedBeforeAnything)
{
    makeArea(0);
    const std::string longName = dir + "/" + std::string(300, 'a') + ".igs";
    EXPECT_EQ(yrw_save_by_kind(longName.c_str()), 65572);
    EXPECT_EQ(yrw_load_by_kind(longName.c_str()), 65571);
    EXPECT_TRUE(world.events.empty());
}

TEST_F(FileExchange, LoadDispatch)
{
    yrw_area_s* model = makeArea(0);
    EXPECT_EQ(yrw_load_by_kind("x.set"), 0);
    EXPECT_EQ(codes(), (std::vector<int>{7, 10}));
    EXPECT_EQ(yrw_area_inquire(), model);

    // An event-7 veto stops the load before any reader runs.
    world.events.clear();
    world.eventAnswer[7] = 42;
    EXPECT_EQ(yrw_load_by_kind("x.igs"), 42);
    EXPECT_TRUE(world.foreign.empty());
    EXPECT_EQ(codes(), (std::vector<int>{7}));
    world.eventAnswer.clear();
    delete yrw_warea_of(model);

    yrw_area_s* drawing = makeArea(1);
    world.events.clear();
    drawing->modifiedCount = 0;
    EXPECT_EQ(yrw_load_by_kind("x.stl"), 65578);
    EXPECT_EQ(codes(), (std::vector<int>{7, 10}));
    EXPECT_EQ(yrw_area_inquire(), drawing);
    EXPECT_EQ(drawing->state, 2); // reset and set up again
}

TEST_F(FileExchange, FailedLoadKeepsAChangedAreaAndSuccessReleasesIt)
{
    yrw_area_s* changed = makeArea(0);
    std::strcpy(changed->name, "keep");
    world.ints["WA_MODIF"] = 5;
    world.readResult = 65584;
    EXPECT_EQ(yrw_load_by_kind("y.j5"), 65584);
    EXPECT_EQ(yrw_area_inquire(), changed);
    EXPECT_STREQ(changed->name, "keep");
    EXPECT_EQ(yrw_warea_index_count() >= 1, true);
    const int before = yrw_warea_index_count();

    world.readResult = 0;
    world.events.clear();
    EXPECT_EQ(yrw_load_by_kind("y.j5"), 0);
    EXPECT_NE(yrw_area_inquire(), changed);
    EXPECT_EQ(yrw_warea_of(changed), nullptr); // released
    EXPECT_EQ(yrw_warea_index_count(), before);
    EXPECT_EQ(std::string(yrw_area_inquire()->name), dir + "/y.j5");
    EXPECT_EQ(codes(), (std::vector<int>{7, 8, 9, 10}));
}

TEST_F(FileExchange, ScaledLoadAndDrawingIntoModel)
{
    yrw_area_s* a = makeArea(0);
    world.ints["SCALED_LOAD"] = 11;
    world.doubles["CM2_DBL1"] = 2.5;
    a->flags = 0x100000;
    EXPECT_EQ(yrw_load_by_kind("z.j4"), 0);
    ASSERT_EQ(world.readOptions.size(), 1u);
    EXPECT_EQ(world.readOptions[0].mode, 1);
    EXPECT_DOUBLE_EQ(world.readOptions[0].factor, 2.5);
    EXPECT_EQ(world.restored, (std::vector<std::string>{"SCALED_LOAD"}));
    EXPECT_EQ(world.ints["SCALED_LOAD"], 0);
    EXPECT_EQ(yrw_area_inquire()->kind, 0);
    EXPECT_EQ(yrw_area_inquire()->state, 2);

    struct Case { int scaled; int mode; };
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{10, 10}, Case{7, 0}}) {
        world.ints["SCALED_LOAD"] = c.scaled;
        yrw_load_options o;
        ASSERT_TRUE(yrw_load_options_from_param(&o));
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_DOUBLE_EQ(o.factor, 1.0);
    }
    world.ints["SCALED_LOAD"] = 0;
    yrw_load_options o;
    EXPECT_FALSE(yrw_load_options_from_param(&o));
}

TEST_F(FileExchange, SaveQuery)
{
    makeArea(0);
    world.ints["WA_MODIF"] = 1; // NEW_SAVE off: 1 is no change
    EXPECT_EQ(yr_save_query(0), 0);
    EXPECT_TRUE(world.questions.empty());
    world.ints["WA_MODIF"] = 2;
    EXPECT_EQ(yr_save_query(2), 1);
    EXPECT_TRUE(world.questions.empty());
    yrw_set_new_save(1);
    world.ints["WA_MODIF"] = 1;
    EXPECT_EQ(yr_save_query(2), 1);

    // A document from DXF asks message 1757; No lets the caller go on.
    world.text["CUR_FILE"] = "/d/a.dxf";
    world.answer = 2;
    EXPECT_EQ(yr_save_query(0), 0);
    ASSERT_EQ(world.questions.size(), 1u);
    EXPECT_EQ(world.questions[0].rfind("_YR_ALL_ 1757 Doc1 j5", 0), 0u) << world.questions[0];
    world.answer = 3;
    EXPECT_EQ(yr_save_query(0), 1); // cancel

    // Yes on a converted document asks for a native name; cancel fails.
    world.answer = 1;
    EXPECT_EQ(yr_save_query(0), 1);
    EXPECT_TRUE(world.written.empty());
    EXPECT_EQ(world.dialogModes, (std::vector<int>{1}));
    EXPECT_EQ(world.docEvents, (std::vector<std::string>{"PostSaveDocument "}));
    EXPECT_EQ(world.text["CUR_FILE"], "/d/a.dxf"); // put back after the dialog
}

TEST_F(FileExchange, SaveAsFlow)
{
    makeArea(0);
    world.dialogName = dir + "/n.m3";
    world.text["CUR_FILE"] = "/d/a.igs";
    EXPECT_EQ(yr_save_as_flow(), 0);
    const std::string target = dir + "/n.j5";
    EXPECT_EQ(world.written, (std::vector<std::string>{target}));
    EXPECT_EQ(world.docEvents, (std::vector<std::string>{"PreSaveDocument " + target, "PostSaveDocument " + target}));
    EXPECT_EQ(codes(), (std::vector<int>{3, 11, 12, 4}));
    EXPECT_EQ(world.warnings.size(), 1u); // the m3 notice

    // A veto of the save announcement is shown and returned; nothing written.
    world.events.clear();
    world.docEvents.clear();
    world.eventAnswer[3] = 77;
    EXPECT_EQ(yr_save_as_flow(), 77);
    EXPECT_EQ(world.written.size(), 1u);
    EXPECT_EQ(world.docEvents, (std::vector<std::string>{"PostSaveDocument " + target}));
    EXPECT_EQ(world.warnings.back(), "77");
}

TEST_F(FileExchange, AccessHook)
{
    EXPECT_EQ(doc_access_check(2, "a"), 0); // off
    EXPECT_TRUE(world.expressions.empty());
    EXPECT_EQ(doc_access_switch(100), 0);
    world.evaluateResult = 1; // function missing or no number
    EXPECT_EQ(doc_access_check(2, "a"), 0);
    world.evaluateResult = 0;
    world.evaluated = 0;
    EXPECT_EQ(doc_access_check(5, "b"), 5);
    world.evaluated = 1;
    EXPECT_EQ(doc_access_check(4, "b"), 0);
    EXPECT_EQ(doc_access_check(6, "b"), 0);
    EXPECT_EQ(doc_access_check(2, "x\")+evil(\"\\"), 0);
    EXPECT_EQ(world.expressions.back(), "GL_MA_CAN_MODY_D(0,\"x\\\")+evil(\\\"\\\\\")");
    EXPECT_EQ(doc_access_switch(250), 50);
    EXPECT_EQ(std::string(doc_access_message("f", 2)), "ap40 737 f ");
}

} // namespace

namespace {

int gMapping = 1;
int gBagCode = 0;

TEST(JournalPaths, PlayingReplacesThePathAndSwitchesMappingOff)
{
    yrw_file_services& s = yrw_files();
    s.journalPlaying = []() { return 1; };
    s.mappingState = []() { return gMapping; };
    s.setMappingState = [](int on) { gMapping = on; };
    s.bagMapPath = [](const char*, char* out, int code) {
        gBagCode = code;
        std::strcpy(out, "/bag/x.igs");
        return 0;
    };
    char path[260] = "/home/x.igs";
    EXPECT_EQ(yrw_save_map_journal_path(path), 1);
    EXPECT_STREQ(path, "/bag/x.igs");
    EXPECT_EQ(gBagCode, 8);
    EXPECT_EQ(gMapping, 0);
    // Mapping off: nothing happens.
    std::strcpy(path, "/home/y.igs");
    EXPECT_EQ(yrw_load_map_journal_path(path), 0);
    EXPECT_STREQ(path, "/home/y.igs");
    gMapping = 1;
    EXPECT_EQ(yrw_load_map_journal_path(path), 1);
    EXPECT_EQ(gBagCode, 3);
    yrw_files_reset();
}

} // namespace
