// Parameter store: reading integers by code (yrp_giv over every global
// integer) and resolving names (yrp_code_by_name over every name of the
// directory), beside OpenCASCADE's NCollection_DataMap holding the same
// codes and names. Before timing, both sides are checked to give the same
// value or code for every key.
#include <benchmark/benchmark.h>

#include <NCollection_DataMap.hxx>
#include <TCollection_AsciiString.hxx>

#include <string>
#include <vector>

#include "model/params/yrp_store.h"

namespace {

struct Case {
    std::vector<int> codes; // every global integer
    NCollection_DataMap<Standard_Integer, Standard_Integer> valueByCode;
    std::vector<std::string> names; // "EP_" + every directory name
    std::vector<TCollection_AsciiString> occNames;
    NCollection_DataMap<TCollection_AsciiString, Standard_Integer> codeByName;
    bool same = true;
};

Case& theCase()
{
    static Case c;
    if (!c.codes.empty())
        return c;
    for (int code = 4096; code < 4096 + YRP_INT_ROWS; ++code) {
        c.codes.push_back(code);
        c.valueByCode.Bind(code, yrp_giv(code));
    }
    yrp_dir_build();
    for (int i = 0; i < yrp_directory.count; ++i) {
        const YrpDirEntry& e = yrp_directory.entries[i];
        c.names.push_back(std::string("EP_") + e.name);
        c.occNames.emplace_back(c.names.back().c_str());
        c.codeByName.Bind(c.occNames.back(), e.code);
    }
    for (int code : c.codes)
        c.same = c.same && c.valueByCode.Find(code) == yrp_giv(code);
    for (std::size_t i = 0; i < c.names.size(); ++i)
        c.same = c.same && c.codeByName.Find(c.occNames[i]) == yrp_code_by_name(c.names[i].c_str());
    return c;
}

// Times one pass of lookup over every key; lookup returns a number.
template <class Keys, class Lookup>
void timeLookups(benchmark::State& state, const Keys& keys, Lookup lookup)
{
    if (!theCase().same) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        long long acc = 0;
        for (const auto& key : keys)
            acc += lookup(key);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}

void BM_ReadByCodeOurs(benchmark::State& state)
{
    timeLookups(state, theCase().codes, [](int code) { return yrp_giv(code); });
}

void BM_ReadByCodeOcc(benchmark::State& state)
{
    const auto& map = theCase().valueByCode;
    timeLookups(state, theCase().codes, [&](int code) { return map.Find(code); });
}

void BM_CodeByNameOurs(benchmark::State& state)
{
    timeLookups(state, theCase().names, [](const std::string& n) { return yrp_code_by_name(n.c_str()); });
}

// The peer is given ready-made keys; building each key from a plain text (as
// a script would hand it) is timed separately.
void BM_CodeByNameOcc(benchmark::State& state)
{
    const auto& map = theCase().codeByName;
    timeLookups(state, theCase().occNames, [&](const TCollection_AsciiString& n) { return map.Find(n); });
}

void BM_CodeByNameOccFromText(benchmark::State& state)
{
    const auto& map = theCase().codeByName;
    timeLookups(state, theCase().names,
                [&](const std::string& n) { return map.Find(TCollection_AsciiString(n.c_str())); });
}

} // namespace

BENCHMARK(BM_ReadByCodeOurs);
BENCHMARK(BM_ReadByCodeOcc);
BENCHMARK(BM_CodeByNameOurs);
BENCHMARK(BM_CodeByNameOcc);
BENCHMARK(BM_CodeByNameOccFromText);

BENCHMARK_MAIN();
