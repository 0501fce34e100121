#include "baselib/baselib.h"
#include "core/app/command_loop.h"
#include "core/app/event_manager_registration.h"
#include "model/params/yrp_store.h"
#include "model/seams/work_area.h"
#include "model/undo/undo_record.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib.h"
#include "test_support.h"
#include "undo_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct Undo : ::testing::Test {
    std::vector<std::string> log; // outlives the document's steps
    TestDocument doc;
    UndoManager& m = doc.manager;
    yrw_area_s area;

    void SetUp() override
    {
        yrp_reset_store();
        ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
        doc.makeCurrent(1);
        yrw_area_select(&area);
    }
    void TearDown() override
    {
        kvSetCurrentDocument(nullptr);
        yrw_area_roles_clear();
        yrp_reset_store();
    }
    LogStep* step(const std::string& name)
    {
        auto* s = new LogStep(name, log, &area);
        EXPECT_EQ(m.addStep(s), 0);
        return s;
    }
    // A command: a macro step with the named steps.
    void command(std::initializer_list<const char*> names)
    {
        ASSERT_EQ(yr_undo_begin(1, 0), 0);
        for (const char* n : names)
            step(n);
    }
};

TEST(UndoOff, EveryFunctionGivesItsOffValue)
{
    kvSetCurrentDocument(nullptr);
    EXPECT_EQ(yr_undo_begin(1, 0), 2);
    EXPECT_EQ(yr_undo_begin_group(1, 0), -1);
    EXPECT_EQ(yr_undo_n(1), 2);
    EXPECT_EQ(yr_redo_n(1), 2);
    EXPECT_EQ(yr_undo_close(), 0);
    EXPECT_EQ(yr_undo_drop_empty(), -1);
    EXPECT_EQ(yr_undo_inq_state(), 0);
    EXPECT_EQ(yr_undo_rec(1, 1), 1);
    EXPECT_EQ(yr_undo_rec_attr(88, 1, 2), 1);
    EXPECT_EQ(yr_undo_title(0), nullptr);
    EXPECT_EQ(yr_undo_retitle(1, 0), 0);
}

TEST_F(Undo, EmptyAndZeroRunsChangeNothing)
{
    EXPECT_EQ(yr_undo_n(1), 6);
    EXPECT_EQ(yr_redo_n(1), 6);
    command({"a"});
    const int marks = doc.modifiedCalls;
    EXPECT_EQ(yr_undo_n(0), 0);
    EXPECT_EQ(doc.modifiedCalls, marks); // no post-processing
    EXPECT_EQ(m.undoStack.length(), 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(Undo, TheOldestMacroStepGoesBeyondTheLimit)
{
    yrp_set_giv(EP_UNDO_MAXNSTEP, 32);
    for (int i = 0; i < 33; ++i) {
        ASSERT_EQ(yr_undo_begin_titled(("cmd" + std::to_string(i)).c_str()), 0);
        step("s" + std::to_string(i));
    }
    EXPECT_EQ(m.undoStack.length(), 32);
    EXPECT_STREQ(yr_undo_title(0), "cmd1");
    EXPECT_EQ(log, (std::vector<std::string>{"discard s0 0", "delete s0"}));
}

TEST_F(Undo, RecordingIntoAnEmptyStackOpensTheDefaultStep)
{
    EXPECT_EQ(yr_undo_rec_attr(88, 5, 7), 0);
    ASSERT_EQ(m.undoStack.length(), 1);
    EXPECT_STREQ(yr_undo_title(0), "Edit");
    EXPECT_EQ(yr_undo_step_count(0), 1);
    // a refused code still marks the document modified
    const int marks = doc.modifiedCalls;
    EXPECT_EQ(yr_undo_rec(18, 5), 4);
    EXPECT_EQ(yr_undo_rec_attr(87, 5, 7), 4);
    EXPECT_EQ(doc.modifiedCalls, marks + 2);
    // a suspended manager refuses with 2, after marking
    yr_undo_suspend(0);
    EXPECT_EQ(yr_undo_rec_attr(88, 5, 7), 2);
    EXPECT_EQ(doc.modifiedCalls, marks + 3);
    yr_undo_resume(0);
    EXPECT_EQ(yr_undo_step_count(0), 1);
}

TEST_F(Undo, TitlesJoinOperationAndEntityWords)
{
    EXPECT_EQ(yr_undo_make_title(2, 1), "Create curve");
    EXPECT_EQ(yr_undo_make_title(0, 3), "Delete");
    EXPECT_EQ(yr_undo_make_title(999, 3), "Delete"); // unknown word
    EXPECT_EQ(yr_undo_make_title(2, 999), "");       // unknown operation
}

TEST_F(Undo, GroupsCollectCommandsIntoOneMacroStep)
{
    const int outer = yr_undo_begin_group(1, 0);
    EXPECT_EQ(outer, 1);
    command({"a"});
    const int inner = yr_undo_begin_group(3, 0);
    EXPECT_EQ(inner, 2);
    command({"b"});
    EXPECT_EQ(m.undoStack.length(), 1);
    EXPECT_EQ(yr_undo_step_count(0), 2);
    yr_undo_end_group(7); // never opened: nothing changes
    EXPECT_EQ(yr_undo_cur_group(), 2);
    EXPECT_EQ(yr_undo_drop_empty(), -1);
    yr_undo_end_group(outer); // ends the inner one too
    EXPECT_EQ(yr_undo_cur_group(), 0);
    EXPECT_EQ(yr_undo_drop_empty(), 0);
    command({"c"});
    EXPECT_EQ(m.undoStack.length(), 2);
}

TEST_F(Undo, ClearingInsideAGroupBlocksRecordingUntilTheOuterGroupEnds)
{
    const int outer = yr_undo_begin_group(1, 0);
    step("a");
    const int inner = yr_undo_begin_group(1, 0);
    yr_undo_clear(0);
    EXPECT_EQ(m.undoStack.length(), 0);
    EXPECT_EQ(yr_undo_rec_attr(88, 5, 7), 2);
    yr_undo_end_group(inner);
    EXPECT_EQ(yr_undo_rec_attr(88, 5, 7), 2);
    EXPECT_EQ(yr_undo_begin(1, 0), 2);
    yr_undo_end_group(outer);
    EXPECT_EQ(yr_undo_rec_attr(88, 5, 7), 0);
    EXPECT_EQ(m.undoStack.length(), 1);
}

TEST_F(Undo, AnInterruptedCommandsStepStaysUndoable)
{
    yr_undo_begin_group(1, 0);
    yr_undo_begin_group(1, 0);
    step("a");
    undoAbortStep();
    EXPECT_EQ(yr_undo_cur_group(), 0);
    EXPECT_EQ(m.undoStack.length(), 1);
    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"revert a"}));
}

TEST_F(Undo, ANewCommandEmptiesTheRedoStack)
{
    command({"a"});
    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(yr_redo_count(), 1);
    command({"b"});
    EXPECT_EQ(yr_redo_count(), 0);
    EXPECT_EQ(yr_redo_n(1), 6);
    EXPECT_EQ(log, (std::vector<std::string>{"revert a", "discard a 1", "delete a"}));
}

class Counter : public Kem::IEventHandler {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kem::IEventHandler>>;
    int fired = 0;
    HRESULT HandleEvent(Kem::IEvent*) override
    {
        ++fired;
        return S_OK;
    }
};

TEST_F(Undo, CloseFiresModelChangeOnlyAfterSomethingWasRecorded)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    KvComObject<Counter>* raw = nullptr;
    KvComObject<Counter>::createInstance(&raw);
    KvComPtr<Counter> handler(raw);
    LONG cookie = 0;
    kemAddHandler(static_cast<Kem::IEventHandler*>(handler.get()), "ModelChange", nullptr, nullptr, &cookie,
                  "Middle2", 1);
    ASSERT_NE(cookie, 0);

    ASSERT_EQ(yr_undo_begin(1, 0), 0); // a command that records nothing
    EXPECT_EQ(yr_undo_close(), 0);
    EXPECT_EQ(m.undoStack.length(), 0);
    EXPECT_EQ(handler->fired, 0);

    command({"a"});
    EXPECT_EQ(yr_undo_close(), 1);
    EXPECT_EQ(handler->fired, 1);
    EXPECT_EQ(yr_undo_close(), 0); // nothing new since
    EXPECT_EQ(handler->fired, 1);
    kemRemoveHandler(cookie);
}

TEST_F(Undo, ProbesSeeTheRunStates)
{
    command({"a"});
    LogStep* a = static_cast<LogStep*>(m.undoStack.top()->step(0));
    doc.statesWhenModified.clear();
    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(yr_redo_n(1), 0);
    EXPECT_EQ(a->states, (std::vector<int>{1, 2}));
    EXPECT_EQ(doc.statesWhenModified, (std::vector<int>{3, 3})); // post-processing of each run
    EXPECT_EQ(yr_undo_inq_state(), 0);
}

// A failing step puts back what its macro step already changed, leaves it
// in place and still brings the touched work area up to date; the next run
// then reverts every step exactly once.
TEST_F(Undo, AFailingRunRollsBackItsMacroStep)
{
    command({"a", "b", "c"});
    auto* a = static_cast<LogStep*>(m.undoStack.top()->step(0));
    auto* c = static_cast<LogStep*>(m.undoStack.top()->step(2));
    a->failRevert = 77;
    const int marks = doc.modifiedCalls;
    EXPECT_EQ(yr_undo_n(1), 77);
    EXPECT_EQ(log, (std::vector<std::string>{"revert c", "revert b", "fail revert a", "reapply b", "reapply c"}));
    EXPECT_EQ(m.undoStack.length(), 1);
    EXPECT_EQ(m.redoStack.length(), 0);
    EXPECT_EQ(doc.modifiedCalls, marks + 1); // post-processed
    a->failRevert = 0;
    log.clear();
    EXPECT_EQ(yr_undo_n(1), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"revert c", "revert b", "revert a"}));

    // the same on redo: the re-applied steps are reverted again
    c->failReapply = 9;
    log.clear();
    EXPECT_EQ(yr_redo_n(1), 9);
    EXPECT_EQ(log, (std::vector<std::string>{"reapply a", "reapply b", "fail reapply c", "revert b", "revert a"}));
    EXPECT_EQ(m.redoStack.length(), 1);
    c->failReapply = 0;
    log.clear();
    EXPECT_EQ(yr_redo_n(1), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"reapply a", "reapply b", "reapply c"}));
}

TEST_F(Undo, AFailedRollBackDropsTheMacroStepAndTheRedoStack)
{
    command({"r"});
    EXPECT_EQ(yr_undo_n(1), 0); // r on the redo stack
    command({"a", "b"});
    // the redo stack was emptied by the new command: fill it again
    command({"x"});
    EXPECT_EQ(yr_undo_n(1), 0);
    auto* a = static_cast<LogStep*>(m.undoStack.top()->step(0));
    auto* b = static_cast<LogStep*>(m.undoStack.top()->step(1));
    a->failRevert = 3;
    b->failReapply = 4;
    log.clear();
    EXPECT_EQ(yr_undo_n(1), 3);
    EXPECT_EQ(m.undoStack.length(), 0);
    EXPECT_EQ(m.redoStack.length(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"revert b", "fail revert a", "fail reapply b", "discard b 0", "delete b",
                                             "discard a 0", "delete a", "discard x 1", "delete x"}));
}

TEST_F(Undo, PublishedMenuParametersFollowTheStacks)
{
    const struct {
        int undos, redos;
    } cases[] = {{0, 0}, {2, 0}, {1, 1}, {0, 2}};
    for (const auto& c : cases) {
        yr_undo_reset();
        command({"a"});
        command({"b"});
        for (int i = 0; i < c.redos; ++i)
            yr_undo_n(1);
        yrp_set_giv(EP_UNDO_FULL, -1);
        yrp_set_giv(EP_REDO_FULL, -1);
        if (c.undos + c.redos == 0)
            yr_undo_reset();
        yr_undo_publish_menus();
        EXPECT_EQ(yrp_giv(EP_UNDO_FULL), c.undos > 0 ? 1 : 0) << c.undos << " " << c.redos;
        EXPECT_EQ(yrp_giv(EP_REDO_FULL), c.redos > 0 ? 1 : 0) << c.undos << " " << c.redos;
        // nothing changed since: the parameters are left alone
        yrp_set_giv(EP_UNDO_FULL, -1);
        yr_undo_publish_menus();
        EXPECT_EQ(yrp_giv(EP_UNDO_FULL), -1);
    }
}

TEST_F(Undo, ScriptFunctionsCheckTheirArguments)
{
    const YrScriptArg number{YrScriptArg::Number, 3, nullptr};
    const YrScriptArg zero{YrScriptArg::Number, 0, nullptr};
    const YrScriptArg text{YrScriptArg::Text, 0, "script block"};
    const YrScriptArg other{YrScriptArg::Other, 0, nullptr};
    const YrScriptArg two[2] = {number, number};
    int result = -5;
    const struct {
        int (*fn)(int, const YrScriptArg*, int*);
        int argc;
        const YrScriptArg* args;
        int status;
    } cases[] = {
        {yrf_UndoIniBlk, 0, nullptr, -1}, {yrf_UndoIniBlk, 2, two, -1},    {yrf_UndoIniBlk, 1, &other, -1},
        {yrf_UndoEndBlk, 0, nullptr, 1},  {yrf_UndoEndBlk, 1, &text, 1},   {yrf_UndoEndBlk, 2, two, 1},
        {yrf_UndoEndBlks, 1, &number, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.argc, c.args, &result), c.status) << c.argc;
    EXPECT_EQ(m.undoStack.length(), 0);

    EXPECT_EQ(yrf_UndoIniBlk(1, &text, &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(yr_undo_title(0), "script block");
    EXPECT_EQ(yrf_UndoIniBlk(1, &number, &result), 0);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(yrf_UndoIniBlk(1, &zero, &result), 0);
    EXPECT_EQ(result, 3);
    const YrScriptArg three{YrScriptArg::Number, 3, nullptr};
    EXPECT_EQ(yrf_UndoEndBlk(1, &three, &result), 0);
    EXPECT_EQ(yr_undo_cur_group(), 2);
    EXPECT_EQ(yrf_UndoEndBlks(0, nullptr, &result), 0);
    EXPECT_EQ(yr_undo_cur_group(), 0);
    // a numeric title: message 3 of the operations
    EXPECT_EQ(yrf_UndoIniBlk(1, &number, &result), 0);
    EXPECT_STREQ(yr_undo_title(1), "Delete");
}

TEST(UndoFile, TwoFilesInARowAreDistinctInTheTemporaryFolder)
{
    TempFolder folder;
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    gccenput("TEMP", "");
    char first[256], second[256];
    EXPECT_EQ(UndoStep::makeUndoFileName(first, sizeof first), 0);
    EXPECT_EQ(UndoStep::makeUndoFileName(second, sizeof second), 0);
    if (saved)
        ::setenv("TMPDIR", savedValue.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_STRNE(first, second);
    for (const char* p : {first, second}) {
        const std::filesystem::path path(p);
        EXPECT_TRUE(std::filesystem::exists(path)) << p;
        EXPECT_EQ(path.parent_path(), std::filesystem::path(folder.path())) << p;
        EXPECT_EQ(path.extension(), ".und") << p;
    }
    char tiny[8];
    EXPECT_NE(UndoStep::makeUndoFileName(tiny, sizeof tiny), 0);
    EXPECT_STREQ(tiny, "");
}

TEST(UndoMessages, CatalogueTextsCarryTheirPlaceholders)
{
    ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
    for (int op : {1, 3, 4, 6, 9, 17, 20})
        EXPECT_EQ(yr_undo_conversions(io_msg_text("_YR_CMD_OP_", op)), "s") << op;
    EXPECT_EQ(yr_undo_conversions(io_msg_text("_YR_UNDO_", 10)), "dd");
    for (int n : {9, 11, 12})
        EXPECT_EQ(yr_undo_conversions(io_msg_text("_YR_UNDO_", n)), "") << n;
    // texts whose conversions do not fit are used as they stand
    EXPECT_EQ(yr_undo_format_text("Create %d", "curve", 100), "Create %d");
    EXPECT_EQ(yr_undo_format_ints("%s of %d", 1, 2, 100), "%s of %d");
    EXPECT_EQ(yr_undo_format_ints("%ld of %d", 1, 2, 100), "%ld of %d");
    EXPECT_EQ(yr_undo_format_ints("100%% %d/%d", 1, 2, 100), "100% 1/2");
    EXPECT_EQ(yr_undo_format_text("Create %s", "curve", 4), "Crea");
}

// The command loop closes the command's step: a command that records
// nothing leaves no macro step behind.
struct UndoCommandLoop : Undo {
    TempFolder folder;
    CommandLoopState state;
    void SetUp() override
    {
        Undo::SetUp();
        in_flush_line();
        gr_ev_clear();
        const std::string crt = folder.path() + "/test.crt";
        std::ofstream(crt) << "YES 0 2 0\n";
        cmd_init(64);
        ASSERT_EQ(cmd_read(crt.c_str()), 0);
    }
    void TearDown() override
    {
        in_flush_line();
        gr_ev_clear();
        Undo::TearDown();
    }
};

TEST_F(UndoCommandLoop, TheLoopClosesTheCommandsStep)
{
    cmd_rtc_put("RTC.NOTHING", 0x3, [] { return yr_undo_begin(1, 0); });
    cmd_rtc_put("RTC.RECORD", 0x3, [] {
        yr_undo_begin(1, 0);
        return yr_undo_rec_attr(88, 3, 4);
    });
    gr_ev_put_command("RTC.NOTHING");
    applCommandLoopPass(state);
    EXPECT_EQ(m.undoStack.length(), 0);
    gr_ev_put_command("RTC.RECORD");
    applCommandLoopPass(state);
    EXPECT_EQ(m.undoStack.length(), 1);
    EXPECT_EQ(m.undoStack.top()->count(), 1);
}

} // namespace
