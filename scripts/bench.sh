#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them at full load, then prints the short table:
# each case's median, its ratios to the Qt way (the first draft and the competent one, against
# which the goals are judged) and to the floor, the goals, and the resident memory after a full
# load. Every ratio comes from this one run. Then the end-to-end figures on a virtual X screen
# (scripts/bench_e2e.sh), and ostrane-3dz's conversions beside jq (scripts/bench_cli.sh).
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
    ostrane_minimal_widget >/dev/null

results="$BENCH_BUILD/bench/results.json"
log="$BENCH_BUILD/bench/results.txt"
echo "Running the benchmarks ($REPETITIONS runs of each case, interleaved); details in $log"
# Interleaving the runs of all cases spreads the machine's changing load over every case alike,
# so that the ratios stay fair.
QT_QPA_PLATFORM=offscreen "$BENCH_BUILD/bench/ostrane_bench" \
    --benchmark_repetitions="$REPETITIONS" --benchmark_min_time="$MIN_TIME" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_color=false --benchmark_out="$results" --benchmark_out_format=json >"$log" 2>&1
python3 "$ROOT/bench/table.py" "$results"
echo
"$ROOT/scripts/bench_e2e.sh" "$BENCH_BUILD"
echo
"$ROOT/scripts/bench_cli.sh" "$BENCH_BUILD"
