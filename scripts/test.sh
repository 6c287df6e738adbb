#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the same tests of every layer under
# AddressSanitizer and UndefinedBehaviorSanitizer, and bounded fuzzing runs of the reader and of
# ostrane-3dz's from-json.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${EDITOR_PACKAGES[@]}" clang libclang-rt-14-dev xvfb xauth xdotool \
    imagemagick qt6-qpa-plugins desktop-file-utils python3 assimp-utils shared-mime-info \
    xdg-utils libfile-mimeinfo-perl openbox dbus-daemon at-spi2-core python3-pyatspi

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"

echo "== Unit tests"
build_editor -DOSTRANE_WERROR=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" | tee "$BUILD/unit.log"

echo "== Every layer again with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$ROOT" -B "$BUILD/sanitize" -DCMAKE_BUILD_TYPE=Debug -DOSTRANE_CORE_ONLY=OFF \
    -DOSTRANE_WERROR=ON -DOSTRANE_SANITIZE=address,undefined >/dev/null
cmake --build "$BUILD/sanitize" -j "$JOBS"
# Any finding fails the test that made it: undefined behaviour aborts (the build passes
# -fno-sanitize-recover=all), AddressSanitizer stops at its first error, and LeakSanitizer
# fails the process at exit for any leak. The window tests run offscreen, the end-to-end test on
# its own virtual X screen.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$BUILD/sanitize" --output-on-failure -j "$JOBS" |
    tee "$BUILD/sanitize/unit.log"

echo "== Fuzzing the reader and from-json for ${FUZZ_SECONDS} s, side by side"
CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOSTRANE_CORE_ONLY=ON -DOSTRANE_TESTS=OFF -DOSTRANE_FUZZ=ON >/dev/null
cmake --build "$BUILD/fuzz" -j "$JOBS"
"$ROOT/fuzz/run_fuzz.sh" "$BUILD/fuzz" "$FUZZ_SECONDS" fuzz_reader &
reader=$!
"$ROOT/fuzz/run_fuzz.sh" "$BUILD/fuzz" "$FUZZ_SECONDS" fuzz_from_json &
fromjson=$!
fuzzed=0
wait "$reader" || fuzzed=1
wait "$fromjson" || fuzzed=1
if [ "$fuzzed" -ne 0 ]; then
    echo "Fuzzing found a fault; see above." >&2
    exit 1
fi

# Every step above stops the script on a failure, so reaching here means all of it passed.
ran() { sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$1"; }
skipped() { grep -c '(Skipped)' "$1" || true; }
total=$(($(ran "$BUILD/unit.log") + $(ran "$BUILD/sanitize/unit.log") + 2))
skips=$(($(skipped "$BUILD/unit.log") + $(skipped "$BUILD/sanitize/unit.log")))
echo "tests: $((total - skips)) passed, 0 failed, $skips skipped"
