#!/bin/sh
# Rebuilds the vector editor's exports and their references: make-svgs.py writes the drawings,
# Inkscape 1.2 exports each as EMF and WMF and renders each export on white at its natural size
# (<name>.emf.png, <name>.wmf.png), and libwmf's wmf2gd renders each WMF at 400 x 300
# (<name>.wmf.libwmf.png). References are flattened to RGB and packed hard. Needs inkscape,
# libwmf-bin and ImageMagick; the outputs are committed, so tests never run this.
set -eu
out=$(cd "${1:-$(dirname "$0")}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/make-svgs.py" "$tmp"
pack() {
  convert "$1" -background white -alpha remove -alpha off -strip -define png:color-type=2 \
    -define png:compression-level=9 -define png:compression-filter=5 -define png:compression-strategy=1 "$1"
}
for s in "$tmp"/*.svg; do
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
