#!/usr/bin/env bash
# The recovery copy with the real editor on a virtual X screen, with a window manager and a
# home, data and configuration folder of the test's own. Two editors with an edit each keep two
# copies, each the file's bytes with the typed texture name, and a third editor offers neither
# and, closed, leaves none; one of the two is killed with SIGKILL, the next editor offers its
# copy, Recover (Enter) gives the changed airfield, whose save through the save dialog holds
# the edited bytes while the original file is untouched; "Later" (Esc) keeps a copy for the
# next start. Every process started here ends with the script.
#
# Usage: recovery_test.sh EDITOR
set -euo pipefail

EDITOR="$(realpath "$1")"
HERE="$(cd "$(dirname "$0")" && pwd)"
DEADLINE_SECONDS=120
WORK="$(mktemp -d "${TMPDIR:-/tmp}/ostrane-recovery.XXXXXX")"
XVFB_PID=""
WM_PID=""
WATCHDOG_PID=""
declare -a EDITORS=()

# shellcheck source=../../scripts/x_screen.sh
source "$HERE/../../scripts/x_screen.sh"
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

stop() {
    local pid="$1"
    [ -n "$pid" ] || return 0
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    for pid in "${EDITORS[@]}"; do stop "$pid"; done
    stop "$WM_PID"
    stop "$XVFB_PID"
    # Ended with TERM, the watchdog takes its timer with it.
    if [ -n "$WATCHDOG_PID" ]; then
        kill "$WATCHDOG_PID" 2>/dev/null || true
        wait "$WATCHDOG_PID" 2>/dev/null || true
    fi
    if [ "$status" -eq 0 ]; then
        rm -rf "$WORK"
    else
        for log in "$WORK"/editor-*.log; do
            [ -s "$log" ] && { echo "-- $log:"; cat "$log"; }
        done
        echo "-- files kept in $WORK"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'echo "interrupted"; exit 1' INT TERM HUP

for tool in Xvfb xdotool openbox python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/test.sh installs it)"
done
start_watchdog

step "starting a virtual screen with a window manager"
start_virtual_screen 1280x1024
export XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_STATE_HOME="$WORK/home/state"
RECOVERY="$XDG_DATA_HOME/Ostrane/recovery"
start_window_manager || fail "openbox did not start"

# Airfields of one to three sections with empty texture names and no records: 4 bytes of
# count, then 264 bytes a section. The edited one has "q" as the first section's name.
python3 - "$WORK" <<'PY'
import struct, sys
for name, sections in (("a", 1), ("b", 2), ("c", 3)):
    data = struct.pack("<i", sections) + b"\0" * (264 * sections)
    open(f"{sys.argv[1]}/{name}.3dz", "wb").write(data)
    edited = bytearray(data)
    edited[4] = ord("q")
    open(f"{sys.argv[1]}/{name}.edited", "wb").write(bytes(edited))
PY

# Starts the editor with the arguments given; sets STARTED to its pid.
start_editor() {
    local n="${#EDITORS[@]}"
    "$EDITOR" "$@" >"$WORK/editor-$n.log" 2>&1 &
    STARTED=$!
    EDITORS+=("$STARTED")
}
# The visible windows of a process titled "Ostrane": its main window and its message boxes.
windows_of() { x search --all --onlyvisible --pid "$1" --name 'Ostrane$' 2>/dev/null || true; }
count_windows_of() { [ "$(windows_of "$1" | grep -c .)" -eq "$2" ]; }
# The main window of a process: the widest of its windows.
main_of() {
    local best="" width=0
    for w in $(windows_of "$1"); do
        local wd
        wd="$(x getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')"
        if [ "$wd" -gt "$width" ]; then best="$w" width="$wd"; fi
    done
    echo "$best"
}
# Types "q" into the texture field of the process's main window.
type_into_texture() {
    local w
    w="$(main_of "$1")"
    x windowactivate --sync "$w" || x windowfocus --sync "$w"
    # "TEXTURE NAME:" box: 128, 136 and 217 x 25 pixels in the form, which is 775 pixels high
    # and lies below the menu bar.
    local height bar
    height="$(x getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')"
    bar=$((height - 775))
    x mousemove --window "$w" 236 $((148 + bar)) click 1
    sleep 0.2
    x type --delay 20 q
}
copies() { find "$RECOVERY" -maxdepth 1 -name '*.recovery' 2>/dev/null | sort; }
count_copies() { [ "$(copies | grep -c .)" -eq "$1" ]; }
# True when a copy holds FILE's path and exactly the bytes of EXPECTED.
copy_holds() {
    local file="$1" expected="$2"
    for c in $(copies); do
        python3 - "$c" "$file" "$expected" <<'PY' && return 0
import sys
data = open(sys.argv[1], "rb").read()
path = sys.argv[2].encode()
want = b"Ostrane recovery copy 1\n%d\n%s\n" % (len(path), path) + open(sys.argv[3], "rb").read()
sys.exit(0 if data == want else 1)
PY
    done
    return 1
}
ended() { ! kill -0 "$1" 2>/dev/null; }
close_window() {
    x windowactivate --sync "$(main_of "$1")"
    x key --clearmodifiers alt+F4
    retry ended "$1" || fail "editor $1 did not end on alt+F4"
}

step "two editors, an edit each: two copies, each the typed name in its file's bytes"
start_editor "$WORK/a.3dz"
A=$STARTED
retry count_windows_of "$A" 1 || fail "the first editor shows no window"
start_editor "$WORK/b.3dz"
B=$STARTED
retry count_windows_of "$B" 1 || fail "the second editor shows no window"
type_into_texture "$A"
type_into_texture "$B"
retry count_copies 2 || fail "no two recovery copies after an edit in each editor: $(copies)"
retry copy_holds "$WORK/a.3dz" "$WORK/a.edited" || fail "no copy holds a.3dz as edited"
retry copy_holds "$WORK/b.3dz" "$WORK/b.edited" || fail "no copy holds b.3dz as edited"

step "a third editor offers neither while they run, and closed leaves no copy"
start_editor "$WORK/c.3dz"
C=$STARTED
retry count_windows_of "$C" 1 || fail "the third editor did not show its window alone"
sleep 2
count_windows_of "$C" 1 || fail "the third editor offered a copy of a running editor"
close_window "$C"
count_copies 2 || fail "the third editor changed the copies: $(copies)"

step "kill -9 of the first editor: the next start offers its copy, Recover takes it"
kill -KILL "$A"
wait "$A" 2>/dev/null || true
cmp -s "$WORK/a.3dz" "$WORK/a.edited" && fail "the edit reached a.3dz without a save"
start_editor
D=$STARTED
retry count_windows_of "$D" 2 || fail "the next editor did not ask about the copy"
x key Return
retry count_windows_of "$D" 1 || fail "the question did not close on Return"
cmp -s "$WORK/a.3dz" <(python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<i",1)+b"\0"*264)') ||
    fail "recovering wrote to a.3dz"
# The save dialog proposes a.3dz; the airfield goes to another file, which must hold the edit.
x windowactivate --sync "$(main_of "$D")"
x key --clearmodifiers alt+s
retry shown "Save Airfield" || fail "no save dialog after Recover"
x key --clearmodifiers ctrl+a
x type --delay 10 "$WORK/saved.3dz"
x key Return
retry gone "Save Airfield" || fail "the save dialog did not take the name"
retry test -s "$WORK/saved.3dz" || fail "nothing saved"
cmp "$WORK/saved.3dz" "$WORK/a.edited" || fail "the recovered airfield's save is not the edited bytes"
retry count_copies 1 || fail "the recovered copy stayed after the save: $(copies)"
copy_holds "$WORK/b.3dz" "$WORK/b.edited" || fail "the running editor's copy changed"
close_window "$D"

step "Later keeps a copy for the next start"
kill -KILL "$B"
wait "$B" 2>/dev/null || true
start_editor
E=$STARTED
retry count_windows_of "$E" 2 || fail "the next editor did not ask about the second copy"
x key Escape
retry count_windows_of "$E" 1 || fail "the question did not close on Escape"
close_window "$E"
count_copies 1 || fail "Later did not keep the copy"
copy_holds "$WORK/b.3dz" "$WORK/b.edited" || fail "the kept copy changed"
start_editor
F=$STARTED
retry count_windows_of "$F" 2 || fail "a copy kept for later was not offered again"
step "passed"
