#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree as the README's install line does, into the
# ~/.local of a throw-away account that has a system image viewer, makes the
# cache of that applications folder as per-user installers do, and checks
# what lands there: programs without debugging sections, valid desktop
# entries, both programs offered for PNG under "Open With" and neither the
# default opener, for GIO and for xdg-utils.
set -u
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failed=0
fail() {
    echo "$*" >&2
    failed=1
}

export HOME=$root/home
prefix=$HOME/.local
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$prefix/share XDG_CACHE_HOME=$HOME/.cache
export XDG_CONFIG_DIRS=$root/etc XDG_DATA_DIRS=$root/system:/usr/share
export PATH=$prefix/bin:$PATH LC_ALL=C.UTF-8
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS" "$root/system/applications"
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %%F\nMimeType=image/png;image/jpeg;\n' \
    >"$root/system/applications/viewer.desktop"
update-desktop-database "$root/system/applications"

# The association helper of a sanitizer build reports Qt's leaks at exit.
if ! ASAN_OPTIONS=detect_leaks=0 cmake --install "$build" --prefix "$prefix" >"$root/install.log" 2>&1; then
    cat "$root/install.log" >&2
    exit 1
fi
update-desktop-database "$prefix/share/applications"

for program in lumvane lumvane-quick-action; do
    file=$prefix/bin/$program
    [ -x "$file" ] || fail "$program is not installed"
    if readelf -S --wide "$file" | grep -q '\.debug_'; then
        fail "$program is installed with debugging sections ($(du -h "$file" | cut -f1))"
    fi
done

for entry in "$prefix"/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "$entry is not valid"
done

for type in image/png image/jpeg; do
    report=$(gio mime "$type")
    echo "$report"
    echo "$report" | grep -q "^Default application for “$type”: viewer.desktop$" ||
        fail "gio: viewer.desktop is no longer the default for $type"
    for id in com.tavelin.pixeno.QuickAction.desktop com.tavelin.pixeno.desktop; do
        echo "$report" | grep -q "^	$id$" || fail "gio does not offer $id for $type"
    done
    default=$(xdg-mime query default "$type")
    echo "xdg-mime: $default"
    [ "$default" = viewer.desktop ] || fail "xdg-mime: the default for $type is $default"
done

[ "$failed" -eq 0 ] && echo "installed into ~/.local as expected"
exit "$failed"
