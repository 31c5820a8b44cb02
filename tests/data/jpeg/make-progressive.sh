#!/bin/sh
# Rebuilds the progressive pictures that the decoders must read as djpeg does, as the tools
# write them: libjpeg's progression (cjpeg -progressive, 4:2:0, 4:4:4 and grey), jpegtran's,
# ImageMagick's plane and line interlace (RGB and CMYK), and cjpeg scan scripts: one of nine
# scans in the style of the smallest-file encoders, one of 60 (every band of four coefficients
# of each component, then refined), one of 64 over the luma's coefficients one by one, and a grey
# one of 64 (the DC, then each coefficient alone: 64 passes over the picture); arithmetic-coded,
# libjpeg's progression (4:2:0, 4:4:4, grey, and jpegtran's of a CMYK file) and the grey script
# of 64. Needs ImageMagick
# and libjpeg-turbo-progs; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 61x43 gradient:red-blue -swirl 120 -attenuate 0.4 +noise Uniform -depth 8 "$tmp/src.ppm"
convert "$tmp/src.ppm" -colorspace gray pgm:"$tmp/src.pgm"
band() { echo "$1: $2 $3 $4 $5;"; }
{
  echo "0 1 2: 0 0 0 0;"
  band 0 1 8 0 2; band 1 1 8 0 0; band 2 1 8 0 0; band 0 9 63 0 2
  band 0 1 63 2 1; band 0 1 63 1 0; band 1 9 63 0 0; band 2 9 63 0 0
} >"$tmp/nine.txt"
{
  echo "0,1,2: 0 0 0 1;"
  for c in 0 1 2; do for b in 1 5 9 13 17 21 25 29 33 37 41 45 49 53 57 61; do
    e=$((b + 3)); [ $e -gt 63 ] && e=63; band $c $b $e 0 1
  done; done
  echo "0,1,2: 0 0 1 0;"
  for b in 1 11 21 31 41; do band 0 $b $((b + 9)) 1 0; done
  band 0 51 63 1 0
  for c in 1 2; do band $c 1 31 1 0; band $c 32 63 1 0; done
} >"$tmp/sixty.txt"
{
  echo "0,1,2: 0 0 0 0;"
  for b in $(seq 1 61); do band 0 $b $b 0 0; done
  band 0 62 63 0 0; band 1 1 63 0 0; band 2 1 63 0 0
} | head -64 >"$tmp/luma.txt"
{
  echo "0: 0 0 0 0;"
  for b in $(seq 1 63); do band 0 $b $b 0 0; done
} >"$tmp/grey.txt"
cjpeg -progressive "$tmp/src.ppm" >progressive-cjpeg.jpg
cjpeg -progressive -sample 1x1 "$tmp/src.ppm" >progressive-cjpeg-444.jpg
cjpeg -progressive "$tmp/src.pgm" >progressive-cjpeg-grey.jpg
cjpeg "$tmp/src.ppm" >"$tmp/baseline.jpg"
jpegtran -progressive "$tmp/baseline.jpg" >progressive-jpegtran.jpg
convert "$tmp/src.ppm" -interlace Plane progressive-plane.jpg
convert "$tmp/src.ppm" -interlace Line progressive-line.jpg
convert "$tmp/src.ppm" -colorspace CMYK -interlace Plane progressive-plane-cmyk.jpg
convert "$tmp/src.ppm" -colorspace CMYK -interlace Line progressive-line-cmyk.jpg
cjpeg -scans "$tmp/nine.txt" "$tmp/src.ppm" >progressive-9-scans.jpg
cjpeg -scans "$tmp/sixty.txt" "$tmp/src.ppm" >progressive-60-scans.jpg
cjpeg -scans "$tmp/luma.txt" "$tmp/src.ppm" >progressive-64-scans-luma.jpg
cjpeg -scans "$tmp/grey.txt" "$tmp/src.pgm" >progressive-64-scans-grey.jpg
cjpeg -arithmetic -progressive "$tmp/src.ppm" >progressive-arithmetic.jpg
cjpeg -arithmetic -progressive -sample 1x1 "$tmp/src.ppm" >progressive-arithmetic-444.jpg
cjpeg -arithmetic -progressive "$tmp/src.pgm" >progressive-arithmetic-grey.jpg
convert "$tmp/src.ppm" -colorspace CMYK "$tmp/cmyk.jpg"
jpegtran -arithmetic -progressive "$tmp/cmyk.jpg" >progressive-arithmetic-cmyk.jpg
cjpeg -arithmetic -scans "$tmp/grey.txt" "$tmp/src.pgm" >progressive-arithmetic-64-scans-grey.jpg
