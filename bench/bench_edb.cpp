// Entity database: looking up 10^6 entity handles (in table order, in random
// order, and each handle several times in a row, which the one-entry cache
// serves) and adding and removing relations, beside OpenCASCADE's
// NCollection_DataMap<Standard_Integer, Standard_Address> and
// std::unordered_map keyed by the same handles. Two tables: dense handles
// (short gaps, as after deletions) and sparse ones (gaps of hundreds, as
// after large reservations), which the database indexes differently. Before
// timing, every handle and its successor are checked to give the same
// answer (the record, or absent) on all three sides.
#include <benchmark/benchmark.h>

#include <NCollection_DataMap.hxx>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/edb/edb.h"
#include "model/seams/work_area.h"

namespace {

constexpr int kEntities = 1000000;
constexpr int kRepeat = 8;

struct Case {
    EdbTable table;
    yrw_area_s area;
    std::vector<int> sequential, random, repeated;
    NCollection_DataMap<Standard_Integer, Standard_Address> occ;
    std::unordered_map<int, void*> std;
    bool same = true;
};

// Kind 0: dense handles; 1: sparse handles.
Case& theCase(int kind = 0)
{
    static Case* cases[2] = {};
    Case*& c = cases[kind];
    if (c)
        return *c;
    c = new Case;
    c->area.edbTable = &c->table;
    yrw_area_select(&c->area);
    std::mt19937 rng(11);
    for (int i = 0; i < kEntities; ++i) {
        if (kind == 1)
            edb_handles_reserve(int(rng() % 1000));
        else if (rng() % 8 == 0)
            edb_handles_reserve(int(rng() % 40)); // gaps, as after deletions
        int h = 0, index = 0;
        edb_str_create(nullptr, 0, &h, &index);
        c->sequential.push_back(h);
        c->occ.Bind(h, edb_str_at(index));
        c->std.emplace(h, edb_str_at(index));
    }
    c->random = c->sequential;
    std::shuffle(c->random.begin(), c->random.end(), rng);
    for (int i = 0; i < kEntities / kRepeat; ++i)
        c->repeated.insert(c->repeated.end(), kRepeat, c->random[std::size_t(i)]);
    for (int h : c->sequential) {
        EdbStruct* s = edb_str_find(h);
        c->same = c->same && s && s->handle == h && c->occ.Find(h) == s && c->std.at(h) == s;
        const bool next = edb_str_find(h + 1) != nullptr;
        c->same = c->same && c->occ.IsBound(h + 1) == next && c->std.count(h + 1) == (next ? 1u : 0u);
    }
    return *c;
}

template <class Lookup>
void timeLookups(benchmark::State& state, Lookup lookup)
{
    Case& c = theCase(int(state.range(1)));
    if (!c.same) {
        state.SkipWithError("results differ");
        return;
    }
    const int order = int(state.range(0));
    const std::vector<int>& keys = order == 0 ? c.sequential : order == 1 ? c.random : c.repeated;
    yrw_area_select(&c.area);
    for (auto _ : state) {
        std::uintptr_t acc = 0;
        for (int key : keys)
            acc += reinterpret_cast<std::uintptr_t>(lookup(c, key));
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}

void BM_LookupOurs(benchmark::State& state)
{
    timeLookups(state, [](Case&, int h) { return static_cast<void*>(edb_str_find(h)); });
}

void BM_LookupOcc(benchmark::State& state)
{
    timeLookups(state, [](Case& c, int h) { return c.occ.Find(h); });
}

void BM_LookupStd(benchmark::State& state)
{
    timeLookups(state, [](Case& c, int h) { return c.std.find(h)->second; });
}

// Relations: four per entity on the first 10^5 entities, then removed
// again; the peers keep a relation list per handle found through their map.
constexpr int kRelEntities = 100000;
using RelList = std::vector<std::pair<int, char>>;

void BM_RelationsOurs(benchmark::State& state)
{
    const auto& keys = theCase().sequential;
    yrw_area_select(&theCase().area);
    for (auto _ : state) {
        for (int i = 0; i < kRelEntities; ++i)
            for (int r = 0; r < 4; ++r)
                edb_relationt_add(keys[std::size_t(i)], r + 1, r == 0 ? 1 : 8);
        for (int i = 0; i < kRelEntities; ++i)
            for (int r = 3; r >= 0; --r)
                edb_relationt_remove(keys[std::size_t(i)], r + 1, r == 0 ? 1 : 8);
    }
    state.SetItemsProcessed(state.iterations() * kRelEntities * 8);
}

template <class Find>
void timePeerRelations(benchmark::State& state, Find find)
{
    const auto& keys = theCase().sequential;
    for (auto _ : state) {
        for (int i = 0; i < kRelEntities; ++i)
            for (int r = 0; r < 4; ++r) {
                RelList& l = find(keys[std::size_t(i)]);
                const std::pair<int, char> rel{r + 1, char(r == 0 ? 1 : 8)};
                if (rel.second == 1)
                    l.insert(std::find_if(l.begin(), l.end(), [](auto& x) { return x.second != 1; }), rel);
                else
                    l.push_back(rel);
            }
        for (int i = 0; i < kRelEntities; ++i)
            for (int r = 3; r >= 0; --r) {
                RelList& l = find(keys[std::size_t(i)]);
                l.erase(std::find(l.begin(), l.end(), std::pair<int, char>{r + 1, char(r == 0 ? 1 : 8)}));
                if (l.empty())
                    RelList().swap(l); // the table is freed with its last relation
            }
    }
    state.SetItemsProcessed(state.iterations() * kRelEntities * 8);
}

void BM_RelationsOcc(benchmark::State& state)
{
    static std::vector<RelList> lists(kRelEntities);
    static NCollection_DataMap<Standard_Integer, Standard_Address> map;
    if (map.IsEmpty())
        for (int i = 0; i < kRelEntities; ++i)
            map.Bind(theCase().sequential[std::size_t(i)], &lists[std::size_t(i)]);
    timePeerRelations(state, [&](int h) -> RelList& { return *static_cast<RelList*>(map.Find(h)); });
}

void BM_RelationsStd(benchmark::State& state)
{
    static std::unordered_map<int, RelList> map;
    if (map.empty())
        for (int i = 0; i < kRelEntities; ++i)
            map[theCase().sequential[std::size_t(i)]];
    timePeerRelations(state, [&](int h) -> RelList& { return map.find(h)->second; });
}

// Arguments: order (0 in table order, 1 random, 2 repeated), then handles
// (0 dense, 1 sparse).
BENCHMARK(BM_LookupOurs)->ArgsProduct({{0, 1, 2}, {0, 1}});
BENCHMARK(BM_LookupOcc)->ArgsProduct({{0, 1, 2}, {0, 1}});
BENCHMARK(BM_LookupStd)->ArgsProduct({{0, 1, 2}, {0, 1}});
BENCHMARK(BM_RelationsOurs);
BENCHMARK(BM_RelationsOcc);
BENCHMARK(BM_RelationsStd);

} // namespace

BENCHMARK_MAIN();
