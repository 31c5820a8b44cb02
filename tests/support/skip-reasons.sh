# Sourced by the script tests (POSIX sh). A script test skips for one of four reasons only,
# through skip_for: display (no display), sanitizer (the build runs under one), root (the test
# does not run as root) or hardware (the machine's processor or drives). A tool scripts/setup
# installs is no such reason: missing_part handles those (missing-parts.sh). Under CI any other
# skip fails the test when it ends (run-script-test.sh, CTest's command for every script test).

# skip_for <reason> <why, in words>: ends the test as skipped (exit code 77, CTest's
# SKIP_RETURN_CODE); a reason not of the list fails it.
skip_for() {
  case $1 in
    display | sanitizer | root | hardware) ;;
    *)
      echo "FAILED: \"$1\" is no reason to skip (display, sanitizer, root or hardware)"
      exit 1
      ;;
  esac
  # The runner reads the reason from here.
  if [ -n "${TILVAROK_SKIP_REASON_FILE:-}" ]; then
    echo "$1" >"$TILVAROK_SKIP_REASON_FILE"
  fi
  echo "skipped ($1): $2"
  exit 77
}
