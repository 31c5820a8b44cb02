#!/bin/sh
# Rebuilds the whole 24-bit pictures that the broken-file tests cut at run time: photo24.tga
# uncompressed and photo24_rle.tga run-length coded. Needs ImageMagick; the outputs are
# committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 48x32 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 "$tmp/photo.ppm"
convert "$tmp/photo.ppm" -compress None photo24.tga
convert "$tmp/photo.ppm" -compress RLE photo24_rle.tga
