#!/bin/sh
# Rebuilds the PNG fixtures: grey and palette files whose transparency is a tRNS chunk (one
# grey level, or one palette entry), made by netpbm's pnmtopng from pictures ImageMagick draws,
# and their alpha as ImageMagick decodes it; and a 16-bit colour picture for the writer. Needs
# ImageMagick and netpbm; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

size=9x7
convert -size $size xc:black -fx '((i*3+j*5)%11)/10' -colorspace Gray -depth 8 "$tmp/grey8.pgm"
convert -size $size xc:black -fx '((i*3+j*5)%11)/10.5' -colorspace Gray -depth 16 "$tmp/grey16.pgm"
# 42 colours, so that the palette takes 8 bits; 330000 is at two pixels.
convert -size $size xc:black -channel R -fx '((i+j)%6)/5' -channel G -fx '((2*i+j)%4)/3' \
  -channel B -fx '(j%3)/2' +channel -depth 8 "$tmp/palette8.ppm"

# 16 bits a channel whose low bytes are not copies of the high ones, for the writer to keep.
convert -size $size xc:black -channel R -fx 'i/8.3' -channel G -fx 'j/6.7' \
  -channel B -fx '((i*3+j*5)%11)/10.3' +channel -depth 16 rgb16.ppm

# -force keeps grey files grey at their depth instead of making a smaller palette.
pnmtopng -force -transparent =rgb:99/99/99 "$tmp/grey8.pgm" >grey8_trns.png
pnmtopng -force -transparent =rgb:4924/4924/4924 "$tmp/grey16.pgm" >grey16_trns.png
pnmtopng -transparent =rgb:33/00/00 "$tmp/palette8.ppm" >palette8_trns.png

for f in grey8_trns grey16_trns palette8_trns; do
  convert "$f.png" -alpha extract -depth 8 "pgm:$f.alpha.pgm"
done
