#!/bin/sh
# Starts the program on an X server of its own with a window manager, in the system's "C" locale
# (no LANG, as a service's or a CI machine's environment may be), and opens pictures whose names hold
# umlauts, an en dash and Chinese. After each, the main window's names on the desktop are the
# program's own caption: _NET_WM_NAME as UTF-8 and WM_NAME as its type says (xprop decodes Latin-1
# and compound text into this script's UTF-8 locale), so that the task bar and the window switcher
# show the picture opened, not the one before it nor mis-encoded bytes.
# Usage: names-its-window-on-the-desktop.sh <build folder>
# Exit code: 0 passed, 1 failed (also where the program is not built), 77 skipped (no Xvfb,
# openbox, xdotool, xprop, xwininfo, xmodmap or ImageMagick; under CI that fails).
set -u
build=$(cd "${1:?usage: names-its-window-on-the-desktop.sh <build folder>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$build/tilvarok" ] || { echo "FAILED: the program is not built ($build/tilvarok)"; exit 1; }
. "$here/../support/missing-parts.sh"
need_tools Xvfb openbox xdotool xprop xwininfo xmodmap convert
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../platform/display/lsan-desktop.supp:print_suppressions=0"
. "$here/program-support.sh"
# Patience for other processes on a loaded machine: a far bound on each wait, which a passing run
# never comes near.
limit=600  # tenths of a second
failed=0
fail() { echo "FAILED: $*"; failed=1; }

start_desktop $limit || exit 1
# The characters past the keyboard's get keys of their own before the program starts: xdotool
# otherwise lends a key to each in turn, and a program that reads a key after the next loan reads
# another character.
keys="odiaeresis endash U5317 U4EAC U7684 U732B"
set -- $(DISPLAY=$display xmodmap -pke | sed -n 's/^keycode *\([0-9]*\) =$/\1/p')
for key in $keys; do
  [ $# -gt 0 ] || { echo "FAILED: no free key for $key"; exit 1; }
  DISPLAY=$display xmodmap -e "keycode $1 = $key" || { echo "FAILED: no key for $key"; exit 1; }
  shift
done
field() { DISPLAY=$display xwininfo -id "$2" | sed -n "s/^ *$1: *//p"; }
# name <property>: the main window's name as xprop decodes it, in a UTF-8 locale.
name() { DISPLAY=$display LC_ALL=C.UTF-8 xprop -id "$window" "$1" 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'; }
named() { [ "$(name _NET_WM_NAME)" = "$1" ] && [ "$(name WM_NAME)" = "$1" ]; }

dir="$work/program"
start_program "$dir" "$build/tilvarok" DISPLAY="$display" TILVAROK_DISPLAY=sdl LANG= LC_ALL= LC_CTYPE=
app=$(cat "$dir/program")
main_window "$display" "$app" $limit || { cat "$dir/program.log"; echo "FAILED: no window"; exit 1; }
DISPLAY=$display timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null
until_idle "$app" $limit
x=$(field "Absolute upper-left X" "$window") y=$(field "Absolute upper-left Y" "$window")

mkdir -p "$work/pictures"
for picture in "anim.gif" "a–b.jpg" "Köln.jpg" "北京的猫.png"; do
  convert -size 40x30 gradient:red-blue "$work/pictures/$picture"
  # "Load picture" on the first page, at its offset into the main form; the dialog's name field
  # has the focus.
  DISPLAY=$display xdotool mousemove $((x + 240)) $((y + 112)) click 1
  until_true "$app" $limit sh -c "DISPLAY=$display xdotool search --onlyvisible --name '^Open picture$' | grep -q ." ||
    { fail "$picture: no picture dialog"; break; }
  until_idle "$app" $limit
  DISPLAY=$display xdotool type --delay 20 "$work/pictures/$picture"
  DISPLAY=$display xdotool key Return
  if until_true "$app" $limit named "Tilvarok - $picture"; then
    echo "ok:     $picture: the desktop names the window \"Tilvarok - $picture\""
  else
    fail "$picture: the desktop names the window \"$(name _NET_WM_NAME)\" (_NET_WM_NAME), \"$(name WM_NAME)\" (WM_NAME)"
  fi
  until_idle "$app" $limit
done
kill -0 "$app" 2>/dev/null || { echo "FAILED: the program ended"; tail -n 120 "$dir/program.log"; failed=1; }
exit $failed
