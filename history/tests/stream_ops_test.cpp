// The stream operators of parameter smart pointers: the typed form, the
// class test, the version gate with the old records, and the error words.
#include <gtest/gtest.h>

#include "history/parameters/hpar_stream.h"
#include "history/tests/doubles/dimension_doubles.h"
#include "history/tests/doubles/stream_error_double.h"
#include "test_kinds.h"

#include <cstdio>
#include <string>

namespace {

class HParStreamOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        area_ = &hw::reset();
        hwStreamErrorClear();
        dd::noRelatedItems = false;
    }
    void TearDown() override
    {
        dd::noRelatedItems = false;
        hwStreamErrorClear();
    }
    hw::Area* area_ = nullptr;
};

kt::RecordingStream written(const HParRef& p)
{
    kt::RecordingStream s;
    EXPECT_EQ(HParWrite(p, s), 0);
    s.rewind();
    return s;
}

} // namespace

TEST_F(HParStreamOps, TypedReferencesRoundTripAndKeepTheirSubclass)
{
    HSmartPtr<HParHi> hi(HParHi(HParExtRef(7)));
    kt::RecordingStream s;
    s << hi;
    EXPECT_EQ(hwStreamError(s), 0);
    s.rewind();
    HSmartPtr<HParHi> back;
    s >> back;
    EXPECT_EQ(hwStreamError(s), 0);
    ASSERT_TRUE(back.isSet());
    EXPECT_TRUE(back->isEqual(*hi.get()));

    // A dimension pointer gets back the subclass written.
    int status = 0;
    HSmartPtr<HParDim> dim(HParDimVarInd(2.5, 3, 1, 5, status));
    kt::RecordingStream d;
    d << dim;
    d.rewind();
    HSmartPtr<HParDim> dimBack;
    d >> dimBack;
    ASSERT_TRUE(dimBack.isSet());
    EXPECT_EQ(dimBack->typeId(), 16);
    EXPECT_EQ(static_cast<HParDimVarInd*>(dimBack.get())->getVarIndex(), 5);
}

TEST_F(HParStreamOps, RefusedIdsLeaveTheReadCodeAndThePointer)
{
    struct Case {
        int id;
        const char* printed; // under the debug switch
    } cases[] = {{47, ""}, {9, ""}, {115, ""}, {-1, ""}, {96, "HParDimAMAngle2Srfs class no longer supported build 9.0.0.61\n"}};
    for (const Case& c : cases) {
        hwStreamErrorClear();
        histDebug = 1;
        HSmartPtr<HParRef> p(HParHi(HParExtRef(3)));
        const HParRef* before = p.get();
        kt::RecordingStream s = intStream({c.id, 1, 1, 4, 0});
        testing::internal::CaptureStdout();
        s >> p;
        const std::string out = testing::internal::GetCapturedStdout();
        histDebug = 0;
        EXPECT_EQ(hwStreamError(s), kHParStreamReadFailed) << c.id;
        EXPECT_EQ(p.get(), before) << c.id;
        EXPECT_EQ(out, c.printed) << c.id;
    }
    // The class test: an item reference is not a dimension.
    HSmartPtr<HParDim> dim;
    kt::RecordingStream s = written(HParHi(HParExtRef(4)));
    s >> dim;
    EXPECT_EQ(hwStreamError(s), kHParStreamReadFailed);
    EXPECT_TRUE(dim.isNull());
}

TEST_F(HParStreamOps, BelowVersion900OnlyClassesWithAnOldRecordRead)
{
    area_->version = 899;
    HSmartPtr<HParRef> root(HParHi(HParExtRef(3)));
    const HParRef* before = root.get();
    kt::RecordingStream r = intStream({24, 1, 1, 4, 0});
    r >> root;
    EXPECT_EQ(hwStreamError(r), kHParStreamReadFailed);
    EXPECT_EQ(root.get(), before);

    // An item reference is one int: its path.
    HSmartPtr<HParHi> hi;
    kt::RecordingStream h = intStream({7, 123});
    h >> hi;
    EXPECT_EQ(hwStreamError(h), 0);
    ASSERT_TRUE(hi.isSet());
    ASSERT_EQ(hi->getExtRef()->count(), 1);
    EXPECT_EQ(hi->getExtRef()->itemAt(0), 7);
    int next = 0;
    h >> next; // the stream stays aligned
    EXPECT_EQ(next, 123);
}

TEST_F(HParStreamOps, OldDimensionRecords)
{
    area_->version = 899;
    struct Case {
        int varIndex, signedEntity;
        bool related;
        int error, typeId, entity, flag;
    } cases[] = {
        {-1, 4, true, kHParStreamOldRefused, 0, 0, 0},
        {0, 4, true, 0, 14, 4, 1},
        {5, 4, true, 0, 16, 4, 1},
        {0, -12, true, 0, 14, 12, 0},
        {0, -12, false, 0, 14, 0, 1},
    };
    for (const Case& c : cases) {
        hwStreamErrorClear();
        dd::noRelatedItems = !c.related;
        kt::RecordingStream s;
        s << 2.5f << c.varIndex << c.signedEntity << 1.5f << 99;
        s.rewind();
        HSmartPtr<HParDim> dim(HParDim(9.0, 1, 1));
        const HParDim* before = dim.get();
        s >> dim;
        EXPECT_EQ(hwStreamError(s), c.error) << c.varIndex;
        int next = 0;
        s >> next;
        EXPECT_EQ(next, 99) << c.varIndex; // the whole record was read
        if (c.error) {
            EXPECT_EQ(dim.get(), before); // a refused record leaves the target
            continue;
        }
        ASSERT_TRUE(dim.isSet());
        EXPECT_EQ(dim->typeId(), c.typeId) << c.varIndex;
        EXPECT_EQ(dim->getDimEntity(), c.entity) << c.signedEntity << c.related;
        EXPECT_EQ(dim->getDimFlag(), c.flag) << c.signedEntity << c.related;
        EXPECT_DOUBLE_EQ(dim->getPreviousValue(), 1.5);
        if (c.typeId == 16) {
            EXPECT_EQ(static_cast<HParDimVarInd*>(dim.get())->getVarIndex(), c.varIndex);
        }
    }
}

TEST_F(HParStreamOps, FailedWrites)
{
    // An empty pointer writes nothing.
    HSmartPtr<HParHi> empty;
    kt::RecordingStream e;
    e << empty;
    EXPECT_EQ(hwStreamError(e), kHParStreamWriteFailed);
    EXPECT_TRUE(e.entries.empty());

    // A stream that already failed: the type id, then the write code.
    HSmartPtr<HParHi> hi(HParHi(HParExtRef(7)));
    kt::RecordingStream f;
    f << static_cast<const char*>("breaks the stream");
    f << hi;
    EXPECT_EQ(hwStreamError(f), kHParStreamWriteFailed);
    EXPECT_EQ(ints(f), std::vector<int>{24});
}

TEST_F(HParStreamOps, RetiredClassesReadNothing)
{
    histDebug = 1;
    kt::RecordingStream s = intStream({5});
    testing::internal::CaptureStdout();
    hparReadRetired(s, 95);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "HParDimAMAngle2Cvs class no longer supported build 9.0.0.61\n");
    histDebug = 0;
    EXPECT_EQ(hwStreamError(s), kHParStreamOldRefused);
    int next = 0;
    s >> next;
    EXPECT_EQ(next, 5);
}

TEST_F(HParStreamOps, IdentifiersRoundTripFromVersion900)
{
    HSmartPtr<HParRefIdentifier> id(HParRefIdentifier(12, 3, 4));
    kt::RecordingStream s;
    s << id;
    EXPECT_EQ(hwStreamError(s), 0);
    s.rewind();
    HSmartPtr<HParRefIdentifier> back;
    s >> back;
    EXPECT_EQ(hwStreamError(s), 0);
    ASSERT_TRUE(back.isSet());
    EXPECT_TRUE(*back.get() == *id.get());

    area_->version = 899;
    kt::RecordingStream old;
    old << id;
    old.rewind();
    HSmartPtr<HParRefIdentifier> none;
    old >> none;
    EXPECT_EQ(hwStreamError(old), kHParStreamReadFailed);
    EXPECT_TRUE(none.isNull());
}
