#!/bin/sh
# Writes the drawings (make-svgs.py), exports each as EMF and WMF with Inkscape, then renders the
# references: Inkscape's own import of each export at its natural size on white and, for WMF,
# libwmf's wmf2gd at the same 400 x 300. References are flattened to RGB and packed hard.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/out}
mkdir -p "$out/svg"
python3 "$here/make-svgs.py" "$out/svg"
pack() { convert "$1" -background white -alpha remove -alpha off -strip -define png:color-type=2 \
  -define png:compression-level=9 -define png:compression-filter=5 -define png:compression-strategy=1 "$1"; }
for s in "$out"/svg/*.svg; do
  n=$(basename "$s" .svg)
  for k in emf wmf; do
    inkscape "$s" --export-type=$k --export-filename="$out/$n.$k" 2>/dev/null
    inkscape "$out/$n.$k" --export-type=png --export-filename="$out/$n.$k.png" \
      --export-background=white --export-background-opacity=1 2>/dev/null
    pack "$out/$n.$k.png"
  done
  wmf2gd -t png --maxwidth=400 --maxheight=300 --maxsize -o "$out/$n.wmf.libwmf.png" "$out/$n.wmf" >/dev/null 2>&1
  pack "$out/$n.wmf.libwmf.png"
done
