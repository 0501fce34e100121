// A measure-unit server attached for the test and the unit state reset.
#pragma once

#include <gtest/gtest.h>

#include "model/seams/work_area.h"
#include "variables/measure_unit_server.h"
#include "variables/measure_units.h"
#include "variables/seams/document_units.h"

struct UnitFixture : ::testing::Test {
    MuManager server;
    UnitFixture()
    {
        muSetManager(&server);
        muResetState();
    }
    ~UnitFixture() override
    {
        muPinDocumentUnitCode(-1);
        muResetState();
        muSetManager(nullptr);
    }
};
