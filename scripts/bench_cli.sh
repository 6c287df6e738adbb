#!/usr/bin/env bash
# Times ostrane-3dz's conversions of the full airfield as whole commands beside `jq empty` on
# the same document (bench/cli_commands.py), in a Release build.
#
#   BENCH_CLI_RUNS  runs of each command; the medians are taken over them (default 21)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${EDITOR_PACKAGES[@]}" python3 jq

BENCH_BUILD="${1:-$ROOT/build-bench}"
cmake -S "$ROOT" -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release -DOSTRANE_BENCH=ON >/dev/null
cmake --build "$BENCH_BUILD" -j "$JOBS" --target ostrane-3dz ostrane_write_full_airfield >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$BENCH_BUILD/bench/ostrane_write_full_airfield" "$work/full.3dz"
python3 "$ROOT/bench/cli_commands.py" "$BENCH_BUILD/cli/ostrane-3dz" "$work/full.3dz" "$work" \
    "${BENCH_CLI_RUNS:-21}"
