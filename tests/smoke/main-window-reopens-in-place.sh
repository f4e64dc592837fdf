#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window opens where it was closed: started in a fresh home (the
# first start), closed through the window manager and started again, it
# opens at the same place and size; moved by the window manager, closed and
# started again, it opens where it was moved to. Needs an X server with a
# window manager (run it with under-openbox.sh). With a second argument,
# screenshots of the screen are saved into that folder (frame-*.png).
#
#   main-window-reopens-in-place.sh PROGRAM [SHOT_DIR]
set -u
. "$(dirname "$0")/lib.sh"
program=$1
shots=${2:-${LUMVANE_SHOT_DIR:-}}

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"
mkdir -m 700 "$work/home/run"

# A picture of the screen once the window has drawn itself (it is black
# before).
painted() {
    [ "$(import -window "$window" png:- 2>/dev/null | convert png:- -format '%[fx:mean>0.1]' info: 2>/dev/null)" = 1 ]
}
shot() {
    [ -z "$shots" ] && return 0
    wait_for 30 painted
    import -window root "$shots/frame-$1.png"
}

window=
log="$work/program.log"
find_window() {
    window=$(xdotool search --onlyvisible --name '^Lumvane$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || ! kill -0 "$pid" 2>/dev/null
}

# The window's place and size on the screen (its inside, the frame around it
# being the window manager's), as "X Y WIDTH HEIGHT".
place() {
    xwininfo -id "$window" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { gsub(/ /, "", x); gsub(/ /, "", y); gsub(/ /, "", w); gsub(/ /, "", h); print x, y, w, h }'
}

# Settled: the same place on five reads in a row.
settled=
settle() {
    local now
    now=$(place)
    if [ "$now" = "${settled%|*}" ]; then
        settled="$now|$((${settled#*|} + 1))"
    else
        settled="$now|1"
    fi
    [ "${settled#*|}" -ge 5 ]
}

start() {
    # The X keyboard library's keymap strings are not NUL-terminated, which
    # the sanitizer's strict string checks take for an overflow.
    HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
        XDG_CACHE_HOME=$work/home/cache XDG_STATE_HOME=$work/home/state XDG_RUNTIME_DIR=$work/home/run \
        QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0" "$program" >>"$log" 2>&1 &
    pid=$!
    window=
    wait_for 120 find_window
    if [ -z "$window" ]; then
        echo "no main window" >&2
        cat "$log" >&2
        exit 1
    fi
    settled=
    wait_for 30 settle || { echo "the window kept moving" >&2; exit 1; }
    opened=${settled%|*}
}

# Closed as a user closes it: the window manager's close, which ends the
# program (its last window). The place it had then is in closed.
closed=
close() {
    settled=
    wait_for 30 settle || { echo "the window kept moving" >&2; exit 1; }
    closed=${settled%|*}
    wmctrl -i -c "$window"
    wait_for 60 bash -c "! kill -0 $pid 2>/dev/null" || { echo "the program did not end" >&2; exit 1; }
    wait "$pid"
    local status=$?
    pid=
    if [ "$status" -ne 0 ]; then
        echo "exit status $status" >&2
        cat "$log" >&2
        exit 1
    fi
}

failed=0
expect_place() {
    if [ "$opened" != "$1" ]; then
        echo "$2: opened at $opened, closed at $1 (x y width height)" >&2
        failed=1
    else
        echo "$2: opened at $opened, where it was closed"
    fi
}

# The first start: centred, closed untouched.
start
shot first-start
echo "first start: opened at $opened"
close
start
shot second-start
expect_place "$closed" "second start"

# Moved and made larger by the window manager, then closed.
wmctrl -i -r "$window" -e 0,97,61,700,540
close
start
shot after-move
expect_place "$closed" "start after a move"
close
exit "$failed"
