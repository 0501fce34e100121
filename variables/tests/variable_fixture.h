// A work area made current for a test of the design variables, with the
// history services and the undo requests back to their defaults at the end.
#pragma once

#include "unit_fixture.h"
#include "variables/seams/variable_history.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/variables.h"

struct VariableFixture : UnitFixture {
    yrw_area_s area;
    VariableFixture()
    {
        yrw_area_select(&area);
        var_undo_requests().clear();
    }
    ~VariableFixture() override
    {
        var_history_reset();
        var_release_area(&area);
        yrw_area_roles_clear();
    }
    // A new variable of the category (0: none).
    int make(const char* name, const char* expr, int category = 0)
    {
        int st = -1;
        const int i = var_create(name, expr, &st);
        EXPECT_EQ(st, 0) << name;
        if (category) {
            EXPECT_EQ(var_set_category(i, category), 0) << name;
        }
        return i;
    }
};
