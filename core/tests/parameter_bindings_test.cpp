// The parameter-change bindings of the main initialisation.

#include "core/app/parameter_bindings.h"
#include "parameter_services_support.h"
#include "rasterlib/rasterlib.h"
#include "scenelib/scenelib.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ParameterBindings = ParameterServices;

TEST_F(ParameterBindings, EveryCodeOnce)
{
    int n = 0;
    const ParameterBinding* rows = parameterBindingTable(&n);
    ASSERT_EQ(n, 189);
    std::set<yrParameterCode> codes;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(codes.insert(rows[i].code).second) << rows[i].code;
        EXPECT_NE(rows[i].handler, nullptr) << rows[i].code;
    }
}

TEST_F(ParameterBindings, BoundHandlersApplyTheNewValue)
{
    EXPECT_EQ(applBindParameterCallbacks(), 0);

    const struct {
        int value, mode;
    } modes[] = {{7, 1}, {3, 3}, {0, 0}, {9, 1}, {2, 2}};
    for (const auto& c : modes) {
        ASSERT_EQ(yrp_set_giv(4700, c.value), 0);
        EXPECT_EQ(eph_inq_window_pick_mode(), c.mode) << c.value;
    }

    // The current view is a work-area setting (module 1), whose value
    // binding is not built: the handler is bound to it all the same.
    YrpListener** head = nullptr;
    ASSERT_EQ(yrp_get_spec(YRP_SEL_LISTENERS, 20499, 0, nullptr, &head), 0);
    ASSERT_TRUE(head && *head);
    EXPECT_EQ((*head)->callback, &onCurrentViewChanged);

    // The empty handlers leave everything but the store alone.
    const int view = gr_v_q_view();
    const int mode = eph_inq_window_pick_mode();
    for (yrParameterCode code : {4227, 4860}) {
        int old = 0;
        ASSERT_EQ(yrp_get_giv(code, &old), 0);
        ASSERT_EQ(yrp_set_giv(code, old + 1), 0);
        int now = 0;
        yrp_get_giv(code, &now);
        EXPECT_EQ(now, old + 1);
    }
    EXPECT_EQ(gr_v_q_view(), view);
    EXPECT_EQ(eph_inq_window_pick_mode(), mode);

    // The image objects' scale and resolutions follow each other.
    ASSERT_EQ(yrp_set_gdv(0x20B4, 300), 0);
    ASSERT_EQ(yrp_set_gdv(0x2134, 2), 0);
    EXPECT_DOUBLE_EQ(yrp_gdv(0x20B5), 600);
}

} // namespace
