#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a program on the offscreen platform in a throw-away home and expects
# it to be still running (showing its window) after a few seconds.
set -u
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A runtime folder of its own: the main program's one-instance server lives
# there, and one in the shared temporary folder would meet another run's.
mkdir -m 700 "$home/run"
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen timeout 5 "$program"
status=$?
if [ "$status" -eq 124 ]; then
    echo "$(basename "$program") started and kept running"
    exit 0
fi
echo "$(basename "$program") exited early with status $status" >&2
exit 1
