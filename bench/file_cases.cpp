// Reading and writing the full file in memory, beside copying its bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/bench_env.h"
#include "model/airfield_file.h"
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

// The parts of a load and a save beside the two above: the check of the file's layout that
// comes before any record is read; a load from the file itself, as the editor's load command
// makes it (the file in the page cache: opening, reading into a new buffer, then the load);
// and a save's bytes made into a new buffer, as a save to the disk and a recovery copy make
// them.
void BM_LayoutCheck(benchmark::State& state) {
    const std::vector<uint8_t>& file = Env().file;
    for (auto _ : state) {
        FileError error = CheckLayout(file);
        benchmark::DoNotOptimize(error);
    }
    if (CheckLayout(file)) state.SkipWithError("the file's layout was refused");
}

void BM_LoadFromDisk(benchmark::State& state) {
    const std::vector<uint8_t>& file = Env().file;
    char name[] = "/tmp/ostrane-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0 || ::write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
        state.SkipWithError("the file could not be written");
        return;
    }
    ::close(fd);
    auto field = std::make_unique<Airfield>();
    for (auto _ : state) {
        FileError error = LoadAirfieldFile(name, *field);
        benchmark::DoNotOptimize(error);
        benchmark::ClobberMemory();
    }
    std::vector<uint8_t> again;
    if (LoadAirfieldFile(name, *field) || WriteAirfield(*field, again) || again != file) {
        state.SkipWithError("the file did not load back to the same bytes");
    }
    ::unlink(name);
}

void BM_SaveNewBuffer(benchmark::State& state) {
    BenchEnv& e = Env();
    for (auto _ : state) {
        std::vector<uint8_t> out;
        FileError error = WriteAirfield(*e.field, out);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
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
BENCHMARK(BM_LayoutCheck)->Name("load/layout_check")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFromDisk)->Name("load/from_disk")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNewBuffer)->Name("save/new_buffer")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Name("bare/memcpy")->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace ostrane::bench
