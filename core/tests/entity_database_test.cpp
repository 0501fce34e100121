#include "edb_test_support.h"

#include "model/edb/attr_mask.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>

namespace {

using EntityDatabase = EdbFixture;

std::vector<std::pair<int, int>> gHookCalls;
void recordHook(int handle, int mask)
{
    gHookCalls.emplace_back(handle, mask);
}

// ---- handles ------------------------------------------------------------------------

TEST_F(EntityDatabase, HandlesMatchAMapModel)
{
    std::mt19937 rng(31);
    std::map<int, int> model; // handle -> 1-based index
    for (int op = 0; op < 100000; ++op) {
        if (rng() % 4 == 0) {
            // Mostly short gaps, sometimes far ahead.
            const int n = rng() % 50 == 0 ? int(rng() % 5000000) : int(rng() % 300);
            ASSERT_EQ(edb_handles_reserve(n), 0);
        } else {
            int h = 0, i = 0;
            ASSERT_EQ(edb_str_create(nullptr, 0, &h, &i), 0);
            model[h] = i;
        }
    }
    ASSERT_EQ(edb_inq_n_ptabind(), int(model.size()));
    const int last = edb_inq_next_handle() - 1;
    // Every created handle, found by handle and by index.
    for (const auto& [h, i] : model) {
        ASSERT_EQ(edb_handle_index(h), i) << h;
        ASSERT_EQ(edb_str_inq_id(i), h);
    }
    // Random handles across the valid range: present exactly when created.
    for (int k = 0; k < 100000; ++k) {
        const int h = 1 + int(rng() % unsigned(last));
        short mask = 77;
        const int rc = edb_str_inq_mask(h, &mask);
        if (model.count(h)) {
            ASSERT_EQ(rc, 0);
            ASSERT_EQ(mask, 0);
        } else {
            ASSERT_EQ(rc, EDB_ERR_HANDLE) << h;
            ASSERT_EQ(mask, 77);
        }
    }
}

// Two work areas whose tables grow apart, one staying dense, the other
// switching to sparse handles part-way, with temporaries and open
// structures in between: every lookup agrees with a map model, including
// which handle the lookup cache holds afterwards.
TEST_F(EntityDatabase, LookupsAcrossTablesTemporariesAndSparseHandles)
{
    TestArea other;
    TestArea* areas[2] = {&main, &other};
    std::map<int, int> model[2]; // handle -> 1-based index
    std::mt19937 rng(5);
    std::vector<TempEnt> temps(3000);
    std::size_t tempsUsed = 0;
    // The first table starts sparse (a gap far beyond its few records) and
    // becomes dense as records fill the span; the second turns sparse.
    auto create = [&](int a) {
        int h = 0, i = 0;
        EXPECT_EQ(edb_str_create(nullptr, 0, &h, &i), 0);
        model[a][h] = i;
        return h;
    };
    for (int k = 0; k < 20; ++k)
        create(0);
    ASSERT_EQ(edb_handles_reserve(20000), 0);
    create(0);
    EXPECT_NE(main.table.index.hash, nullptr);
    for (int op = 0; op < 60000; ++op) {
        const int a = int(rng() % 2);
        yrw_area_select(&areas[a]->area);
        const unsigned r = rng() % 100;
        if (r < 70) {
            EXPECT_EQ(edb_inq_open_handle(), create(a));
        } else if (r < 80) {
            // The second table gets a far reservation halfway through.
            const bool far = a == 1 && op == 30000;
            ASSERT_EQ(edb_handles_reserve(far ? 400000000 : int(rng() % (a ? 2000 : 3))), 0);
        } else if (r < 85 && tempsUsed < temps.size()) {
            int t = 0;
            ASSERT_EQ(edb_temp_new_handle(&temps[tempsUsed++], &t), 0);
            EXPECT_EQ(edb_str_find(t), nullptr);
        } else if (!model[a].empty()) {
            // Select and close an existing structure, then look up one.
            auto it = model[a].lower_bound(1 + int(rng() % unsigned(edb_inq_next_handle())));
            if (it == model[a].end())
                it = model[a].begin();
            ASSERT_EQ(edb_str_select(it->first), 0);
            EXPECT_EQ(edb_open_struct(), edb_str_at(it->second));
            EXPECT_EQ(edb_handle_index(it->first), it->second);
            EXPECT_EQ(edb_inq_last_handle(), it->first);
        }
    }
    EXPECT_EQ(main.table.index.hash, nullptr);
    EXPECT_NE(other.table.index.hash, nullptr);
    for (int a = 0; a < 2; ++a) {
        yrw_area_select(&areas[a]->area);
        ASSERT_EQ(edb_inq_n_ptabind(), int(model[a].size()));
        const int last = edb_inq_next_handle() - 1;
        for (const auto& [h, i] : model[a]) {
            ASSERT_EQ(edb_str_find(h), edb_str_at(i)) << h;
            ASSERT_EQ(edb_str_at(i)->handle, h);
        }
        std::vector<int> created;
        for (const auto& entry : model[a])
            created.push_back(entry.first);
        int cached = edb_inq_last_handle();
        for (int k = 0; k < 50000; ++k) {
            // Near created handles, and anywhere in the valid range.
            const int h = k % 2 ? 1 + int(rng() % unsigned(last))
                                : created[rng() % created.size()] + int(rng() % 5) - 2;
            const auto it = model[a].find(h);
            ASSERT_EQ(edb_handle_index(h), it == model[a].end() ? 0 : it->second) << h;
            EdbStruct* s = edb_str_find(h);
            ASSERT_EQ(s, it == model[a].end() ? nullptr : edb_str_at(it->second)) << h;
            if (s)
                cached = h;
            ASSERT_EQ(edb_inq_last_handle(), cached); // a failed lookup keeps the cache
        }
    }
}

TEST_F(EntityDatabase, InvalidHandlesLeaveOutputsUntouched)
{
    make();
    make();
    TempEnt plain;
    int t = 0;
    ASSERT_EQ(edb_temp_new_handle(&plain, &t), 0);
    for (const int h : {0, 3, 1000, t - 1, INT_MIN, INT_MAX}) {
        short mask = 5;
        int value = 6, flags = 7;
        EXPECT_EQ(edb_str_inq_value_mask_flags(h, &mask, &value, &flags), EDB_ERR_HANDLE) << h;
        EXPECT_EQ(mask, 5);
        EXPECT_EQ(value, 6);
        EXPECT_EQ(flags, 7);
    }
    EXPECT_EQ(edb_str_inq_id(0), 0);
    EXPECT_EQ(edb_str_inq_id(3), 0);
}

TEST_F(EntityDatabase, PageBoundariesByHandleAndIndex)
{
    // 256 records: the page's last handle is found (bisection alone cannot
    // reach it), then records 256 and 257 across the boundary, with a gap.
    for (int i = 0; i < 255; ++i)
        make();
    ASSERT_EQ(edb_handles_reserve(1000), 0);
    const int h256 = make();
    EXPECT_EQ(edb_handle_index(h256), 256);
    const int h257 = make();
    for (int i = 0; i < 40; ++i)
        make();
    EXPECT_EQ(h256, 1256);
    EXPECT_EQ(edb_handle_index(h256), 256);
    EXPECT_EQ(edb_handle_index(h257), 257);
    EXPECT_EQ(edb_str_inq_id(256), h256);
    EXPECT_EQ(edb_str_inq_id(257), h257);
    EXPECT_EQ(edb_str_find(h257), edb_str_at(257));
    EXPECT_EQ(edb_handle_index(300), 0); // reserved, never created
    EXPECT_EQ(edb_inq_last_handle(), h257); // the cached handle
}

TEST_F(EntityDatabase, LookupSurvivesHandlesReservedFarAhead)
{
    // Interpolating inside a page multiplies handle distances by the page
    // size; with handles a billion apart this needs 64 bits.
    std::vector<int> handles;
    for (int i = 0; i < 200; ++i) {
        handles.push_back(make());
        ASSERT_EQ(edb_handles_reserve(i % 2 ? 10000000 : 3), 0);
    }
    for (std::size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(edb_handle_index(handles[i]), int(i) + 1);
    EXPECT_EQ(edb_handle_index(handles[100] + 1), 0);
}

TEST_F(EntityDatabase, HandleCounterExhausted)
{
    EXPECT_EQ(edb_handles_reserve(-1), EDB_ERR_HANDLE);
    ASSERT_EQ(edb_handles_reserve(INT_MAX - 2), 0);
    EXPECT_EQ(edb_handles_reserve(2), EDB_ERR_HANDLES_OUT);
    int h = 0, i = 0;
    ASSERT_EQ(edb_str_create(nullptr, 0, &h, &i), 0);
    EXPECT_EQ(h, INT_MAX - 1);
    ASSERT_EQ(edb_str_create(nullptr, 0, &h, &i), 0);
    EXPECT_EQ(h, INT_MAX);
    h = i = 9;
    EXPECT_EQ(edb_str_create(nullptr, 0, &h, &i), EDB_ERR_HANDLES_OUT);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(edb_inq_n_ptabind(), 2);
}

// ---- masks, blanking, change hook, modified mark -----------------------------------------

TEST_F(EntityDatabase, KeptBlankedAndHiddenBits)
{
    const int h = make(81);
    short mask = 0;
    ASSERT_EQ(edb_str_set_blanked(h, 1, 1), 0); // kept blanked
    edb_str_inq_mask(h, &mask);
    EXPECT_EQ(mask, 81 | 0x200);
    EXPECT_EQ(edb_str_is_blanked(h, 1), 1);
    EXPECT_EQ(edb_str_is_blanked(h, 0), 1);
    // Unblanking keeps a kept-blanked entity blanked.
    ASSERT_EQ(edb_str_set_blanked(h, 0, 0), 0);
    edb_str_inq_mask(h, &mask);
    EXPECT_EQ(mask, 81 | 0x200);
    // A positive mask gets the blanked bit, a negative one does not.
    ASSERT_EQ(edb_str_set_value_mask(h, 81, 0x20), 0);
    edb_str_inq_mask(h, &mask);
    EXPECT_EQ(mask, 81 | 0x200);
    ASSERT_EQ(edb_str_set_value_mask(h, -81, 0x20), 0);
    edb_str_inq_mask(h, &mask);
    EXPECT_EQ(mask, -81);
    EXPECT_EQ(edb_inq_type(h), 81);
    EXPECT_EQ(edb_inq_type(12345), -1);

    // Blanking clears hidden; hiding a blanked entity does nothing.
    const int g = make(41);
    ASSERT_EQ(edb_str_blank(g, 0), 0);
    EXPECT_EQ(edb_str_is_shown(g), 0);
    ASSERT_EQ(edb_str_set_blanked(g, 0, 1), 0);
    edb_str_inq_mask(g, &mask);
    EXPECT_EQ(mask, 41 | 0x200);
    EXPECT_EQ(edb_str_is_shown(g), 1);
    ASSERT_EQ(edb_str_blank(g, 0), 0);
    edb_str_inq_mask(g, &mask);
    EXPECT_EQ(mask, 41 | 0x200);
    ASSERT_EQ(edb_str_set_blanked(g, 0, 0), 0);
    edb_str_inq_mask(g, &mask);
    EXPECT_EQ(mask, 41);
    EXPECT_EQ(edb_str_is_shown(-77), 0);
    EXPECT_EQ(edb_str_is_blanked(0, 0), 0);
}

TEST_F(EntityDatabase, ChangeHookSeesEveryKindOfChange)
{
    gHookCalls.clear();
    edb_set_change_hook(recordHook);
    int h = 0, i = 0;
    const char bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(edb_str_create(bytes, 4, &h, &i), 0);
    ASSERT_EQ(edb_str_set_value_mask(h, 41, 0xF), 0);  // mask change: old mask 0
    ASSERT_EQ(edb_str_set_value_mask(h, 41, 0x1F), 0); // same mask: no call
    ASSERT_EQ(edb_str_write_data(h, 0, 2, bytes), 0);
    ASSERT_EQ(edb_relationt_add(h, 7, 8), 0);
    ASSERT_EQ(edb_str_set_value_mask(h, -41, 0xF), 0);
    const std::vector<std::pair<int, int>> expected = {{h, 0}, {h, 0}, {h, 41}, {h, 41}, {h, 41}};
    EXPECT_EQ(gHookCalls, expected);
}

TEST_F(EntityDatabase, OnlyEntitiesAboveTheBaseIndexMarkModified)
{
    const int old1 = make();
    const int old2 = make();
    main.area.baseIndex = 2;
    edb_set_change_hook(yrw_area_change_cb);
    ASSERT_EQ(edb_str_set_value_mask(old1, 81, 0xF), 0);
    ASSERT_EQ(edb_str_set_value(old2, 0xF), 0);
    ASSERT_EQ(edb_relationt_add(old2, 1, 8), 0);
    EXPECT_EQ(main.area.modifiedCount, 0);
    EXPECT_EQ(main.area.flags & 4, 0);

    const int fresh = make(); // creation: change callback
    EXPECT_EQ(main.area.modifiedCount, 1);
    EXPECT_EQ(main.area.flags & 4, 4);
    ASSERT_EQ(edb_str_set_value(fresh, 0xF), 0); // setter: modified mark
    EXPECT_EQ(main.area.modifiedCount, 2);
    main.area.state = 1; // a state of 1 or below counts nothing
    ASSERT_EQ(edb_str_set_value(fresh, 0xF), 0);
    EXPECT_EQ(main.area.modifiedCount, 2);
}

TEST_F(EntityDatabase, TypeSignMarksDeletedAndLive)
{
    const int a = make(81);
    const int b = make(151, 0x2F); // kept blanked
    const int hs[] = {a, b, 999};
    EXPECT_EQ(edb_ents_set_type_sign(3, hs, 0, -1), 0);
    short mask = 0;
    edb_str_inq_mask(a, &mask);
    EXPECT_EQ(mask, -81);
    EXPECT_EQ(edb_ents_set_type_sign(3, hs, 0, 1), 0);
    edb_str_inq_mask(a, &mask);
    EXPECT_EQ(mask, 81);
    edb_str_inq_mask(b, &mask);
    EXPECT_EQ(mask, 151 + 512);
}

// ---- temporary entities -------------------------------------------------------------------

TEST_F(EntityDatabase, TemporariesResolveInTheirLeafWorkArea)
{
    TestArea leafArea;
    yrw_area_select(&leafArea.area);
    make(1);
    const int leaf = make(41, 0x1234F);
    yrw_area_select(&main.area);

    TempEnt plain;
    TestAssyTemp assy;
    assy.leafArea = &leafArea.area;
    assy.leaf = leaf;
    int tPlain = 0, tAssy = 0;
    ASSERT_EQ(edb_temp_new_handle(&plain, &tPlain), 0);
    ASSERT_EQ(edb_temp_new_handle(&assy, &tAssy), 0);
    EXPECT_EQ(tPlain, -1);
    EXPECT_EQ(tAssy, -2);

    short mask = 0;
    int value = 0;
    EXPECT_EQ(edb_str_inq_value_mask(tPlain, &mask, &value), EDB_ERR_HANDLE);
    EXPECT_EQ(edb_str_inq_value_mask(tAssy, &mask, &value), 0);
    EXPECT_EQ(mask, 41);
    EXPECT_EQ(value, 0x1234F);
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    // A leaf that does not exist fails, and the caller's area is back.
    assy.leaf = 77;
    EXPECT_EQ(edb_str_set_value(tAssy, 1), EDB_ERR_HANDLE);
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    assy.leaf = leaf;
    ASSERT_EQ(edb_str_set_value_mask(tAssy, 42, 0xF), 0);
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    EXPECT_EQ(edb_inq_type(tAssy), 42);
}

TEST_F(EntityDatabase, TemporaryTableSearchForgetAndCompact)
{
    std::vector<TempEnt> ents(2100);
    std::vector<int> handles;
    for (auto& e : ents) {
        int h = 0;
        ASSERT_EQ(edb_temp_new_handle(&e, &h), 0);
        handles.push_back(h);
    }
    EXPECT_EQ(main.table.tempCapacity, 3072);
    for (std::size_t i = 0; i < ents.size(); ++i)
        ASSERT_EQ(getTempEnt(handles[i]), &ents[i]) << i;
    EXPECT_EQ(getTempEnt(handles.back() - 1), nullptr);
    EXPECT_EQ(getTempEnt(5), nullptr);
    edb_temp_mark();
    for (std::size_t i = 0; i < ents.size(); i += 2)
        ASSERT_EQ(edb_temp_forget(handles[i]), 0);
    edb_temp_compact();
    EXPECT_EQ(edb_temp_count(), 1050);
    EXPECT_EQ(edb_temp_handle_at(0), handles[1]);
    EXPECT_EQ(edb_temp_ent_at(1049), &ents[2099]);
    EXPECT_EQ(getTempEnt(handles[0]), nullptr);
    EXPECT_EQ(getTempEnt(handles[501]), &ents[501]);
    EXPECT_EQ(edb_temp_forget(handles[0]), EDB_ERR_HANDLE);
    int h = 0;
    ASSERT_EQ(edb_temp_new_handle(&ents[0], &h), 0);
    EXPECT_EQ(edb_temp_since_mark(), 1);
}

// ---- display structures -------------------------------------------------------------------

TEST_F(EntityDatabase, DisplayStructureReferences)
{
    const int h = make();
    EXPECT_EQ(edb_str_open(h), EDB_ERR_NO_DISPLAY);
    RecordingYdl ydl, other;
    ASSERT_EQ(edb_str_set_display(h, &ydl), 0);
    EXPECT_EQ(ydl.refs, 2u);
    ASSERT_EQ(edb_str_open(h), 0);
    EXPECT_EQ(ydl.refs, 3u);
    EXPECT_EQ(edb_inq_open_handle(), h);
    EXPECT_EQ(edb_str_define(41, 0xF), 0);
    EXPECT_EQ(ydl.clears, 1);
    EXPECT_EQ(edb_str_define(41, 0xF), EDB_ERR_BUILDING);
    ASSERT_EQ(edb_str_close(), 0);
    EXPECT_EQ(ydl.refs, 2u);
    EXPECT_EQ(edb_str_close(), EDB_ERR_NOT_OPEN);
    ASSERT_EQ(edb_str_set_display(h, &other), 0);
    EXPECT_EQ(ydl.refs, 1u);
    EXPECT_EQ(other.refs, 2u);
    EXPECT_EQ(edb_str_touch_display(h), 0);
    EXPECT_EQ(other.refreshes, 1);
    ASSERT_EQ(edb_str_set_display(h, nullptr), 0);
    EXPECT_EQ(other.refs, 1u);
    EXPECT_EQ(edb_str_touch_display(h), 1);
}

TEST_F(EntityDatabase, BoxesAndSceneElements)
{
    const int h = make();
    float box[6];
    EXPECT_EQ(edb_str_inq_bbox(h, box), EDB_ERR_EMPTY_BOX);
    RecordingYdl ydl;
    edb_str_set_display(h, &ydl);
    EXPECT_EQ(edb_str_inq_bbox(h, box), EDB_ERR_EMPTY_BOX);
    const float full[6] = {0, 1, 2, 3, 4, 5};
    std::memcpy(ydl.box, full, sizeof full);
    ASSERT_EQ(edb_str_inq_bbox(h, box), 0);
    EXPECT_EQ(box[3], 3.0f);
    EXPECT_EQ(edb_str_inq_bbox_at(2, box), EDB_ERR_HANDLE);
    EXPECT_GT(box[0], box[1]);

    RecordingYdl scene, group;
    main.table.scene = &scene;
    scene.add(&group);
    group.add(&ydl);
    ydl.elementKind = YDL_ENTITY_ELEMENT;
    ydl.own.structure = edb_str_find(h);
    EXPECT_EQ(edb_mid_get_n(), 1);
    int i = 1;
    short j = 1, mask = 0;
    int handle = 0, value = 0;
    ASSERT_EQ(edb_mid_ent_get(&i, &j, &handle, &mask, &value, box), 0);
    EXPECT_EQ(handle, h);
    EXPECT_EQ(box[5], 5.0f);
    group.elementKind = 3;
    group.own.structure = nullptr;
    j = 2;
    edb_mid_ent_get(&i, &j, &handle, &mask, &value, box);
    EXPECT_EQ(handle, 0);
    EXPECT_GT(box[0], box[1]);
    ASSERT_EQ(edb_str_unlink(h), 0);
    main.table.scene = nullptr;
    edb_str_set_display(h, nullptr);
}

TEST_F(EntityDatabase, SceneContainersRebindAndSwap)
{
    TestArea other;
    RecordingYdl sceneA, sceneB, elemA, elemB1, elemB2, display;
    main.table.scene = &sceneA;
    other.table.scene = &sceneB;
    sceneA.add(&elemA);
    sceneB.add(&elemB1);
    sceneB.add(&elemB2);
    edb_area_swap_scenes(&main.area, &other.area);
    EXPECT_EQ(main.table.scene, &sceneB);
    EXPECT_EQ(other.table.scene, &sceneA);
    EXPECT_EQ(sceneB.elements, std::vector<IYdlStruct*>{&elemA});
    EXPECT_EQ(sceneA.elements, (std::vector<IYdlStruct*>{&elemB1, &elemB2}));
    EXPECT_EQ(elemB1.refs, 1u);
    edb_area_swap_scenes(&main.area, nullptr);
    EXPECT_EQ(main.table.scene, &sceneB);

    const int h = make();
    edb_str_set_display(h, &display);
    edb_area_rebind(&other.area); // another area: the current one is kept
    EXPECT_EQ(sceneA.own.area, &other.area);
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    edb_area_rebind(&main.area);
    EXPECT_EQ(display.own.area, &main.area);
    EXPECT_EQ(sceneB.own.area, &main.area);
    edb_str_set_display(h, nullptr);
    main.table.scene = nullptr;
    other.table.scene = nullptr;
}

// ---- data blocks --------------------------------------------------------------------------

TEST_F(EntityDatabase, DataBlockWriteRule)
{
    const int h = make();
    const char bytes[] = "abcdefghij";
    int size = -1;
    void* content = nullptr;
    // Nothing written to an entity without a block creates none.
    EXPECT_EQ(edb_str_write_data(h, -1, 0, bytes), 0);
    EXPECT_EQ(edb_str_inq_data(h, &size, &content), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(content, nullptr);
    char out[16] = {};
    EXPECT_EQ(edb_str_read_attrs(h, 0, 0, out, nullptr, nullptr), 0);
    EXPECT_EQ(edb_str_read_attrs(h, 0, 1, out, nullptr, nullptr), EDB_ERR_RANGE);

    ASSERT_EQ(edb_str_append_data(h, bytes, 6), 0);
    ASSERT_EQ(edb_str_write_data(h, 6, 4, bytes + 6), 0); // at used: appends
    EXPECT_EQ(edb_str_write_data(h, 8, 4, bytes), EDB_ERR_RANGE); // runs past the end
    EXPECT_EQ(edb_str_write_data(h, 11, 0, bytes), EDB_ERR_RANGE);
    EXPECT_EQ(edb_str_write_data(h, 2, 1, nullptr), EDB_ERR_RANGE);
    ASSERT_EQ(edb_str_write_data(h, 2, 2, "XY"), 0);
    ASSERT_EQ(edb_str_read_attrs(h, 0, 10, out, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(out, 10), "abXYefghij");
    // Large plug-in values must not wrap the range check.
    EXPECT_EQ(edb_str_write_data(h, 5, INT_MAX, bytes), EDB_ERR_RANGE);
    EXPECT_EQ(edb_str_read_attrs(h, 5, INT_MAX, out, nullptr, nullptr), EDB_ERR_RANGE);
    EXPECT_EQ(edb_str_read_attrs(h, INT_MAX, 2, out, nullptr, nullptr), EDB_ERR_RANGE);

    // Offset -1, size 0 empties the block and keeps its capacity.
    ASSERT_EQ(edb_str_write_data(h, -1, 0, bytes), 0);
    EdbStruct* s = edb_str_find(h);
    ASSERT_NE(s->data, nullptr);
    EXPECT_EQ(s->data->used, 0);
    EXPECT_EQ(s->data->capacity, 10);
    ASSERT_EQ(edb_str_set_attrs(h, bytes, 4), 0);
    EXPECT_EQ(edb_str_truncate_data(h, 5), EDB_ERR_RANGE);
    ASSERT_EQ(edb_str_truncate_data(h, 3), 0);
    EXPECT_EQ(s->data->capacity, 3);
    ASSERT_EQ(edb_str_truncate_data(h, 0), 0);
    EXPECT_EQ(s->data, nullptr);
    EXPECT_EQ(edb_str_truncate_data(h, 1), EDB_ERR_RANGE);
    EXPECT_EQ(edb_str_write_data(-3, 0, 0, bytes), EDB_ERR_HANDLE);

    int h2 = 0, i2 = 0;
    ASSERT_EQ(edb_str_create(bytes, 10, &h2, &i2), 0);
    char all[16] = {};
    int n = 0;
    int* rh = nullptr;
    char* rt = nullptr;
    ASSERT_EQ(edb_entity_read_all_t(h2, all, &size, &n, &rh, &rt), 0);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(std::string(all), "abcdefghij");
    EXPECT_EQ(n, 0);
}

// ---- relations ------------------------------------------------------------------------------

TEST_F(EntityDatabase, RelationTableLayout)
{
    const int h = make();
    int n = -1;
    int* hs = nullptr;
    char* ts = nullptr;
    // Room for handles, seen as the distance from the handles to the types.
    auto room = [&] {
        edb_relationt_read(h, &n, &hs, &ts);
        return int((ts - reinterpret_cast<char*>(hs)) / 4);
    };
    ASSERT_EQ(edb_relationt_add(h, 100, 8), 0);
    EXPECT_EQ(room(), 2);
    int* first = hs;
    ASSERT_EQ(edb_relationt_add(h, 101, 25), 0);
    EXPECT_EQ(room(), 2);
    EXPECT_EQ(hs, first); // no new table for the second
    ASSERT_EQ(edb_relationt_add(h, 7, 1), 0); // type 1 goes first
    EXPECT_EQ(room(), 4);
    ASSERT_EQ(edb_relationt_add(h, 9, 1), 0);
    EXPECT_EQ(room(), 4);
    const int wantH[] = {7, 9, 100, 101};
    const char wantT[] = {1, 1, 8, 25};
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::memcmp(hs, wantH, sizeof wantH), 0);
    EXPECT_EQ(std::memcmp(ts, wantT, sizeof wantT), 0);
    int* cells = nullptr;
    ASSERT_EQ(edb_relationt_cells(h, &n, &cells), 0);
    EXPECT_EQ(n, 2);

    EXPECT_EQ(edb_relationt_find(h, 100, 8), 0);
    EXPECT_EQ(edb_relationt_find(h, 100, 25), EDB_ERR_NO_RELATION);
    EXPECT_EQ(edb_relationt_remove(h, 100, 25), EDB_ERR_NO_RELATION);
    // 4 -> 3 keeps the types in place, 3 -> 2 moves them.
    ASSERT_EQ(edb_relationt_remove(h, 9, 1), 0);
    EXPECT_EQ(room(), 4);
    ASSERT_EQ(edb_relationt_replace(h, 100, 8, 200, 22), 0);
    ASSERT_EQ(edb_relationt_remove(h, 7, 1), 0);
    EXPECT_EQ(room(), 2);
    const int wantH2[] = {200, 101};
    const char wantT2[] = {22, 25};
    EXPECT_EQ(std::memcmp(hs, wantH2, sizeof wantH2), 0);
    EXPECT_EQ(std::memcmp(ts, wantT2, sizeof wantT2), 0);
    ASSERT_EQ(edb_relationt_remove(h, 200, 22), 0);
    ASSERT_EQ(edb_relationt_remove(h, 101, 25), 0);
    n = 5;
    ASSERT_EQ(edb_relationt_read(h, &n, &hs, &ts), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(hs, nullptr);
    EXPECT_EQ(ts, nullptr);
    EXPECT_EQ(edb_relationt_remove(h, 1, 1), EDB_ERR_NO_RELATION);
    EXPECT_EQ(edb_relationt_add(0, 1, 1), EDB_ERR_HANDLE);
}

// Random adds, removes and replaces on a few entities, across the counts
// where relations move between the record and an allocated table, against
// a list model: contents, order (type 1 first) and the handle room.
TEST_F(EntityDatabase, RelationsMatchAListModel)
{
    using Rel = std::pair<int, char>;
    std::vector<int> hs;
    std::vector<std::vector<Rel>> model(6);
    for (std::size_t e = 0; e < model.size(); ++e)
        hs.push_back(make());
    std::mt19937 rng(17);
    for (int op = 0; op < 20000; ++op) {
        const std::size_t e = rng() % model.size();
        auto& m = model[e];
        const Rel rel{int(rng() % 6), char(rng() % 3 ? 8 : 1)};
        const auto at = std::find(m.begin(), m.end(), rel);
        const unsigned r = rng() % 10;
        if (r < 5 && m.size() < 9) {
            ASSERT_EQ(edb_relationt_add(hs[e], rel.first, rel.second), 0);
            if (rel.second == 1)
                m.insert(std::find_if(m.begin(), m.end(), [](const Rel& x) { return x.second != 1; }), rel);
            else
                m.push_back(rel);
        } else if (r < 9) {
            ASSERT_EQ(edb_relationt_remove(hs[e], rel.first, rel.second), at == m.end() ? EDB_ERR_NO_RELATION : 0);
            if (at != m.end())
                m.erase(at);
        } else {
            ASSERT_EQ(edb_relationt_replace(hs[e], rel.first, rel.second, 50, 22),
                      at == m.end() ? EDB_ERR_NO_RELATION : 0);
            if (at != m.end())
                *at = Rel{50, 22};
        }
        int n = -1;
        int* handles = nullptr;
        char* types = nullptr;
        ASSERT_EQ(edb_relationt_read(hs[e], &n, &handles, &types), 0);
        ASSERT_EQ(n, int(m.size()));
        if (m.empty()) {
            ASSERT_EQ(handles, nullptr);
            continue;
        }
        ASSERT_EQ((types - reinterpret_cast<char*>(handles)) / 4, int((m.size() + 1) / 2 * 2));
        for (std::size_t k = 0; k < m.size(); ++k) {
            ASSERT_EQ(handles[k], m[k].first) << op;
            ASSERT_EQ(types[k], m[k].second) << op;
        }
    }
}

TEST_F(EntityDatabase, RelationCountIsCappedAt32767)
{
    const int h = make();
    for (int i = 0; i < 32767; ++i)
        ASSERT_EQ(edb_relationt_add(h, i + 1, 8), 0);
    EXPECT_EQ(edb_relationt_add(h, 99, 1), EDB_ERR_MEMORY);
    int n = 0;
    int* hs = nullptr;
    char* ts = nullptr;
    ASSERT_EQ(edb_relationt_read(h, &n, &hs, &ts), 0);
    EXPECT_EQ(n, 32767);
    EXPECT_EQ(hs[0], 1);
    EXPECT_EQ(ts[32766], 8);
}

// ---- statistics and objects ------------------------------------------------------------------

TEST_F(EntityDatabase, StatisticsReport)
{
    const int h = make();
    int h2 = 0, i2 = 0;
    ASSERT_EQ(edb_str_create("abcd", 4, &h2, &i2), 0);
    edb_relationt_add(h, 5, 8);
    char* text = nullptr;
    ASSERT_EQ(edb_stats_report(&text), 0);
    const std::string report(text);
    delete[] text;
    EXPECT_NE(report.find("\n  Pointer Tables : 1092\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\n  Records : 72\n"), std::string::npos);
    EXPECT_NE(report.find("\n  Relations : 13\n"), std::string::npos);
    EXPECT_NE(report.find("\n  Data : 12 not used : 0\n"), std::string::npos);
    EXPECT_NE(report.find("\n  Total memory : 1189\n"), std::string::npos);
    EXPECT_NE(report.find("\n  Number of records : 2\n"), std::string::npos);
}

TEST(AttributeMask, FieldsPackAndUnpack)
{
    std::int32_t m = static_cast<std::int32_t>(0x80000012u);
    eco3_modify_mask(&m, 1023, 64, 16, 3);
    EXPECT_EQ(static_cast<std::uint32_t>(m) & 0x8000000Fu, 0xFu);
    short l, c, t, w;
    eco3_attr_from_mask(m, &l, &c, &t, &w);
    EXPECT_EQ(l, 1023);
    EXPECT_EQ(c, 1); // outside 0..63
    EXPECT_EQ(t, 16);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(m & 0x10, 0x10); // other bits kept
    const std::int32_t before = m;
    attr_mask_set_fields(&m, -1, -1, -1, -1);
    EXPECT_EQ(m, before);
    attr_mask_set_fields(&m, -1, 7, 0, -1);
    eco3_attr_from_mask(m, &l, &c, &t, &w);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(t, 16); // line type 0 reads back as 16
}

} // namespace
