#!/bin/sh
# No test skips but for a reason of the list, named where it skips: SKIP_FOR(TSkipReason::...) in a
# C++ test (SkipReasons.h), skip_for in a script test (skip-reasons.sh), for no display, a
# sanitizer, not root, or the machine's hardware. A missing tool or font goes through the
# missing-part helpers (MissingParts.h, MissingFonts.h, missing-parts.sh), which fail under CI.
# Any other skip fails the check: GoogleTest's own skip macros or what they expand to, a reason
# hidden behind a macro, and in a script test the exit code 77 or a word "skipped", whatever the
# message or the condition around them says. The check first proves itself on a test of each kind.
# Under CI the test programs and the script tests' runner fail such a skip when it happens too.
# Usage: no-bare-skips.sh [<folder of tests>]     Exit code: 0 passed, 1 failed.
set -u
tests=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# skips <folder>: "<reason>\t<file>:<line>: <text>" for every skip in the tests below folder; the
# reason is "bare" where it is not one of the list named in place. The helpers' own files, and
# the test that shows a skip for no reason failing, are theirs to skip in.
skips() {
  find "$1" \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' \) ! -name MissingParts.h ! -name MissingFonts.h \
    ! -name SkipReasons.h ! -name SkipWatch.h ! -name test_skip_reasons.cpp ! -name missing-parts.sh \
    ! -name skip-reasons.sh ! -name run-script-test.sh ! -name no-bare-skips.sh -type f -print0 |
    sort -z | xargs -0 -r awk '
    {
      line = $0
      if (FILENAME ~ /\.sh$/) {
        if (line ~ /^[ \t]*#/) next
        if (line ~ /(^|[^A-Za-z0-9_])skip_for([^A-Za-z0-9_]|$)/)
          reason = line ~ /(^|[^A-Za-z0-9_])skip_for[ \t]+"?(display|sanitizer|root|hardware)"?([ \t]|$)/ ? "" : "bare"
        else if (line ~ /(^|[^0-9])77([^0-9]|$)|skipped/) reason = "bare"
        else next
        if (reason == "") { match(line, /skip_for[ \t]+"?[a-z]+/); reason = substr(line, RSTART, RLENGTH); sub(/^skip_for[ \t]+"?/, "", reason) }
      } else {
        if (line ~ /^[ \t]*\/\//) next
        # GoogleTest skips through GTEST_SKIP, which reports through GTEST_MESSAGE_ and AssertHelper.
        if (line ~ /GTEST_SKIP|GTEST_MESSAGE|AssertHelper|AddTestPartResult/) reason = "bare"
        else if (line ~ /SKIP_FOR/) {
          # A reason passed on by a macro is not named where the test skips.
          if (line ~ /^[ \t]*#[ \t]*define/ || line !~ /SKIP_FOR[ \t]*\([ \t]*TSkipReason::(Display|Sanitizer|Root|Hardware)[ \t]*\)/)
            reason = "bare"
          else {
            match(line, /TSkipReason::[A-Za-z]+/)
            reason = tolower(substr(line, RSTART + 13, RLENGTH - 13))
          }
        } else next
      }
      sub(/^[ \t]+/, "", line)
      printf "%s\t%s:%d: %s\n", reason, FILENAME, FNR, line
    }'
}

# The check on a test of each kind: each skip for a reason of the list is read as that reason, and
# each of the others, one file each, as bare.
proof=$(mktemp -d)
trap 'rm -rf "$proof"' EXIT
mkdir "$proof/listed"
cat >"$proof/listed/test_reasons.cpp" <<'TEST'
  if (UnderAddressSanitizer) SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's allocator keeps freed memory";
  if (!OnScreenTestsWanted()) SKIP_FOR(TSkipReason::Display) << "no display";
  if (!AnotherUserAvailable()) SKIP_FOR(TSkipReason::Root) << "only root can make files of another user";
  if (!Avx2)
    SKIP_FOR(TSkipReason::Hardware) << "no AVX2 on this processor";
  // GTEST_SKIP() in a comment is no skip.
TEST
printf '#!/bin/sh\n# exit 77 in a comment is no skip.\n[ -n "${DISPLAY:-}" ] || skip_for display "no X server"\n' \
  >"$proof/listed/reasons.sh"
found=$(skips "$proof/listed" | cut -f1 | sort | paste -sd ' ')
if [ "$found" != "display display hardware root sanitizer" ]; then
  echo "FAILED: the check reads the skips for reasons of the list as: $found"
  skips "$proof/listed"
  exit 1
fi
# bare <name> <text>: a test of one file whose skip must be read as bare.
bare() {
  mkdir "$proof/$1"
  printf '%s\n' "$2" >"$proof/$1/$1"
}
bare tool.cpp '  if (!ToolPresent("convert")) GTEST_SKIP() << "convert missing";'
bare tool.sh 'command -v xdotool >/dev/null || { echo "skipped: no xdotool"; exit 77; }'
bare no-display-in-message.cpp '  if (!ToolPresent("xdotool")) GTEST_SKIP() << "xdotool missing: no display checks";'
bare other-macro.cpp '#define SKIP_WITHOUT(Tool) if (!ToolPresent(Tool)) GTEST_SKIP_("missing " Tool)
  SKIP_WITHOUT("convert");'
bare reason-in-macro.cpp '#define SKIP_WITHOUT(Tool) if (!ToolPresent(Tool)) SKIP_FOR(TSkipReason::Hardware)
  SKIP_WITHOUT("convert") << "convert missing";'
bare reason-not-named.cpp '  if (!ToolPresent("convert")) SKIP_FOR(Reason) << "convert missing";'
bare sanitizer-in-condition.cpp '  if (UnderAddressSanitizer || !ToolPresent("convert"))
    GTEST_SKIP() << "convert missing";'
bare split-from-brackets.cpp '  if (!ToolPresent("convert")) GTEST_SKIP
      () << "convert missing";'
bare exit-code-in-variable.sh 'SKIP=77
command -v xdotool >/dev/null || exit $SKIP'
bare reason-not-listed.sh 'command -v xdotool >/dev/null || skip_for tools "no xdotool"'
for kind in "$proof"/*; do
  [ "$kind" != "$proof/listed" ] || continue
  if ! skips "$kind" | grep -q '^bare'; then
    echo "FAILED: the check does not read the skip of ${kind##*/} as bare:"
    cat "$kind"/*
    exit 1
  fi
done

skips "$tests" >"$proof/found"
echo "The skips of the tests and their reasons:"
sed 's/^/  /' "$proof/found"
if grep -q '^bare' "$proof/found"; then
  echo "FAILED: the skips marked bare skip for no reason of the list named in place; a skip for a"
  echo "        display, a sanitizer, root or the machine's hardware goes through SKIP_FOR (skip_for in"
  echo "        scripts), one for a missing tool or font through MISSING_PART, REQUIRE_TOOLS or"
  echo "        REQUIRE_FONTS (missing_part, need_tools in scripts)"
  exit 1
fi
echo "ok:     every test skips for a reason of the list, named where it skips"
