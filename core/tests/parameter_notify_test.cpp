#include "core/tests/parameter_services_support.h"

#include <cstring>

namespace {

using Notify = ParameterServices;

// A kind-1 listener of a field of a shown dialog.
YrpListener* bindField(yrParameterCode code, const ParameterServices::Form& f, int mode)
{
    YrpListener** head = nullptr;
    yrp_get_spec(YRP_SEL_LISTENERS, code, 0, nullptr, &head);
    YrpListener* n = yrp_lsn_add(head, 1);
    n->field = f.field;
    n->dialog = f.dialog;
    n->mode = short(mode);
    return n;
}

TEST_F(Notify, FormFieldModes)
{
    const yrParameterCode p = plain(1, 1)[0];
    addFlags(p, YRP_REDEFINABLE);
    int min = 1;
    ASSERT_EQ(yrp_set_spec(OPT_VMIN, p, 0, &min), 0);
    struct Case {
        int mode;
        unsigned char offsetMask;
        const char* attribute;
        const char* shown;
    } cases[] = {
        {0, 1, "V", "2"},   // value minus the minimum
        {0, 0, "V", "3"},   // the value itself
        {7, 0, "PFC", "4"}, // list position one above the value
        {7, 1, "PFC", "3"},
        {8, 0, "L", "3"},
    };
    for (const Case& c : cases) {
        clean();
        addFlags(p, YRP_REDEFINABLE);
        yrp_set_spec(OPT_VMIN, p, 0, &min);
        const Form f = shownForm();
        YrpListener* n = bindField(p, f, c.mode);
        n->offsetMask = c.offsetMask;
        ASSERT_EQ(yrp_set_giv(p, 3), 0);
        EXPECT_EQ(attr(f.field, c.attribute), c.shown) << "mode " << c.mode << " mask " << int(c.offsetMask);
    }
}

TEST_F(Notify, SkipUnchangedWritesATwiceSetIntegerOnce)
{
    const yrParameterCode p = plain(1, 1)[0];
    for (int sw : {1, 0}) {
        clean();
        const Form f = shownForm();
        bindField(p, f, 0)->options = 1;
        yrp_set_skip_unchanged(sw);
        yrp_set_giv(p, 7);
        yrp_set_giv(p, 7);
        EXPECT_EQ(ui_write_count(f.field), sw ? 1 : 2) << "switch " << sw;
        yrp_set_skip_unchanged(1);
    }
}

TEST_F(Notify, RealChangesBelowOneMillionthAreSkipped)
{
    const yrParameterCode r = plain(2, 1)[0];
    const Form f = shownForm();
    bindField(r, f, 0)->options = 1;
    yrp_set_gdv(r, 1.0);
    ASSERT_EQ(ui_write_count(f.field), 1);
    yrp_set_gdv(r, 1.0 + 5e-7);
    EXPECT_EQ(ui_write_count(f.field), 1);
    yrp_set_gdv(r, 1.0 + 5e-7 + 2e-6);
    EXPECT_EQ(ui_write_count(f.field), 2);
}

TEST_F(Notify, ConditionsAndStates)
{
    const yrParameterCode p = plain(1, 1)[0];
    const Form f = shownForm();
    YrpListener* n = bindField(p, f, 3);
    n->condition = 8; // value AND NOT operand
    n->operand = 4;
    yrp_set_giv(p, 3);
    EXPECT_EQ(attr(f.field, "V"), "1");
    yrp_set_giv(p, 4);
    EXPECT_EQ(attr(f.field, "V"), "0");

    n->mode = 1;
    ui_intset1("E", 1, f.field);
    addFlags(p, 0x100000 | 0x400000);
    yrp_set_giv(p, 5);
    EXPECT_EQ(ui_state(f.field), 0);
    EXPECT_EQ(attr(f.field, "E"), "1"); // no enable change
    clearFlags(p, 0x400000);
    addFlags(p, 0x200000);
    yrp_set_giv(p, 6);
    EXPECT_EQ(ui_state(f.field), 1);
    EXPECT_EQ(attr(f.field, "E"), "0");
}

int gCalls = 0;

TEST_F(Notify, CallbacksOffStillRefreshFields)
{
    const yrParameterCode p = plain(1, 1)[0];
    const Form f = shownForm();
    bindField(p, f, 0);
    gCalls = 0;
    yrp_set_callback(p, 1, [](yrParameterCode) { return ++gCalls; });
    yrp_callbacks_enable(0);
    yrp_set_giv(p, 9);
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(attr(f.field, "V"), "9");
    yrp_callbacks_enable(1);
    yrp_set_giv(p, 10);
    EXPECT_EQ(gCalls, 1);
}

TEST_F(Notify, InactiveDialogsAreSkipped)
{
    const yrParameterCode p = plain(1, 1)[0];
    const Form f = shownForm();
    bindField(p, f, 0);
    yrp_dlg_set_state(f.dialog, 0);
    yrp_set_giv(p, 9);
    EXPECT_EQ(attr(f.field, "V"), "<none>");
}

yrParameterCode gA = 0, gB = 0;

TEST_F(Notify, CallbacksThatSetEachOtherEnd)
{
    const auto codes = plain(1, 2);
    gA = codes[0];
    gB = codes[1];
    gCalls = 0;
    yrp_set_callback(gA, 1, [](yrParameterCode) {
        ++gCalls;
        return yrp_set_giv(gB, yrp_giv(gA) + 1);
    });
    yrp_set_callback(gB, 1, [](yrParameterCode) {
        ++gCalls;
        return yrp_set_giv(gA, yrp_giv(gB) + 1);
    });
    ASSERT_EQ(yrp_set_giv(gA, 1), 0);
    // A's callback sets B, B's sets A again, which is not notified inside
    // its own notification.
    EXPECT_EQ(gCalls, 2);
    EXPECT_EQ(yrp_giv(gB), 2);
    EXPECT_EQ(yrp_giv(gA), 3);
}

TEST_F(Notify, RefreshAllInModeOneServesOnlyUnitDependentParameters)
{
    const auto codes = plain(1, 2);
    const Form f = shownForm();
    const int g1 = ui_create(f.dialog, "F1", "EDITTEXT");
    const int g2 = ui_create(f.dialog, "F2", "EDITTEXT");
    for (auto [code, field] : {std::pair{codes[0], g1}, std::pair{codes[1], g2}}) {
        YrpListener** head = nullptr;
        yrp_get_spec(YRP_SEL_LISTENERS, code, 0, nullptr, &head);
        YrpListener* n = yrp_lsn_add(head, 1);
        n->field = field;
        n->dialog = f.dialog;
    }
    addFlags(codes[1], YRP_UNIT_DEPENDENT);
    yrp_refresh_all(1);
    EXPECT_EQ(ui_write_count(g1), 0);
    EXPECT_EQ(ui_write_count(g2), 1);
    yrp_refresh_all(0);
    EXPECT_EQ(ui_write_count(g1), 1);
}

TEST_F(Notify, CodesOfTheServicesNameTheirRows)
{
    const std::pair<yrParameterCode, const char*> rows[] = {
        {EP_TEST, "EP_TEST"},           {EP_PLAYBACK, "EP_PLAYBACK"},
        {EP_VIS_MOD, "EP_VIS_MOD"},     {EP_DISPLAY_MODE, "EP_DISPLAY_MODE"},
        {EP_DYN_DELAY, "EP_DYN_DELAY"}, {EP_NEW_VG2D, "EP_NEW_VG2D"},
        {EP_MAIL_DIR, "EP_MAIL_DIR"},   {EP_LIB_GRP, "EP_LIB_GRP"},
        {EP_SF_LIB, "EP_SF_LIB"},       {EP_SF_LIB_INCH, "EP_SF_LIB_INCH"},
        {EP_VIEW_USA, "EP_VIEW_USA"},   {EP_CONSTRAINED_VIEWS, "EP_CONSTRAINED_VIEWS"},
        {EP_UNIT, "EP_UNIT"},           {EP_YR_F_VERS, "EP_YR_F_VERS"},
        {EP_USERUNIT, "EP_USERUNIT"},   {EP_COL, "EP_COL"},
    };
    for (const auto& [code, name] : rows)
        EXPECT_STREQ(yrp_name(code), name);
}

} // namespace
