#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the same core tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run of the reader.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${EDITOR_PACKAGES[@]}" clang libclang-rt-14-dev xvfb xauth xdotool \
    imagemagick qt6-qpa-plugins desktop-file-utils shared-mime-info xdg-utils \
    libfile-mimeinfo-perl

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"

echo "== Unit tests"
build_editor -DOSTRANE_WERROR=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" | tee "$BUILD/unit.log"

echo "== Core tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$ROOT" -B "$BUILD/sanitize" -DCMAKE_BUILD_TYPE=Debug -DOSTRANE_CORE_ONLY=ON \
    -DOSTRANE_WERROR=ON -DOSTRANE_SANITIZE=address,undefined >/dev/null
cmake --build "$BUILD/sanitize" -j "$JOBS"
ctest --test-dir "$BUILD/sanitize" --output-on-failure -j "$JOBS" | tee "$BUILD/sanitize/unit.log"

echo "== Fuzzing the reader for ${FUZZ_SECONDS} s"
CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOSTRANE_CORE_ONLY=ON -DOSTRANE_TESTS=OFF -DOSTRANE_FUZZ=ON >/dev/null
cmake --build "$BUILD/fuzz" -j "$JOBS"
"$ROOT/fuzz/run_fuzz.sh" "$BUILD/fuzz" "$FUZZ_SECONDS"

# Every step above stops the script on a failure, so reaching here means all of it passed.
ran() { sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$1"; }
skipped() { grep -c '(Skipped)' "$1" || true; }
total=$(($(ran "$BUILD/unit.log") + $(ran "$BUILD/sanitize/unit.log") + 1))
skips=$(($(skipped "$BUILD/unit.log") + $(skipped "$BUILD/sanitize/unit.log")))
echo "tests: $((total - skips)) passed, 0 failed, $skips skipped"
