#!/usr/bin/env bash
# The editor as a person uses it, on a virtual X screen: load the sample through the open
# dialog, check the plan view, drag a point with the mouse, take it back with Ctrl+Z and save
# (the file must be the sample), do it again with Ctrl+Shift+Z, save through the save dialog
# and compare the file's bytes; then load a damaged file and check that a message box reports
# it and the window stays as it was. Then the command line, case by case: files that open, files
# that are refused, --help, --version and mistakes; one wheel notch over the plan view; and the
# window at a display scale of 2. Every process started here ends with the script.
#
# Usage: e2e_test.sh EDITOR HELPER SAMPLE.3dz
set -euo pipefail

EDITOR="$(realpath "$1")"
HELPER="$2"
SAMPLE="$3"
DEADLINE_SECONDS=120
WAIT_SECONDS=10

WORK="$(mktemp -d "${TMPDIR:-/tmp}/ostrane-e2e.XXXXXX")"
XVFB_PID=""
EDITOR_PID=""
WATCHDOG_PID=""

stop() {
    local pid="$1"
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [ "$status" -ne 0 ] && [ -s "$WORK/editor.log" ]; then
        echo "-- editor output:"
        cat "$WORK/editor.log"
    fi
    stop "$EDITOR_PID"
    stop "$XVFB_PID"
    stop "$WATCHDOG_PID"
    if [ "$status" -eq 0 ]; then
        rm -rf "$WORK"
    else
        echo "-- screenshots and files kept in $WORK"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'echo "interrupted"; exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

step() { echo "-- $*"; }

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/test.sh installs it)"
done

# Past the deadline the watchdog ends the script, whose exit trap ends everything else; ended
# first, the watchdog takes its timer with it.
(
    trap 'kill "$timer" 2>/dev/null; exit 0' TERM
    sleep "$DEADLINE_SECONDS" &
    timer=$!
    wait "$timer"
    echo "FAIL: the test ran past ${DEADLINE_SECONDS} s" >&2
    kill -TERM $$
) &
WATCHDOG_PID=$!

# xdotool, never waiting for longer than a few seconds.
x() { timeout 5 xdotool "$@"; }

# Repeats a command every 0.2 s until it succeeds or WAIT_SECONDS pass; the last failure's
# output is shown.
retry() {
    local tries=$((WAIT_SECONDS * 5))
    for _ in $(seq "$tries"); do
        if "$@" >"$WORK/retry.log" 2>&1; then return 0; fi
        sleep 0.2
    done
    cat "$WORK/retry.log" >&2
    return 1
}

shot() { timeout 10 import -window root "$WORK/$1.ppm"; }
shot_shows() {
    local name="$1"
    shift
    shot "$name" && "$HELPER" "$@"
}

# Visible windows titled exactly TITLE.
windows_named() { x search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
no_window_named() { [ -z "$(windows_named "$1")" ]; }
some_window_named() { [ -n "$(windows_named "$1")" ]; }
# Visible windows titled "Ostrane" other than the main window: the message boxes.
other_ostrane_windows() { windows_named Ostrane | grep -vx "$MAIN" || true; }
message_box_shown() { [ -n "$(other_ostrane_windows)" ]; }
message_box_gone() { ! message_box_shown; }
has_focus() { [ "$(x getwindowfocus)" = "$1" ]; }

# A screenshot of the window once it has finished repainting: two shots in a row agree.
settled_shot() {
    local name="$1"
    shot "$name"
    for _ in $(seq $((WAIT_SECONDS * 5))); do
        sleep 0.2
        shot "$name.next"
        if "$HELPER" same "$WORK/$name.ppm" "$WORK/$name.next.ppm" "$X" "$Y" "$WIDTH" "$HEIGHT" \
            >/dev/null 2>&1; then
            return 0
        fi
        mv "$WORK/$name.next.ppm" "$WORK/$name.ppm"
    done
    fail "the window keeps changing"
}

# A window manager gives the keyboard back to the main window when a dialog closes; on the bare
# X server the test does that before pressing the window's access keys.
press_in_main() {
    x windowfocus --sync "$MAIN" || fail "the editor's window does not take the keyboard focus"
    x key --clearmodifiers "$1"
}

# Opens a file dialog with the access key KEY, waits for the dialog titled TITLE and confirms
# PATH typed into its file name box.
choose_file() {
    local key="$1" title="$2" path="$3"
    press_in_main "$key"
    retry some_window_named "$title" || fail "no dialog \"$title\" after $key"
    retry has_focus "$(windows_named "$title" | head -n 1)" ||
        fail "the dialog \"$title\" does not have the keyboard focus"
    # Whatever the dialog proposes is replaced by the typed name.
    x key --clearmodifiers ctrl+a
    x type --delay 10 "$path"
    x key Return
    retry no_window_named "$title" || fail "the dialog \"$title\" did not take $path"
}

step "starting a virtual screen"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
display_known() { [ -n "$(cat "$WORK/display")" ]; }
retry display_known || { cat "$WORK/xvfb.log"; fail "Xvfb did not start"; }
DISPLAY=":$(head -n 1 "$WORK/display")"
export DISPLAY

# Becomes the editor, run in $WORK with the arguments given, on the X screen (call it in a
# subshell); its file dialogs, recent files and recovery copies are kept under $WORK/home.
# SCALE is the display scale, 1 unless set.
editor() {
    cd "$WORK" && exec env QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
        QT_SCALE_FACTOR="${SCALE:-1}" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
        XDG_DATA_HOME="$WORK/home/.local/share" XDG_RUNTIME_DIR="$WORK/home" "$EDITOR" "$@"
}

# The main window: the Ostrane window too tall to be a message box.
main_window() {
    local w
    for w in $(windows_named Ostrane); do
        eval "$(x getwindowgeometry --shell "$w")"
        if [ "$HEIGHT" -ge 600 ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# Starts the editor with the arguments given and waits for its window: MAIN, its geometry X, Y,
# WIDTH, HEIGHT and the plan view's top-left corner on the screen, LEFT and TOP.
start_editor() {
    (editor "$@") >"$WORK/editor.log" 2>&1 &
    EDITOR_PID=$!
    retry main_window || fail "no editor window"
    MAIN="$(main_window)"
    eval "$(x getwindowgeometry --shell "$MAIN")"
    # pic_airfield sits at 5280, 2040 twips in the window's client area: pixel (352, 136).
    LEFT=$((X + 352))
    TOP=$((Y + 136))
    echo "window at $X, $Y (${WIDTH} x ${HEIGHT}); plan view at $LEFT, $TOP"
}

stop_editor() {
    stop "$EDITOR_PID"
    EDITOR_PID=""
    retry no_window_named Ostrane || fail "the editor's windows stay after it ended"
}

step "starting the editor on $DISPLAY"
cp "$SAMPLE" "$WORK/runway.3dz"
mkdir -m 700 "$WORK/home"
start_editor
retry shot_shows start blank "$WORK/start.ppm" "$LEFT" "$TOP" ||
    fail "the plan view is not an empty surface at $LEFT, $TOP before a load"

step "loading the sample through the open dialog"
choose_file alt+l "Load Airfield" "$WORK/runway.3dz"
retry shot_shows loaded view "$WORK/loaded.ppm" "$LEFT" "$TOP" "$WORK/runway.3dz" 0 ||
    fail "the plan view does not show section 1 of the sample"

step "dragging a point of section 1"
# Point 6 of the runway and its partner 7 lie at (-600, 600); the drag ends above and right.
pixel="$("$HELPER" point "$WORK/runway.3dz" 0 6)"
read -r PX PY <<<"$pixel"
TX=$((PX + 17))
TY=$((PY - 40))
"$HELPER" drag "$WORK/runway.3dz" 0 6 "$PX" "$PY" "$TX" "$TY" "$WORK/expected.3dz"
x mousemove --sync $((LEFT + PX)) $((TOP + PY))
x mousedown 1
x mousemove --sync $((LEFT + PX + 8)) $((TOP + PY - 20))
x mousemove --sync $((LEFT + TX)) $((TOP + TY))
x mouseup 1
retry shot_shows dragged view "$WORK/dragged.ppm" "$LEFT" "$TOP" "$WORK/expected.3dz" 0 ||
    fail "the plan view does not show the dragged point at the cursor"

written() { [ -f "$1" ]; }

step "taking the drag back with Ctrl+Z and saving"
press_in_main ctrl+z
retry shot_shows undone view "$WORK/undone.ppm" "$LEFT" "$TOP" "$WORK/runway.3dz" 0 ||
    fail "the plan view does not show the pair back at its place after Ctrl+Z"
choose_file alt+s "Save Airfield" "$WORK/undone.3dz"
retry written "$WORK/undone.3dz" || fail "nothing was saved after Ctrl+Z"
cmp "$WORK/runway.3dz" "$WORK/undone.3dz" || fail "the file saved after Ctrl+Z is not the sample"

step "doing it again with Ctrl+Shift+Z"
press_in_main ctrl+shift+z
retry shot_shows redone view "$WORK/redone.ppm" "$LEFT" "$TOP" "$WORK/expected.3dz" 0 ||
    fail "the plan view does not show the dragged point again after Ctrl+Shift+Z"

step "saving through the save dialog"
choose_file alt+s "Save Airfield" "$WORK/saved.3dz"
retry written "$WORK/saved.3dz" || fail "nothing was saved"
cmp "$WORK/expected.3dz" "$WORK/saved.3dz" ||
    fail "the saved file is not the sample with the dragged pair at the cursor"

step "loading a damaged file"
head -c 1000 "$WORK/runway.3dz" >"$WORK/truncated.3dz"
# A cancelled open dialog leaves the window as it was, with the focus on "Load Airfield" as
# the damaged load will leave it.
press_in_main alt+l
retry some_window_named "Load Airfield" || fail "no open dialog"
retry has_focus "$(windows_named "Load Airfield" | head -n 1)" || fail "the open dialog has no focus"
x key Escape
retry no_window_named "Load Airfield" || fail "the open dialog did not close on Escape"
settled_shot before
choose_file alt+l "Load Airfield" "$WORK/truncated.3dz"
retry message_box_shown || fail "no message box after loading a damaged file"
retry has_focus "$(other_ostrane_windows | head -n 1)" || fail "the message box has no focus"
x key Return
retry message_box_gone || fail "the message box did not close on Return"
retry shot_shows after same "$WORK/before.ppm" "$WORK/after.ppm" "$X" "$Y" "$WIDTH" "$HEIGHT" ||
    fail "the window changed after the damaged load"
kill -0 "$EDITOR_PID" 2>/dev/null || fail "the editor is no longer running"
stop_editor

# The command line, where the editor ends at once: the exit status wanted, what stdout and
# stderr must show (extended regular expressions, empty: stdout stays empty and stderr is not
# looked at), then the arguments. No window opens.
ends_at_once() {
    local want="$1" out="$2" err="$3" status=0
    shift 3
    step "ostrane $*"
    (editor "$@") >"$WORK/cli.out" 2>"$WORK/cli.err" </dev/null || status=$?
    [ "$status" -eq "$want" ] || fail "exit status $status, not $want: $(cat "$WORK/cli.err")"
    if [ -n "$out" ]; then
        grep -qE "$out" "$WORK/cli.out" || fail "stdout does not show $out: $(cat "$WORK/cli.out")"
    else
        [ ! -s "$WORK/cli.out" ] || fail "stdout is not empty: $(cat "$WORK/cli.out")"
    fi
    if [ -n "$err" ]; then
        grep -qE "$err" "$WORK/cli.err" || fail "stderr does not show $err: $(cat "$WORK/cli.err")"
    fi
    no_window_named Ostrane || fail "a window opened"
}

# The command line, where the editor starts: what it must show, then the arguments. "opens":
# section 1 of the sample and no message box; "refuses": a message box, and once it is closed,
# an empty plan view.
starts() {
    local want="$1"
    shift
    step "ostrane $*"
    start_editor "$@"
    case "$want" in
        opens)
            retry shot_shows cli view "$WORK/cli.ppm" "$LEFT" "$TOP" "$WORK/runway.3dz" 0 ||
                fail "the plan view does not show section 1 of the file"
            message_box_gone || fail "a message box came up"
            ;;
        refuses)
            retry message_box_shown || fail "no message box"
            retry has_focus "$(other_ostrane_windows | head -n 1)" || fail "the message box has no focus"
            x key Return
            retry message_box_gone || fail "the message box did not close on Return"
            retry shot_shows cli blank "$WORK/cli.ppm" "$LEFT" "$TOP" ||
                fail "the plan view is not empty after the refusal"
            ;;
    esac
}

ends_at_once 0 '^Usage: .*ostrane \[options\] \[FILE\]$' '' --help
ends_at_once 0 '^Ostrane 1\.0$' '' --version
ends_at_once 2 '' "^ostrane: Unknown option 'bogus'\.$" --bogus
ends_at_once 2 '' '^ostrane: Only one file can be opened at a time\.$' runway.3dz runway.3dz

cp "$WORK/runway.3dz" "$WORK/-runway.3dz"
NOT_UTF8="$(printf 'runway-\377\376.3dz')"
cp "$WORK/runway.3dz" "$WORK/$NOT_UTF8"
starts opens runway.3dz
stop_editor
starts opens -- -runway.3dz
stop_editor
starts opens "$WORK/$NOT_UTF8"
stop_editor
starts refuses "$WORK/truncated.3dz"
stop_editor
starts refuses "$WORK/missing.3dz"
stop_editor

starts opens "$WORK/runway.3dz"
step "the open dialog proposes the file of the command line"
press_in_main alt+l
retry some_window_named "Load Airfield" || fail "no open dialog"
retry has_focus "$(windows_named "Load Airfield" | head -n 1)" || fail "the open dialog has no focus"
x key Return
retry no_window_named "Load Airfield" || fail "the open dialog proposed no file to open"
retry message_box_gone || fail "the proposed file was refused"
retry shot_shows again view "$WORK/again.ppm" "$LEFT" "$TOP" "$WORK/runway.3dz" 0 ||
    fail "the plan view does not show section 1 after opening the proposed file"

step "one wheel notch over the plan view"
pixel="$("$HELPER" point "$WORK/runway.3dz" 0 6)"
read -r PX PY <<<"$pixel"
x mousemove --sync $((LEFT + PX)) $((TOP + PY))
x click 4
retry shot_shows wheel zoomed "$WORK/wheel.ppm" "$LEFT" "$TOP" "$WORK/runway.3dz" 0 6 1 ||
    fail "one notch away from the user does not zoom in about the cursor"
stop_editor

step "a display scale of 2"
SCALE=2 start_editor "$WORK/runway.3dz"
SCREEN_WIDTH=1280
SCREEN_HEIGHT=1024
[ "$X" -eq 0 ] && [ "$Y" -eq 0 ] || fail "the window does not start at the screen's top left"
[ $((X + WIDTH)) -le "$SCREEN_WIDTH" ] && [ $((Y + HEIGHT)) -le "$SCREEN_HEIGHT" ] ||
    fail "the window reaches beyond the screen"

echo "PASS"
