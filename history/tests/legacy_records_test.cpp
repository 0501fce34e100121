// The records of parameters in archives older than format 900: every kind
// is read whole, so the item after it is read right.
#include <gtest/gtest.h>

#include "history/parameters/hpar_legacy.h"
#include "test_kinds.h"

#include <functional>

namespace {

using W = kt::RecordingStream;

void faceRef(W& s) { s << 3 << 4; }
void occurrence(W& s) { s << (unsigned short)1 << (unsigned short)0; }
void faceRec(W& s) { s << 9; faceRef(s); faceRef(s); occurrence(s); }
void edgeRec(W& s) { s << 9; for (int i = 0; i < 4; ++i) faceRef(s); occurrence(s); }
void vrtxRec(W& s) { s << 9; for (int i = 0; i < 3; ++i) faceRef(s); occurrence(s); }
void profile(W& s) { s << 9 << 2; }
void floats(W& s, int n) { for (int i = 0; i < n; ++i) s << float(i); }
void dimRec(W& s) { s << 1.0f << 0 << 0 << 1.0f; }

void ptRec(W& s, int kind)
{
    floats(s, 3);
    s << kind;
    switch (kind) {
    case 1: s << 9; break;
    case 2: vrtxRec(s); break;
    case 3: s << 9 << (unsigned short)1; break;
    case 4: edgeRec(s); break;
    case 5: profile(s); s << (unsigned short)3; break;
    case 6: s << 0.5f; edgeRec(s); break;
    default: break;
    }
}
void axisRec(W& s, int kind)
{
    floats(s, 6);
    s << kind;
    switch (kind) {
    case 1: s << 9; break;
    case 2: faceRec(s); break;
    case 3: case 4: case 5: ptRec(s, 4); break;
    case 6: profile(s); break;
    case 7: ptRec(s, 2); ptRec(s, 6); break;
    case 8: ptRec(s, 1); faceRec(s); break;
    case 9: s << 9 << 0; break;
    default: break;
    }
}
void plnRec(W& s, int kind)
{
    floats(s, 10);
    s << kind;
    switch (kind) {
    case 0: ptRec(s, 0); ptRec(s, 3); ptRec(s, 5); break;
    case 1: case 2: axisRec(s, 7); ptRec(s, 1); break;
    case 3: faceRef(s); s << short(0); break;
    case 4: s << 9; break;
    case 5: case 6: case 7: s << short(1) << short(2); break;
    case 8: plnRec(s, 0); ptRec(s, 2); break;
    case 9: plnRec(s, 4); dimRec(s); break;
    case 10: plnRec(s, 8); axisRec(s, 8); break;
    case 11: plnRec(s, -1); axisRec(s, 2); dimRec(s); break;
    default: break;
    }
}

} // namespace

TEST(HParLegacyRecords, EveryKindIsReadWhole)
{
    using K = LegacyRecordKind;
    struct Case {
        const char* what;
        K kind;
        std::function<void(W&)> write;
    };
    std::vector<Case> cases = {
        {"face key", K::faceO, faceRef},
        {"face set", K::faceS, [](W& s) { s << 9; faceRef(s); }},
        {"face", K::face, faceRec},
        {"oriented edge", K::edgeO, faceRec},
        {"face by key", K::faceK, [](W& s) { faceRef(s); faceRef(s); occurrence(s); }},
        {"edge", K::edge, edgeRec},
        {"vertex", K::vertex, vrtxRec},
        {"profile curve", K::profileCurve, profile},
        {"curve", K::curve, [](W& s) { s << 9; }},
    };
    for (int k = 0; k <= 7; ++k)
        cases.push_back({"point", K::point, [k](W& s) { ptRec(s, k); }});
    for (int k = 0; k <= 4; ++k)
        cases.push_back({"line", K::line, [k](W& s) {
                             floats(s, 7);
                             s << k;
                             if (k == 1) s << 9;
                             if (k == 2) edgeRec(s);
                             if (k == 3) profile(s);
                         }});
    for (int k = 0; k <= 5; ++k)
        cases.push_back({"arc", K::arc, [k](W& s) {
                             floats(s, 12);
                             s << k;
                             if (k == 1) s << 9;
                             if (k == 2) edgeRec(s);
                             if (k == 3) profile(s);
                             if (k == 4) { ptRec(s, 0); ptRec(s, 1); ptRec(s, 6); }
                         }});
    for (int k : {0, 1, 2, 6, 7, 8})
        cases.push_back({"direction", K::direction, [k](W& s) {
                             floats(s, 3);
                             s << k;
                             if (k == 1) s << 9;
                             if (k == 2) faceRec(s);
                             if (k == 6) { ptRec(s, 3); ptRec(s, 5); }
                             if (k == 7) profile(s);
                         }});
    for (int k = 0; k <= 10; ++k)
        cases.push_back({"axis", K::axis, [k](W& s) { axisRec(s, k); }});
    for (int k = -2; k <= 12; ++k)
        cases.push_back({"plane", K::plane, [k](W& s) { plnRec(s, k); }});

    for (size_t i = 0; i < cases.size(); ++i) {
        W s;
        cases[i].write(s);
        s << 4242;
        s.rewind();
        EXPECT_EQ(hpar_legacy_read_pending(s, cases[i].kind), kHParLegacyRefused) << cases[i].what << " " << i;
        int next = 0;
        s >> next;
        EXPECT_EQ(next, 4242) << cases[i].what << " " << i;
    }
}

TEST(HParLegacyRecords, FieldsLandWhereTheyBelongAndDeepPlanesAreRefused)
{
    W s;
    plnRec(s, 11);
    s.rewind();
    LegacyPlnRec r;
    ASSERT_EQ(hpar_legacy_read_pln(s, r), 0);
    EXPECT_EQ(r.kind, 11);
    ASSERT_TRUE(r.nested && r.axis);
    EXPECT_EQ(r.nested->kind, -1);
    EXPECT_EQ(r.axis->kind, 2);
    EXPECT_EQ(r.axis->edge.second.item, 4);
    EXPECT_FLOAT_EQ(r.xdir[2], 9.0f);

    // Planes parallel to planes, nested beyond the limit: refused, no crash.
    W deep;
    for (int i = 0; i < kLegacyMaxNesting + 5; ++i) {
        floats(deep, 10);
        deep << 8;
    }
    deep.rewind();
    LegacyPlnRec d;
    EXPECT_EQ(hpar_legacy_read_pln(deep, d), 5004);
    // A truncated record reports the failed stream.
    W cut;
    floats(cut, 3);
    cut << 4;
    cut.rewind();
    EXPECT_EQ(hpar_legacy_read_pending(cut, LegacyRecordKind::point), 5004);
}
