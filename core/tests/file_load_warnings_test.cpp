#include "baselib/baselib.h"
#include "model/seams/error_system.h"
#include "model/params/yrp_store.h"
#include "test_support.h"
#include "ui/services/file_load_warnings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string describe(IErrorInfo* e)
{
    BSTR text = nullptr;
    e->GetDescription(&text);
    if (!text)
        return "<null>";
    const std::string out = kvBstrToUtf8(text);
    SysFreeString(text);
    return out;
}

struct FileLoadWarnings : ::testing::Test {
    TempRegistry registry;
    KvComPtr<IApplication> app;
    void SetUp() override
    {
        yrp_reset_store();
        ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
        app = makeApplication();
        ASSERT_TRUE(app);
        theApplError()->clearAll();
    }
    void TearDown() override
    {
        errorStateReset();
        app.reset();
        yrp_reset_store();
    }
    // The warning reported last, or null.
    static KvComPtr<IErrorInfo> last()
    {
        KvComPtr<IErrorSystem> sys;
        theApplError()->getSysError(sys.put());
        KvComPtr<IErrorInfo> e;
        sys->getLastError(e.put());
        return e;
    }
};

TEST_F(FileLoadWarnings, StatusTable)
{
    struct Case {
        int status;
        int secondary;
        int result;
        int returns;
        int statusAfter;
        const char* description; // null: no warning object
    } cases[] = {
        {0, 0, 0, 0, 0, nullptr},
        {1003, 0, 65578, 1, 1003, "The file is not of a kind this program reads"},
        {1019, 0, 3, 1, 1019, "<null>"},
        {1018, 0, 2, 0, 0, "<null>"},
        {1020, 0, 6, 0, 0, "Error in the design table"},
        {1021, 0, 7, 0, 0, "Duplicate names in the assembly"},
        {1022, 0, 4, 1, 1022, "The file is referenced by a drawing"},
        {1023, 0, 5, 0, 0, "Some components were not updated"},
        {1007, 65599, 65599, 1, 1007, "The file contains 2D profiles of the variational sketcher"},
        {1007, 1234, 1234, 1, 1007, nullptr},
        {1050, 0, 1050, 1, 1050, nullptr},
    };
    for (const Case& c : cases) {
        theApplError()->clearAll();
        YrStatus status(c.status);
        status.yrError(c.secondary);
        int result = 99;
        EXPECT_EQ(openStatusToError(status, "/tmp/part.kvm", &result), c.returns) << c.status;
        EXPECT_EQ(result, c.result) << c.status;
        EXPECT_EQ(status.value(), c.statusAfter) << c.status;
        KvComPtr<IErrorInfo> e = last();
        if (!c.description) {
            EXPECT_EQ(e.get(), nullptr) << c.status;
            continue;
        }
        ASSERT_NE(e.get(), nullptr) << c.status;
        EXPECT_EQ(describe(e.get()), c.description) << c.status;
    }
}

TEST_F(FileLoadWarnings, KindsAndSeverities)
{
    YrStatus already(1019);
    openStatusToError(already, "", nullptr);
    EXPECT_NE(dynamic_cast<CFILE_ALREADY_LOADED*>(static_cast<Iq8error*>(last().get())), nullptr);

    YrStatus notUpdated(1023);
    openStatusToError(notUpdated, "", nullptr);
    KvComPtr<Iq8error> q;
    last()->QueryInterface(kv_iid_of<Iq8error>, q.putVoid());
    LONG severity = 0;
    q->get_Severity(&severity);
    EXPECT_EQ(severity, LONG(0x80000000u));

    // Parameter 4827 set: no warning, the result code stays.
    theApplError()->clearAll();
    yrp_set_giv(4827, 1);
    YrStatus quiet(1023);
    int result = 41;
    EXPECT_EQ(openStatusToError(quiet, "", &result), 0);
    EXPECT_EQ(result, 41);
    EXPECT_EQ(quiet.value(), 0);
    EXPECT_EQ(last().get(), nullptr);
}

TEST_F(FileLoadWarnings, ComponentLoadErrorDescribedAfterRepair)
{
    CFILE_COMP_LOAD_ERROR* w = new CFILE_COMP_LOAD_ERROR("/tmp/assy.kva");
    w->AddRef();
    EXPECT_EQ(describe(w), "<null>");
    EXPECT_EQ(w->HandleError(HE_MAIN_ERROR, nullptr), S_OK);
    EXPECT_NE(w->repairResult(), 0); // no reference manager: not repaired
    EXPECT_EQ(describe(w), "A component could not be loaded");
    LONG severity = 0;
    w->get_Severity(&severity);
    EXPECT_EQ(severity, -1);
    w->Release();
}

} // namespace
