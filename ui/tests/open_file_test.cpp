// The open command and the DWG reader connection, with a fake reader.
#include "core/tests/edb_test_support.h"

#include "ui/views/open_file.h"
#include "ui/views/save_document.h"
#include "ui/views/sheettalk.h"

#include "model/params/yrp_store.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// A fake reader: p paper spaces, a model space flag, and per viewport the
// seven values.
struct FakeReader {
    int paper = 1;
    int model = 1;
    int viewportsFlag = 1;
    int count = 0;
    std::vector<std::vector<double>> viewports;
    int opened = 0;
    int created = 0;
} gReader;

// A counted object of one interface.
template <class I>
struct Counted : I {
    virtual ~Counted() = default;
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = this;
        ++refs;
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
};

template <class I>
struct Dispatch : Counted<I> {
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

struct FakeFile : Dispatch<ISheetTalkFile> {
    HRESULT PaperSpaceCount(int* n) override { return *n = gReader.paper, S_OK; }
    HRESULT HasModelSpace(int* f) override { return *f = gReader.model, S_OK; }
    HRESULT HasViewports(int* f) override { return *f = gReader.viewportsFlag, S_OK; }
    HRESULT ViewportData(int, int vp, double* cx, double* cy, double* w, double* h, double* s, double* px,
                         double* py) override
    {
        const std::vector<double>& v = gReader.viewports.at(std::size_t(vp - 1));
        *cx = v[0], *cy = v[1], *w = v[2], *h = v[3], *s = v[4], *px = v[5], *py = v[6];
        return S_OK;
    }
    HRESULT ViewportCount(int, int* n) override { return *n = gReader.count, S_OK; }
};

struct FakeLine : Dispatch<ISheetTalkLine> {
    HRESULT Open(BSTR, BSTR, ISheetTalkFile** file) override
    {
        ++gReader.opened;
        *file = new FakeFile;
        return S_OK;
    }
};

struct FakePlugin : Dispatch<ISheetTalkPlugin> {
    HRESULT Line(ISheetTalkLine** line) override
    {
        *line = new FakeLine;
        return S_OK;
    }
};

struct Factory : Counted<IClassFactory> {
    HRESULT CreateInstance(IUnknown*, REFIID, void** out) override
    {
        *out = static_cast<ISheetTalkPlugin*>(new FakePlugin);
        return S_OK;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

constexpr CLSID kFakeReader = kvGuidLiteral("{5E1F7A1C-0000-4000-8000-0000000D0A60}");

struct CreatedView {
    float window[4];
    double scale;
    double placement[3];
};
std::vector<CreatedView> gViews;
std::deque<YrSaveInput> gInput;
std::vector<std::string> gOpened;

class OpenFile : public EdbFixture {
protected:
    void SetUp() override
    {
        EdbFixture::SetUp();
        yrp_reset_store();
        gReader = FakeReader{};
        gViews.clear();
        gInput.clear();
        gOpened.clear();
        yrOpenServicesReset();
        yrLayoutServicesReset();
        yr_sheettalk_release();
        char pattern[] = "/tmp/open_file_XXXXXX";
        dir_ = mkdtemp(pattern);
        yrp_set_gcv(12288, dir_.c_str());
        yrOpenServices().inputWait = [](YrSaveInput* in) {
            *in = YrSaveInput{};
            if (!gInput.empty()) {
                *in = gInput.front();
                gInput.pop_front();
            }
        };
        yrOpenServices().fileCheck = [](const char*) { return 0; };
        yrOpenServices().openNew = [](const char* path, int* result) -> IUnknown* {
            gOpened.push_back(path);
            *result = 0;
            static Dispatch<IDispatch>* doc = nullptr;
            doc = new Dispatch<IDispatch>;
            return doc;
        };
        yrLayoutServices().createView = [](const double*, const float* w, double s, const double* p) {
            gViews.push_back({{w[0], w[1], w[2], w[3]}, s, {p[0], p[1], p[2]}});
            return 0;
        };
    }
    void TearDown() override
    {
        yr_sheettalk_release();
        kvUnregisterClass(kFakeReader);
        yrOpenServicesReset();
        yrLayoutServicesReset();
        std::filesystem::remove_all(dir_);
        EdbFixture::TearDown();
    }
    // Registers the fake reader and a configuration file the search finds.
    void installReader()
    {
        KvComPtr<IClassFactory> factory(new Factory);
        factory->Release(); // the smart pointer holds the one reference
        ASSERT_EQ(kvRegisterClass(kFakeReader, "SheetTalk.SheetTalkPlugin", factory.get()), S_OK);
        std::filesystem::create_directories(dir_ + "/bin");
        std::ofstream(dir_ + "/bin/odwg_ini.dat") << "configuration\n";
        yrp_set_gcv(12297, dir_.c_str()); // the install folder of the search
    }
    static YrSaveInput typed(const std::string& t)
    {
        YrSaveInput in;
        in.kind = 4;
        std::snprintf(in.text, sizeof in.text, "%s", t.c_str());
        return in;
    }
    std::string dir_;
};

TEST_F(OpenFile, NamesWithoutExtensionTakeTheKindOfTheWorkArea)
{
    char path[260];
    yr_open_full_name("part", path);
    EXPECT_EQ(std::string(path), dir_ + "/part.j5");
    main.area.kind = 1;
    yr_open_full_name("sheet", path);
    EXPECT_EQ(std::string(path), dir_ + "/sheet.j4");
    yr_open_full_name("/abs/name.igs", path);
    EXPECT_STREQ(path, "/abs/name.igs");
    main.area.kind = 0;

    gInput = {typed("part")};
    EXPECT_EQ(yr_cmd_open_file(), 0);
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0], dir_ + "/part.j5");
}

TEST_F(OpenFile, LoadResultsDecideTheFailureMode)
{
    static int code = 0;
    yrOpenServices().fileNotify = [](int op, char*, int result, int* flags) {
        if (flags)
            *flags = 0;
        return op == 2 ? code : result;
    };
    struct Case {
        int result, mode;
    } cases[] = {{0, 0}, {2, 0}, {5, 0}, {7, 0}, {3, 0}, {999, 2}, {1, 2}, {8, 2}, {12345, 2}};
    for (const Case& c : cases) {
        code = c.result;
        gInput = {typed("a.j5")};
        yr_cmd_open_file();
        EXPECT_EQ(yr_open_last_failure_mode(), c.mode) << c.result;
    }
    // Without a document object the display is kept.
    yrOpenServices().fileNotify = [](int, char*, int result, int*) { return result; };
    yrOpenServices().openNew = [](const char*, int* result) -> IUnknown* {
        *result = 0;
        return nullptr;
    };
    gInput = {typed("b.j5")};
    yr_cmd_open_file();
    EXPECT_EQ(yr_open_last_failure_mode(), 1);
}

TEST_F(OpenFile, ReaderSpacesDecideTheConnection)
{
    const std::string file = dir_ + "/plan.dwg";
    EXPECT_EQ(yr_sheettalk_open(file.c_str()), 1); // no configuration file, no reader
    installReader();
    struct Case {
        int paper, model, result, active;
    } cases[] = {{0, 1, 1, 0}, {1, 1, 0, 1}, {2, 0, 0, 1}, {-1, 1, E_INVALIDARG, 0}};
    for (const Case& c : cases) {
        gReader.paper = c.paper;
        gReader.model = c.model;
        EXPECT_EQ(yr_sheettalk_open(file.c_str()), c.result) << c.paper;
        EXPECT_EQ(yr_sheettalk_active(), c.active) << c.paper;
        yr_sheettalk_release();
    }
}

TEST_F(OpenFile, InchLayoutsScaleLengthsButNotTheScale)
{
    installReader();
    gReader.count = 1;
    gReader.viewports = {{10, 20, 40, 30, 2, 5, 6}};
    ASSERT_EQ(yr_sheettalk_open((dir_ + "/plan.dwg").c_str()), 0);
    for (bool inch : {false, true}) {
        gViews.clear();
        yrLayoutServices().unitIsInch = inch ? +[] { return true; } : +[] { return false; };
        EXPECT_EQ(yr_sheettalk_import_layouts(""), 0);
        ASSERT_EQ(gViews.size(), 1u);
        const double f = inch ? 25.4 : 1.0;
        EXPECT_DOUBLE_EQ(gViews[0].scale, 2);
        EXPECT_FLOAT_EQ(gViews[0].window[0], float(f * (10 - 40 * 0.5 / 2)));
        EXPECT_FLOAT_EQ(gViews[0].window[3], float(f * (20 + 30 * 0.5 / 2)));
        EXPECT_DOUBLE_EQ(gViews[0].placement[0], 5 * f);
        EXPECT_DOUBLE_EQ(gViews[0].placement[1], 6 * f);
    }
    // Values that cannot make a view refuse the layout, nothing created.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const std::vector<double>& bad : std::vector<std::vector<double>>{
             {0, 0, 1, 1, 0, 0, 0}, {0, 0, 1, 1, -2, 0, 0}, {nan, 0, 1, 1, 1, 0, 0}, {0, 0, 1, 1, 1, 0, INFINITY}}) {
        gViews.clear();
        gReader.count = 2;
        gReader.viewports = {{1, 1, 1, 1, 1, 1, 1}, bad};
        EXPECT_EQ(yr_sheettalk_import_layouts(""), E_INVALIDARG);
        EXPECT_TRUE(gViews.empty());
    }
    gReader.count = -1;
    EXPECT_EQ(yr_sheettalk_import_layouts(""), E_INVALIDARG);
}

TEST_F(OpenFile, DwgInANewDocumentStartsTheReaderUnlessOneSpaceIsWanted)
{
    installReader();
    yrp_set_giv(4732, 1); // YRPMX_ACAD_SPACE: the model space only
    gInput = {typed("plan.dwg")};
    yr_cmd_open_file();
    EXPECT_EQ(gReader.opened, 0);
    yrp_set_giv(4732, 0);
    gInput = {typed("plan.dwg")};
    yr_cmd_open_file();
    EXPECT_EQ(gReader.opened, 1);
    ASSERT_EQ(gOpened.size(), 2u);
}

} // namespace
