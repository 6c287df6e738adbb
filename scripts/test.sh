#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the same core tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run of the reader.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${EDITOR_PACKAGES[@]}" clang libclang-rt-14-dev xvfb xauth xdotool \
    imagemagick qt6-qpa-plugins desktop-file-utils

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"

echo "== Unit tests"
build_editor -DOSTRANE_WERROR=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

echo "== Core tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$ROOT" -B "$BUILD/sanitize" -DCMAKE_BUILD_TYPE=Debug -DOSTRANE_CORE_ONLY=ON \
    -DOSTRANE_WERROR=ON -DOSTRANE_SANITIZE=address,undefined >/dev/null
cmake --build "$BUILD/sanitize" -j "$JOBS"
ctest --test-dir "$BUILD/sanitize" --output-on-failure -j "$JOBS"

echo "== Fuzzing the reader for ${FUZZ_SECONDS} s"
CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOSTRANE_CORE_ONLY=ON -DOSTRANE_TESTS=OFF -DOSTRANE_FUZZ=ON >/dev/null
cmake --build "$BUILD/fuzz" -j "$JOBS"
"$ROOT/fuzz/run_fuzz.sh" "$BUILD/fuzz" "$FUZZ_SECONDS"

# Every step above stops the script on a failure, so reaching here means all of it passed.
count() { ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }
echo "tests: $(($(count "$BUILD") + $(count "$BUILD/sanitize") + 1)) passed, 0 failed"
