#!/usr/bin/env bash
# Makes docs/screenshot.png: builds the editor, starts it on a virtual X screen, loads the
# sample airfield through the open dialog and takes a picture of the window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/x_screen.sh"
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

start_virtual_screen 1280x1024
"$BUILD/app/ostrane" >"$WORK/editor.log" 2>&1 &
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
