// Writes the benchmarks' full airfield to the file named, for the command-line timings
// (scripts/bench_cli.sh).
#include <cstdio>

#include "bench/full_airfield.h"
#include "model/airfield_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.3dz\n", argv[0]);
        return 2;
    }
    if (auto e = ostrane::SaveAirfieldFile(argv[1], *ostrane::bench::MakeFullAirfield())) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e->c_str());
        return 1;
    }
    return 0;
}
