# What the end-to-end scripts share besides the virtual screen (scripts/x_screen.sh): how they
# fail, how they name their steps, and the watchdog that ends a script that hangs.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

step() { echo "-- $*"; }

# Past DEADLINE_SECONDS the watchdog ends the script, whose exit trap ends everything else;
# ended first, the watchdog takes its timer with it. Sets WATCHDOG_PID.
start_watchdog() {
    (
        trap 'kill "$timer" 2>/dev/null; exit 0' TERM
        sleep "$DEADLINE_SECONDS" &
        timer=$!
        wait "$timer"
        echo "FAIL: the test ran past ${DEADLINE_SECONDS} s" >&2
        kill -TERM $$
    ) &
    WATCHDOG_PID=$!
}
