#!/bin/sh
# Rebuilds photo.gif, a whole 48 x 32 picture of 64 colours that the broken-file tests cut at
# run time. Needs ImageMagick; the output is committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
convert -size 48x32 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -dither None -colors 64 photo.gif
