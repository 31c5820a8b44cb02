#!/bin/sh
# The whole BMP pictures of the broken-file tests (kept apart from the malformed files of
# ../bmp, which must all be refused), from a picture ImageMagick draws:
#   photo24.bmp    a whole 24-bit picture; the tests cut it at run time
#   photo8_rle.bmp the same picture in 64 colours, run-length coded (RLE8); cut at run time too
#   width0_24.bmp  the same file with a width field of 0: a header that promises no picture
# Needs ImageMagick; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
convert -size 48x32 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 BMP3:photo24.bmp
convert photo24.bmp -dither None -colors 64 -type Palette -compress RLE BMP3:photo8_rle.bmp
cp photo24.bmp width0_24.bmp
# biWidth, a little-endian 32-bit field at byte 18.
printf '\000\000\000\000' | dd of=width0_24.bmp bs=1 seek=18 conv=notrunc status=none
