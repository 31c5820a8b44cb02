# Sourced by the script tests (POSIX sh). A test whose tool scripts/setup installs is missing
# cannot run: under CI (CI=true or CI=1) it fails naming the tool and its Debian package, since a
# machine whose setup failed must not pass for one that ran every test; elsewhere it skips (exit
# code 77, CTest's SKIP_RETURN_CODE) and says so.

# name_tool <tool>: the tool and the Debian package scripts/setup installs it from.
name_tool() {
  case $1 in
    Xvfb | xvfb-run) echo "$1 (Debian package xvfb)" ;;
    xprop | xwininfo) echo "$1 (Debian package x11-utils)" ;;
    xmodmap) echo "$1 (Debian package x11-xserver-utils)" ;;
    convert | import) echo "$1 (Debian package imagemagick)" ;;
    tesseract) echo "$1 (Debian package tesseract-ocr)" ;;
    ffmpeg | ffprobe) echo "$1 (Debian package ffmpeg)" ;;
    locale | localedef) echo "$1 (Debian package locales)" ;;
    desktop-file-validate) echo "$1 (Debian package desktop-file-utils)" ;;
    clang-tidy | run-clang-tidy) echo "$1 (Debian package clang-tidy)" ;;
    clang++) echo "$1 (Debian package clang)" ;;
    xdotool | xauth | openbox | xclip | python3) echo "$1 (Debian package $1)" ;;
    *) echo "$1" ;;
  esac
}

# missing_part <what is missing, with its package>: ends the test, failed under CI, else skipped.
missing_part() {
  case ${CI:-} in
    true | 1)
      echo "FAILED: missing: $1, which scripts/setup installs (under CI a missing part fails the test)"
      exit 1
      ;;
  esac
  echo "skipped: missing: $1, which scripts/setup installs"
  exit 77
}

# need_tools <tool>...: ends the test as missing_part does at the first tool not on the PATH.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing_part "$(name_tool "$tool")"
  done
}

# tool_for_check <tool>: whether the tool of a check the test makes where it is there is on the
# PATH; under CI a missing one ends the test as failed.
tool_for_check() {
  command -v "$1" >/dev/null 2>&1 && return 0
  case ${CI:-} in
    true | 1) missing_part "$(name_tool "$1")" ;;
  esac
  return 1
}
