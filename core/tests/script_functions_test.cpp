// The registration of the core's script functions and kvCommand.

#include "core/app/event_manager_registration.h"
#include "core/app/script_functions.h"
#include "scriptlib/scriptlib.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScriptFunctions, SeventyTwoInNumericOrder)
{
    in_function_reset();
    EXPECT_EQ(applRegisterScriptFunctions(), 0);
    EXPECT_EQ(in_function_count(), 72);
    std::vector<int> expected;
    for (int n = 1000; n <= 1073; ++n)
        if (n != 1031 && n != 1033)
            expected.push_back(n);
    EXPECT_EQ(in_function_numbers(), expected);
    EXPECT_NE(in_function_find("kvCommand"), nullptr);
    EXPECT_NE(in_function_find("yrf_Plugin"), nullptr);

    // A second registration is refused row by row and each refusal is named.
    testing::internal::CaptureStdout();
    EXPECT_EQ(applRegisterScriptFunctions(), 72);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("yrf_SavStyle (1000)"), std::string::npos);
    EXPECT_NE(out.find("yrf_Measure2Fix (1073)"), std::string::npos);
    in_function_reset();
}

// Records the arguments of the "RunCommand" events.
class RunCommandProbe : public Kem::IEventHandler {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kem::IEventHandler>>;
    std::vector<KvVariant> name, values;
    HRESULT HandleEvent(Kem::IEvent* e) override
    {
        KvVariant a, b;
        kemGetArgVariant(e, 0, &a);
        kemGetArgVariant(e, 1, &b);
        name.push_back(a);
        values.push_back(b);
        return S_OK;
    }
};

TEST(ScriptFunctions, KvCommandFiresRunCommand)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    KvComObject<RunCommandProbe>* raw = nullptr;
    KvComObject<RunCommandProbe>::createInstance(&raw);
    KvComPtr<RunCommandProbe> probe(raw);
    LONG cookie = 0;
    kemAddHandler(static_cast<Kem::IEventHandler*>(probe.get()), "RunCommand", nullptr, nullptr, &cookie, "Middle2",
                  1);

    LPG_stack none;
    EXPECT_EQ(kvCommand(&none), -1);
    LPG_stack number;
    number.push(std::make_unique<LPG_int>(4));
    EXPECT_EQ(kvCommand(&number), 1);
    EXPECT_EQ(number.error(), 30);
    EXPECT_TRUE(probe->name.empty());

    LPG_stack many;
    many.push(std::make_unique<LPG_string>(std::string("x")));
    many.push(std::make_unique<LPG_int>(1));
    many.push(std::make_unique<LPG_double>(2.5));
    many.push(std::make_unique<LPG_string>(std::string("s")));
    kvCommand(&many);
    ASSERT_EQ(probe->name.size(), 1u);
    ASSERT_EQ(probe->name[0].vt, VT_BSTR);
    EXPECT_EQ(kvBstrToUtf8(probe->name[0].bstrVal), "x");
    ASSERT_EQ(probe->values[0].vt, VT_ARRAY | VT_VARIANT);
    SAFEARRAY* sa = probe->values[0].parray;
    LONG lb = -1, ub = -1;
    SafeArrayGetLBound(sa, 1, &lb);
    SafeArrayGetUBound(sa, 1, &ub);
    EXPECT_EQ(lb, 0);
    ASSERT_EQ(ub, 2);
    const VARTYPE kinds[] = {VT_I4, VT_R8, VT_BSTR};
    for (LONG i = 0; i <= 2; ++i) {
        KvVariant v;
        SafeArrayGetElement(sa, &i, &v);
        EXPECT_EQ(v.vt, kinds[i]) << i;
    }

    LPG_stack one;
    one.push(std::make_unique<LPG_string>(std::string("x")));
    one.push(std::make_unique<LPG_int>(7));
    kvCommand(&one);
    ASSERT_EQ(probe->values.size(), 2u);
    ASSERT_EQ(probe->values[1].vt, VT_I4);
    EXPECT_EQ(probe->values[1].lVal, 7);

    LPG_stack bare;
    bare.push(std::make_unique<LPG_string>(std::string("y")));
    kvCommand(&bare);
    ASSERT_EQ(probe->values.size(), 3u);
    EXPECT_EQ(probe->values[2].vt, VT_EMPTY);
    kemRemoveHandler(cookie);
}

} // namespace
