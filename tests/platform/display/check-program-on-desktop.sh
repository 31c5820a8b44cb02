#!/bin/sh
# Drives the whole program on a private X desktop with a window manager, as a user would, and
# reports each check: the main window named by the loaded picture, the picture dialog as a
# second desktop window that moves on its own, a menu as a popup window whose item works, a
# slider drag that leaves the window, and closing from the desktop. Too heavy for the test run;
# run it by hand after a build. The dialog and the menu item are reached by the keyboard and by
# the windows the desktop reports; the menu bar and the slider by offsets into the main window.
# Usage: check-program-on-desktop.sh <build folder>     Exit code: the number of failed checks.
set -eu
build=$(cd "${1:?usage: check-program-on-desktop.sh <build folder>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 64x48 gradient:red-blue "$work/Spheres.png"
cat >"$work/inside.sh" <<'INSIDE'
#!/bin/sh
work=$1 build=$2
failed=0
check() { if [ "$2" = yes ]; then echo "ok:     $1"; else echo "FAILED: $1"; failed=$((failed + 1)); fi; }
# The window manager and the program are ended by their own process ids on any exit.
wm= app=
trap 'for p in $app $wm; do kill "$p" 2>/dev/null && wait "$p"; done' EXIT
trap 'exit 1' HUP INT TERM
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
cd "$build"
HOME="$work/home" TILVAROK_DISPLAY=sdl ./tilvarok >"$work/program.log" 2>&1 &
app=$!
sleep 5
main=$(xdotool search --name '^Tilvarok$' | head -n 1)
check "the main window is a desktop window" "$([ -n "$main" ] && echo yes)"
# Where the window manager put the main window: the clicks below are offsets into it.
eval "$(xdotool getwindowgeometry --shell "$main")"
wx=$X wy=$Y
at() {
  x=$((wx + $1)) y=$((wy + $2))
  shift 2
  xdotool mousemove "$x" "$y" "$@"
}
# The picture button holds the focus when the program starts.
xdotool windowactivate --sync "$main" key space
sleep 2
dialog=$(xdotool search --onlyvisible --name '^Open picture$' | head -n 1)
check "the picture dialog is a second desktop window" "$([ -n "$dialog" ] && [ "$dialog" != "$main" ] && echo yes)"
xdotool windowmove --sync "$dialog" 600 100
sleep 1
moved=$(xdotool getwindowgeometry "$dialog" | grep -c "Position: 600,100")
stayed=$(xdotool getwindowgeometry "$main" | grep -c "Position: $wx,$wy")
check "the dialog moves on its own" "$([ "$moved" = 1 ] && [ "$stayed" = 1 ] && echo yes)"
# The file name box holds the dialog's focus; Enter opens what it names.
xdotool type "$work/Spheres.png"
xdotool key Return
sleep 4
check "the main window is found by the loaded picture's name" \
  "$([ "$(xdotool search --name '^Tilvarok - Spheres.png$' | head -n 1)" = "$main" ] &&
    [ -z "$(xdotool search --onlyvisible --name '^Open picture$')" ] && echo yes)"
at 25 35 click 1  # the menu bar's first menu, Load
sleep 1.5
popup=
for w in $(xdotool search --onlyvisible --pid "$app"); do
  [ "$w" != "$main" ] && xwininfo -id "$w" | grep -q "Override Redirect State: yes" && popup=$w
done
check "the menu is a popup window" "$([ -n "$popup" ] && echo yes)"
if [ -n "$popup" ]; then
  eval "$(xdotool getwindowgeometry --shell "$popup")"
  xdotool mousemove $((X + 40)) $((Y + 12)) click 1  # its first item, Source picture
fi
sleep 2
check "a click on the menu item opens the picture dialog" \
  "$([ -n "$(xdotool search --onlyvisible --name '^Open picture$')" ] && echo yes)"
xdotool key Escape
sleep 1
check "Escape closes the picture dialog" "$([ -z "$(xdotool search --onlyvisible --name '^Open picture$')" ] && echo yes)"
# The first deformation slider: its track's right end is looked at before, while the thumb is
# dragged right beyond the main window, and while it is dragged left below the window.
right_end() { import -window root -crop 10x14+$((wx + 292))+$((wy + 363)) txt:- | tail -n +2 | md5sum; }
before=$(right_end)
at 217 370 mousedown 1
sleep 0.5
xdotool mousemove 1250 540
sleep 1
at_right=$(right_end)
xdotool mousemove 200 1000
sleep 1
at_left=$(right_end)
xdotool mouseup 1
check "a slider drag beyond the window keeps tracking" \
  "$([ "$at_right" != "$before" ] && [ "$at_left" = "$before" ] && echo yes)"
xdotool windowactivate --sync "$main" key alt+F4
sleep 4
if kill -0 "$app" 2>/dev/null; then
  check "closing from the desktop ends the program" no
else
  check "closing from the desktop ends the program" yes
fi
exit $failed
INSIDE
chmod +x "$work/inside.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/inside.sh" "$work" "$build"
