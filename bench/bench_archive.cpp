// Archive files: 10^6 ints and doubles written and read back through the
// file form of the archive stream (compressed and not), beside OpenCASCADE's
// FSD_BinaryFile (PutInteger/PutReal, GetInteger/GetReal) on the same
// values. Before timing, both sides are checked to read back what they wrote.
#include <benchmark/benchmark.h>

#include <FSD_BinaryFile.hxx>
#include <TCollection_AsciiString.hxx>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "baselib/apf.h"
#include "model/storage/apf_file.h"

namespace {

constexpr int kCount = 1000000;

std::string benchPath(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            (std::string("kv_bench_") + name + "_" + std::to_string(::getpid())))
        .string();
}

int valueInt(int k)
{
    return k * 7 - 3;
}

double valueDouble(int k)
{
    return k * 0.25 + 1.0 / (k + 1);
}

void writeOurs(const std::string& path, bool compressed)
{
    apf_file s(path.c_str(), 1);
    if (!compressed)
        apf_s_cmpr(0);
    for (int k = 0; k < kCount; ++k)
        s << valueInt(k) << valueDouble(k);
}

bool readOurs(const std::string& path)
{
    apf_file s(path.c_str(), 0);
    bool same = s.good();
    int i = 0;
    double d = 0;
    for (int k = 0; k < kCount; ++k) {
        s >> i >> d;
        same = same && i == valueInt(k) && d == valueDouble(k);
    }
    return same;
}

void writePeer(const std::string& path)
{
    FSD_BinaryFile f;
    f.Open(TCollection_AsciiString(path.c_str()), Storage_VSWrite);
    for (int k = 0; k < kCount; ++k) {
        f.PutInteger(valueInt(k));
        f.PutReal(valueDouble(k));
    }
    f.Close();
}

bool readPeer(const std::string& path)
{
    FSD_BinaryFile f;
    bool same = f.Open(TCollection_AsciiString(path.c_str()), Storage_VSRead) == Storage_VSOk;
    Standard_Integer i = 0;
    Standard_Real d = 0;
    for (int k = 0; k < kCount; ++k) {
        f.GetInteger(i);
        f.GetReal(d);
        same = same && i == valueInt(k) && d == valueDouble(k);
    }
    f.Close();
    return same;
}

void checkBoth(benchmark::State& state, bool ours, bool compressed)
{
    const std::string path = benchPath(ours ? "ours" : "peer");
    if (ours)
        writeOurs(path, compressed);
    else
        writePeer(path);
    if (!(ours ? readOurs(path) : readPeer(path)))
        state.SkipWithError("the values did not read back");
    std::remove(path.c_str());
}

void BM_ArchiveWriteRead(benchmark::State& state)
{
    const bool compressed = state.range(0) != 0;
    checkBoth(state, true, compressed);
    const std::string path = benchPath("ours");
    for (auto _ : state) {
        writeOurs(path, compressed);
        benchmark::DoNotOptimize(readOurs(path));
    }
    state.SetItemsProcessed(state.iterations() * 2 * kCount);
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
    std::remove(path.c_str());
}
BENCHMARK(BM_ArchiveWriteRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PeerFsdBinaryWriteRead(benchmark::State& state)
{
    checkBoth(state, false, false);
    const std::string path = benchPath("peer");
    for (auto _ : state) {
        writePeer(path);
        benchmark::DoNotOptimize(readPeer(path));
    }
    state.SetItemsProcessed(state.iterations() * 2 * kCount);
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
    std::remove(path.c_str());
}
BENCHMARK(BM_PeerFsdBinaryWriteRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
