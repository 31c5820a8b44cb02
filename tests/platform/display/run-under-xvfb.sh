#!/bin/sh
# Runs the on-screen SDL display tests of the given test program inside a private X server with
# a small window manager (the desktop moves, minimises, closes and focuses windows through it).
# Usage: run-under-xvfb.sh <display test program> [more gtest arguments]
# Exit code 77 (skipped) when xvfb-run, xdotool or xauth is missing, or 1 (failed) under CI
# (tests/support/missing-parts.sh). Without the window manager the tests run all the same; those
# that need one skip, or fail under CI.
set -eu
program=$1
shift
. "$(dirname "$0")/../../support/missing-parts.sh"
need_tools xvfb-run xdotool xauth
export TILVAROK_DISPLAY=sdl TILVAROK_XVFB_TEST=1
# Sanitizer builds: leaks of the desktop libraries are theirs, not ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-desktop.supp:print_suppressions=0"
# Inside the server: the single-window tests first, on the bare server they were made for; then
# the window manager starts, and once it owns the screen the desktop tests run.
inside='
program=$1
shift
# The window manager is ended by its own process id on any exit.
wm=
trap "[ -n \"\$wm\" ] && kill \"\$wm\" 2>/dev/null && wait \"\$wm\"" EXIT
trap "exit 1" HUP INT TERM
"$program" --gtest_filter="SdlXvfb.*" "$@"
status=$?
if command -v openbox >/dev/null 2>&1; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # Ready once it lists the hints the tests use (activation among them); a loaded machine can
  # take many seconds. A manager that never gets there fails the run rather than letting the
  # desktop tests meet a half-started one.
  deadline=$(($(date +%s) + 120))
  until xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "_NET_ACTIVE_WINDOW"; do
    if ! kill -0 "$wm" 2>/dev/null; then
      echo "openbox ended before it owned the screen"
      exit 1
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "openbox did not start within two minutes"
      exit 1
    fi
    sleep 0.1
  done
  export TILVAROK_XVFB_WM=openbox
fi
"$program" --gtest_filter="SdlDesktopXvfb.*" "$@" || status=$?
exit $status
'
# -noreset: the server otherwise resets when its last client leaves (the first test program, or
# a probe of the wait above), dropping a window manager that is still connecting.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c "$inside" run-under-xvfb "$program" "$@"
