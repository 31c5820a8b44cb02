#!/bin/sh
# Rebuilds the whole JPEG pictures that the broken-file tests cut at run time: photo.jpg
# (baseline) and photo_progressive.jpg, both by libjpeg's cjpeg. Needs ImageMagick and
# libjpeg-turbo-progs; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 48x32 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 "$tmp/photo.ppm"
cjpeg -quality 90 "$tmp/photo.ppm" >photo.jpg
cjpeg -quality 90 -progressive "$tmp/photo.ppm" >photo_progressive.jpg
