// Fixture of the tests of the parameter services: a clean store, form tree,
// dialog register and expression table, with the change hook installed.
#pragma once

#include "formlib/formlib.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/params_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ParameterServices : ::testing::Test {
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }

    static void clean()
    {
        yrp_expr_table_free();
        yrp_expr_stats_reset();
        yrp_dlg_clear();
        yrp_reset_store();
        ui_reset();
        yrp_change_hook = [](yrParameterCode c) { yrp_notify_change(c); };
        yrp_pre_set_hook = nullptr;
        yrp_post_set_hook = nullptr;
        yrp_form_refresh_enable(1);
        yrp_callbacks_enable(1);
        yr_unit_force_none();
        cpPinPlayingVersion(-1);
        cpPinRecording(nullptr);
        cpPinPlayback(nullptr);
    }

    // Named global rows of type whose flags are exactly listed + settable.
    static std::vector<yrParameterCode> plain(int type, int count, int module = 0)
    {
        std::vector<yrParameterCode> out;
        yrp_dir_build();
        for (int i = 0; i < yrp_directory.count && int(out.size()) < count; ++i) {
            const YrpDirEntry& e = yrp_directory.entries[i];
            if (((e.code >> 12) & 3) == type && ((e.code >> 14) & 7) == module && *e.flags == 3)
                out.push_back(e.code);
        }
        return out;
    }

    static int dirIndex(yrParameterCode code)
    {
        int index = -1;
        yrp_code_by_name(yrp_name(code), &index);
        return index;
    }

    static void addFlags(yrParameterCode code, std::uint32_t bits)
    {
        int f = 0;
        yrp_get_spec(OPT_FLGS, code, 0, &f, nullptr);
        yrp_set_spec(OPT_XFLG, code, int(std::uint32_t(f) | bits), nullptr);
    }

    static void clearFlags(yrParameterCode code, std::uint32_t bits)
    {
        int f = 0;
        yrp_get_spec(OPT_FLGS, code, 0, &f, nullptr);
        yrp_set_spec(OPT_XFLG, code, int(std::uint32_t(f) & ~bits), nullptr);
    }

    static std::string attr(int obj, const char* name)
    {
        char buf[4096];
        return ui_stget(name, obj, sizeof buf, buf) == 0 ? std::string(buf) : std::string("<none>");
    }

    // A shown dialog with one field.
    struct Form {
        int dialog;
        int field;
    };
    static Form shownForm(const char* type = "DIALOG")
    {
        Form f;
        f.dialog = ui_create(0, "DLG", type);
        f.field = ui_create(f.dialog, "FLD", "EDITTEXT");
        yrp_dlg_set_state(f.dialog, 1);
        return f;
    }
};
