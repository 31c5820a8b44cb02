#!/bin/sh
# CTest's command for a script test: runs it and, under CI (CI=true or CI=1), lets its skip (exit
# code 77) stand only where skip_for made it, for a reason of its list (skip-reasons.sh); any other
# skip fails the test, so a skip for a missing tool cannot pass a machine whose setup failed.
# Usage: run-script-test.sh <script> [<argument>...]     Exit code: the script's, or 1.
set -u
reason_file=$(mktemp) || exit 1
trap 'rm -f "$reason_file"' EXIT
# The script runs in the background so that a stop (CTest's timeout ends this runner) reaches it:
# a trap waits for a foreground child to end.
child=
trap '[ -n "$child" ] && kill -TERM "$child" 2>/dev/null; exit 1' HUP INT TERM
# Its input stays this runner's, which a background job of sh would lose.
exec 3<&0
TILVAROK_SKIP_REASON_FILE=$reason_file "$@" <&3 3<&- &
child=$!
wait "$child"
status=$?
reason=$(cat "$reason_file")
if [ "$status" = 77 ]; then
  case ${CI:-} in
    true | 1)
      case $reason in
        display | sanitizer | root | hardware) ;;
        *)
          echo "FAILED: $1 skipped for no reason of skip_for's list (under CI such a skip fails the test)"
          exit 1
          ;;
      esac
      ;;
  esac
fi
exit "$status"
