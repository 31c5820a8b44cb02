#!/bin/sh
# Rebuilds photo.ico, one whole 32 x 32 image with its mask that the broken-file tests cut at
# run time. Needs ImageMagick; the output is committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
convert -size 32x32 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 -alpha off photo.ico
