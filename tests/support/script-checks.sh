# The harness of the tests of scripts/ checks, sourced after setting $here (the test's folder),
# $script (the check under scripts/) and $fixture (its fixture under scripts/fixtures/): a copy of
# both in a tree of their own ($root), a folder for fakes, and the two helpers below. $work goes
# when the test ends; $failed is 1 once a case failed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/scripts/fixtures" "$root/app" "$work/bin" "$work/fakes"
cp "$here/../../scripts/$script" "$root/scripts/"
cp "$here/../../scripts/fixtures/$fixture" "$root/scripts/fixtures/"
failed=0
# case_ <name> <PATH> <exit code> <text the output holds> [<argument>]
case_() {
  PATH=$2 "$root/scripts/$script" ${5:+"$5"} >"$work/out" 2>&1
  status=$?
  if [ $status -ne "$3" ] || ! grep -qF -- "$4" "$work/out"; then
    echo "FAILED: $1: exit code $status, not $3, or no \"$4\" in:"
    cat "$work/out"
    failed=1
  fi
}
# fake <name> <body>: an executable of that name in $work/fakes
fake() {
  printf '#!/bin/sh\n%s\n' "$2" >"$work/fakes/$1"
  chmod +x "$work/fakes/$1"
}
