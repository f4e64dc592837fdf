#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with a small file system of its own (a 1 MiB tmpfs, in a
# mount namespace that ends with the command), named in LUMVANE_SMALL_DISK,
# for tests of what a full disk does. Needs the right to mount (root, as
# CI runs); without it the run is skipped with status 77.
#
#   with-small-disk.sh COMMAND [ARGUMENT...]
set -u
disk=$(mktemp -d)
trap 'rmdir "$disk" 2>/dev/null' EXIT
unshare --mount --propagation private sh -c '
    mount -t tmpfs -o size=1m lumvane-small-disk "$0" || exit 77
    LUMVANE_SMALL_DISK=$0 exec "$@"' "$disk" "$@"
