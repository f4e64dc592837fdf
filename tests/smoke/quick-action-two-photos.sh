#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Quick Action as a file manager starts it, on an X server of its own
# (Xvfb): two photos in a folder with a blank and a non-ASCII letter in their
# names, Start pressed with Return through the X server, both results placed
# beside them and exit status 0. With LUMVANE_AWKWARD_NAMES=1 the photos are
# named "-reverse" (one of Qt's options) and "bad<0xff>utf8.jpg" (not UTF-8),
# passed relative to the folder they are in. With a second argument,
# screenshots of the screen are saved into that folder (qa-xvfb-*.png).
#
#   quick-action-two-photos.sh PROGRAM [SHOT_DIR]
set -u
program=$1
shots=${2:-}

. "$(dirname "$0")/lib.sh"

# Runs itself again on an X server of its own (lib.sh).
run_on_own_x_server "800x600x24" 2 "$0" "$@"

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

photos="$work/Mein Urlaub"
mkdir -p "$photos" "$work/home"
mkdir -m 700 "$work/home/run"
if [ -n "${LUMVANE_AWKWARD_NAMES:-}" ]; then
    first=-reverse
    second=$(printf 'bad\377utf8.jpg')
    expected="-reverse
-reverse-192x128@4x.png
$(printf 'bad\357\277\275utf8-192x128@4x.jpg')
$second"
else
    first="Strand am Meer.jpg"
    second="Café Zürich.jpg"
    expected="Café Zürich-192x128@4x.jpg
Café Zürich.jpg
Strand am Meer-192x128@4x.jpg
Strand am Meer.jpg"
fi
convert -size 48x32 gradient:'#1e5ac8-#fadc78' -quality 90 "jpg:$photos/$first" || exit 1
convert -size 48x32 gradient:'#783c14-#f0f0e6' -quality 90 "jpg:$photos/$second" || exit 1

shot() {
    [ -n "$shots" ] && import -window root "$shots/qa-xvfb-$1.png"
}

log="$work/program.log"
# The X keyboard library's keymap strings are not NUL-terminated, which the
# sanitizer's strict string checks take for an overflow.
# The awkward names are passed as a file manager in the photos' folder would:
# relative to it.
if [ -n "${LUMVANE_AWKWARD_NAMES:-}" ]; then
    folder=$photos
    set -- "$first" "$second"
else
    folder=$work
    set -- "$photos/$first" "$photos/$second"
fi
(
    cd "$folder" || exit 1
    HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache \
        XDG_STATE_HOME=$work/home/state XDG_RUNTIME_DIR=$work/home/run QT_QPA_PLATFORM=xcb \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0" exec "$program" "$@"
) >"$log" 2>&1 &
pid=$!

# The window appears once the database is ready (the shipped model is
# installed on this first start).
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

# The first frame the window has drawn (the screen is black before).
painted() {
    shot window && [ "$(convert "$shots/qa-xvfb-window.png" -format '%[fx:mean>0.02]' info:)" = 1 ]
}
if [ -n "$shots" ]; then
    wait_for 30 painted
fi

# Return starts the run once the photos are listed (Start is not live
# before): pressed until the model is loaded for the first photo.
press_return() {
    grep -q "Load model success" "$log" && return 0
    ! kill -0 "$pid" 2>/dev/null && return 0
    # No window manager here: the window gets the focus directly.
    xdotool windowfocus --sync "$window" key Return 2>/dev/null
    return 1
}
wait_for 60 press_return || { echo "Return never started the run" >&2; exit 1; }
shot processing

wait_for 300 bash -c "! kill -0 $pid 2>/dev/null"
wait "$pid"
status=$?
pid=
if [ "$status" -ne 0 ]; then
    echo "exit status $status" >&2
    cat "$log" >&2
    exit 1
fi
listing=$(cd "$photos" && LC_ALL=C ls -1)
if [ "$listing" != "$expected" ]; then
    echo "unexpected files beside the photos:" >&2
    echo "$listing" >&2
    exit 1
fi
echo "both results placed beside the photos, exit status 0"
