// Error objects, error systems, the error dialog's layout and the
// application's stack of error systems.

#include "baselib/baselib.h"
#include "core/app/command_line.h"
#include "model/seams/error_system.h"
#include "model/seams/params_neighbours.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string description(IErrorInfo* e)
{
    BSTR b = nullptr;
    e->GetDescription(&b);
    std::string s = b ? kvBstrToUtf8(b) : "<null>";
    SysFreeString(b);
    return s;
}

std::string source(IErrorInfo* e)
{
    BSTR b = nullptr;
    if (FAILED(e->GetSource(&b)))
        return "<none>";
    std::string s = kvBstrToUtf8(b);
    SysFreeString(b);
    return s;
}

class ErrorTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
        yrDebugOption = 0;
    }
    void TearDown() override { yrDebugOption = 0; }
};

TEST_F(ErrorTexts, CodesByFamily)
{
    struct Case {
        LONG code;
        const char* source;
        std::string text;
    } cases[] = {
        {256, "ydl", "Error number 256"},
        {257, "ydl", "Error number 257"},
        {1040, "ecl", "History event not found"},  // catalogue replacement, first request
        {1024, "ecl", "Error number 1024"},
        {65536, "unknown", "Error number 65536"},
        {65537, "unknown", "Operation failed"},
        {66377, "unknown", "Error number 66377"},
        {E_INVALIDARG, "unknown", "The parameter is incorrect"},
        {-7, "unknown", "Error number -7"},
    };
    for (const Case& c : cases) {
        CErrorInt* e = new CErrorInt(c.code);
        e->AddRef();
        EXPECT_EQ(description(e), c.text) << c.code;
        EXPECT_EQ(source(e), c.source) << c.code;
        e->Release();
    }
    yrDebugOption = 1;
    EXPECT_EQ(errorCodeText(257), ":ydl file not open");
    EXPECT_EQ(errorCodeText(1083), ":ecl_hev_replay_serioualy_failed");
}

TEST_F(ErrorTexts, BufferFormTakesItsSizeAndFormatsAreChecked)
{
    yrDebugOption = 1;
    char small[8];
    std::memset(small, 'x', sizeof small);
    errorCodeText(257, small, sizeof small);
    EXPECT_STREQ(small, ":ydl fi");

    EXPECT_TRUE(catalogueFormatMatches("Error %d", "d"));
    EXPECT_TRUE(catalogueFormatMatches("100%% %s then %s", "ss"));
    EXPECT_FALSE(catalogueFormatMatches("Error %s", "d"));
    EXPECT_FALSE(catalogueFormatMatches("Error %d %d", "d"));
    EXPECT_FALSE(catalogueFormatMatches("Error %5d", "d"));
    EXPECT_FALSE(catalogueFormatMatches("Error", "d"));

    // a catalogue whose generic text is not a one-integer format is shown as
    // it stands
    TempFolder folder;
    const std::string file = folder.path() + "/bad.msg";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("group _YR_ALL_ 0\n1155 Error %s%n\n", f);
    std::fclose(f);
    ASSERT_EQ(io_load_file(file.c_str(), 1), 0);
    EXPECT_EQ(errorCodeText(9), "Error %s%n");
}

TEST(ErrorObjects, NextErrorTakesOverTheReference)
{
    CErrorInt* a = new CErrorInt(1);
    CErrorInt* p = new CErrorInt(2);
    a->AddRef();
    p->AddRef(); // this reference is handed over
    EXPECT_EQ(a->SetNextError(p), S_OK);
    IErrorInfo* next = nullptr;
    a->GetNextError(&next);
    EXPECT_EQ(next, p);
    EXPECT_EQ(p->AddRef(), 3u); // held by a, by the GetNextError answer, and this
    p->Release();
    next->Release();
    a->SetNextError(nullptr); // releases p once: p is gone
    void* d = nullptr;
    EXPECT_EQ(a->QueryInterface(IID_IDispatch, &d), E_NOINTERFACE);
    EXPECT_EQ(d, nullptr);
    a->Release();
}

// An error that records what the system asks of it.
struct Recorded {
    std::vector<std::pair<std::string, LONG>> handled;
    std::vector<std::string> released;
};

class RecordingError : public CErrorBasic {
public:
    RecordingError(Recorded& r, std::string name, LONG severity = 0, HRESULT result = S_OK)
        : r_(r), name_(std::move(name)), severity_(severity), result_(result)
    {
    }
    HRESULT HandleError(HANDLE_ERROR_OPT option, IUnknown*) override
    {
        r_.handled.emplace_back(name_, option);
        return result_;
    }
    HRESULT GetDescription(BSTR* d) override
    {
        *d = kvBstrFromUtf8(name_);
        return S_OK;
    }
    HRESULT get_Severity(LONG* s) override
    {
        *s = severity_;
        return S_OK;
    }
    void finalRelease() override
    {
        r_.released.push_back(name_);
        delete this;
    }

private:
    Recorded& r_;
    std::string name_;
    LONG severity_;
    HRESULT result_;
};

KvComPtr<CErrorSystem> newSystem()
{
    KvComObject<CErrorSystem>* obj = nullptr;
    KvComObject<CErrorSystem>::createInstance(&obj);
    return KvComPtr<CErrorSystem>(obj);
}

TEST(ErrorSystem, LevelsChainAndHandleInOrder)
{
    Recorded r;
    KvComPtr<CErrorSystem> sys = newSystem();
    sys->addError(new RecordingError(r, "A"));
    sys->prevErrorsHandled();
    sys->addError(new RecordingError(r, "B"));
    sys->addError(new RecordingError(r, "C", 0, static_cast<HRESULT>(0x80040777)));

    KvComPtr<IErrorInfo> last, next, nextNext;
    sys->getLastError(last.put());
    EXPECT_EQ(description(last.get()), "C");
    KvComPtr<Iq8error> q;
    last->QueryInterface(kv_iid_of<Iq8error>, q.putVoid());
    q->GetNextError(next.put());
    EXPECT_EQ(description(next.get()), "B");
    KvComPtr<Iq8error> qb;
    next->QueryInterface(kv_iid_of<Iq8error>, qb.putVoid());
    qb->GetNextError(nextNext.put());
    EXPECT_EQ(nextNext.get(), nullptr); // A is in the older level

    EXPECT_EQ(sys->manageAllErrors(ME_NO_SHOW_ERRS | ME_NO_HANDLE_ERR), S_OK);
    EXPECT_TRUE(r.handled.empty());
    EXPECT_EQ(sys->manageAllErrors(ME_DEFAULT), static_cast<HRESULT>(0x80040777));
    const std::vector<std::pair<std::string, LONG>> want = {
        {"C", HE_MAIN_ERROR}, {"B", HE_SECONDARY_ERROR}, {"A", HE_HANDLED_ERROR}};
    EXPECT_EQ(r.handled, want);

    sys->prevErrorsHandled();
    KvComPtr<IErrorInfo> none, first;
    sys->getLastError(none.put());
    EXPECT_EQ(none.get(), nullptr);
    sys->firstError(first.put());
    EXPECT_EQ(description(first.get()), "C");

    KvComPtr<IUnknown> notAnError;
    notAnError = static_cast<IUnknown*>(static_cast<IErrorSystem*>(newSystem().get()));
    EXPECT_EQ(sys->addErrorUnkn(notAnError.get()), E_NOINTERFACE);
}

TEST(ErrorSystem, ClearAllKeepsOneLevelAndTheSeverity)
{
    Recorded r;
    KvComPtr<CErrorSystem> sys = newSystem();
    EXPECT_EQ(sys->maxSeverity(), static_cast<LONG>(0x80000000u));
    sys->addError(new RecordingError(r, "W", -1));
    EXPECT_EQ(sys->maxSeverity(), -1);
    sys->prevErrorsHandled();
    sys->clearAll();
    EXPECT_EQ(sys->levelCount(), 1u);
    EXPECT_EQ(sys->maxSeverity(), -1);
    EXPECT_EQ(r.released, std::vector<std::string>{"W"});
}

class ErrorDialog : public ErrorTexts {
protected:
    void TearDown() override
    {
        setErrorDialogRunner(nullptr);
        cpPinPlayingVersion(-1);
        ErrorTexts::TearDown();
    }
};

TEST_F(ErrorDialog, CaptionLinesAndMoreButton)
{
    Recorded r;
    std::vector<ErrorDialogLayout> shown;
    setErrorDialogRunner([&](ErrorDialogLayout& l) {
        shown.push_back(l);
        return -1; // the first button (or the cancel control)
    });
    {
        KvComPtr<CErrorSystem> sys = newSystem();
        sys->addError(new RecordingError(r, "only a warning", -1));
        EXPECT_EQ(sys->showErrors(nullptr), 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Warnings");
        EXPECT_FALSE(shown[0].moreButton);
        EXPECT_EQ(shown[0].height, 51);
        EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(shown[0].buttonPositions, std::vector<std::string>{"140 5 50 15"});
    }
    {
        KvComPtr<CErrorSystem> sys = newSystem();
        sys->addError(new RecordingError(r, "A", -1));
        sys->prevErrorsHandled();
        sys->addError(new RecordingError(r, "B"));
        sys->addError(new RecordingError(r, "C", -1));
        const char* labels[] = {"Retry", "Give up now", nullptr};
        int events = 0;
        setErrorDialogRunner([&](ErrorDialogLayout& l) {
            shown.push_back(l);
            return ++events == 1 ? -1000 : -2; // "More", then the second button
        });
        EXPECT_EQ(sys->showErrors(labels), 1);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].caption, "Errors");
        EXPECT_EQ(shown[1].lines, (std::vector<std::string>{"C", " - B", "A"}));
        EXPECT_EQ(shown[1].mainText, "C");
        EXPECT_TRUE(shown[1].moreButton);
        EXPECT_EQ(shown[1].morePosition, "5 50 60 10");
        EXPECT_EQ(shown[1].height, 65);
        EXPECT_EQ(shown[1].buttonWidth, 76);
        EXPECT_EQ(shown[2].height, 65 + 115);
    }
    // nothing described: nothing shown; a journal before version 14 answers
    // the last button
    KvComPtr<CErrorSystem> empty = newSystem();
    shown.clear();
    EXPECT_EQ(empty->showErrors(nullptr), 0);
    cpPinPlayingVersion(13);
    const char* two[] = {"a", "b", nullptr};
    EXPECT_EQ(empty->showErrors(two), 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ErrorDialog, EndOfInputWithoutDisplay)
{
    Recorded r;
    KvComPtr<CErrorSystem> sys = newSystem();
    sys->addError(new RecordingError(r, "X"));
    EXPECT_EQ(sys->showErrors(nullptr), -1);
}

TEST(ApplicationErrorStack, PushPopClear)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    KvComPtr<IApplError> stack = theApplError();
    ASSERT_TRUE(stack);
    stack->clearAll();
    EXPECT_EQ(stack->popSysError(), S_OK); // empty: nothing to do

    KvComPtr<IErrorSystem> a, b;
    ASSERT_EQ(stack->getSysError(a.put()), S_OK);
    ASSERT_EQ(stack->getSysError(b.put()), S_OK);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(applErrorStackSize(), 1u);

    // errors go to the top; errorStateReset empties the stack
    Recorded r;
    addSysErrorInfo(new RecordingError(r, "first"));
    addSysErrorText("closing text");
    addSysError(257);
    KvComPtr<IErrorInfo> last;
    a->getLastError(last.put());
    EXPECT_EQ(source(last.get()), "ydl");
    last.reset();
    a.reset();
    b.reset();
    errorStateReset();
    EXPECT_EQ(applErrorStackSize(), 0u);
    EXPECT_EQ(r.released, std::vector<std::string>{"first"});

    // three pushes, cleared: the last pushed is released first
    r.released.clear();
    for (const char* name : {"s1", "s2", "s3"}) {
        KvComObject<CErrorSystem>* sys = nullptr;
        KvComObject<CErrorSystem>::createInstance(&sys);
        sys->AddRef();
        sys->addError(new RecordingError(r, name));
        stack->pushSysError(sys); // the reference is taken over
    }
    stack->pushSysError(nullptr);
    EXPECT_EQ(applErrorStackSize(), 4u);
    stack->popSysError();
    stack->clearAll();
    EXPECT_EQ(r.released, (std::vector<std::string>{"s3", "s2", "s1"}));
    KvComPtr<IDispatch> disp;
    EXPECT_EQ(stack->sysError(disp.put()), S_OK);
    EXPECT_TRUE(disp);
    disp.reset();
    stack->clearAll();
}

} // namespace
