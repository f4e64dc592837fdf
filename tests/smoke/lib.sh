# SPDX-License-Identifier: GPL-3.0-or-later
# What the smoke scripts share; sourced by them, never run.

# Waits until the command succeeds, at most $1 seconds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# Runs the calling script (the command after the first two arguments, "$0"
# "$@") again inside xvfb-run, on a free display with a screen of $1
# (WIDTHxHEIGHTxDEPTH), at most $2 times, and exits with its status; inside
# the X server (LUMVANE_XVFB_INNER set) it returns at once. The search for a
# display starts at a random number, so runs started side by side seldom try
# the same one. An X server that is gone before the program connects (status
# 75 from the inner run) is the machine's, not the program's: tried again on
# another display.
run_on_own_x_server() {
    [ -n "${LUMVANE_XVFB_INNER:-}" ] && return 0
    local screen=$1 attempts=$2 attempt status
    shift 2
    for attempt in $(seq "$attempts"); do
        env LUMVANE_XVFB_INNER=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 $screen" "$@"
        status=$?
        [ "$status" -ne 75 ] && exit "$status"
        echo "the X server was gone before the program connected (attempt $attempt)" >&2
    done
    exit 1
}
