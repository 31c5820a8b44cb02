#!/bin/sh
# Starts the program on an X server of its own with a window manager, once in each of German,
# Dutch and English as LANG names them, and opens the picture dialog from the "Load picture"
# button: the dialog's window carries the platform's title in that language.
# The locales are the ones the build made for the tests (build/test-locales), else the system's.
# Usage: speaks-the-systems-language.sh <build folder>
# Exit code: 0 passed, 1 failed, 77 skipped (no Xvfb, openbox, xdotool, xprop or xwininfo, a
# locale neither made nor installed, or the program is not built).
set -u
build=$(cd "${1:?usage: speaks-the-systems-language.sh <build folder>}" && pwd)
[ -x "$build/tilvarok" ] || { echo "skipped: the program is not built"; exit 77; }
for tool in Xvfb openbox xdotool xprop xwininfo locale; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")/../platform/display" && pwd)/lsan-desktop.supp:print_suppressions=0"
export LOCPATH="$build/test-locales:/usr/lib/locale"
for language in de_DE.UTF-8 nl_NL.UTF-8 en_US.UTF-8; do
  if [ -n "$(LC_ALL=$language locale 2>&1 >/dev/null)" ]; then
    echo "skipped: the $language locale is neither installed nor made by the build (scripts/setup installs the locales package)"
    exit 77
  fi
done
. "$(dirname "$0")/program-support.sh"
# Patience for other processes on a loaded machine; a passing run never waits this long.
limit=600  # tenths of a second

start_desktop $limit || exit 1

field() { DISPLAY=$display xwininfo -id "$2" | sed -n "s/^ *$1: *//p"; }
# The names compared as written: xdotool's own search does not match a name past ASCII.
titled() { DISPLAY=$display xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | grep -qxF "$1"; }
failed=0
for case in "de_DE.UTF-8:Bild öffnen" "nl_NL.UTF-8:Afbeelding openen" "en_US.UTF-8:Open picture"; do
  language=${case%%:*} title=${case#*:}
  dir="$work/$language"
  start_program "$dir" "$build/tilvarok" DISPLAY="$display" TILVAROK_DISPLAY=sdl LANG="$language"
  app=$(cat "$dir/program")
  if ! main_window "$display" "$app" $limit; then
    echo "FAILED: $language: no window"
    cat "$dir/program.log"
    failed=1
    continue
  fi
  DISPLAY=$display timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null
  sleep 1
  until_idle "$app" 100
  # "Load picture" on the first page, at its offset into the main form.
  x=$(field "Absolute upper-left X" "$window") y=$(field "Absolute upper-left Y" "$window")
  DISPLAY=$display xdotool mousemove $((x + 240)) $((y + 112)) click 1
  if until_true "$app" $limit titled "$title"; then
    echo "ok:     $language: the picture dialog is titled \"$title\""
  else
    echo "FAILED: $language: no picture dialog titled \"$title\"; the windows:"
    DISPLAY=$display xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null
    failed=1
  fi
  kill -9 "$app" 2>/dev/null
  wait "$app" 2>/dev/null
done
exit $failed
