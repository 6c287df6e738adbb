#!/usr/bin/env bash
# Makes docs/screenshot.png: builds the editor, starts it on a virtual X screen, loads the
# sample airfield through the open dialog and takes a picture of the window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${EDITOR_PACKAGES[@]}" xvfb xauth xdotool imagemagick qt6-qpa-plugins
build_editor

WORK="$(mktemp -d "${TMPDIR:-/tmp}/ostrane-shot.XXXXXX")"
XVFB_PID="" EDITOR_PID=""
cleanup() {
    for pid in $EDITOR_PID $XVFB_PID; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# Repeats a command every 0.2 s for up to 10 s.
retry() {
    for _ in $(seq 50); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
    echo "gave up waiting for: $*" >&2
    return 1
}
x() { timeout 5 xdotool "$@"; }
window_named() { x search --onlyvisible --name "^$1\$" | head -n 1; }
shown() { [ -n "$(window_named "$1")" ]; }
gone() { ! shown "$1"; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$WORK/display" \
    >/dev/null 2>&1 &
XVFB_PID=$!
retry test -s "$WORK/display"
export DISPLAY=":$(head -n 1 "$WORK/display")"

mkdir -m 700 "$WORK/home"
QT_QPA_PLATFORM=xcb HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/home" "$BUILD/app/ostrane" \
    >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
retry shown Ostrane
MAIN="$(window_named Ostrane)"

x windowfocus --sync "$MAIN"
x key --clearmodifiers alt+l
retry shown "Load Airfield"
x key --clearmodifiers ctrl+a
x type --delay 10 "$ROOT/examples/runway.3dz"
x key Return
retry gone "Load Airfield"
sleep 1
mkdir -p "$ROOT/docs"
import -window "$MAIN" "$ROOT/docs/screenshot.png"
echo "wrote docs/screenshot.png"
