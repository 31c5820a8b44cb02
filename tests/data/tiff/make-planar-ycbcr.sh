#!/bin/sh
# Rebuilds the planar JPEG and YCbCr TIFFs of the tools' layouts test, each beside its decode by
# libtiff's RGBA reader (tiff2rgba, then netpbm's pamtopnm: <name>.ppm), from one 37 x 29 picture
# ImageMagick draws (odd sizes: edge blocks, MCUs and tiles cut by the page):
#   planar-jpeg-rgb-strips.tif  tiffcp -c jpeg:r -p separate -r 16 (RGB planes, two strips each)
#   planar-jpeg-rgb-tiles.tif   tiffcp -c jpeg:r -p separate -t -w 16 -l 16
#   planar-jpeg-ycbcr-strips.tif, -tiles.tif  the same with -c jpeg from ffmpeg's 4:4:4 page
#                               (YCbCr planes; libtiff takes no RGB page to planar YCbCr JPEG
#                               that its own reader decodes)
#   planar-ycbcr-none.tif       tiffcp -p separate of ffmpeg's 4:4:4 page (uncompressed planes)
#   magick-plane-jpeg.tif       convert -interlace plane -compress jpeg
#   magick-plane-jpeg-tiles.tif the same with -define tiff:tile-geometry=16x16
#   jpeg-ycbcr-strips.tif       tiffcp -c jpeg -r 16 (chunky, YCbCr 2 x 2 in the JPEG data)
#   ffmpeg-yuv*.tif             ffmpeg -pix_fmt yuv420p|yuv422p|yuv444p|yuv410p|yuv411p|yuv440p
#                               -compression_algo raw (YCbCr blocks, reference black and white of
#                               video range)
#   ycbcr42-bt709.tif           4 x 2 blocks, which no tool here writes, by the script below:
#                               BT.709 coefficients, reference black and white 16/235, 128/240
#   jpeg-ycbcr-11|21|41|42.tif  cjpeg -sample 1x1|2x1|4x1|4x2 wrapped in one JPEG strip of a
#                               YCbCr page of that sampling by the script below (libjpeg takes no
#                               4 x 4 in one scan)
# Needs ImageMagick, libtiff-tools, netpbm, ffmpeg, libjpeg-turbo-progs and python3; the outputs are committed, so tests
# never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 37x29 xc:black -channel R -fx 'i/w' -channel G -fx '0.5+0.5*sin(j/3)' \
  -channel B -fx '((i*3+j*5)%11)/10' +channel -depth 8 "$tmp/source.png"
convert "$tmp/source.png" -type TrueColor -compress None "$tmp/rgb.tif"
ffmpeg -v error -y -i "$tmp/source.png" -pix_fmt yuv444p -compression_algo raw "$tmp/yuv444.tif"

tiffcp -c jpeg:r -p separate -r 16 "$tmp/rgb.tif" planar-jpeg-rgb-strips.tif
tiffcp -c jpeg:r -p separate -t -w 16 -l 16 "$tmp/rgb.tif" planar-jpeg-rgb-tiles.tif
tiffcp -c jpeg -p separate -r 16 "$tmp/yuv444.tif" planar-jpeg-ycbcr-strips.tif
tiffcp -c jpeg -p separate -t -w 16 -l 16 "$tmp/yuv444.tif" planar-jpeg-ycbcr-tiles.tif
tiffcp -p separate "$tmp/yuv444.tif" planar-ycbcr-none.tif
convert "$tmp/source.png" -interlace plane -compress jpeg magick-plane-jpeg.tif
convert "$tmp/source.png" -interlace plane -compress jpeg -define tiff:tile-geometry=16x16 \
  magick-plane-jpeg-tiles.tif
tiffcp -c jpeg -r 16 "$tmp/rgb.tif" jpeg-ycbcr-strips.tif
for f in yuv420p yuv422p yuv444p yuv410p yuv411p yuv440p; do
  ffmpeg -v error -y -i "$tmp/source.png" -pix_fmt $f -compression_algo raw ffmpeg-$f.tif
done

python3 - "$tmp/source.png" <<'PY'
import struct, subprocess, sys
ppm = subprocess.run(['convert', sys.argv[1], '-depth', '8', 'rgb:-'], capture_output=True, check=True).stdout
w, h, H, V = 37, 29, 4, 2
kr, kg, kb = 0.2126, 0.7152, 0.0722
def px(x, y):
    x, y = min(x, w - 1), min(y, h - 1)
    r, g, b = ppm[(y * w + x) * 3:(y * w + x) * 3 + 3]
    luma = kr * r + kg * g + kb * b
    return luma, (b - luma) / (2 - 2 * kb), (r - luma) / (2 - 2 * kr)
data = bytearray()
for by in range(0, h, V):
    for bx in range(0, w, H):
        cells = [px(bx + i, by + j) for j in range(V) for i in range(H)]
        data += bytes(round(16 + c[0] * 219 / 255) for c in cells)
        for k in (1, 2):
            data.append(max(0, min(255, round(128 + sum(c[k] for c in cells) / len(cells) * 224 / 255))))
def rationals(values):
    return b''.join(struct.pack('<II', round(v * 10000), 10000) for v in values)
extra = [(258, struct.pack('<HHH', 8, 8, 8)), (529, rationals([kr, kg, kb])),
         (532, rationals([16, 235, 128, 240, 128, 240]))]
tags = {256: (4, w), 257: (4, h), 259: (3, 1), 262: (3, 6), 277: (3, 3), 278: (4, h), 279: (4, len(data)),
        284: (3, 1)}
entries = 13
ifd_at = 8
blob_at = ifd_at + 2 + entries * 12 + 4
blobs = bytearray()
places = {}
for tag, b in extra:
    places[tag] = blob_at + len(blobs)
    blobs += b
strip_at = blob_at + len(blobs)
out = bytearray(b'II*\0' + struct.pack('<I', ifd_at))
items = [(t, ty, 1, v) for t, (ty, v) in tags.items()]
items += [(258, 3, 3, places[258]), (529, 5, 3, places[529]), (532, 5, 6, places[532]),
          (273, 4, 1, strip_at), (530, 3, 2, H | V << 16)]
items.sort()
assert len(items) == entries
out += struct.pack('<H', entries)
for t, ty, n, v in items:
    out += struct.pack('<HHII', t, ty, n, v)
out += struct.pack('<I', 0) + blobs + data
open('ycbcr42-bt709.tif', 'wb').write(out)
PY

convert "$tmp/source.png" "$tmp/source.ppm"
for s in 11 21 41 42; do
  cjpeg -sample "$(echo $s | cut -c1)x$(echo $s | cut -c2)" -quality 90 "$tmp/source.ppm" >"$tmp/$s.jpg"
  python3 - "$tmp/$s.jpg" $s jpeg-ycbcr-$s.tif <<'PY'
import struct, sys
jpeg = open(sys.argv[1], 'rb').read()
h, v = int(sys.argv[2][0]), int(sys.argv[2][1])
w, height = 37, 29
entries = 11
strip_at = 8 + 2 + entries * 12 + 4 + 6
tags = [(256, 3, 1, w), (257, 3, 1, height), (258, 3, 3, strip_at - 6), (259, 3, 1, 7), (262, 3, 1, 6),
        (273, 4, 1, strip_at), (277, 3, 1, 3), (278, 3, 1, height), (279, 4, 1, len(jpeg)), (284, 3, 1, 1),
        (530, 3, 2, h | v << 16)]
out = b'II*\0' + struct.pack('<IH', 8, entries)
for tag, typ, count, value in tags:
    out += struct.pack('<HHII', tag, typ, count, value)
out += struct.pack('<I', 0) + struct.pack('<3H', 8, 8, 8) + jpeg
open(sys.argv[3], 'wb').write(out)
PY
done

for f in jpeg-ycbcr-11 jpeg-ycbcr-21 jpeg-ycbcr-41 jpeg-ycbcr-42 planar-jpeg-rgb-strips planar-jpeg-rgb-tiles planar-jpeg-ycbcr-strips planar-jpeg-ycbcr-tiles \
  planar-ycbcr-none magick-plane-jpeg magick-plane-jpeg-tiles jpeg-ycbcr-strips ffmpeg-yuv420p \
  ffmpeg-yuv422p ffmpeg-yuv444p ffmpeg-yuv410p ffmpeg-yuv411p ffmpeg-yuv440p ycbcr42-bt709; do
  tiff2rgba -c none $f.tif "$tmp/$f.rgba.tif"
  tifftopnm -quiet "$tmp/$f.rgba.tif" >$f.ppm
done
# Every layout seeds the end-to-end fuzz harness too.
cp jpeg-ycbcr-*.tif planar-*.tif magick-plane-*.tif ffmpeg-yuv*.tif ycbcr42-bt709.tif ../fuzz/tiff/
