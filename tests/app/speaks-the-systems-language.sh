#!/bin/sh
# Starts the program on an X server of its own with a window manager nine times: under LANG=C,
# de_DE.UTF-8 and nl_NL.UTF-8, with the program in English, German and Dutch each time (its
# settings name the language, as the language menu leaves them; three of them under the
# sanitizers, which walk the screens without reading them). Every screen is in the program's
# language only, whatever the system's is:
# - the status bar: the ready text and the date's month;
# - the picture dialog: its title, its labels, its type list and, within the buttons' own corner,
#   its buttons;
# - a refusal box (a text file named as a picture): its title, its text and its button;
# - the save dialog and its overwrite question: their titles, the question and, within the
#   buttons' own places, the question's buttons and the save button; the dialog's file type.
# Window titles are compared as written; what the skin draws is read by OCR, every word exactly
# (reads-on-screen.py).
# The locales are the ones the build made for the tests (build/test-locales), else the system's.
# Usage: speaks-the-systems-language.sh <build folder>
# Exit code: 0 passed, 1 failed (also where the program is not built), 77 skipped (no Xvfb,
# openbox, xdotool, xprop, xwininfo, ImageMagick or tesseract with German and Dutch, or a locale
# neither made nor installed; under CI that fails).
set -u
build=$(cd "${1:?usage: speaks-the-systems-language.sh <build folder>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$build/tilvarok" ] || { echo "FAILED: the program is not built ($build/tilvarok)"; exit 1; }
. "$here/../support/missing-parts.sh"
need_tools Xvfb openbox xdotool xprop xwininfo locale import convert tesseract python3
for ocr in deu nld eng; do
  tesseract --list-langs 2>/dev/null | grep -qx $ocr || missing_part "tesseract's $ocr data (Debian package tesseract-ocr-$ocr)"
done
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../platform/display/lsan-desktop.supp:print_suppressions=0"
export LOCPATH="$build/test-locales:/usr/lib/locale"
for locale in de_DE.UTF-8 nl_NL.UTF-8 en_US.UTF-8; do
  if [ -n "$(LC_ALL=$locale locale 2>&1 >/dev/null)" ]; then
    missing_part "the $locale locale, made by the build with localedef (Debian package locales)"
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
# Where a window's buttons are and nothing else is: a picture dialog's in the column right of its
# name and type fields at its foot, a message box's in its lowest strip (below its text).
file_dialog_buttons() {
  echo "115x84+$(($(field "Absolute upper-left X" "$1") + 360))+$(($(field "Absolute upper-left Y" "$1") + $(field Height "$1") - 84))"
}
box_buttons() {
  echo "$(field Width "$1")x44+$(field "Absolute upper-left X" "$1")+$(($(field "Absolute upper-left Y" "$1") + $(field Height "$1") - 44))"
}
# The names compared as written: xdotool's own search does not match a name past ASCII.
titled() { [ -n "$(window_titled "$1")" ]; }
untitled() { ! titled "$1"; }
window_titled() {
  for w in $(DISPLAY=$display xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(DISPLAY=$display xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return; }
  done
}
failed=0
fail() { echo "FAILED: $where: $*"; failed=1; }
# shows <what> <rectangle> <text>...: the screen shows every text within the rectangle. The texts
# are what is waited for: the screen is read again while one is missing and the program runs, up
# to the limit.
shows() {
  local what=$1 part=$2 shot="$work/screen.png" until=$(($(tenths_now) + limit))
  local missing="the screen, unread"
  shift 2
  # Under the sanitizers the screens are walked for the starts' memory; their words are read in
  # the plain trees (the OCR took a third of the test's processor there).
  if [ "${TILVAROK_UNDER_SANITIZERS:-}" = 1 ]; then
    until_idle "$app" $limit && echo "walked: $where: $what" || fail "$what: the program ended or stayed busy"
    return
  fi
  while :; do
    if DISPLAY=$display import -window root "$shot" &&
      missing=$(python3 "$here/reads-on-screen.py" "$shot" "$part" "$ocr" "$@"); then
      echo "ok:     $where: $what shows $*"
      return
    fi
    kill -0 "$app" 2>/dev/null && [ "$(tenths_now)" -lt $until ] || break
  done
  fail "$what, within $part: $(echo "$missing" | tr '\n' ' ')"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$shot" "$KEEP_SHOTS/$(echo "$where" | tr ' ,' '__')-$(date +%s%N).png"
}
# start <folder>: the program in the language the settings of <folder> name, its main window
# raised; false when it shows none.
start() {
  local dir=$1 data="$1/data/ZOR/Tilvarok"
  mkdir -p "$data"
  printf '[Languages]\nNumber of languages=3\nCurrent language=%d\n1=English\n2=German\n3=Dutch\n' "$number" \
    >"$data/Tilvarok.ini"
  start_program "$dir" "$build/tilvarok" DISPLAY="$display" TILVAROK_DISPLAY=sdl LANG="$system"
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
# box <title> <what> <text>...: a box titled <title> shows the texts, then its buttons; closed
# with Return.
box() {
  local title=$1 what=$2 texts=$3 box
  shift 3
  if until_true "$app" $limit titled "$title"; then
    until_idle "$app" $limit
    box=$(window_titled "$title")
    shows "$what \"$title\"" "$(rectangle "$box")" "$texts"
    shows "$what's buttons" "$(box_buttons "$box")" "$@"
  else
    fail "no $what titled \"$title\""
  fi
}

# Under the sanitizers (the sanitizer tree's CTest sets TILVAROK_UNDER_SANITIZERS) three of the
# nine: each system language beside another program language, so that every locale, every
# language file and the mixed case run under their checks; the other pairings take the same code,
# and the plain trees read them.
sanitized_pairs=" C/German de_DE.UTF-8/Dutch nl_NL.UTF-8/English "
for system in C de_DE.UTF-8 nl_NL.UTF-8; do
  for program in English German Dutch; do
    if [ "${TILVAROK_UNDER_SANITIZERS:-}" = 1 ]; then
      case $sanitized_pairs in *" $system/$program "*) ;; *) continue ;; esac
    fi
    where="LANG=$system, the program in $program"
    case $program in
      German) number=2 ocr=deu locale=de_DE.UTF-8 ready="Bereit" dialog="Bild öffnen" look="Suchen in:" \
                name="Dateiname:" type="Dateityp:" all="Alle (" open="Öffnen" cancel="Abbrechen" \
                warning="Warnung" not_loaded="konnte nicht geladen werden" save_title="Datei speichern" \
                save="Speichern" jpeg="JPEG-Bilddatei" overwrite="Möchten Sie die vorhandene Datei überschreiben" ;;
      Dutch) number=3 ocr=nld locale=nl_NL.UTF-8 ready="Gereed" dialog="Afbeelding openen" look="Zoeken in:" \
               name="Bestandsnaam:" type="Bestandstype:" all="Alle (" open="Openen" cancel="Annuleren" \
               warning="Waarschuwing" not_loaded="kon niet worden geladen" save_title="Bestand opslaan" \
               save="Opslaan" jpeg="JPEG-afbeeldingsbestand" overwrite="Wilt u het bestaande bestand overschrijven" ;;
      *) number=1 ocr=eng locale=en_US.UTF-8 ready="Ready" dialog="Open picture" look="Look in:" \
           name="File name:" type="File type:" all="All (" open="Open" cancel="Cancel" \
           warning="Warning" not_loaded="could not be loaded" save_title="Save file" \
           save="Save" jpeg="JPEG Image File" overwrite="Do you want to overwrite old file" ;;
    esac
    dir="$work/$system-$program"
    start "$dir" || continue
    # The status bar at the main window's foot: the ready text and the date's month.
    month="$(LC_ALL=$locale date +%B) $(date +%Y)"
    shows "the status bar" "$(field Width "$window")x40+$x+$((y + $(field Height "$window") - 40))" "$ready" "$month"

    # "Load picture" on the first page, at its offset into the main form.
    DISPLAY=$display xdotool mousemove $((x + 240)) $((y + 112)) click 1
    if until_true "$app" $limit titled "$dialog"; then
      until_idle "$app" $limit
      pictures=$(window_titled "$dialog")
      shows "the picture dialog \"$dialog\"" "$(rectangle "$pictures")" "$look" "$name" "$type" "$all"
      shows "the picture dialog's buttons" "$(file_dialog_buttons "$pictures")" "$open" "$cancel"
      # A text file named as a picture: refused, in a box of the program's language.
      echo "not a picture" >"$dir/words.png"
      DISPLAY=$display xdotool type --delay 20 "$dir/words.png"
      DISPLAY=$display xdotool key Return
      box "$warning" "the refusal box" "\"words.png\" $not_loaded" "OK"
      DISPLAY=$display xdotool key Return
      until_true "$app" $limit untitled "$warning"
    else
      fail "no picture dialog titled \"$dialog\""
      DISPLAY=$display xdotool key Escape
    fi
    until_true "$app" $limit untitled "$dialog"

    # "Save result" at the foot of the first page, and a name that is taken.
    : >"$dir/taken.jpg"
    DISPLAY=$display xdotool mousemove $((x + 268)) $((y + 651)) click 1
    until_true "$app" $limit titled "$save_title" || fail "no save dialog titled \"$save_title\""
    until_idle "$app" $limit
    DISPLAY=$display xdotool type --delay 20 "$dir/taken.jpg"
    DISPLAY=$display xdotool key Return
    box "$warning" "the overwrite question" "$overwrite" "OK" "$cancel"
    saving=$(window_titled "$save_title")
    if [ -n "$saving" ]; then
      shows "the save dialog" "$(rectangle "$saving")" "$jpeg"
      shows "the save dialog's button" "$(file_dialog_buttons "$saving")" "$save"
    fi
    stop
  done
done
exit $failed
