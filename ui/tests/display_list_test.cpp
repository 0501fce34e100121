// Display-list cursor, element readers and builders, element copy, the
// entity and work-area drawables and the draw-path stack.
#include "core/tests/edb_test_support.h"

#include "model/params/yrp_store.h"
#include "ui/graphics/display_elements.h"
#include "ui/graphics/ent_struct_table.h"
#include "ui/graphics/ydl_builders.h"
#include "ui/graphics/ydl_cursor.h"
#include "ui/graphics/ydl_proxy.h"
#include "ui/seams/document_display.h"
#include "ui/seams/graphics_neighbours.h"

#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DisplayList : EdbFixture {
    // A new entity whose structure is open for rebuilding.
    int begin(int mask = 41)
    {
        const int h = make(mask);
        EXPECT_EQ(edb_str_select(h), 0);
        EXPECT_EQ(edb_str_define(mask, 0xF), 0);
        return h;
    }
    static std::vector<float> line(int n)
    {
        std::vector<float> p(3 * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            p[3 * static_cast<std::size_t>(i)] = static_cast<float>(i);
        return p;
    }
    static const float (*pts(const std::vector<float>& v))[3] { return reinterpret_cast<const float(*)[3]>(v.data()); }
};

TEST_F(DisplayList, CursorBoundsAndReadersLeaveOutputsAlone)
{
    begin();
    const std::vector<float> p = line(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ydl_add_polyline(3, pts(p)), 0);
    EXPECT_EQ(ydl_str_begin(), YDL_ERR_OPEN);
    EXPECT_EQ(ydl_element_set_index(3), 0);
    EXPECT_EQ(ydl_element_next(), YDL_ERR_INDEX);
    EXPECT_EQ(ydl_element_set_index(4), YDL_ERR_INDEX);
    ASSERT_EQ(ydl_element_set_index(0), 0);
    short n = -7;
    float out[3][3] = {{9, 9, 9}};
    float marker[3] = {9, 9, 9};
    int type = -7;
    EXPECT_EQ(ydl_get_polyline(&n, out, 3), YDL_ERR_INDEX);
    EXPECT_EQ(ydl_get_marker(marker), YDL_ERR_INDEX);
    EXPECT_EQ(ydl_element_get_type(&type), YDL_ERR_INDEX);
    EXPECT_EQ(ydl_element_delete(), YDL_ERR_TYPE);
    EXPECT_EQ(n, -7);
    EXPECT_EQ(out[0][0], 9);
    EXPECT_EQ(marker[0], 9);
    EXPECT_EQ(type, -7);

    ASSERT_EQ(ydl_element_next(), 0);
    EXPECT_EQ(ydl_get_marker(marker), YDL_ERR_TYPE);
    EXPECT_EQ(ydl_get_polyline(&n, out, 2), YDL_ERR_INDEX); // too small an array
    ASSERT_EQ(ydl_get_polyline(&n, out, 3), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(out[2][0], 2);
    EXPECT_EQ(ydl_element_delete(), 0);
    int index = -1;
    ydl_element_inq_index(&index);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(edb_str_close(), 0);
    EXPECT_EQ(ydl_element_delete(), YDL_ERR_NOTHING_OPEN);
    EXPECT_EQ(ydl_get_marker(marker), YDL_ERR_INDEX);
}

TEST_F(DisplayList, PointElementsAreCutAt512AndReplaceModeKeepsTheCursor)
{
    begin();
    const std::vector<float> p = line(600);
    ASSERT_EQ(ydl_add_polyline(600, pts(p)), 0);
    std::vector<float> back(3 * 600);
    short n = 0;
    ASSERT_EQ(ydl_get_polyline(&n, reinterpret_cast<float(*)[3]>(back.data()), 600), 0);
    EXPECT_EQ(n, 512);
    EXPECT_EQ(back[3 * 511], 511);

    const float m[3] = {1, 2, 3};
    ydl_set_replace_mode(1);
    ASSERT_EQ(ydl_add_marker(m), 0);
    int index = 0, type = 0;
    ydl_element_inq_index(&index);
    EXPECT_EQ(index, 1);
    ydl_element_get_type(&type);
    EXPECT_EQ(type, YDL_MARKER);
    EXPECT_EQ(ydlCursor()->openStruct->count(), 1);
    ydl_set_replace_mode(0);
    const float bad[3] = {0, std::numeric_limits<float>::quiet_NaN(), 0};
    EXPECT_NE(ydl_add_marker(bad), 0);
    EXPECT_EQ(ydlCursor()->openStruct->count(), 1);
    EXPECT_EQ(ydl_element_add(nullptr), YDL_ERR_NULL);
}

TEST_F(DisplayList, PolygonSetsByKind)
{
    begin();
    std::vector<float> v = line(12);
    const short mesh[2] = {3, 4};
    ASSERT_EQ(ydl_add_pgonset(4, 0, 0, mesh, pts(v), nullptr, nullptr, nullptr), 0);
    const short polys[2] = {2, 5};
    const std::uint32_t colours[12] = {7, 7, 7, 7, 7, 9};
    ASSERT_EQ(ydl_add_pgonset(1, 1, 2, polys, pts(v), nullptr, colours, nullptr), 0);
    EXPECT_EQ(ydl_add_pgonset(1, 0, 0, polys, pts(v), nullptr, nullptr, nullptr), YDL_ERR_INDEX);
    EXPECT_EQ(ydl_add_pgonset(3, 0, 1, polys, pts(v), nullptr, nullptr, nullptr), YDL_ERR_TYPE);
    EXPECT_EQ(ydl_add_pgonset(2, 0, 1, polys, pts(v), nullptr, nullptr, nullptr), 0 + 1); // a strip of 2 vertices
    EXPECT_EQ(ydlCursor()->openStruct->count(), 2);

    struct Expect {
        char kind;
        short count;
        std::vector<short> sizes;
        short vertices;
        bool colours;
    };
    const Expect expected[] = {{4, 6, {3, 4}, 12, false}, {1, 2, {2, 5}, 6, true}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ydl_element_set_index(i + 1), 0);
        char kind = 0, flags = 0, *extra = reinterpret_cast<char*>(1);
        short count = 0, nv = 0, *sizes = nullptr;
        float(*vv)[3] = nullptr;
        float(*nn)[3] = nullptr;
        float(*tt)[2] = nullptr;
        std::uint32_t* cc = nullptr;
        ASSERT_EQ(ydl_get_pgonset(0, &kind, &flags, &count, &sizes, &vv, &nn, &cc, &extra, &tt, &nv), 0);
        EXPECT_EQ(kind, expected[i].kind);
        EXPECT_EQ(count, expected[i].count);
        EXPECT_EQ(std::vector<short>(sizes, sizes + expected[i].sizes.size()), expected[i].sizes);
        EXPECT_EQ(nv, expected[i].vertices);
        EXPECT_EQ(cc != nullptr, expected[i].colours);
        if (cc) {
            EXPECT_EQ(cc[5], 9u);
        }
        EXPECT_EQ(nn, nullptr);
        EXPECT_EQ(extra, nullptr);
        EXPECT_EQ(vv[nv - 1][0], nv - 1);
        delete[] sizes;
        delete[] vv;
        delete[] cc;
    }
}

TEST_F(DisplayList, TextLengthsFontsAndLayoutErrors)
{
    begin();
    int record[48] = {};
    const float anchor[3] = {1, 0, 0};
    const std::string longest(4095, 'x');
    const std::string tooLong(4096, 'x');
    EXPECT_EQ(ydl_add_text(record, anchor, tooLong.c_str(), 4096), YDL_ERR_TEXT_LENGTH);
    EXPECT_EQ(ydl_add_text(record, anchor, "", 0), YDL_ERR_TEXT_LENGTH);
    EXPECT_EQ(ydl_add_text(record, anchor, nullptr, 3), YDL_ERR_NO_TEXT);
    YdlTextError err;
    EXPECT_EQ(ydl_add_text(record, anchor, "ab\x01" "c\x02", 5, &err), YDL_ERR_TEXT_LAYOUT);
    EXPECT_EQ(err.first, 2);
    EXPECT_EQ(err.last, 4);
    EXPECT_FALSE(err.text.empty());
    EXPECT_EQ(ydlCursor()->openStruct->count(), 0);
    ASSERT_EQ(ydl_add_text(record, anchor, longest.c_str(), 4095, &err), 0);
    EXPECT_EQ(err.first, -1);

    // A font below -1 is taken as its absolute value with the flags added;
    // the fixed-advance box is 0.6 per character at height 1.
    reinterpret_cast<std::int16_t*>(record)[53] = -3;
    ASSERT_EQ(ydl_add_text(record, anchor, "abcd", 4), 0);
    int back[48];
    float box[6];
    char text[8];
    int length = 8;
    ASSERT_EQ(ydl_get_text_ex(back, nullptr, text, &length, box), 0);
    EXPECT_EQ(std::string(text, 4), "abcd");
    EXPECT_EQ(reinterpret_cast<std::int16_t*>(back)[53], 3);
    EXPECT_EQ(reinterpret_cast<std::int16_t*>(back)[52], -1);
    EXPECT_EQ(reinterpret_cast<std::int16_t*>(back)[55], 0x120);
    EXPECT_FLOAT_EQ(box[0], 1.0f);
    EXPECT_FLOAT_EQ(box[1], 1.0f + 4 * 0.6f);
    EXPECT_FLOAT_EQ(box[3], 1.0f);
}

TEST_F(DisplayList, TextBreaksIntoFixedAdvanceStrokesAndNamesTheFontSlot)
{
    begin();
    short slot = 3;
    int status = -1;
    ASSERT_EQ(ydl_load_font("plain", 7, &slot, &status), 0);
    int record[48] = {};
    const float height = 2;
    std::memcpy(&record[20], &height, sizeof height);
    const float anchor[3] = {1, 0, 5};
    struct Case {
        short font, selector, slotAfter;
        float h;
    };
    // The font's slot replaces its number only when the selector is not
    // negative and a slot holds it; a negative selector makes the builder
    // take height 1.
    for (const Case c : {Case{7, 0, 3, 2}, Case{9, 0, 9, 2}, Case{7, -1, 7, 1}}) {
        reinterpret_cast<std::int16_t*>(record)[52] = c.selector;
        reinterpret_cast<std::int16_t*>(record)[53] = c.font;
        ASSERT_EQ(ydl_add_text(record, anchor, "a b", 3), 0);
        int count = 0;
        ASSERT_EQ(ydl_element_inq_index(&count), 0);
        int back[48];
        char text[YDL_TEXT_BUFFER];
        float strokes[16][3];
        // Two drawn characters, four sides of two points each.
        EXPECT_EQ(ydl_get_text(back, strokes, 15, text), YDL_TEXT_CAPACITY);
        ASSERT_EQ(ydl_get_text(back, strokes, 16, text), 0);
        EXPECT_EQ(back[42], 16);
        float ratio = 0;
        std::memcpy(&ratio, &back[44], sizeof ratio);
        EXPECT_FLOAT_EQ(ratio, 0.6f);
        EXPECT_EQ(reinterpret_cast<std::int16_t*>(back)[53], c.slotAfter) << c.font << " " << c.selector;
        float plane[12];
        std::memcpy(plane, &back[30], sizeof plane);
        EXPECT_EQ(plane[0], 1);
        EXPECT_EQ(plane[4], 1);
        EXPECT_EQ(plane[8], 1);
        // First glyph: the box 0.1-0.5 of its cell scaled by the height.
        EXPECT_FLOAT_EQ(strokes[0][0], 1 + 0.1f * c.h);
        EXPECT_FLOAT_EQ(strokes[1][0], 1 + 0.5f * c.h);
        EXPECT_FLOAT_EQ(strokes[2][1], 0.0f);
        EXPECT_FLOAT_EQ(strokes[3][1], c.h);
        EXPECT_FLOAT_EQ(strokes[0][2], 5.0f);
        // The blank advances; the third character starts at 2 * 0.6 h.
        EXPECT_FLOAT_EQ(strokes[8][0], 1 + 1.3f * c.h);

        text_polyline lines;
        ASSERT_EQ(ydlBreakText(lines), 0);
        EXPECT_EQ(lines.counts, (std::vector<int>{5, 5}));
        ASSERT_EQ(lines.points.size(), 30u);
        EXPECT_FLOAT_EQ(lines.points[0], lines.points[12]); // closed outline
        EXPECT_FLOAT_EQ(lines.points[15], 1 + 1.3f * c.h);
    }
    // Not a text element.
    const std::vector<float> p = line(2);
    ASSERT_EQ(ydl_add_polyline(2, pts(p)), 0);
    text_polyline none;
    EXPECT_EQ(ydlBreakText(none), YDL_ERR_TYPE);
}

TEST_F(DisplayList, CharactersComeFromTheFontOfALoadedSlot)
{
    begin();
    short slot = 2;
    int status = -1;
    ASSERT_EQ(ydl_load_font("plain", 12, &slot, &status), 0);
    struct Case {
        int slot, character, status, outlines;
    };
    for (const Case c : {Case{0, 'A', YDL_ERR_INDEX, -1}, Case{17, 'A', YDL_ERR_INDEX, -1},
                         Case{5, 'A', YDL_ERR_INDEX, -1}, Case{2, 'A', 0, 1}, Case{2, ' ', 0, 0},
                         Case{2, 1, YDL_TEXT_LAYOUT_ERROR, -1}}) {
        int outlines = -1, handle = 0;
        EXPECT_EQ(ydl_get_char(c.slot, c.character, &outlines, &handle), c.status) << c.slot << " " << c.character;
        EXPECT_EQ(outlines, c.outlines);
    }
    int outlines = 0, handle = 0;
    ASSERT_EQ(ydl_get_char(2, 'W', &outlines, &handle), 0);
    float out[5][3];
    int n = 0;
    EXPECT_EQ(ydl_font_get_polyline(handle, 0, 4, &n, out), YDL_TEXT_CAPACITY);
    ASSERT_EQ(ydl_font_get_polyline(handle, 0, 5, &n, out), 0);
    EXPECT_EQ(n, 5);
    EXPECT_FLOAT_EQ(out[2][0], 0.5f);
    EXPECT_FLOAT_EQ(out[2][1], 1.0f);
    EXPECT_EQ(ydl_font_get_polyline(handle, 1, 5, &n, out), YDL_FONT_NONE);
}

TEST_F(DisplayList, InstancesMakeTheTargetStructureAndReadBack)
{
    const int target = make(81);
    EXPECT_EQ(edb_str_find(target)->display, nullptr);
    begin();
    const float m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
    ASSERT_EQ(ydl_add_instance(target, m), 0);
    EXPECT_NE(edb_str_find(target)->display, nullptr);
    ASSERT_EQ(ydl_add_entity_ref(target), 0);
    EXPECT_EQ(ydl_add_entity_ref(999), YDL_ERR_NO_TARGET);
    int handle = 0, index = 0;
    float back[12] = {};
    ASSERT_EQ(ydl_element_set_index(1), 0);
    ASSERT_EQ(ydl_get_instance(&handle, back), 0);
    EXPECT_EQ(handle, target);
    EXPECT_EQ(back[9], 5);
    EXPECT_EQ(back[3], -1);
    ASSERT_EQ(ydl_get_inst(&index, back), 0);
    EXPECT_EQ(index, edb_handle_index(target));
    EXPECT_EQ(ydl_get_d_instance(&handle), YDL_ERR_TYPE);
    ASSERT_EQ(ydl_element_next(), 0);
    ASSERT_EQ(ydl_get_d_instance(&handle), 0);
    EXPECT_EQ(handle, target);
    const float shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(ydl_instance_set_transform(1, shift), 0);
    EXPECT_EQ(ydl_instance_set_transform(3, shift), YDL_ERR_INDEX);
}

// An element of a kind the copy does not know.
struct Kind2 : YdlElement {
    int type() const override { return 2; }
    void writeAscii(std::ostream&, int) const override {}
};

int plusHundred(int handle, void*)
{
    return handle + 100;
}

YdlStruct* g_pathTarget = nullptr;
YdlStruct* pathTarget(const int*, int count)
{
    return count == 2 ? g_pathTarget : nullptr;
}

TEST_F(DisplayList, ComponentInstancesReportEveryFailedAdd)
{
    const int target = make(81);
    ASSERT_EQ(edbEnsureDisplay(edb_str_find(target)), 0);
    g_pathTarget = edbRecordStruct(edb_str_find(target));
    ydlComponentPathStructHook = pathTarget;
    const int path[2] = {5, target};
    const float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6};
    begin();
    EXPECT_EQ(ydl_add_component_instance(path, 1, nullptr), 1); // reaches nothing
    ASSERT_EQ(ydl_add_component_instance(path, 2, m), 0);
    ASSERT_EQ(ydl_add_component_instance(path, 2, nullptr), 0);
    YdlFactory::failNext(1);
    EXPECT_EQ(ydl_add_component_instance(path, 2, nullptr), YDL_ERR_NULL);
    YdlFactory::failNext(0);
    ASSERT_EQ(ydlCursor()->openStruct->count(), 2);
    int type = 0;
    ASSERT_EQ(ydl_element_set_index(1), 0);
    ydl_element_get_type(&type);
    EXPECT_EQ(type, YDL_INSTANCE);
    ASSERT_EQ(ydl_element_set_index(2), 0);
    ydl_element_get_type(&type);
    EXPECT_EQ(type, YDL_D_INSTANCE);
    ASSERT_EQ(edb_str_close(), 0);
    // Nothing open: both forms say the add failed.
    EXPECT_EQ(ydl_add_component_instance(path, 2, nullptr), YDL_ERR_NULL);
    EXPECT_EQ(ydl_add_component_instance(path, 2, m), YDL_ERR_NULL);
    ydlComponentPathStructHook = nullptr;
    g_pathTarget = nullptr;
}

TEST_F(DisplayList, CopyBetweenWorkAreas)
{
    TestArea other;
    yrw_area_select(&other.area);
    for (int i = 0; i < 105; ++i)
        make(81);
    const int otherEntity = begin();
    yrw_area_select(&main.area);
    const int target = make(81);
    begin();
    const std::vector<float> p = line(4);
    int record[48] = {};
    ASSERT_EQ(ydl_add_polyline(4, pts(p)), 0);
    ASSERT_EQ(ydl_add_text(record, nullptr, "hi", 2), 0);
    ASSERT_EQ(ydl_add_entity_ref(target), 0);
    ASSERT_EQ(ydl_element_add(new Kind2), 0);

    for (int i = 1; i <= 3; ++i) {
        yrw_area_select(&main.area);
        ASSERT_EQ(ydl_element_set_index(i), 0);
        ASSERT_EQ(ydl_element_copy(&main.area, &other.area, plusHundred, nullptr), 0) << i;
        EXPECT_EQ(yrw_area_inquire(), &main.area);
    }
    ASSERT_EQ(ydl_element_set_index(4), 0);
    EXPECT_EQ(ydl_element_copy(&main.area, &other.area, nullptr, nullptr), YDL_ERR_TYPE);
    ASSERT_EQ(ydl_element_set_index(0), 0);
    EXPECT_EQ(ydl_element_copy(&main.area, &other.area, nullptr, nullptr), YDL_ERR_INDEX);

    yrw_area_select(&other.area);
    EXPECT_EQ(ydlCursor()->openStruct->count(), 3);
    std::ostringstream dump;
    ydlCursor()->openStruct->writeAscii(dump, 0);
    EXPECT_EQ(dump.str(), "Struct 3\n  Polyline 4 (0, 0, 0) (1, 0, 0) (2, 0, 0) (3, 0, 0)\n"
                          "  Text (0, 0, 0) \"hi\"\n  Instance 11\n");
    ASSERT_EQ(ydl_element_set_index(3), 0);
    int handle = 0;
    ASSERT_EQ(ydl_get_d_instance(&handle), 0);
    EXPECT_EQ(handle, target + 100);
    EXPECT_NE(handle, otherEntity);
    edb_str_close();
    yrw_area_select(&main.area);
    edb_str_close();
}

TEST_F(DisplayList, PostingKeepsOneEntryAndTheInfoRecordMarksSolids)
{
    const int a = make(151);
    ASSERT_EQ(edb_str_post_display(a, 0), 0);
    ASSERT_EQ(edb_str_post_display(a, edb_handle_index(a)), 0);
    EXPECT_EQ(edb_str_post_display(a, 77), EDB_ERR_HANDLE);
    EXPECT_EQ(edb_str_post_display(999, 0), EDB_ERR_HANDLE);
    KvWAreaGRA* scene = edbSceneContainer();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->count(), 1);
    EXPECT_EQ(scene->getStruct()->count(), 1);
    EXPECT_TRUE(edb_str_is_linked(a));

    int info[4];
    edb_str_set_disp_flags(a, 0x4);
    yrp_set_giv(6082, 1);
    ASSERT_EQ(scene->getStruct()->element(0)->type(), YDL_STRUCT);
    ASSERT_EQ(static_cast<YdlStruct*>(scene->getStruct()->element(0))->tagRecord(info), 0);
    yrp_set_giv(6082, 0);
    EXPECT_EQ(info[0], a);
    EXPECT_EQ(info[1], 151);
    EXPECT_EQ(info[3], 0x4 | 0x10000 | 0x8000);
    EXPECT_NE(scene->inqInfo(info), 0);

    ASSERT_EQ(edb_str_unlink(a), 0);
    EXPECT_EQ(scene->count(), 0);
    EXPECT_EQ(scene->getStruct()->count(), 0);
}

// The active document's auxiliary display structure.
YdlStruct* g_docDisplay = nullptr;
int holdDocDisplay(YdlStruct* s)
{
    s->AddRef();
    if (g_docDisplay)
        g_docDisplay->Release();
    g_docDisplay = s;
    return 0;
}

TEST_F(DisplayList, TheDocumentDisplayRootHoldsTheEntityAndTheScene)
{
    const int a = make(41);
    // No active document: nothing is kept (the new structure goes again).
    EXPECT_EQ(edb_build_document_display_root(a, 0), YDL_DOC_NO_ACTIVE);
    yrActiveDocumentSetAuxDisplayHook = holdDocDisplay;
    EXPECT_EQ(edb_build_document_display_root(999, 0), EDB_ERR_HANDLE);
    EXPECT_EQ(edb_build_document_display_root(a, 77), EDB_ERR_HANDLE);
    EXPECT_EQ(g_docDisplay, nullptr);
    YdlFactory::failNext(1);
    EXPECT_EQ(edb_build_document_display_root(a, 0), 274);
    YdlFactory::failNext(0);
    for (int index : {0, edb_handle_index(a)}) {
        ASSERT_EQ(edb_build_document_display_root(a, index), 0);
        ASSERT_NE(g_docDisplay, nullptr);
        ASSERT_EQ(g_docDisplay->count(), 2);
        EXPECT_EQ(g_docDisplay->element(0), edbRecordStruct(edb_str_find(a)));
        EXPECT_EQ(g_docDisplay->element(1), edbSceneContainer()->getStruct());
    }
    g_docDisplay->Release();
    g_docDisplay = nullptr;
    yrActiveDocumentSetAuxDisplayHook = nullptr;
}

TEST_F(DisplayList, TraversalSwitchesAreasAndRefusesAThirdNesting)
{
    TestArea other;
    yrw_area_select(&other.area);
    const int h = make(41);
    EdbStruct* record = edb_str_find(h);
    ASSERT_EQ(edbEnsureDisplay(record), 0);
    auto* drawable = kvEdbElementOf(record->display);
    yrw_area_select(&main.area);
    drawable->beginTraverse();
    EXPECT_EQ(yrw_area_inquire(), &other.area);
    yrw_area_select(&main.area);
    drawable->beginTraverse();
    drawable->beginTraverse(); // outside the design: refused
    EXPECT_EQ(drawable->depth(), 2);
    drawable->endTraverse();
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    drawable->endTraverse();
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    drawable->endTraverse();
    EXPECT_EQ(yrw_area_inquire(), &main.area);

    drawPathReset();
    for (int i = 0; i < DRAW_PATH_MAX + 1; ++i)
        drawable->enterDraw();
    EXPECT_EQ(drawPathCount(), DRAW_PATH_MAX);
    EXPECT_EQ(drawPathHandle(DRAW_PATH_MAX - 1), h);
    EXPECT_EQ(drawPathMask(0), 41);
    for (int i = 0; i < DRAW_PATH_MAX + 3; ++i)
        drawable->leaveDraw();
    EXPECT_EQ(drawPathCount(), 0);
    yrw_area_select(&main.area);
}

} // namespace

namespace {

TEST(StructProxy, LabelRefCountAndNoDanglingOuter)
{
    YdlStruct* inner = YdlFactory::createStruct();
    inner->AddRef();
    {
        auto* proxy = new YdlStructProxy(inner, "WPStruct ");
        proxy->AddRef();
        EXPECT_EQ(inner->outer(), proxy);
        std::ostringstream plain, counted;
        proxy->writeAscii(plain, 0);
        EXPECT_EQ(plain.str(), "WPStruct Struct 0\n");
        ydlAsciiOptions() = 1;
        proxy->writeAscii(counted, 0);
        ydlAsciiOptions() = 0;
        EXPECT_EQ(counted.str(), "WPStruct [ ref: 1 ]Struct 0\n");
        float box[6];
        proxy->boundingBox(box);
        EXPECT_GT(box[0], box[1]);
        proxy->Release();
    }
    EXPECT_EQ(inner->outer(), nullptr);
    EXPECT_EQ(inner->refs(), 1u);
    inner->Release();
}

} // namespace

namespace {

TEST_F(DisplayList, RecycledMarkerStructuresAreReusedNewestFirst)
{
    int first = 0, second = 0;
    ASSERT_EQ(edb_str_create_marker(41, 0xF, 0x4, &first), 0);
    ASSERT_EQ(edb_str_create_marker(41, 0xF, 0x4, &second), 0);
    EXPECT_TRUE(edb_str_is_linked(first));
    edb_str_set_attrs(first, "abc", 3);
    ASSERT_EQ(edb_str_recycle(first, &main.area), 0);
    ASSERT_EQ(edb_str_recycle(second, &main.area), 0);
    EXPECT_FALSE(edb_str_is_linked(first));
    int size = -1;
    edb_str_inq_attr_size(first, &size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(edb_str_recycle(999, &main.area), EDB_ERR_HANDLE);

    edb_recycled_mark_all(0x1);
    int flags = 0;
    edb_str_inq_disp_flags(first, &flags);
    EXPECT_EQ(static_cast<std::uint32_t>(flags), 0x20000001u);

    TestArea other;
    edb_recycled_copy_to(&other.area);
    EXPECT_EQ(other.table.recycled, main.table.recycled);

    const int count = edb_inq_n_ptabind();
    int reused = 0;
    ASSERT_EQ(edb_str_create_marker(6, 0x10F, 0x8, &reused), 0);
    EXPECT_EQ(reused, second); // the most recent release comes back first
    EXPECT_EQ(edb_inq_n_ptabind(), count);
    short mask = 0;
    edb_str_inq_mask(reused, &mask);
    EXPECT_EQ(mask, 6);
    edb_str_inq_disp_flags(reused, &flags);
    EXPECT_EQ(flags, 0x8);
    EXPECT_TRUE(edb_str_is_linked(reused));
    edb_recycled_free();
    int fresh = 0;
    ASSERT_EQ(edb_str_create_marker(6, 0xF, 0, &fresh), 0);
    EXPECT_EQ(edb_inq_n_ptabind(), count + 1);
    yrw_area_select(&main.area);
}

} // namespace
