#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main program, started on the offscreen platform with a photo, ends on
# SIGTERM, SIGINT and SIGHUP the way Quit ends it: the windows close, the
# program says it terminates and exits with status 0 instead of being killed
# by the signal.
#
#   ends-on-signal.sh PROGRAM
set -u
. "$(dirname "$0")/lib.sh"
program=$1
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

convert -size 40x30 gradient:'#1e5ac8-#fadc78' "$work/photo.png" || exit 1
failed=0
for signal in TERM INT HUP; do
    home="$work/home-$signal"
    mkdir -p "$home"
    mkdir -m 700 "$home/run"
    log="$work/$signal.log"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
        XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen \
        "$program" "$work/photo.png" >"$log" 2>&1 &
    pid=$!
    # The photo is handed over once the program has set itself up.
    if ! wait_for 120 grep -q "Init from urls" "$log"; then
        echo "SIG$signal: the program never took the photo" >&2
        cat "$log" >&2
        failed=1
        continue
    fi
    kill -s "$signal" "$pid"
    wait_for 60 bash -c "! kill -0 $pid 2>/dev/null"
    wait "$pid"
    status=$?
    pid=
    if [ "$status" -ne 0 ] || ! grep -q -- "-- applicationWillTerminate" "$log"; then
        echo "SIG$signal: exit status $status, not the end Quit takes" >&2
        cat "$log" >&2
        failed=1
        continue
    fi
    echo "SIG$signal: ended as Quit ends it"
done
exit "$failed"
