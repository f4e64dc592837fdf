#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Quick Action ended by SIGTERM (as a logout ends it) while it makes a
# result, on an X server of its own (Xvfb): it ends as Close ends it. The
# run is cancelled, nothing is placed beside the photo, nothing is left in
# its results cache, and the exit status is 1, not death by the signal.
#
#   quick-action-ends-on-signal.sh PROGRAM
set -u
program=$1

. "$(dirname "$0")/lib.sh"

# Runs itself again on an X server of its own (lib.sh).
run_on_own_x_server "800x600x24" 2 "$0" "$@"

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

photos="$work/photos"
mkdir -p "$photos" "$work/home"
mkdir -m 700 "$work/home/run"
# Large enough that the model is still at work when the signal comes.
convert -size 640x480 plasma:fractal -seed 7 -quality 90 "$photos/Wald.jpg" || exit 1

log="$work/program.log"
HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache \
    XDG_STATE_HOME=$work/home/state XDG_RUNTIME_DIR=$work/home/run QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0" \
    "$program" "$photos/Wald.jpg" >"$log" 2>&1 &
pid=$!

window=
find_window() {
    window=$(xdotool search --onlyvisible --name '^Lumvane Quick Action$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || ! kill -0 "$pid" 2>/dev/null
}
wait_for 120 find_window
if [ -z "$window" ]; then
    echo "no Quick Action window" >&2
    cat "$log" >&2
    grep -q "could not connect to display" "$log" && exit 75
    exit 1
fi

# Return starts the run once the photo is listed; the model is then loaded
# for it and at work.
press_return() {
    grep -q "Load model success" "$log" && return 0
    ! kill -0 "$pid" 2>/dev/null && return 0
    xdotool windowfocus --sync "$window" key Return 2>/dev/null
    return 1
}
wait_for 60 press_return || { echo "Return never started the run" >&2; exit 1; }
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before the signal" >&2
    cat "$log" >&2
    exit 1
fi
kill -TERM "$pid"

wait_for 120 bash -c "! kill -0 $pid 2>/dev/null"
wait "$pid"
status=$?
pid=
if [ "$status" -ne 1 ]; then
    echo "exit status $status, not 1 (cancelled)" >&2
    cat "$log" >&2
    exit 1
fi
listing=$(cd "$photos" && LC_ALL=C ls -A1)
if [ "$listing" != "Wald.jpg" ]; then
    echo "files beside the photo after the signal:" >&2
    echo "$listing" >&2
    exit 1
fi
left=$(find "$work/home/cache" -type f -path '*/Results/*' 2>/dev/null)
if [ -n "$left" ]; then
    echo "results left in the cache:" >&2
    echo "$left" >&2
    exit 1
fi
echo "SIGTERM ended the run as Close does: nothing placed, nothing left, exit status 1"
