#!/bin/sh
# CTest's command for a script test: runs it and, under CI (CI=true or CI=1), lets its skip (exit
# code 77) stand only where skip_for made it, for a reason of its list (skip-reasons.sh); any other
# skip fails the test, so a skip for a missing tool cannot pass a machine whose setup failed.
# Usage: run-script-test.sh <script> [<argument>...]     Exit code: the script's, or 1.
set -u
reason_file=$(mktemp) || exit 1
trap 'rm -f "$reason_file"' EXIT
trap 'exit 1' HUP INT TERM
TILVAROK_SKIP_REASON_FILE=$reason_file "$@"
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
