#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the same tests of every layer under
# AddressSanitizer and UndefinedBehaviorSanitizer, and bounded fuzzing runs of the reader and of
# ostrane-3dz's from-json.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${EDITOR_PACKAGES[@]}" clang libclang-rt-14-dev xvfb xauth xdotool \
    imagemagick qt6-qpa-plugins desktop-file-utils python3 assimp-utils shared-mime-info \
    xdg-utils libfile-mimeinfo-perl nodejs python3-jsonschema man-db bash-completion \
    libglib2.0-bin openbox x11-utils dpkg-dev fakeroot file lintian appstream dbus-daemon \
    at-spi2-core python3-pyatspi
# Some Node.js builds bring npm along; Debian packages it apart.
command -v npm >/dev/null || install_missing npm

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"

echo "== The glTF validator (npm package gltf-validator), for the glTF export's test"
mkdir -p "$BUILD/npm"
npm install --prefix "$BUILD/npm" --no-audit --no-fund --no-save gltf-validator >/dev/null

echo "== Unit tests"
build_editor -DOSTRANE_WERROR=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" | tee "$BUILD/unit.log"

echo "== Every layer again with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$ROOT" -B "$BUILD/sanitize" -DCMAKE_BUILD_TYPE=Debug -DOSTRANE_CORE_ONLY=OFF \
    -DOSTRANE_WERROR=ON -DOSTRANE_SANITIZE=address,undefined \
    -DOSTRANE_GLTF_VALIDATOR_DIR="$BUILD/npm" >/dev/null
cmake --build "$BUILD/sanitize" -j "$JOBS"
# Any finding fails the test that made it: undefined behaviour aborts (the build passes
# -fno-sanitize-recover=all), AddressSanitizer stops at its first error, and LeakSanitizer
# fails the process at exit for any leak but the libraries' own named in lsan.supp. The window
# tests run offscreen, the end-to-end test on its own virtual X screen, where the editor is
# closed as a user closes it, so that its exit is checked too.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" \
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
