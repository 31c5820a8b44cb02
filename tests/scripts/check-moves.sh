#!/bin/sh
# scripts/check-moves, on a copy of itself in a tree of its own: without clang-tidy or its runner
# it fails naming the one missing; a runner that finds no use after a move in the fixture that has
# one fails it before the tree is looked at; with the real tools it passes a clean source, fails
# one that reads a string after its move, a runner's failure, a source clang-tidy cannot read, and a
# choice of sources that matches none.
# The checks with the real tools are made where clang-tidy is installed; under CI its absence fails.
# Usage: check-moves.sh     Exit code: 0 passed, 1 failed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/missing-parts.sh"
script=check-moves fixture=used-after-move.cpp
. "$here/../support/script-checks.sh"

# A PATH of the shell and of the fakes named only.
for tool in bash dirname; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
fake clang-tidy 'exit 0'
case_ "no clang-tidy" "$work/bin" 1 "missing: clang-tidy (Debian package clang-tidy)"
ln -s "$work/fakes/clang-tidy" "$work/bin/clang-tidy"
case_ "no runner" "$work/bin" 1 "missing: run-clang-tidy (Debian package clang-tidy)"

# A runner that runs and finds nothing, as one with the check misnamed would.
fake run-clang-tidy 'exit 0'
fake clang++ 'exit 0'
fake cmake 'echo "the tree was configured" >&2; exit 1'
case_ "a runner that finds nothing" "$work/fakes:$PATH" 1 \
  "found no use after its move in scripts/fixtures/used-after-move.cpp"

if tool_for_check clang-tidy && tool_for_check run-clang-tidy && tool_for_check clang++; then
  rm "$work/fakes/"*
  # The tree's compile commands: every source of app/.
  fake cmake 'while [ $# -gt 0 ]; do [ "$1" = -B ] && tree=$2; shift; done
mkdir -p "$tree"
{ echo "["; sep=
  for f in "$PWD"/app/*.cpp; do
    printf "%s{\"directory\": \"%s\", \"file\": \"%s\", \"command\": \"clang++ -std=c++20 -c %s\"}\n" "$sep" "$PWD" "$f" "$f"
    sep=,
  done; echo "]"; } >"$tree/compile_commands.json"'
  printf '#include <string>\n#include <utility>\nstd::string Kept(std::string Text) { return std::move(Text); }\n' \
    >"$root/app/clean.cpp"
  case_ "a clean source" "$work/fakes:$PATH" 0 "no object used after its move in the 1 sources picked"
  case_ "a choice of none" "$work/fakes:$PATH" 1 "no source of the tree matches nothing\$: nothing checked" 'nothing$'
  cp "$root/scripts/fixtures/used-after-move.cpp" "$root/app/moved.cpp"
  rm -rf "$root/build-tidy"
  case_ "a string read after its move" "$work/fakes:$PATH" 1 "app/moved.cpp:8:24: warning: 'Text' used after it was moved"
  # The runner fails on the tree, finding nothing there: the fixture passed, the tree was not checked.
  rm -rf "$root/app/moved.cpp" "$root/build-tidy"
  runner=$(command -v run-clang-tidy)
  fake run-clang-tidy "case \$2 in *build-tidy) echo 'Unable to run clang-tidy.' >&2; exit 1 ;; esac
exec $runner \"\$@\""
  case_ "a runner that fails on the tree" "$work/fakes:$PATH" 1 "run-clang-tidy failed (exit code 1)"
  rm "$work/fakes/run-clang-tidy" "$root/app/clean.cpp"
  echo 'int Broken() { return undeclared; }' >"$root/app/broken.cpp"
  case_ "a source it cannot read" "$work/fakes:$PATH" 1 "clang-tidy could not read the sources above"
fi
[ $failed = 0 ] && echo "ok:     scripts/check-moves fails where it could not check"
exit $failed
