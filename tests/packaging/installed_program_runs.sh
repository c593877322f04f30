#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program
# there, headless: from its real location it must find its skin and default
# data, draw its window, save a picture of it and end with status 0.
#   installed_program_runs.sh <build folder>
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "installed_program_runs: $*" >&2; exit 1; }
[ -L "$prefix/bin/ostrel" ] || fail "bin/ostrel is not a link"
[ "$(readlink "$prefix/bin/ostrel")" = ../lib/ostrel/ostrel ] || fail "bin/ostrel points elsewhere"
for folder in skin DefaultData; do
  [ -d "$prefix/lib/ostrel/$folder" ] || fail "lib/ostrel/$folder is missing"
done
for file in lib/udev/rules.d/70-ostrel.rules share/applications/com.tavix.Ostrel.desktop \
            share/metainfo/com.tavix.Ostrel.metainfo.xml share/icons/hicolor/scalable/apps/com.tavix.Ostrel.svg \
            share/icons/hicolor/48x48/apps/com.tavix.Ostrel.png share/icons/hicolor/256x256/apps/com.tavix.Ostrel.png; do
  [ -s "$prefix/$file" ] || fail "$file is missing"
done
ls "$prefix"/lib/ostrel/SDK/x*/vista/libosConfLib.so >/dev/null 2>&1 || fail "the audio chip library is missing"
"$prefix/bin/ostrel" --version | grep -q '^ostrel [0-9]' || fail "--version"
[ "$(readlink "$prefix/bin/ostrelctl")" = ../lib/ostrel/ostrelctl ] || fail "bin/ostrelctl does not link to lib/ostrel/ostrelctl"
"$prefix/bin/ostrelctl" --version | grep -q '^ostrelctl [0-9]' || fail "ostrelctl --version"

# A user of its own: fresh folders, no session bus.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
export XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY

# ostrelctl without a running program says so with status 3; its autostart
# entry starts the installed program beside it.
status=0
"$prefix/bin/ostrelctl" list 2>/dev/null || status=$?
[ "$status" = 3 ] || fail "ostrelctl list without the program exited with $status, not 3"
"$prefix/bin/ostrelctl" autostart on || fail "ostrelctl autostart on"
grep -qx "Exec=$(realpath "$prefix/lib/ostrel/ostrel") --background" "$XDG_CONFIG_HOME/autostart/com.tavix.Ostrel.desktop" \
  || fail "the autostart entry does not start the installed program"
"$prefix/bin/ostrelctl" autostart off || fail "ostrelctl autostart off"

shot=$tmp/window.png
status=0
OSTREL_SCREENSHOT=$shot OSTREL_SCREENSHOT_DELAY=1500 OSTREL_SCREENSHOT_QUIT=1 OSTREL_QUIET_STDERR=1 \
  timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" "$prefix/bin/ostrel" || status=$?
log=$XDG_STATE_HOME/Kestrane/debug.log
[ "$status" = 0 ] || { tail -20 "$log" >&2 || true; fail "the installed program ended with $status"; }
[ -s "$shot" ] || fail "no screenshot was written"
# A PNG of the whole window: 1000 x 640 at 96 DPI.
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the screenshot is no PNG"
size=$(od -An -tu1 -j16 -N8 "$shot" | tr -s ' ' | sed 's/^ //')
[ "$size" = "0 0 3 232 0 0 2 128" ] || fail "the screenshot is not 1000 x 640 (IHDR $size)"
if grep -E "could not be (loaded|created|opened)|is missing" "$log" >&2; then fail "the installed program missed a file"; fi
echo "installed_program_runs: the installed program ran from $prefix/lib/ostrel"
