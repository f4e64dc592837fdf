#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every test suite of a GoogleTest program in one process of its own
# (--gtest_filter=Suite.*), several side by side, so that a test which leaves
# shared state changed fails a later test of its suite, as it would in a
# developer's run of the suite. ctest runs each test in a process of its own,
# which hides such faults. Prints the output of every suite that failed.
#
#   each-suite-in-one-process.sh PROGRAM [JOBS]
set -u
program=$1
jobs=${2:-4}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
suites=$("$program" --gtest_list_tests | grep -v '^ ' | sed 's/\.$//')
[ -n "$suites" ] || { echo "no suites listed by $program" >&2; exit 1; }
export program out
printf '%s\n' $suites | xargs -P "$jobs" -I{} sh -c '
    log="$out/$(printf %s "$1" | tr / _).log"
    "$program" --gtest_filter="$1.*" >"$log" 2>&1 || echo "$1" >>"$out/failed"' sh {}
if [ -s "$out/failed" ]; then
    while read -r suite; do
        echo "=== $suite, in one process:"
        cat "$out/$(printf %s "$suite" | tr / _).log"
    done <"$out/failed"
    echo "suites that failed in one process: $(tr '\n' ' ' <"$out/failed")" >&2
    exit 1
fi
echo "$(printf '%s\n' $suites | wc -l) suites passed, each in one process"
