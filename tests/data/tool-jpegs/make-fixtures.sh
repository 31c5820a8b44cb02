#!/bin/sh
# Rebuilds ordinary JPEG pictures as the tools write them, each of which must load whole and as
# the tool's own decoder reads it, with room to spare in the load's budget of JPEG work: 333 x 251
# (odd sizes: MCUs, strips and tiles cut by the page) of a swirled, noisy ramp.
#   cjpeg-progressive.jpg       cjpeg -progressive (4:2:0)
#   cjpeg-progressive-grey.jpg  the same of the grey picture
#   jpegtran-progressive-444.jpg  jpegtran -progressive of ImageMagick's baseline 4:4:4 file (of
#                               cjpeg's, it gives cjpeg's bytes)
#   magick-plane.jpg            convert -interlace Plane
#   vips-tiles.tif              vips tiffsave --compression jpeg --tile, 128 x 128 (YCbCr 2 x 2)
#   vips-strips-grey.tif        vips copy of the grey baseline to [compression=jpeg] (strips)
#   vips-tiles-rgb.tif          vips tiffsave --compression jpeg --tile, 64 x 64, --rgbjpeg (RGB
#                               samples)
#   magick-strips.tif           convert -compress jpeg
#   magick-tiles.tif            convert -compress jpeg -define tiff:tile-geometry=128x128
#   tiffcp-tiles.tif            tiffcp -c jpeg -t -w 128 -l 128 (YCbCr 2 x 2 in the JPEG data)
#   tiffcp-strips-rgb.tif       tiffcp -c jpeg:r -r 32 (RGB samples)
#   tiffcp-strips-grey.tif      tiffcp -c jpeg -r 32 of the grey picture
# The tests decode each with the tools' decoders (djpeg; tiff2rgba and tifftopnm) at run time.
# Needs ImageMagick, libjpeg-turbo-progs, libtiff-tools and libvips-tools; the outputs are
# committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -seed 7 -size 333x251 gradient:orange-navy -swirl 200 -attenuate 0.3 +noise Gaussian -depth 8 "$tmp/src.ppm"
convert "$tmp/src.ppm" -colorspace gray pgm:"$tmp/src.pgm"
convert "$tmp/src.ppm" -compress none "$tmp/src.tif"
convert "$tmp/src.pgm" -compress none "$tmp/grey.tif"
convert "$tmp/src.ppm" -quality 85 -sampling-factor 1x1 "$tmp/baseline-444.jpg"
cjpeg -quality 85 "$tmp/src.pgm" >"$tmp/grey.jpg"

cjpeg -quality 85 -progressive "$tmp/src.ppm" >cjpeg-progressive.jpg
cjpeg -quality 85 -progressive "$tmp/src.pgm" >cjpeg-progressive-grey.jpg
jpegtran -progressive "$tmp/baseline-444.jpg" >jpegtran-progressive-444.jpg
convert "$tmp/src.ppm" -quality 85 -interlace Plane magick-plane.jpg

vips tiffsave "$tmp/src.tif" vips-tiles.tif --compression jpeg --Q 85 --tile --tile-width 128 --tile-height 128
vips copy "$tmp/grey.jpg" "vips-strips-grey.tif[compression=jpeg,Q=85]"
vips tiffsave "$tmp/src.tif" vips-tiles-rgb.tif --compression jpeg --Q 85 --tile --tile-width 64 \
  --tile-height 64 --rgbjpeg
convert "$tmp/src.ppm" -quality 85 -compress jpeg magick-strips.tif
convert "$tmp/src.ppm" -quality 85 -compress jpeg -define tiff:tile-geometry=128x128 magick-tiles.tif
tiffcp -c jpeg:85 -t -w 128 -l 128 "$tmp/src.tif" tiffcp-tiles.tif
tiffcp -c jpeg:r:85 -r 32 "$tmp/src.tif" tiffcp-strips-rgb.tif
tiffcp -c jpeg:85 -r 32 "$tmp/grey.tif" tiffcp-strips-grey.tif
# vips's tiles and strips are layouts no other seed has: they seed the TIFF harnesses too, the one
# that compares our strip and tile decoders with libtiff's among them.
cp vips-tiles.tif vips-strips-grey.tif ../fuzz/tiff/
cp vips-tiles.tif ../fuzz/tiffstrips/vips_tiles.tif
cp vips-strips-grey.tif ../fuzz/tiffstrips/vips_strips_grey.tif
