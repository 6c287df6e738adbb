#!/usr/bin/env bash
# The editor as a person uses it, on a virtual X screen with a window manager (openbox): load
# the sample through the open dialog, check the plan view, drag a point with the mouse, take it
# back with Ctrl+Z and save (the file must be the sample), do it again with Ctrl+Shift+Z, save
# through the save dialog and check the file's bytes; then load a damaged file and check that a
# message box reports it and the window stays as it was. Then the command line, case by case:
# files that open, files that are refused, --help, --version and mistakes; one wheel notch over
# the plan view; and the window at a display scale of 2 and on a 1024 x 768 screen, its frame
# on the screen. Every editor started is closed through the window manager and must end
# normally. What the window must show and the files must hold is worked out by the helper on
# its own, without the editor's code. Every process started here ends with the script.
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
WM_PID=""
EDITOR_PID=""
WATCHDOG_PID=""
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x_screen.sh"
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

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
    stop "$WM_PID"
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

for tool in Xvfb xdotool import openbox xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/test.sh installs it)"
done

start_watchdog

shot() { timeout 10 import -window root "$WORK/$1.ppm"; }
shot_shows() {
    local name="$1"
    shift
    shot "$name" && "$HELPER" "$@"
}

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

# The test gives the keyboard to the main window itself before pressing the window's access
# keys, rather than rely on where the window manager puts it when a dialog closes.
press_in_main() {
    x windowfocus --sync "$MAIN" || fail "the editor's window does not take the keyboard focus"
    x key --clearmodifiers "$1"
}

# Opens a file dialog with the access key KEY, waits for the dialog titled TITLE and confirms
# PATH typed into its file name box.
choose_file() {
    local key="$1" title="$2" path="$3"
    press_in_main "$key"
    retry shown "$title" || fail "no dialog \"$title\" after $key"
    retry has_focus "$(window_named "$title")" ||
        fail "the dialog \"$title\" does not have the keyboard focus"
    # Whatever the dialog proposes is replaced by the typed name.
    x key --clearmodifiers ctrl+a
    x type --delay 10 "$path"
    x key Return
    retry gone "$title" || fail "the dialog \"$title\" did not take $path"
}

step "starting a virtual screen with a window manager"
start_virtual_screen 1280x1024 || fail "Xvfb did not start"
start_window_manager || fail "openbox did not start"

# Becomes the editor, run in $WORK with the arguments given, on the X screen (call it in a
# subshell); its file dialogs, recent files and recovery copies are kept under $WORK/home.
# SCALE is the display scale, 1 unless set.
editor() {
    cd "$WORK" && exec env QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
        QT_SCALE_FACTOR="${SCALE:-1}" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
        XDG_DATA_HOME="$WORK/home/.local/share" XDG_RUNTIME_DIR="$WORK/home" "$EDITOR" "$@"
}

# The editor's windows: titled "Ostrane", or "<file> – Ostrane" once a file is loaded.
editor_windows() { x search --onlyvisible --name 'Ostrane$' 2>/dev/null || true; }
no_editor_window() { [ -z "$(editor_windows)" ]; }

# A window's place on the screen, as X has it: ABS_X, ABS_Y, ABS_WIDTH and ABS_HEIGHT.
# (xdotool's getwindowgeometry counts the frame of a window manager twice.)
geometry_of() {
    local info
    info="$(xwininfo -id "$1")" || return 1
    ABS_X="$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")"
    ABS_Y="$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")"
    ABS_WIDTH="$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")"
    ABS_HEIGHT="$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")"
}

# The main window: the editor's window too tall to be a message box.
main_window() {
    local w
    for w in $(editor_windows); do
        geometry_of "$w" || continue
        HEIGHT="$ABS_HEIGHT"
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
    geometry_of "$MAIN"
    X="$ABS_X" Y="$ABS_Y" WIDTH="$ABS_WIDTH" HEIGHT="$ABS_HEIGHT"
    # pic_airfield sits at 5280, 2040 twips in the form, pixel (352, 136); the form, 775 pixels
    # high, is below the menu bar.
    LEFT=$((X + 352))
    TOP=$((Y + HEIGHT - 775 + 136))
    echo "window at $X, $Y (${WIDTH} x ${HEIGHT}); plan view at $LEFT, $TOP"
}

# Whether the process has ended: gone, or a zombie waiting for the script to take its status.
ended() {
    local state
    state="$(ps -o stat= -p "$1" 2>/dev/null || true)"
    [ -z "$state" ] || [ "${state:0:1}" = Z ]
}

# Ends the editor as a user does: its window closed through the window manager (Alt+F4). The
# editor must then end by itself with status 0; under the sanitizers a leak found at the exit
# makes it 1.
stop_editor() {
    x windowactivate --sync "$MAIN" || fail "the window manager does not activate the window"
    x key --clearmodifiers alt+F4
    retry ended "$EDITOR_PID" || fail "the editor did not end when its window was closed"
    local status=0
    wait "$EDITOR_PID" || status=$?
    EDITOR_PID=""
    [ "$status" -eq 0 ] || fail "the editor ended with status $status when its window was closed"
    retry no_editor_window || fail "the editor's windows stay after it ended"
}

# The frame that the window manager draws around window W, as X has it: the window's topmost
# ancestor below the root. Sets FRAME_X, FRAME_Y, FRAME_WIDTH and FRAME_HEIGHT.
frame_of() {
    local w="$1" parent root
    root="$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
    while :; do
        parent="$(xwininfo -tree -id "$w" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')"
        [ -n "$parent" ] && [ "$parent" != "$root" ] || break
        w="$parent"
    done
    geometry_of "$w"
    FRAME_X="$ABS_X" FRAME_Y="$ABS_Y" FRAME_WIDTH="$ABS_WIDTH" FRAME_HEIGHT="$ABS_HEIGHT"
    echo "frame at $FRAME_X, $FRAME_Y (${FRAME_WIDTH} x ${FRAME_HEIGHT})"
}

step "starting the editor on $DISPLAY"
cp "$SAMPLE" "$WORK/runway.3dz"
start_editor
retry shot_shows start blank "$WORK/start.ppm" "$LEFT" "$TOP" ||
    fail "the plan view is not an empty surface at $LEFT, $TOP before a load"

step "loading the sample through the open dialog"
choose_file alt+l "Load Airfield" "$WORK/runway.3dz"
retry shot_shows loaded view "$WORK/loaded.ppm" "$LEFT" "$TOP" "$WORK/runway.3dz" 0 ||
    fail "the plan view does not show section 1 of the sample"

step "dragging a point of section 1"
# Point 6 of the runway and its partner 7 lie at (-600, 600): at zoom 3000 on the 625-pixel
# surface with the origin at pixel 312, that is 312 - 62.5 across and down, halves to even. The
# drag ends above and right.
pixel="$("$HELPER" point "$WORK/runway.3dz" 0 6)"
[ "$pixel" = "250 250" ] || fail "the helper puts point 6 at $pixel, not at 250 250"
read -r PX PY <<<"$pixel"
TX=$((PX + 17))
TY=$((PY - 40))
x mousemove --sync $((LEFT + PX)) $((TOP + PY))
x mousedown 1
x mousemove --sync $((LEFT + PX + 8)) $((TOP + PY - 20))
x mousemove --sync $((LEFT + TX)) $((TOP + TY))
x mouseup 1
retry shot_shows dragged view "$WORK/dragged.ppm" "$LEFT" "$TOP" "$WORK/runway.3dz" 0 6 "$TX" "$TY" ||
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
retry shot_shows redone view "$WORK/redone.ppm" "$LEFT" "$TOP" "$WORK/runway.3dz" 0 6 "$TX" "$TY" ||
    fail "the plan view does not show the dragged point again after Ctrl+Shift+Z"

step "saving through the save dialog"
choose_file alt+s "Save Airfield" "$WORK/saved.3dz"
retry written "$WORK/saved.3dz" || fail "nothing was saved"
"$HELPER" moved "$WORK/runway.3dz" "$WORK/saved.3dz" 0 6 "$TX" "$TY" ||
    fail "the saved file is not the sample with the dragged pair at the cursor"

caption_is() { [ "$(x getwindowname "$MAIN")" = "$1" ]; }
step "saving in place with Ctrl+S"
retry caption_is "saved.3dz – Ostrane" || fail "the caption is \"$(x getwindowname "$MAIN")\""
press_in_main ctrl+z
retry caption_is "saved.3dz* – Ostrane" || fail "no * in \"$(x getwindowname "$MAIN")\""
press_in_main ctrl+s
retry caption_is "saved.3dz – Ostrane" || fail "still \"$(x getwindowname "$MAIN")\" after Ctrl+S"
gone "Save Airfield" || fail "Ctrl+S showed the save dialog"
cmp "$WORK/runway.3dz" "$WORK/saved.3dz" || fail "Ctrl+S did not write the undone airfield in place"

step "moving a rubber band's points together"
# A band round the pairs 6, 7 at pixel (250, 250) and 8, 9 at (312, 250), pressed on empty view;
# then point 8 is dragged, and the other three move with it.
x mousemove --sync $((LEFT + 240)) $((TOP + 240))
x mousedown 1
x mousemove --sync $((LEFT + 280)) $((TOP + 250))
x mousemove --sync $((LEFT + 322)) $((TOP + 262))
x mouseup 1
x mousemove --sync $((LEFT + 312)) $((TOP + 250))
x mousedown 1
x mousemove --sync $((LEFT + 320)) $((TOP + 240))
x mousemove --sync $((LEFT + 330)) $((TOP + 230))
x mouseup 1
choose_file alt+s "Save Airfield" "$WORK/group.3dz"
retry written "$WORK/group.3dz" || fail "nothing was saved after the group drag"
"$HELPER" shifted "$WORK/runway.3dz" "$WORK/group.3dz" 0 4 ||
    fail "the saved file does not show the four points moved by one displacement"

step "loading a damaged file"
head -c 1000 "$WORK/runway.3dz" >"$WORK/truncated.3dz"
# A cancelled open dialog leaves the window as it was, with the focus on "Load Airfield" as
# the damaged load will leave it.
press_in_main alt+l
retry shown "Load Airfield" || fail "no open dialog"
retry has_focus "$(window_named "Load Airfield")" || fail "the open dialog has no focus"
x key Escape
retry gone "Load Airfield" || fail "the open dialog did not close on Escape"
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
    no_editor_window || fail "a window opened"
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
retry shown "Load Airfield" || fail "no open dialog"
retry has_focus "$(window_named "Load Airfield")" || fail "the open dialog has no focus"
x key Return
retry gone "Load Airfield" || fail "the open dialog proposed no file to open"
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

step "F finds an airfield 40 km from the origin"
# Three vertex pairs around (40000, 25000), written field by field (y, z, x, u, v): at the
# opening zoom 3000 they lie thousands of pixels off the view. 2000 units each way need zoom
# 1500; the centre goes to 312.5 - 40000 / 1500 * 312.5 = -8020.83 and
# 312.5 + 25000 / 1500 * 312.5 = 5520.83.
python3 - "$WORK/far.3dz" <<'PY'
import struct, sys
out = struct.pack("<i", 1) + b"far".ljust(256, b"\0") + struct.pack("<i", 6)
for x, y in [(39000, 24000), (41000, 24000), (40000, 26000)]:
    out += struct.pack("<5f", y, 0, x, 0, 0) * 2
out += struct.pack("<i", 2) + struct.pack("<3h", 0, 2, 4) + struct.pack("<3h", 1, 5, 3)
open(sys.argv[1], "wb").write(out)
PY
start_editor "$WORK/far.3dz"
retry caption_is "far.3dz – Ostrane" || fail "the far airfield did not load from the command line"
press_in_main f
retry shot_shows fitted fitted "$WORK/fitted.ppm" "$LEFT" "$TOP" "$WORK/far.3dz" 0 1500 -8021 5521 ||
    fail "after F the far airfield's red markers are not where zoom 1500 puts them"
stop_editor

# The window's frame lies on a screen of WIDTH x HEIGHT.
frame_on_screen() {
    [ "$FRAME_X" -ge 0 ] && [ "$FRAME_Y" -ge 0 ] &&
        [ $((FRAME_X + FRAME_WIDTH)) -le "$1" ] && [ $((FRAME_Y + FRAME_HEIGHT)) -le "$2" ]
}

step "a display scale of 2"
SCALE=2 start_editor "$WORK/runway.3dz"
frame_of "$MAIN"
# The toolkit works in pixels of the display scale, so the frame's single-pixel sides come out
# at a pixel's distance or none.
[ "$FRAME_X" -le 1 ] && [ "$FRAME_Y" -le 1 ] ||
    fail "the window's frame does not start at the screen's top left"
frame_on_screen 1280 1024 || fail "the window reaches beyond the screen"
stop_editor

step "a 1024 x 768 screen"
stop "$WM_PID"
stop "$XVFB_PID"
start_virtual_screen 1024x768 || fail "Xvfb did not start"
start_window_manager || fail "openbox did not start"
start_editor "$WORK/runway.3dz"
frame_of "$MAIN"
# The window is taller than the screen (775 pixels and the title bar): its frame starts at the
# top, with the title bar on the screen, and is centred across, where it fits.
[ "$FRAME_Y" -eq 0 ] || fail "the window's frame starts at y $FRAME_Y, not at the top"
frame_on_screen 1024 768 || fail "the window reaches beyond the screen"
[ $((FRAME_X - (1024 - FRAME_X - FRAME_WIDTH))) -le 1 ] &&
    [ $(((1024 - FRAME_X - FRAME_WIDTH) - FRAME_X)) -le 1 ] || fail "the window is not centred across"
# Its contents scroll down; the window is wider than the form's 986 pixels by the scroll bar, so
# that nothing scrolls across.
[ "$WIDTH" -gt 986 ] || fail "the window is $WIDTH pixels wide: no room for the scroll bar"
stop_editor

echo "PASS"
