#!/bin/sh
# Rebuilds a vector editor's exports and their references: make-svgs.py writes the drawings,
# Inkscape 1.2 exports each as ../metafile/inkscape_<name>.emf and .wmf (where they also seed the
# metafile fuzz harness) and renders each export on white at its natural size here
# (inkscape_<name>.emf.png, .wmf.png), and libwmf's wmf2gd renders each WMF at 400 x 300
# (inkscape_<name>.wmf.libwmf.png). References are flattened to RGB and packed hard. Needs
# inkscape, libwmf-bin and ImageMagick; the outputs are committed, so tests never run this.
# With a folder argument, everything goes there instead.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
refs=${1:-$here}
files=${1:-$here/../metafile}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/make-svgs.py" "$tmp"
pack() {
  convert "$1" -background white -alpha remove -alpha off -strip -define png:color-type=2 \
    -define png:compression-level=9 -define png:compression-filter=5 -define png:compression-strategy=1 "$1"
}
for s in "$tmp"/*.svg; do
  n=inkscape_$(basename "$s" .svg)
  kinds="emf wmf"
  # WMF's pens cannot hold the dashes of wide strokes: that drawing is exported as EMF only.
  [ "$n" = inkscape_dashes ] && kinds=emf
  for k in $kinds; do
    inkscape "$s" --export-type=$k --export-filename="$files/$n.$k" 2>/dev/null
    inkscape "$files/$n.$k" --export-type=png --export-filename="$refs/$n.$k.png" \
      --export-background=white --export-background-opacity=1 2>/dev/null
    pack "$refs/$n.$k.png"
  done
  [ "$kinds" = emf ] && continue
  wmf2gd -t png --maxwidth=400 --maxheight=300 --maxsize -o "$refs/$n.wmf.libwmf.png" "$files/$n.wmf" >/dev/null 2>&1
  pack "$refs/$n.wmf.libwmf.png"
done
