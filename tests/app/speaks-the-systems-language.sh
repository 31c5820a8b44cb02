#!/bin/sh
# Starts the program on an X server of its own with a window manager, in each of German, Dutch
# and English as LANG names them, with the program's own language file in English, and reads
# what the platform shows in the system's language:
# - the status bar's date (the month's name as the locale names it);
# - the picture dialog: its title, its labels, its buttons and its file types;
# - the save dialog's overwrite question: its title and its cancel button, and the save dialog's
#   button and file type;
# - a system error text inside a warning: the lock of a program started with its runtime folder
#   named by a file, which cannot hold one.
# Window titles are compared as written; what the skin draws is read by OCR
# (reads-on-screen.py).
# The locales are the ones the build made for the tests (build/test-locales), else the system's.
# Usage: speaks-the-systems-language.sh <build folder>
# Exit code: 0 passed, 1 failed, 77 skipped (no Xvfb, openbox, xdotool, xprop, xwininfo,
# ImageMagick or tesseract with German and Dutch, a locale neither made nor installed, or the
# program is not built).
set -u
build=$(cd "${1:?usage: speaks-the-systems-language.sh <build folder>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$build/tilvarok" ] || { echo "skipped: the program is not built"; exit 77; }
for tool in Xvfb openbox xdotool xprop xwininfo locale import convert tesseract python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
for ocr in deu nld eng; do
  tesseract --list-langs 2>/dev/null | grep -qx $ocr || { echo "skipped: tesseract cannot read $ocr"; exit 77; }
done
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../platform/display/lsan-desktop.supp:print_suppressions=0"
export LOCPATH="$build/test-locales:/usr/lib/locale"
for language in de_DE.UTF-8 nl_NL.UTF-8 en_US.UTF-8; do
  if [ -n "$(LC_ALL=$language locale 2>&1 >/dev/null)" ]; then
    echo "skipped: the $language locale is neither installed nor made by the build (scripts/setup installs the locales package)"
    exit 77
  fi
done
. "$here/program-support.sh"
# Patience for other processes on a loaded machine: a far bound on each wait, which a passing run
# never comes near.
limit=600  # tenths of a second

start_desktop $limit || exit 1

field() { DISPLAY=$display xwininfo -id "$2" | sed -n "s/^ *$1: *//p"; }
# The rectangle of a window as ImageMagick crops it.
rectangle() { echo "$(field Width "$1")x$(field Height "$1")+$(field "Absolute upper-left X" "$1")+$(field "Absolute upper-left Y" "$1")"; }
# The names compared as written: xdotool's own search does not match a name past ASCII.
titled() { [ -n "$(window_titled "$1")" ]; }
untitled() { ! titled "$1"; }
window_titled() {
  for w in $(DISPLAY=$display xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(DISPLAY=$display xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return; }
  done
}
failed=0
fail() { echo "FAILED: $language: $*"; failed=1; }
# shows <what> <rectangle> <text>...: the screen shows every text within the rectangle. The texts
# are what is waited for: the screen is read again while one is missing and the program runs, up
# to the limit.
shows() {
  local what=$1 part=$2 shot="$work/screen.png" until=$(($(tenths_now) + limit))
  local missing="the screen, unread"
  shift 2
  while :; do
    if DISPLAY=$display import -window root "$shot" &&
      missing=$(python3 "$here/reads-on-screen.py" "$shot" "$part" "$ocr" "$@"); then
      echo "ok:     $language: $what shows $*"
      return
    fi
    kill -0 "$app" 2>/dev/null && [ "$(tenths_now)" -lt $until ] || break
  done
  fail "$what, within $part: $(echo "$missing" | tr '\n' ' ')"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$shot" "$KEEP_SHOTS/$language-$(date +%s%N).png"
}
# start <folder> [env options and VAR=value]...: the program, its main window raised; false when it shows none.
start() {
  local dir=$1
  shift
  start_program "$dir" "$build/tilvarok" DISPLAY="$display" TILVAROK_DISPLAY=sdl LANG="$language" "$@"
  app=$(cat "$dir/program")
  if ! main_window "$display" "$app" $limit; then
    fail "no window"
    cat "$dir/program.log"
    return 1
  fi
  DISPLAY=$display timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null
  until_idle "$app" $limit
  x=$(field "Absolute upper-left X" "$window") y=$(field "Absolute upper-left Y" "$window")
}
stop() {
  kill -9 "$app" 2>/dev/null
  wait "$app" 2>/dev/null
}

for language in de_DE.UTF-8 nl_NL.UTF-8 en_US.UTF-8; do
  case $language in
    de*) ocr=deu dialog="Bild öffnen" look="Suchen in:" name="Dateiname:" type="Dateityp:" open="Öffnen" \
           cancel="Abbrechen" all="Alle (" save="Speichern" jpeg="JPEG-Bilddatei" warning="Warnung" \
           no_path="Das System kann den angegebenen Pfad nicht finden." ;;
    nl*) ocr=nld dialog="Afbeelding openen" look="Zoeken in:" name="Bestandsnaam:" type="Bestandstype:" open="Openen" \
           cancel="Annuleren" all="Alle (" save="Opslaan" jpeg="JPEG-afbeeldingsbestand" warning="Waarschuwing" \
           no_path="Het systeem kan het opgegeven pad niet vinden." ;;
    *) ocr=eng dialog="Open picture" look="Look in:" name="File name:" type="File type:" open="Open" \
         cancel="Cancel" all="All (" save="Save" jpeg="JPEG Image File" warning="Warning" \
         no_path="The system cannot find the path specified." ;;
  esac
  dir="$work/$language"
  start "$dir" || continue
  # The date on the status bar, at the main window's foot.
  month="$(LC_ALL=$language date +%B) $(date +%Y)"
  shows "the status bar" "$(field Width "$window")x40+$x+$((y + $(field Height "$window") - 40))" "$month"

  # "Load picture" on the first page, at its offset into the main form.
  DISPLAY=$display xdotool mousemove $((x + 240)) $((y + 112)) click 1
  if until_true "$app" $limit titled "$dialog"; then
    until_idle "$app" $limit
    shows "the picture dialog \"$dialog\"" "$(rectangle "$(window_titled "$dialog")")" "$look" "$name" "$type" "$open" "$cancel" "$all"
  else
    fail "no picture dialog titled \"$dialog\""
  fi
  DISPLAY=$display xdotool key Escape
  until_true "$app" $limit untitled "$dialog"

  # "Save result" at the foot of the first page, and a name that is taken.
  : >"$dir/taken.jpg"
  DISPLAY=$display xdotool mousemove $((x + 268)) $((y + 651)) click 1
  until_true "$app" $limit titled "Save file" || fail "no save dialog titled \"Save file\""
  until_idle "$app" $limit
  DISPLAY=$display xdotool type --delay 20 "$dir/taken.jpg"
  DISPLAY=$display xdotool key Return
  if until_true "$app" $limit titled "$warning"; then
    until_idle "$app" $limit
    shows "the overwrite question \"$warning\"" "$(rectangle "$(window_titled "$warning")")" "$cancel"
    shows "the save dialog" "$(rectangle "$(window_titled "Save file")")" "$save" "$jpeg"
  else
    fail "no overwrite question titled \"$warning\""
  fi
  stop

  # A runtime folder that is a file: the lock cannot be made there, and the warning says why.
  echo "not a folder" >"$dir/runtime"
  runtime_folder="$dir/runtime"
  start "$dir/unlocked"
  started_now=$?
  unset runtime_folder
  [ $started_now -eq 0 ] || continue
  # The warning's title is the program's own word, in its language file's English.
  if until_true "$app" $limit titled "Warning"; then
    until_idle "$app" $limit
    shows "the lock warning" "$(rectangle "$(window_titled "Warning")")" "$no_path"
  else
    fail "no lock warning"
  fi
  stop
done
exit $failed
