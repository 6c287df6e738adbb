#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them at full load, at display scale 1 and then 2
# (the offscreen screen at twice the pixel density, as a high-density display gives the editor),
# then prints the short table: each case's median, its ratios to the Qt ways (the first draft,
# item widgets with sprites, and the two model/view baselines, model/view Qt and direct pixels,
# against which the goals are judged) and to the floors, the goals, and the resident memory
# after a full load. Every ratio comes from one run of the benchmark. Then the end-to-end
# figures on a virtual X screen (scripts/bench_e2e.sh), and ostrane-3dz's conversions beside jq
# (scripts/bench_cli.sh).
#
#   BENCH_REPETITIONS  runs of each case; the medians are taken over them (default 9)
#   BENCH_MIN_TIME     seconds each run lasts at least (default 0.2)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${EDITOR_PACKAGES[@]}" python3 jq libx11-dev libxdamage-dev libxtst-dev

BENCH_BUILD="$ROOT/build-bench"
REPETITIONS="${BENCH_REPETITIONS:-9}"
MIN_TIME="${BENCH_MIN_TIME:-0.2}"

cmake -S "$ROOT" -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release -DOSTRANE_BENCH=ON >/dev/null
cmake --build "$BENCH_BUILD" -j "$JOBS" --target ostrane_bench ostrane ostrane_x_probe \
    ostrane_minimal_widget ostrane_table_program >/dev/null

results="$BENCH_BUILD/bench/results.json"
results2="$BENCH_BUILD/bench/results_scale2.json"
log="$BENCH_BUILD/bench/results.txt"
echo "Running the benchmarks ($REPETITIONS runs of each case, interleaved, at display scale 1" \
    "and 2); details in $log"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Interleaving the runs of all cases spreads the machine's changing load over every case alike,
# so that the ratios stay fair.
: >"$log"
for scale in 1 2; do
    out="$results"
    [ "$scale" = 1 ] || out="$results2"
    OSTRANE_BENCH_SCALE="$scale" QT_QPA_PLATFORM=offscreen "$BENCH_BUILD/bench/ostrane_bench" \
        --benchmark_repetitions="$REPETITIONS" --benchmark_min_time="$MIN_TIME" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_color=false --benchmark_out="$out" --benchmark_out_format=json >>"$log" 2>&1
done
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$ROOT/bench/table.py" "$results" "$results2"
echo
"$ROOT/scripts/bench_e2e.sh" "$BENCH_BUILD"
echo
"$ROOT/scripts/bench_cli.sh" "$BENCH_BUILD"
