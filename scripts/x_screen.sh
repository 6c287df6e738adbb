# Shared by the scripts that drive the editor on a virtual X screen: waiting, xdotool with a time
# limit, finding windows by their title, and starting Xvfb. Sourced after common.sh; the caller
# sets WORK (a scratch folder) and stops XVFB_PID when it ends.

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

# Starts Xvfb on a free display with a screen of the given size (e.g. 1280x1024), sets
# XVFB_PID and DISPLAY, and gives the programs started later a home of their own in $WORK.
start_virtual_screen() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -dpi 96 -nolisten tcp 3>"$WORK/display" \
        >/dev/null 2>&1 &
    XVFB_PID=$!
    retry test -s "$WORK/display"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    mkdir -m 700 "$WORK/home"
    export QT_QPA_PLATFORM=xcb HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/home"
    # What the editor keeps between runs (recent files, recovery copies) stays there too.
    export XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
}
