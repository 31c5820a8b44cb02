#!/bin/sh
# scripts/costly-loads driven with a fake tv_costly_loads: it fails where a load crashed, gave no
# line, passed a bound (10 s of processor time with the child's, 400 MB beyond the picture, in the
# child too; for a progressive JPEG, 2 bytes a sample of its declared picture plus 64 MB where that is
# more) or the three pictures differ, and where the cores asked are not the machine's; it passes at
# the bounds themselves and where the three loads refused alike.
# Usage: costly-loads.sh     Exit code: 0 passed, 1 failed.
set -u
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/costly-loads
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fake tool: FAKE_LOAD picks what its load gives; the mode is its third argument.
cat >"$work/tv_costly_loads" <<'TOOL'
#!/bin/sh
[ "$1" = load ] || exit 2
picture="64x64 complete 00000000deadbeef" seconds=1.50 child_seconds=0.00 beyond=120 child=0 size=0
case $FAKE_LOAD in
  crash) kill -SEGV $$ ;;
  silent) exit 0 ;;
  at-bounds) seconds=6.00 child_seconds=4.00 beyond=400 child=686 size=286 ;;
  slow) seconds=10.01 ;;
  slow-child) child_seconds=8.51 ;;
  heavy) beyond=401 ;;
  heavy-child) child=687 size=286 ;;
  differ) [ "$3" = third ] && picture="64x64 complete 00000000deadbeee" ;;
  refused) picture="refused: The picture is larger than the program loads." ;;
  beyond-*) beyond=${FAKE_LOAD#beyond-} ;;
esac
printf '%s\t%s s\t%s s child\t%s MB beyond\t%s MB child\t%s MB picture\t0 MB held after\t0 MB resident after\n' \
  "$picture" "$seconds" "$child_seconds" "$beyond" "$child" "$size"
TOOL
chmod +x "$work/tv_costly_loads"
: >"$work/picture.emf"
# Frame headers of 10000 x 10000 CMYK: progressive (SOF2), whose coefficients may hold 826 MB, and
# baseline (SOF0), which keeps none.
printf '\377\330\377\302\000\024\010\047\020\047\020\004\001\021\000\002\021\000\003\021\000\004\021\000\377\331' \
  >"$work/progressive.jpg"
printf '\377\330\377\300\000\024\010\047\020\047\020\004\001\021\000\002\021\000\003\021\000\004\021\000\377\331' \
  >"$work/baseline.jpg"
core=$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status | sed 's/[-,].*//')
failed=0
# case <fake load> <cores> <exit code> <text the output holds> [file, picture.emf when none]
case_() {
  FAKE_LOAD=$1 "$script" --build "$work" --cores "$2" "$work/${5:-picture.emf}" >"$work/out" 2>&1
  status=$?
  if [ $status -ne "$3" ] || ! grep -qF -- "$4" "$work/out"; then
    echo "FAILED: $1 on cores $2: exit code $status, not $3, or no \"$4\" in:"
    cat "$work/out"
    failed=1
  fi
}
case_ good "$core,$core,$core" 0 "yes: 64x64 complete 00000000deadbeef"
case_ at-bounds "$core,$core,$core" 0 "every file within 10 s and 400 MB"
case_ refused "$core,$core,$core" 0 "yes: refused: The picture is larger"
case_ crash "$core,$core,$core" 1 "none: ended by signal 11 (exit code 139)"
case_ silent "$core,$core,$core" 1 "none: gave no line of a load"
case_ slow "$core,$core,$core" 1 "none: took 10.01 s of processor time and its child 0.00 s, past 10 s"
case_ slow-child "$core,$core,$core" 1 "as: took 1.50 s of processor time and its child 8.51 s, past 10 s"
case_ heavy "$core,$core,$core" 1 "third: held 401 MB beyond its picture, past 400 MB"
case_ heavy-child "$core,$core,$core" 1 "its confined child held 401 MB beyond the picture, past 400 MB"
case_ differ "$core,$core,$core" 1 "the three loads gave different pictures"
case_ beyond-826 "$core,$core,$core" 0 "yes: 64x64 complete" progressive.jpg
case_ beyond-827 "$core,$core,$core" 1 "third: held 827 MB beyond its picture, past 826 MB" progressive.jpg
case_ beyond-401 "$core,$core,$core" 1 "third: held 401 MB beyond its picture, past 400 MB" baseline.jpg
case_ beyond-400 "$core,$core,$core" 0 "yes: 64x64 complete" baseline.jpg
case_ good "$core,$core,4096" 1 "core 4096 is not one this process may run on"
case_ good "$core,$core" 2 "--cores A,B,C"
[ $failed = 0 ] && echo "ok:     scripts/costly-loads fails past a bound, a crash, a difference or absent cores"
exit $failed
