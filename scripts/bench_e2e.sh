#!/usr/bin/env bash
# End-to-end figures on a virtual X screen (Xvfb), each the median of interleaved runs, timed
# from the X side: the probe drives the display with XTEST and watches its damage.
#   - start to first paint: the editor against the table program (a main window with a table
#     view and a label), built alike (and, for comparison, the minimal Qt widget program, alone
#     and showing one word, which loads the fonts);
#   - drag step: from the X motion event to the last damage of a drag of a full section's
#     vertex, against the minimal program repainting a 20 x 20 box under the pointer;
#   - first load of the full airfield through the real window: from Enter in the open dialog
#     (its file name typed) to the last damage.
#
#   E2E_RUNS   runs of each figure (default 9)
# Called by scripts/bench.sh with the benchmark build folder; runs alone too.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/x_screen.sh"
install_missing "${EDITOR_PACKAGES[@]}" xvfb xauth xdotool qt6-qpa-plugins libx11-dev \
    libxdamage-dev libxtst-dev python3

BENCH_BUILD="${1:-$ROOT/build-bench}"
RUNS="${E2E_RUNS:-9}"
if [ ! -x "$BENCH_BUILD/bench/ostrane_x_probe" ] || [ ! -x "$BENCH_BUILD/app/ostrane" ]; then
    cmake -S "$ROOT" -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release -DOSTRANE_BENCH=ON >/dev/null
    cmake --build "$BENCH_BUILD" -j "$JOBS" --target ostrane ostrane_bench ostrane_x_probe \
        ostrane_minimal_widget ostrane_table_program >/dev/null
fi
EDITOR="$BENCH_BUILD/app/ostrane"
MINIMAL="$BENCH_BUILD/bench/ostrane_minimal_widget"
TABLE="$BENCH_BUILD/bench/ostrane_table_program"
PROBE="$BENCH_BUILD/bench/ostrane_x_probe"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/ostrane-e2e.XXXXXX")"
XVFB_PID="" EDITOR_PID="" MINIMAL_PID=""
stop() {
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
cleanup() {
    stop "$EDITOR_PID" "$MINIMAL_PID" "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT

# A screen wide enough for the editor, centred, and the minimal program's window beside it.
start_virtual_screen 2560x1200

read -r DRAG_X DRAG_Y < <("$BENCH_BUILD/bench/ostrane_bench" --write-full "$WORK/full.3dz")
# The plan view's top left in the form: (5280, 2040) twips at 15 twips a pixel; the form sits
# below the menu bar, whose height is found once the file is loaded.
DRAG_X=$((DRAG_X + 352)) DRAG_Y=$((DRAG_Y + 136))

start_editor() {
    "$EDITOR" >>"$WORK/editor.log" 2>&1 &
    EDITOR_PID=$!
    "$PROBE" wait Ostrane 20
}

# Opens the load dialog and types the full airfield's name, leaving Enter to be pressed.
type_full_name() {
    x windowfocus --sync "$(window_named Ostrane)"
    x key --clearmodifiers alt+l
    retry shown 'Load Airfield'
    x key --clearmodifiers ctrl+a
    x type --delay 5 "$WORK/full.3dz"
    sleep 0.3
}

: >"$WORK/times"
echo "End-to-end on Xvfb: $RUNS interleaved runs of each figure"
for i in $(seq "$RUNS"); do
    echo "start editor $("$PROBE" start -- "$EDITOR")" >>"$WORK/times"
    echo "start table $("$PROBE" start -- "$TABLE")" >>"$WORK/times"
    echo "start minimal $("$PROBE" start -- "$MINIMAL")" >>"$WORK/times"
    echo "start labelled $("$PROBE" start -- "$MINIMAL" --label)" >>"$WORK/times"
done

for i in $(seq "$RUNS"); do
    start_editor
    type_full_name
    echo "load editor $("$PROBE" key Return 300)" >>"$WORK/times"
    retry gone 'Load Airfield'
    stop "$EDITOR_PID"
    EDITOR_PID=""
done

start_editor
type_full_name
x key Return
retry gone 'Load Airfield'
sleep 0.5
# Loaded, the window is titled after its file, with "*" once a drag has changed it; the form,
# 775 pixels high, is below the menu bar.
MAIN="$(window_named "full.3dz – Ostrane")"
title() { x getwindowname "$MAIN"; }
eval "$(x getwindowgeometry --shell "$MAIN")"
DRAG_Y=$((DRAG_Y + HEIGHT - 775))
"$MINIMAL" 700 700 0 0 >>"$WORK/minimal.log" 2>&1 &
MINIMAL_PID=$!
"$PROBE" wait Minimal 20
sleep 0.5
# One drag at a time, as a pressed button holds the pointer for its window: press on the
# vertex, one measured move to a spot next to it (alternating, so that every move moves the
# point), release; then the same on the minimal program.
for i in $(seq "$RUNS"); do
    d=$((i % 2 == 0 ? 1 : -1))
    "$PROBE" press "$(title)" "$DRAG_X" "$DRAG_Y"
    sleep 0.1
    echo "drag editor $("$PROBE" motion "$(title)" $((DRAG_X + d)) $((DRAG_Y + d)) 40)" >>"$WORK/times"
    "$PROBE" release "$(title)" $((DRAG_X + d)) $((DRAG_Y + d))
    sleep 0.1
    "$PROBE" press Minimal 350 350
    sleep 0.1
    echo "drag minimal $("$PROBE" motion Minimal $((350 + d)) $((350 + d)) 40)" >>"$WORK/times"
    "$PROBE" release Minimal $((350 + d)) $((350 + d))
    sleep 0.1
    # The vertex is back where the next press finds it.
    DRAG_X=$((DRAG_X + d)) DRAG_Y=$((DRAG_Y + d))
done

python3 - "$WORK/times" <<'PY'
import statistics, sys
t = {}
for line in open(sys.argv[1]):
    what, who, us = line.split()
    t.setdefault((what, who), []).append(int(us))
m = {k: statistics.median(v) for k, v in t.items()}
def ms(us): return f"{us / 1000:.2f} ms"
rows = [
    ("start to first paint (table prog.)", m[("start", "editor")], m[("start", "table")], 1.05),
    ("drag step, motion to last damage", m[("drag", "editor")], m[("drag", "minimal")], 1.1),
]
print(f"{'figure':34} {'editor':>9} {'yardst.':>9} {'ratio':>6}  goal")
ok = True
for name, e, b, goal in rows:
    met = e / b <= goal
    ok = ok and met
    print(f"{name:34} {ms(e):>9} {ms(b):>9} {e / b:5.2f}x  <= {goal}x {'met' if met else 'MISSED'}")
print(f"{'  start: minimal program':34} {'':>9} {ms(m[('start', 'minimal')]):>9} "
      f"{m[('start', 'editor')] / m[('start', 'minimal')]:5.2f}x  (for comparison)")
print(f"{'  start: minimal showing one word':34} {'':>9} {ms(m[('start', 'labelled')]):>9} "
      f"{m[('start', 'editor')] / m[('start', 'labelled')]:5.2f}x  (for comparison)")
print(f"{'first load, Enter to last damage':34} {ms(m[('load', 'editor')]):>9} {'-':>9} {'-':>6}  "
      "(the 5 ms goal is judged offscreen, above)")
print("End-to-end goals met." if ok else "Some end-to-end goals missed.")
PY
