#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command beside a neighbour that keeps THREADS processors busy (one
# busy loop each, at the command's priority), as another program's work on
# a shared machine would, and stops the neighbour when the command ends.
# Compare with the command alone, for example:
#
#   bench/with_neighbour.sh 16 build/release/bin/job_bench 3 640x480
#   LUMVANE_INFERENCE_ENGINE=opencv bench/with_neighbour.sh 16 build/release/bin/job_bench 3 640x480
#
# Usage: bench/with_neighbour.sh THREADS COMMAND [ARGUMENT ...]
set -uo pipefail

threads=${1:?number of busy threads}
shift
pids=()
stop() { [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null; }
trap stop EXIT
for _ in $(seq "$threads"); do
    (while :; do :; done) &
    pids+=($!)
done
echo "neighbour: $threads busy threads" >&2
"$@"
