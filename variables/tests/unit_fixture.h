// A measure-unit server attached for the test and the unit state reset.
#pragma once

#include <gtest/gtest.h>

#include "model/seams/work_area.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/measureunit/measure_unit.h"
#include "variables/measure_units.h"
#include "variables/seams/document_units.h"

// A new measure-unit server, made through its ProgID as the application
// makes it.
inline KvComPtr<IMuManager> newMeasureUnitServer()
{
    CLSID clsid{};
    KvComPtr<IMuManager> m;
    if (SUCCEEDED(CLSIDFromProgID(u"MeasureUnit.MeasureUnitManager", &clsid)))
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<IMuManager>, m.putVoid());
    return m;
}

struct UnitFixture : ::testing::Test {
    KvComPtr<IMuManager> server = newMeasureUnitServer();
    UnitFixture()
    {
        EXPECT_EQ(muSetManager(server.get()), S_OK);
        muResetState();
    }
    ~UnitFixture() override
    {
        muPinDocumentUnitCode(-1);
        muPinUserUnit(nullptr);
        muResetState();
        muSetManager(nullptr);
        // A test's own work area is gone by now: nothing stays current.
        yrw_area_roles_clear();
    }

    KvComPtr<IMuDimension> dimension(const char16_t* key)
    {
        KvComPtr<IMuDimension> d;
        EXPECT_EQ(server->dimensionByName(KvBstr(key), d.put()), S_OK);
        return d;
    }
    static std::u16string displayUnit(IMuDimension* d)
    {
        KvBstr b;
        d->displayUnit(b.out());
        return b.get() ? std::u16string(b.get()) : std::u16string();
    }
};
