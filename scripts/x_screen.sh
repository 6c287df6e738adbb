# Shared by the scripts that drive the editor on a virtual X screen: waiting, xdotool with a time
# limit, finding windows by their title, and starting Xvfb and a window manager. Sourced by
# scripts (after common.sh) and by the end-to-end test; the caller sets WORK (a scratch folder)
# and stops XVFB_PID (and WM_PID) when it ends.

# Repeats a command every 0.2 s for up to WAIT_SECONDS (10 unless set) until it succeeds; on
# giving up, shows what the last try said.
retry() {
    for _ in $(seq $((${WAIT_SECONDS:-10} * 5))); do
        "$@" >"$WORK/retry.log" 2>&1 && return 0
        sleep 0.2
    done
    echo "gave up waiting for: $*" >&2
    cat "$WORK/retry.log" >&2
    return 1
}
x() { timeout 5 xdotool "$@"; }
# Visible windows titled exactly TITLE, one a line; the first of them.
windows_named() { x search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
window_named() { windows_named "$1" | head -n 1; }
shown() { [ -n "$(window_named "$1")" ]; }
gone() { ! shown "$1"; }

# Starts Xvfb on a free display with a screen of the given size (e.g. 1280x1024), sets
# XVFB_PID and DISPLAY, and gives the programs started later a home of their own in $WORK.
start_virtual_screen() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -dpi 96 -nolisten tcp 3>"$WORK/display" \
        >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    retry test -s "$WORK/display" || { cat "$WORK/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    mkdir -p -m 700 "$WORK/home"
    export QT_QPA_PLATFORM=xcb HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/home"
    # What the editor keeps between runs (recent files, recovery copies) stays there too.
    export XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
}

# Starts openbox on the virtual screen, as a desktop's window manager frames and places the
# windows, and sets WM_PID once it manages the screen.
start_window_manager() {
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    retry window_manager_running || { cat "$WORK/openbox.log" >&2; return 1; }
}
# A window manager announces itself on the root window.
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
