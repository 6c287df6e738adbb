#!/usr/bin/env bash
# Fuzzes the reader, or the fuzzer named, for a bounded time: writes the seed corpus into the
# fuzz build folder (the reader's from make_seeds, another fuzzer's from fuzz/seeds/<name>),
# runs the fuzzer over it and passes its exit status on (non-zero on a crash or a finding).
# Usage: fuzz/run_fuzz.sh <fuzz build folder> <seconds> [fuzz_reader | fuzz_from_json]
set -euo pipefail

if [ $# -ne 2 ] && [ $# -ne 3 ]; then
    echo "usage: $0 <fuzz build folder> <seconds> [fuzz_reader | fuzz_from_json]" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
seconds="$2"
name="${3:-fuzz_reader}"
fuzzer="$build/fuzz/$name"
seeds="$build/fuzz/make_seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
log="$build/fuzz-reader.log"
if [ "$name" != fuzz_reader ]; then
    corpus="$build/$name-corpus"
    artifacts="$build/$name-artifacts"
    log="$build/$name.log"
fi

mkdir -p "$corpus" "$artifacts"
if [ "$name" = fuzz_reader ]; then
    "$seeds" "$corpus"
else
    cp "$(dirname "${BASH_SOURCE[0]}")/seeds/$name"/* "$corpus"/
fi

# Inputs may grow to the longest valid file, which the seeds include (without -max_len
# libFuzzer keeps to its longest seed).
max_len="$("$seeds" --max-len)"

status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?

if [ "$status" -eq 0 ]; then
    echo "$name: no findings. $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)"
    echo "$name: corpus $(find "$corpus" -type f | wc -l) files; log $log"
else
    echo "$name: exit status $status; the end of its log ($log):" >&2
    tail -n 40 "$log" >&2
    echo "$name: inputs that failed are in $artifacts" >&2
fi
exit "$status"
