#!/bin/sh
# scripts/compile-alone, on a copy of itself in a tree of its own whose batches a fake cmake lists:
# without clang++ it fails naming it; a compiler that passes the fixture with jerror.h before
# jpeglib.h fails it before the tree is looked at; with the real compiler it passes a batch whose
# sources include what they use, fails one whose second source uses what only the first included,
# never compiles a batch's first source on its own, and fails where it finds no batch, no source
# after a batch's first or none the choice of sources matches.
# The checks with the real compiler are made where clang++ is installed; under CI its absence fails.
# Usage: compile-alone.sh     Exit code: 0 passed, 1 failed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/missing-parts.sh"
script=compile-alone fixture=included-in-wrong-order.cpp
. "$here/../support/script-checks.sh"
# batch <source>...: the tree's one batch holds the sources of app/ named, in that order.
batch() {
  printf '' >"$work/batch"
  for source in "$@"; do printf '#include "%s"\n' "$root/app/$source" >>"$work/batch"; done
}

# The tree a configure makes: the batch listed, compiled as a plain batch is; none when it is empty.
fake cmake 'while [ $# -gt 0 ]; do [ "$1" = -B ] && tree=$2; shift; done
[ -n "${tree:-}" ] || exit 0
unity=$tree/CMakeFiles/tv_app.dir/Unity/unity_0_cxx.cxx
mkdir -p "$(dirname "$unity")" && cp "'"$work"'/batch" "$unity"
if [ -s "$unity" ]; then
  printf "[{\"directory\": \"%s\", \"file\": \"%s\", \"command\": \"clang++ -std=c++20 -o u.o -c %s\"}]\n" \
    "$tree" "$unity" "$unity" >"$tree/compile_commands.json"
else
  echo "[]" >"$tree/compile_commands.json"
fi
touch "$tree/build.ninja"'
fake ninja 'exit 0'
# The interpreter itself, not a wrapper script that would need a shell of its own.
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$work/bin/python3"
ln -s "$(command -v dirname)" "$work/bin/dirname"
ln -s "$work/fakes/cmake" "$work/bin/cmake"
ln -s "$work/fakes/ninja" "$work/bin/ninja"
case_ "no clang++" "$work/bin" 1 "missing: clang++ (Debian package clang)"

# A compiler that passes everything, the fixture too.
fake clang++ 'exit 0'
printf '#include <string>\nstd::string Name() { return "first"; }\n' >"$root/app/first.cpp"
batch first.cpp first.cpp
case_ "a compiler that passes everything" "$work/fakes:$PATH" 1 \
  "scripts/fixtures/included-in-wrong-order.cpp compiled on its own"

if tool_for_check clang++; then
  rm "$work/fakes/clang++"
  printf '#include <string>\nstd::string Other() { return "second"; }\n' >"$root/app/second.cpp"
  printf 'std::string Masked() { return "masked"; }\n' >"$root/app/masked.cpp"
  batch first.cpp second.cpp
  rm -rf "$root/build-alone-check"
  case_ "a batch that includes what it uses" "$work/fakes:$PATH" 0 \
    "the 1 batched sources picked compile on their own"
  batch first.cpp masked.cpp second.cpp
  rm -rf "$root/build-alone-check"
  case_ "a source that uses what only the one before it included" "$work/fakes:$PATH" 1 \
    "1 of the 2 batched sources picked do not compile on their own"
  if ! grep -qx '  app/masked.cpp' "$work/out"; then
    echo "FAILED: the source that uses what only the one before it included is not named in:"
    cat "$work/out"
    failed=1
  fi
  # First in its batch, it is compiled alone by the build itself.
  batch masked.cpp first.cpp
  rm -rf "$root/build-alone-check"
  case_ "a batch's first source" "$work/fakes:$PATH" 0 "the 1 batched sources picked compile on their own"
  case_ "a choice of none" "$work/fakes:$PATH" 1 "no batched source matches nothing\$: nothing checked" 'nothing$'
  batch masked.cpp
  rm -rf "$root/build-alone-check"
  case_ "a batch of one source" "$work/fakes:$PATH" 1 "no batched source found: nothing checked"
  batch
  rm -rf "$root/build-alone-check"
  case_ "no batch" "$work/fakes:$PATH" 1 "build-alone-check/ lists no batch: nothing checked"
fi
[ $failed = 0 ] && echo "ok:     scripts/compile-alone fails where it could not check"
exit $failed
