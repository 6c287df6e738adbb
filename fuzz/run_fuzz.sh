#!/usr/bin/env bash
# Fuzzes the reader for a bounded time: writes the seed corpus into the fuzz build folder,
# runs fuzz_reader over it and passes its exit status on (non-zero on a crash or a finding).
# Usage: fuzz/run_fuzz.sh <fuzz build folder> <seconds>
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 <fuzz build folder> <seconds>" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
seconds="$2"
fuzzer="$build/fuzz/fuzz_reader"
seeds="$build/fuzz/make_seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
log="$build/fuzz-reader.log"

mkdir -p "$corpus" "$artifacts"
"$seeds" "$corpus"

# Inputs may grow to the longest valid file, which the seeds include (without -max_len
# libFuzzer keeps to its longest seed).
max_len="$("$seeds" --max-len)"

status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?

if [ "$status" -eq 0 ]; then
    echo "fuzz_reader: no findings. $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)"
    echo "fuzz_reader: corpus $(find "$corpus" -type f | wc -l) files; log $log"
else
    echo "fuzz_reader: exit status $status; the end of its log ($log):" >&2
    tail -n 40 "$log" >&2
    echo "fuzz_reader: inputs that failed are in $artifacts" >&2
fi
exit "$status"
