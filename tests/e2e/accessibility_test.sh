#!/usr/bin/env bash
# The editor's window as a screen reader meets it: the real editor on a virtual X screen, with
# the sample loaded, read through the accessibility tree (AT-SPI over a D-Bus session of the
# test's own) by check_accessible.py. Every process started here ends with the script.
#
# Usage: accessibility_test.sh EDITOR SAMPLE.3dz
set -euo pipefail

EDITOR="$(realpath "$1")"
SAMPLE="$(realpath "$2")"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/ostrane-a11y.XXXXXX")"
XVFB_PID=""

# shellcheck source=../../scripts/x_screen.sh
source "$HERE/../../scripts/x_screen.sh"
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    if [ "$status" -eq 0 ]; then rm -rf "$WORK"; else echo "-- files kept in $WORK"; fi
    exit "$status"
}
trap cleanup EXIT
trap 'echo "interrupted"; exit 1' INT TERM HUP

for tool in Xvfb dbus-run-session python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/test.sh installs it)"
done
# Debian's own Python, which the python3-pyatspi package serves, also where another python3
# comes first on the PATH.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
"$PYTHON" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"


start_virtual_screen 1280x1024
export XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_STATE_HOME="$WORK/home/state"
chmod 700 "$WORK/home"

# Within the session: the editor with the sample, then the reader's view of it. The first row of
# the sample's first section is its point 0: x -2400, y 600, map values 0 and 0.
timeout 90 dbus-run-session 2>"$WORK/session.log" -- bash -c '
    set -euo pipefail
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$1" "$2" >"$3/editor.log" 2>&1 &
    editor=$!
    trap "kill $editor 2>/dev/null || true; wait $editor 2>/dev/null || true" EXIT
    "$5" "$4" -2400 600 0 0
' _ "$EDITOR" "$SAMPLE" "$WORK" "$HERE/check_accessible.py" "$PYTHON" || {
    cat "$WORK/editor.log" "$WORK/session.log"
    fail "the accessibility tree check failed"
}
