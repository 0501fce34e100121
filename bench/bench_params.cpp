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

void BM_ReadByCodeOurs(benchmark::State& state)
{
    Case& c = theCase();
    if (!c.same) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        long long acc = 0;
        for (int code : c.codes)
            acc += yrp_giv(code);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.codes.size()));
}

void BM_ReadByCodeOcc(benchmark::State& state)
{
    Case& c = theCase();
    if (!c.same) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        long long acc = 0;
        for (int code : c.codes)
            acc += c.valueByCode.Find(code);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.codes.size()));
}

void BM_CodeByNameOurs(benchmark::State& state)
{
    Case& c = theCase();
    if (!c.same) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        long long acc = 0;
        for (const std::string& n : c.names)
            acc += yrp_code_by_name(n.c_str());
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.names.size()));
}

// The peer is given ready-made keys; hashing a name from a plain text (as a
// script would hand it) is timed separately.
void BM_CodeByNameOcc(benchmark::State& state)
{
    Case& c = theCase();
    if (!c.same) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        long long acc = 0;
        for (const TCollection_AsciiString& n : c.occNames)
            acc += c.codeByName.Find(n);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.names.size()));
}

void BM_CodeByNameOccFromText(benchmark::State& state)
{
    Case& c = theCase();
    if (!c.same) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        long long acc = 0;
        for (const std::string& n : c.names)
            acc += c.codeByName.Find(TCollection_AsciiString(n.c_str()));
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.names.size()));
}

} // namespace

BENCHMARK(BM_ReadByCodeOurs);
BENCHMARK(BM_ReadByCodeOcc);
BENCHMARK(BM_CodeByNameOurs);
BENCHMARK(BM_CodeByNameOcc);
BENCHMARK(BM_CodeByNameOccFromText);

BENCHMARK_MAIN();
