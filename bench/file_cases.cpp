// Reading and writing the full file in memory, beside copying its bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_env.h"
#include "model/file3dz.h"

namespace ostrane::bench {

namespace {

void BM_Load(benchmark::State& state) {
    const std::vector<uint8_t>& file = Env().file;
    auto field = std::make_unique<Airfield>();
    for (auto _ : state) {
        FileError error = ReadAirfield(file, *field);
        benchmark::DoNotOptimize(error);
        benchmark::ClobberMemory();
    }
    std::vector<uint8_t> again;
    if (ReadAirfield(file, *field) || WriteAirfield(*field, again) || again != file) {
        state.SkipWithError("the file did not read back to the same bytes");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

void BM_Save(benchmark::State& state) {
    BenchEnv& e = Env();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        FileError error = WriteAirfield(*e.field, out);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (out != e.file) state.SkipWithError("the airfield did not write the file's bytes");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

// The bare limit of both: the file's bytes copied once.
void BM_Memcpy(benchmark::State& state) {
    const std::vector<uint8_t>& file = Env().file;
    std::vector<uint8_t> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

}  // namespace

BENCHMARK(BM_Load)->Name("load/editor")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Name("save/editor")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Name("bare/memcpy")->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace ostrane::bench
