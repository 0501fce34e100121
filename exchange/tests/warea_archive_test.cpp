#include "exchange/storage/warea_archive.h"

#include "kernel/base/geom.h"
#include "kernel/base/saver.h"
#include "platform/com/com_object.h"
#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"
#include "model/storage/warea_header.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"
#include "platform/measureunit/measure_unit.h"
#include "platform/ole/ole.h"
#include "variables/measure_units.h"
#include "test_sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test_sections::kPayload;
std::vector<int>& gWritten = test_sections::written;
std::vector<int>& gRead = test_sections::read;
std::vector<int> gLost;
std::vector<std::string> gEvents;
std::vector<VARIANT> gEventArgs;
int& gFailWriter = test_sections::failWriter;
int& gAbortReader = test_sections::abortReader;
int gUnitIndex = -1;
int gWorkAreaUnit = 0;
std::string gTargetUnit;
double gScaledBy = 0;
int gMarks = 0;

class WareaArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_sections::install();
        gLost.clear();
        gEvents.clear();
        gUnitIndex = -1;
        gWorkAreaUnit = 0;
        gTargetUnit.clear();
        gScaledBy = 0;
        gMarks = 0;
        apfArchiveServicesReset();
        apf_archive_services& s = apfArchiveServices();
        s.lostSection = [](int index) { gLost.push_back(index); };
        s.fireEvent = [](const char* name, const VARIANT& arg) {
            gEvents.push_back(name);
            VARIANT copy;
            VariantInit(&copy);
            VariantCopy(&copy, &arg);
            gEventArgs.push_back(copy);
            return S_OK;
        };
        s.markEntities = [](unsigned bit, int on) {
            EXPECT_EQ(bit, 0x10000000u);
            gMarks += on ? 1 : -1;
            return 0;
        };
        s.setUnitIndex = [](int index) { gUnitIndex = index; };
        s.intParam = [](int code) { return code == 20642 ? gWorkAreaUnit : 0; };
        s.setIntParam = [](int, int) {};
        s.textParam = [](int code, unsigned capacity, char* out) {
            std::strncpy(out, code == 28745 ? gTargetUnit.c_str() : "", capacity - 1);
            out[capacity - 1] = 0;
        };
        s.scaleSettings = [](double f) { gScaledBy = f; };
        header_.kind = 0;
        header_.formatVersion = 1652;
        std::strcpy(header_.docId, "0123456789abcdef0123456789abcdef0123");
        wa_pin_current_header(&header_);
        ASSERT_EQ(oleCreateMemoryStream(&stream_), S_OK);
        tolerance_ = Geom::tolP;
    }
    void TearDown() override
    {
        for (VARIANT& v : gEventArgs)
            VariantClear(&v);
        gEventArgs.clear();
        wa_pin_current_header(nullptr);
        apfResetSectionTables();
        apfArchiveServicesReset();
        Geom::tol(tolerance_);
        stream_->Release();
    }

    // Writes sections in the given order; -1 writes a damaged section (its
    // payload cut and no end code) of the code that follows.
    void writeFixture(const std::vector<int>& codes)
    {
        apf_file s(stream_);
        bool damage = false;
        for (int code : codes) {
            if (code == -1) {
                damage = true;
                continue;
            }
            if (code == 1) {
                wa_write_header_section(s);
            } else if (code == 110) {
                s.write_section(110);
                GkPersistentGlobals::save(&s);
            } else if (code == 255) {
                s.write_ucode(255);
            } else {
                s.write_section(code);
                if (damage)
                    s << short(1) << short(2);
                else
                    s << kPayload;
                if (!damage)
                    s.write_code(kArcSectionEnd);
            }
            damage = false;
        }
        ASSERT_EQ(s.finish(), 0);
    }
    int read(const LoadContext* context = nullptr, int nested = 0)
    {
        LARGE_INTEGER zero{0};
        stream_->Seek(zero, STREAM_SEEK_SET, nullptr);
        apf_file s(stream_, 0);
        if (context)
            s.setLoadContext(context);
        const int rc = apfReadWorkArea(&s, "fixture", nested);
        EXPECT_EQ(apfCurrentArchiveStream(), nullptr);
        if (context) {
            EXPECT_EQ(s.loadContext()->scale, context->scale); // the caller's context is back
        }
        return rc;
    }

    WareaHeader header_;
    IStream* stream_ = nullptr;
    double tolerance_ = 0;
};

TEST_F(WareaArchive, WriterLaysOutTheFixedOrderAndTheReaderReadsItBack)
{
    struct Case {
        int nested, reduced, kind;
        std::vector<int> order; // the test writers' part of the order
    };
    const Case cases[] = {
        {0, 0, 0, {2, 3, 4, 13, 14, 5, 6, 7, 8, 9, 15, 17, 16, 250}},
        {0, 0, 1, {2, 3, 4, 13, 14, 5, 6, 7, 8, 9, 15, 10, 17, 16, 250}},
        {1, 0, 0, {2, 3, 4, 13, 14, 5, 6, 7, 8, 9, 16, 250}},
        {1, 1, 1, {2, 3, 4, 13, 14, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nested * 100 + c.reduced * 10 + c.kind);
        gWritten.clear();
        gRead.clear();
        header_.kind = c.kind;
        stream_->Release();
        ASSERT_EQ(oleCreateMemoryStream(&stream_), S_OK);
        {
            apf_file s(stream_);
            EXPECT_EQ(apfWriteWorkArea(&s, c.nested, c.reduced), 0);
            EXPECT_EQ(s.finish(), 0);
        }
        EXPECT_EQ(gWritten, c.order);
        EXPECT_EQ(gMarks, 0); // the mark bit is set and removed
        EXPECT_EQ(apfCurrentSaver(), nullptr);
        EXPECT_EQ(read(nullptr, c.nested), 0);
        EXPECT_EQ(gRead, c.order);
        EXPECT_TRUE(gLost.empty());
    }
}

TEST_F(WareaArchive, WriterStopsAtTheFirstFailureAndCleansUp)
{
    gFailWriter = 5;
    apfBlockListAdd(this);
    apf_file s(stream_);
    EXPECT_EQ(apfWriteWorkArea(&s, 0, 0), 0x10032);
    EXPECT_EQ(gWritten, (std::vector<int>{2, 3, 4, 13, 14, 5}));
    EXPECT_EQ(gMarks, 0);
    EXPECT_EQ(apfBlockListCount(), 0);
    EXPECT_EQ(apfCurrentSaver(), nullptr);
    EXPECT_EQ(apfCurrentArchiveStream(), nullptr);

    // A section without a writer: nothing for an empty part, a failure for
    // a part that holds data.
    apfSetSectionWriter(8, nullptr);
    gFailWriter = 0;
    gWritten.clear();
    {
        apf_file t(stream_);
        EXPECT_EQ(apfWriteWorkArea(&t, 0, 0), 0);
    }
    EXPECT_EQ(std::count(gWritten.begin(), gWritten.end(), 8), 0);
    apfSetSectionHasData(8, []() { return true; });
    {
        apf_file t(stream_);
        EXPECT_EQ(apfWriteWorkArea(&t, 0, 0), 0x10032);
    }
}

TEST_F(WareaArchive, ReaderRecoversDispatchesAndRefuses)
{
    struct Case {
        const char* name;
        std::vector<int> archive;
        int result;
        std::vector<int> lost;
        std::vector<int> read;
    };
    const Case cases[] = {
        {"shuffled", {1, 110, 250, 3, 17, 2, 13, 4, 255}, 0, {}, {250, 3, 17, 2, 13, 4}},
        {"damaged 4 before 13", {1, 110, 2, 3, -1, 4, 13, 5, 255}, 0, {3}, {2, 3, 4, 13, 5}},
        {"damaged 9 at the end", {1, 110, 2, -1, 9, 255}, 0, {9, 18}, {2, 9}},
        {"unknown first code", {77, 255}, 0x1003D, {}, {}},
        {"nothing at all", {}, 0x1003D, {}, {}},
        {"unknown code later", {1, 110, 2, 77, 3, 255}, 0, {}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gRead.clear();
        gLost.clear();
        stream_->Release();
        ASSERT_EQ(oleCreateMemoryStream(&stream_), S_OK);
        writeFixture(c.archive);
        EXPECT_EQ(read(), c.result);
        EXPECT_EQ(gLost, c.lost);
        EXPECT_EQ(gRead, c.read);
    }
}

TEST_F(WareaArchive, NewerVersionAndAllocationFailureEndTheLoadWithTheirCodes)
{
    header_.formatVersion = 1653;
    writeFixture({1, 110, 2, 255});
    header_.formatVersion = 0;
    EXPECT_EQ(read(), 0x10030);
    EXPECT_TRUE(gRead.empty());

    stream_->Release();
    ASSERT_EQ(oleCreateMemoryStream(&stream_), S_OK);
    header_.formatVersion = 1652;
    writeFixture({1, 110, 2, 3, 4, 255});
    gAbortReader = 3;
    EXPECT_EQ(read(), 0x10029);
    EXPECT_EQ(gRead, (std::vector<int>{2, 3})); // ended, not started again
}

TEST_F(WareaArchive, UnitConversionScalesAndAnnouncesTheLoad)
{
    CLSID clsid{};
    KvComPtr<IMuManager> server;
    kvRegisterMeasureUnitClasses();
    ASSERT_EQ(CLSIDFromProgID(u"MeasureUnit.MeasureUnitManager", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<IMuManager>, server.putVoid()), S_OK);
    ASSERT_EQ(muSetManager(server.get()), S_OK);
    EXPECT_EQ(apfMillimetresPerUnit(9), 1609344.0);
    EXPECT_EQ(apfMillimetresPerUnit(1), 25.4);
    EXPECT_EQ(apfMillimetresPerUnit(42), 1.0);

    writeFixture({1, 110, 2, 3, 255});
    gWorkAreaUnit = 1; // the archive is in inches
    LoadContext toMm;
    toMm.kind = 2;
    const double tol = Geom::tolP;
    EXPECT_EQ(read(&toMm), 0);
    EXPECT_EQ(gUnitIndex, 0);
    EXPECT_DOUBLE_EQ(gScaledBy, 25.4);
    EXPECT_DOUBLE_EQ(Geom::tolP, tol * 25.4);
    ASSERT_EQ(gEvents, (std::vector<std::string>{"WAScaled"}));
    ASSERT_EQ(gEventArgs[0].vt, VT_ARRAY | VT_VARIANT);
    VARIANT item;
    LONG i = 1;
    VariantInit(&item);
    SafeArrayGetElement(gEventArgs[0].parray, &i, &item);
    EXPECT_EQ(item.dblVal, 25.4);
    i = 2;
    SafeArrayGetElement(gEventArgs[0].parray, &i, &item);
    EXPECT_EQ(item.lVal, 2);
    EXPECT_EQ(header_.flags & 1u, 1u);

    // Kind 10 naming the archive's own unit: nothing is scaled.
    Geom::tol(tol);
    gEvents.clear();
    gScaledBy = 0;
    gTargetUnit = "Q8MeasureUnit.Inch";
    LoadContext named;
    named.kind = 10;
    EXPECT_EQ(read(&named), 0);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(gScaledBy, 0);
    EXPECT_EQ(Geom::tolP, tol);
    muSetManager(nullptr);
}

TEST_F(WareaArchive, MissingSectionsGetTheirDefaults)
{
    static std::vector<std::string> calls;
    calls.clear();
    apf_archive_services& s = apfArchiveServices();
    s.lightsDefault = [](int nested) { calls.push_back(nested ? "lights nested" : "lights"); };
    s.resetReferenceSystem = []() { calls.push_back("ars"); };
    s.addVariableZero = []() { calls.push_back("var0"); };
    s.setColourSet = [](const char*) { calls.push_back("colours"); };
    header_.kind = 1;
    writeFixture({1, 110, 2, 3, 255});
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"lights", "ars", "var0", "colours"}));

    calls.clear();
    stream_->Release();
    ASSERT_EQ(oleCreateMemoryStream(&stream_), S_OK);
    writeFixture({1, 110, 2, 8, 250, 16, 17, 255});
    EXPECT_EQ(read(nullptr, 1), 0);
    EXPECT_TRUE(calls.empty());
}

} // namespace
