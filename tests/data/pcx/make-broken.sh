#!/bin/sh
# Rebuilds the whole pictures that the broken-file tests cut at run time: photo24.pcx (three
# run-length planes) by ImageMagick and photo8.pcx (one plane and a palette) by netpbm. Needs
# ImageMagick and netpbm; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 48x32 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 "$tmp/photo.ppm"
convert "$tmp/photo.ppm" -type TrueColor photo24.pcx
convert "$tmp/photo.ppm" -dither None -colors 64 -depth 8 "$tmp/photo64.ppm"
ppmtopcx -8bit "$tmp/photo64.ppm" >photo8.pcx 2>/dev/null
