// The archive form of parameters: type id, has-path flag, path, fields; the
// factory and the typed reader.
#include <gtest/gtest.h>

#include "history/parameters/hpar_dim.h"
#include "history/parameters/hpar_hi.h"
#include "history/parameters/hpar_option.h"
#include "test_kinds.h"

namespace {

class HParArchive : public ::testing::Test {
protected:
    void SetUp() override { hw::reset(); }
};

TEST_F(HParArchive, ItemReferenceOnPathWritesRootFormAndReadsBackEqual)
{
    kt::RecordingStream s;
    const HParHi hi(HParExtRef(7));
    ASSERT_EQ(HParWrite(hi, s), 0);
    EXPECT_EQ(ints(s), (std::vector<int>{24, 1, 1, 7, 0}));
    for (const auto& e : s.entries) EXPECT_EQ(e.type, "int");

    s.rewind();
    int status = -1;
    HParRef* back = HParRead(s, status);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(back->typeId(), 24);
    EXPECT_TRUE(back->isEqual(hi));
    delete back;
}

TEST_F(HParArchive, BareRootRefusesToWriteAndWritesNothing)
{
    kt::RecordingStream s;
    EXPECT_EQ(BareRef(HParExtRef(3)).write(s), 6000);
    EXPECT_TRUE(s.entries.empty());
}

TEST_F(HParArchive, ParameterWithoutPathIsIdAndZero)
{
    kt::RecordingStream empty;
    int st = 0;
    HParHi noPath(empty, st);  // the read fails before a path is made
    EXPECT_EQ(st, 5004);
    EXPECT_FALSE(noPath.hasExtRef());
    kt::RecordingStream s;
    ASSERT_EQ(HParWrite(noPath, s), 0);
    EXPECT_EQ(ints(s), (std::vector<int>{24, 0}));
    s.rewind();
    HParRef* back = HParRead(s, st);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->hasExtRef());
    EXPECT_FALSE(static_cast<HParHi*>(back)->isValid());
    delete back;
}

TEST_F(HParArchive, FactoryAnswersByStoredId)
{
    struct Case {
        int id;
        int status;
    };
    const Case cases[] = {{114, 5006}, {0, 5006}, {68, 5006}, {73, 5006}, {87, 5006}, {115, 5004}, {-1, 5004},
                          {9, 5000},   {17, 5000}, {42, 5000}, {47, 5000}, {65, 5000}, {95, 5006}, {98, 5006},
                          // a kind not built yet
                          {40, 5006}};
    for (const Case& c : cases) {
        kt::RecordingStream s = intStream({c.id, 0});
        int status = 0;
        EXPECT_EQ(HParRead(s, status), nullptr) << c.id;
        EXPECT_EQ(status, c.status) << c.id;
    }
    kt::RecordingStream empty;
    int status = 0;
    EXPECT_EQ(HParRead(empty, status), nullptr);
    EXPECT_EQ(status, 5004);
}

TEST_F(HParArchive, RetiredKindPrintsOnlyWithDebugSwitch)
{
    for (int debug : {1, 0}) {
        histDebug = debug;
        kt::RecordingStream s = intStream({96});
        int status = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(HParRead(s, status), nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 5006);
        EXPECT_EQ(out, debug ? "HParDimAMAngle2Srfs class no longer supported build 9.0.0.61\n" : "");
    }
}

TEST_F(HParArchive, TypedReaderAcceptsSubclassAndRefusesOtherFamily)
{
    int st = 0;
    HParHiLocal local(HParExtRef(5), st);
    ASSERT_EQ(st, 0);
    kt::RecordingStream s;
    ASSERT_EQ(HParWrite(local, s), 0);
    ASSERT_EQ(HParWrite(HParDim(), s), 0);
    s.rewind();

    HParHi* hi = HParReadAs<HParHi>(s, st, HParIdHi);
    ASSERT_NE(hi, nullptr);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(hi->typeId(), 25);
    EXPECT_EQ(hi->getItem(), 5);
    delete hi;

    EXPECT_EQ(HParReadAs<HParHi>(s, st, HParIdHi), nullptr);
    EXPECT_EQ(st, 5006);
}

TEST_F(HParArchive, OptionIsNotCreatedByFactoryButReadsItself)
{
    HParOption option(3);
    kt::RecordingStream s;
    ASSERT_EQ(HParWrite(option, s), 0);
    EXPECT_EQ(s.entries.back().type, "long");
    s.rewind();
    int st = 0;
    EXPECT_EQ(HParRead(s, st), nullptr);
    EXPECT_EQ(st, 5006);

    s.rewind();
    int id = 0;
    s.get(id);
    HParOption back(s, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(back.getValue(), 3);
    EXPECT_EQ(back.getPreviousValue(), 3);
    EXPECT_TRUE(back.isEqual(option));
}

TEST_F(HParArchive, TruncatedRecordsFailWithReadStatus)
{
    kt::RecordingStream full;
    ASSERT_EQ(HParWrite(HParHi(pathOf({3, 4, 5})), full), 0);
    for (std::size_t keep = 1; keep < full.entries.size(); ++keep) {
        kt::RecordingStream s;
        s.entries.assign(full.entries.begin(), full.entries.begin() + keep);
        int st = 0;
        EXPECT_EQ(HParRead(s, st), nullptr) << keep;
        EXPECT_EQ(st, 5004) << keep;
    }
}

TEST_F(HParArchive, WriteFailuresAreReported)
{
    kt::RecordingStream inner;
    for (int n = 0; n < 6; ++n) {
        kt::FailingStream s(inner, n);
        EXPECT_EQ(HParWrite(HParHi(pathOf({3, 4})), s), 6000) << n;
    }
}

TEST_F(HParArchive, EqualityComparesKindsAndPathsButNotTheSavedArea)
{
    const HParHi a(pathOf({1, 2}));
    HParHi b(pathOf({1, 2}));
    EXPECT_TRUE(a.isEqual(b));
    HParExtRef relative = pathOf({1, 2}, 1);
    b.setExtRef(relative);
    EXPECT_FALSE(a.isEqual(b));
    int st = 0;
    HParHiLocal local(pathOf({1, 2}), st);
    EXPECT_FALSE(a.isEqual(local));
    EXPECT_TRUE(local.isType(24));
    EXPECT_FALSE(local.hasTypeId(24));
    EXPECT_TRUE(a.isEqual(HParHi(pathOf({1, 2}))));
}

TEST_F(HParArchive, ValidityOfRootAndItemReference)
{
    EXPECT_TRUE(BareRef().isValid());
    EXPECT_FALSE(BareRef(pathOf({4, 0})).isValid());
    EXPECT_TRUE(BareRef(HParExtRef()).isValid());  // an empty relative path
    const HParHi hi;
    EXPECT_TRUE(hi.hasExtRef());
    EXPECT_EQ(hi.getItem(), 0);

    int st = -1;
    HParHiLocal twoLevels(pathOf({4, 5}), st);
    EXPECT_FALSE(twoLevels.invariant());
    HParHiLocal oneLevel(pathOf({4}), st);
    EXPECT_TRUE(oneLevel.invariant());
}

TEST_F(HParArchive, CheckValidityWaitsForInitialisedWorkArea)
{
    hw::area(yrw_area_inquire()).state = 1;
    int st = 0;
    HParHi hi(HParExtRef(3), st);
    EXPECT_EQ(st, 1079);
    EXPECT_FALSE(HParWorkAreaReady());
    hw::area(yrw_area_inquire()).state = 2;
    EXPECT_EQ(hi.checkValidity(), 0);
}

TEST_F(HParArchive, VersionGatesFollowTheCurrentWorkArea)
{
    EXPECT_EQ(hparArchiveVersion(), 1652);
    hw::Area& old = hw::newArea();
    old.version = 1505;
    yrw_area_select(hw::handle(old));
    EXPECT_EQ(hparArchiveVersion(), 1505);
}

}  // namespace
