#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program on an X server of its own (Xvfb) with a real window
# manager (openbox), as a desktop user has one: stacking, transient windows,
# frames and focus are the window manager's. The program gets QT_QPA_PLATFORM
# xcb and a display of its own; its exit status is the script's.
#
#   under-openbox.sh PROGRAM [ARGUMENTS...]
#
# The screen is 1280 x 800 unless LUMVANE_XVFB_SCREEN names another
# (WIDTHxHEIGHTxDEPTH). With LUMVANE_SHOT_DIR set, the program may save
# screenshots there.
set -u

. "$(dirname "$0")/lib.sh"

# Runs itself again on an X server of its own (lib.sh).
run_on_own_x_server "${LUMVANE_XVFB_SCREEN:-1280x800x24}" 3 "$0" "$@"

work=$(mktemp -d)
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# openbox with its stock configuration and no session manager; it is ready
# once it has announced itself on the root window.
mkdir -p "$work/config"
XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
managing() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || ! kill -0 "$wm" 2>/dev/null
}
wait_for 30 managing
if ! kill -0 "$wm" 2>/dev/null || ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    echo "openbox did not start" >&2
    cat "$work/openbox.log" >&2
    xprop -root >/dev/null 2>&1 || exit 75
    exit 1
fi

# The X keyboard library's keymap strings are not NUL-terminated, which the
# sanitizer's strict string checks take for an overflow.
QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0" "$@" 2>&1 | tee "$work/program.log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && grep -q "could not connect to display" "$work/program.log"; then
    exit 75
fi
exit "$status"
