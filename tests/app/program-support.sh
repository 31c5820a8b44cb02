# Sourced by the program's script tests. Every process a test starts is recorded by its own
# process id in $started and ended on any exit, so a failing or stopped test leaves nothing
# running.
work=$(mktemp -d)
started=
end_started() {
  for p in $started; do kill -9 "$p" 2>/dev/null; done
  for p in $started; do wait "$p" 2>/dev/null; done
  started=
}
trap 'end_started; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

# tenths_now: the clock in tenths of a second. Waits are held to the clock, not to a count of
# tries, whose own time a loaded machine stretches.
tenths_now() { echo $(($(date +%s%N) / 100000000)); }

# start_program <folder> <program> [env options and VAR=value]...: the program in the background
# with data, settings and a single-instance guard of its own under <folder>, its output in
# <folder>/program.log and its process id (env runs it in its own place) in <folder>/program.
# $runtime_folder, when set, names another runtime folder.
start_program() {
  local folder="$1" program="$2"
  shift 2
  mkdir -p "$folder/home" "$folder/run" "$folder/temp"
  env "$@" HOME="$folder/home" XDG_DATA_HOME="$folder/data" XDG_RUNTIME_DIR="${runtime_folder:-$folder/run}" \
    TEMP="$folder/temp" "$program" >"$folder/program.log" 2>&1 &
  echo $! >"$folder/program"
  started="$started $!"
}

# ends_within <process id> <tenths of a second>: true once the process has ended, with its exit
# code in $status; false when it still runs at the limit.
ends_within() {
  local until=$(($(tenths_now) + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ "$(tenths_now)" -ge $until ] && return 1
    sleep 0.1
  done
  wait "$1"
  status=$?
}

# start_server <folder> [display]: an X server on a free display number (or on the one given),
# which it writes to <folder>/display once it takes connections; its process id goes to
# <folder>/server. -noreset: by default the server resets when its last client leaves, and ends
# the connections still being set up then; a probe or a test tool that left just as the program
# connected cost the program its display.
start_server() {
  local number=${2:+":$2"}
  Xvfb ${number:-} -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$1/display" >"$1/server.log" 2>&1 &
  echo $! >"$1/server"
  started="$started $!"
}

# wait_for_display <folder> <tenths of a second>: until the server of <folder> has named its
# display and answers a client there (true), or the limit.
wait_for_display() {
  local until=$(($(tenths_now) + $2))
  until [ -s "$1/display" ] && DISPLAY=":$(head -n 1 "$1/display")" xdotool getdisplaygeometry >/dev/null 2>&1; do
    [ "$(tenths_now)" -ge $until ] && return 1
    kill -0 "$(cat "$1/server")" 2>/dev/null || return 1
    sleep 0.1
  done
}

# start_desktop <tenths of a second>: an X server with a window manager under $work/server, its
# display in $display once the window manager lists the hints it manages windows by; false, with
# what failed said, at the limit.
start_desktop() {
  local until=$(($(tenths_now) + $1))
  mkdir -p "$work/server"
  start_server "$work/server"
  wait_for_display "$work/server" "$1" || { echo "FAILED: the X server did not start"; return 1; }
  display=":$(head -n 1 "$work/server/display")"
  DISPLAY=$display openbox --sm-disable >"$work/server/openbox.log" 2>&1 &
  started="$started $!"
  until DISPLAY=$display xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; do
    [ "$(tenths_now)" -ge $until ] && { echo "FAILED: the window manager did not start"; return 1; }
    sleep 0.1
  done
}

# alt_f4_until_ended <window> <process id> <tenths of a second>: Alt+F4 to <window> on $display
# each second until the process ends or the limit passes (a close the program is not ready for
# yet is sent again); $keys_sent and $keys_failed count the tries xdotool carried out and not.
alt_f4_until_ended() {
  local until=$(($(tenths_now) + $3)) next=0
  keys_sent=0 keys_failed=0
  while kill -0 "$2" 2>/dev/null && [ "$(tenths_now)" -lt $until ]; do
    if [ "$(tenths_now)" -ge $next ]; then
      next=$(($(tenths_now) + 10))
      if DISPLAY=$display timeout 10 xdotool windowactivate --sync "$1" key alt+F4 2>/dev/null; then
        keys_sent=$((keys_sent + 1))
      else
        keys_failed=$((keys_failed + 1))
      fi
    fi
    sleep 0.1
  done
}

# main_window <display> <process id> <tenths of a second>: true once the program's main window
# shows on <display>, with its id in $window; false when the program ended or the limit passed.
main_window() {
  local until=$(($(tenths_now) + $3))
  until window=$(DISPLAY=$1 xdotool search --onlyvisible --name '^Tilvarok$' 2>/dev/null | head -n 1) &&
    [ -n "$window" ]; do
    kill -0 "$2" 2>/dev/null && [ "$(tenths_now)" -lt $until ] || return 1
    sleep 0.1
  done
}

# until_true <process id> <tenths> <command...>: true once the command succeeds, false at the
# limit or when the process has ended.
until_true() {
  local app=$1 until=$(($(tenths_now) + $2))
  shift 2
  until "$@"; do
    kill -0 "$app" 2>/dev/null && [ "$(tenths_now)" -lt $until ] || return 1
    sleep 0.1
  done
}

# cpu_ticks <process id>: the processor time the process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
# until_idle <process id> <tenths>: true once the process has used at most two clock ticks in
# half a second (an idle program's timers take a few a second), as when it waits for input in a
# dialog it has opened; false when it ended or at the limit. A loaded machine, or the
# sanitizers, can take many seconds to open a form.
until_idle() {
  local until=$(($(tenths_now) + $2)) before after
  after=$(cpu_ticks "$1")
  while [ -n "$after" ]; do
    sleep 0.5
    before=$after
    after=$(cpu_ticks "$1")
    [ -n "$after" ] && [ $((after - before)) -le 2 ] && return 0
    [ "$(tenths_now)" -lt $until ] || return 1
  done
  return 1
}

# tell_not_ended <folder> <process id>: what a program that should have ended is doing, for the
# failure's report: the keys sent, then what tell_program says.
tell_not_ended() {
  echo "--- Alt+F4 sent ${keys_sent:-0} times, failed to send ${keys_failed:-0} times"
  tell_program "$@"
}

# tell_program <folder> <process id>: what a program that did not do what a test waited for is
# doing: its log, its state, the windows on $display with their state, and every thread's stack.
tell_program() {
  echo "--- the program's log"
  cat "$1/program.log"
  echo "--- its state: $(awk '{ print $3 }' "/proc/$2/stat" 2>/dev/null), processor ticks $(cpu_ticks "$2")"
  echo "--- windows on $display (active: $(DISPLAY=$display xdotool getactivewindow 2>/dev/null))"
  for w in $(DISPLAY=$display xdotool search --name '' 2>/dev/null); do
    printf '%s: ' "$w"
    DISPLAY=$display xprop -id "$w" WM_NAME _NET_WM_STATE WM_TRANSIENT_FOR 2>/dev/null | tr '\n' ' '
    DISPLAY=$display xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *Map State: */map: /p'
  done
  if command -v gdb >/dev/null 2>&1; then
    echo "--- every thread's stack"
    timeout 60 gdb -p "$2" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 30' 2>&1 |
      grep -E '^(Thread|#)'
  fi
}
