#!/bin/sh
# Rebuilds the seeds of the TIFF strip decoders' differential harness: small pictures drawn by
# ImageMagick, laid out and compressed by tiffcp (LZW, deflate, PackBits, none, the predictor,
# several strip heights, planes, tiles, fill order, JPEG tiles of subsampled YCbCr), two damaged
# strips made by python3: a deflate strip broken by a block of the reserved type, and one whose
# byte count ends before its rows, and pages of 17 samples per pixel and YCbCr pages of every
# sampling (1 x 1, 2 x 1, 2 x 2, 4 x 1, 4 x 2, 4 x 4 blocks) in tiles and strips, uncompressed and
# deflated, which python3 writes as no tool does (the 17-sample pages then laid out by tiffcp);
# planar JPEG strips and tiles of RGB and YCbCr planes (tiffcp, ImageMagick), and ffmpeg's YCbCr
# pages of each sampling it writes. Needs ImageMagick, libtiff-tools, ffmpeg and python3; the
# outputs are committed.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
colours="-channel R -fx i/w -channel G -fx j/h -channel B -fx ((i*3+j*5)%11)/10 +channel"
# shellcheck disable=SC2086
convert -size 23x13 xc:black $colours -strip -depth 8 -compress None "$tmp/rgb.tif"
# shellcheck disable=SC2086
convert -size 23x13 xc:black $colours -strip -depth 16 -compress None "$tmp/rgb16.tif"
convert "$tmp/rgb.tif" -alpha set -channel A -fx '((i+2*j)%5)/4' +channel -strip -depth 8 -compress None \
  "$tmp/rgba.tif"
convert "$tmp/rgb.tif" -colorspace Gray -strip -depth 8 -compress None "$tmp/grey.tif"
convert "$tmp/rgb16.tif" -colorspace Gray -strip -depth 16 -compress None "$tmp/grey16.tif"
convert "$tmp/rgb.tif" -colorspace Gray -threshold 45% -strip -depth 1 -compress None "$tmp/mono.tif"
convert "$tmp/rgb.tif" -strip -colors 20 -type Palette -depth 8 -compress None "$tmp/palette.tif"
convert "$tmp/rgb.tif" -strip -colorspace CMYK -depth 8 -compress None "$tmp/cmyk.tif"
ffmpeg -v error -y -i "$tmp/rgb.tif" -pix_fmt yuv444p -compression_algo raw "$tmp/yuv444.tif"
for f in yuv420p yuv422p yuv444p yuv410p yuv411p yuv440p; do
  ffmpeg -v error -y -i "$tmp/rgb.tif" -pix_fmt $f -compression_algo raw ffmpeg_$f.tif
done
convert "$tmp/rgb.tif" -interlace plane -compress jpeg magick_plane_jpeg.tif
convert "$tmp/rgb.tif" -interlace plane -compress jpeg -define tiff:tile-geometry=16x16 magick_plane_jpeg_tiles.tif
# name, source, tiffcp options
while read -r name source options; do
  # shellcheck disable=SC2086
  tiffcp $options "$tmp/$source.tif" "$name.tif"
done <<'TABLE'
rgb_lzw rgb -c lzw -r 4
rgb_lzw_predictor rgb -c lzw:2 -r 13
rgb_zip rgb -c zip -r 5
rgb_zip_predictor_big_endian rgb -c zip:2 -r 3 -B
rgb_packbits rgb -c packbits -r 2
rgb_none rgb -c none -r 13
rgb_planar_lzw_predictor rgb -c lzw:2 -p separate -r 6
rgb_tiles_zip rgb -c zip -t -w 16 -l 16
rgba_lzw rgba -c lzw -r 7
rgb16_zip_predictor rgb16 -c zip:2 -r 4
grey_lzw_predictor grey -c lzw:2 -r 1
grey_zip grey -c zip -r 13
grey_packbits_lsb2msb grey -c packbits -f lsb2msb
grey_lzw_lsb2msb grey -c lzw -f lsb2msb -r 5
grey16_lzw_predictor grey16 -c lzw:2 -r 6
mono_lzw mono -c lzw -r 3
mono_packbits mono -c packbits
palette_zip palette -c zip -r 8
cmyk_lzw_predictor cmyk -c lzw:2 -r 5
cmyk_tiles_lzw cmyk -c lzw -t -w 16 -l 16
ycbcr_tiles_jpeg rgb -c jpeg -t -w 16 -l 16
ycbcr_tiles_jpeg_32 rgb -c jpeg -t -w 32 -l 16
rgb_planar_jpeg rgb -c jpeg:r -p separate -r 8
rgb_planar_jpeg_tiles rgb -c jpeg:r -p separate -t -w 16 -l 16
ycbcr_planar_jpeg yuv444 -c jpeg -p separate -r 8
ycbcr_planar_jpeg_tiles yuv444 -c jpeg -p separate -t -w 16 -l 16
ycbcr_planar_none yuv444 -p separate -r 5
ycbcr_planar_jpeg_subsampled rgb -c jpeg -p separate
TABLE
# A deflate strip whose data turns into a block of the reserved type, and one whose byte count
# is half its length.
python3 - <<'PY'
import struct, zlib
def grey_tiff(name, compression, strip, count, width=16, height=8):
    tags = [(256, 4, width), (257, 4, height), (258, 3, 8), (259, 3, compression), (262, 3, 1),
            (273, 4, 8 + 2 + 9 * 12 + 4), (277, 3, 1), (278, 4, height), (279, 4, count)]
    out = b'II*\0' + struct.pack('<IH', 8, len(tags))
    for tag, typ, value in tags:
        out += struct.pack('<HHII', tag, typ, 1, value)
    open(name, 'wb').write(out + struct.pack('<I', 0) + strip)
rows = bytes((x * 7 + y * 13) & 255 for y in range(8) for x in range(16))
z = zlib.compressobj()
head = z.compress(rows[:32]) + z.flush(zlib.Z_FULL_FLUSH)
broken = head + b'\x07' + bytes(8)
grey_tiff('grey_zip_reserved_block.tif', 8, broken, len(broken))
whole = zlib.compress(rows)
grey_tiff('grey_zip_short_count.tif', 8, whole, len(whole) // 2)
PY
# Pages of 17 samples per pixel of 8 bits, which no drawing tool writes: RGB, grey and CMYK with
# their extra samples (the first of RGB unassociated alpha), written by python3 in one strip and
# laid out by tiffcp in one strip, two strips and more (with the predictor) and tiles reaching past
# the page; those of one and two strips and the tiles go to the end-to-end harness's seeds too.
python3 - "$tmp" <<'PY'
import struct, sys
tmp = sys.argv[1]
W, H, S = 23, 13, 17
def page(name, photometric, colours, kinds):
    rows = bytes(v & 255 for y in range(H) for x in range(W)
                 for v in [x * 11 + y * 3 + c * 40 for c in range(colours)] +
                 [x * 9 + y * 17 + e * 5 for e in range(S - colours)])
    tags = [(256, 3, [W]), (257, 3, [H]), (258, 3, [8] * S), (259, 3, [1]), (262, 3, [photometric]),
            (273, 4, [8]), (277, 3, [S]), (278, 3, [H]), (279, 4, [len(rows)]), (338, 3, kinds)]
    # Header, strip, out-of-line values, directory.
    out = bytearray(b'II*\0\0\0\0\0') + rows
    entries = b''
    for tag, typ, values in tags:
        packed = struct.pack('<%d%s' % (len(values), 'H' if typ == 3 else 'I'), *values)
        if len(packed) > 4:
            out += bytes(len(out) % 2)
            at = len(out)
            out += packed
            packed = struct.pack('<I', at)
        entries += struct.pack('<HHI', tag, typ, len(values)) + packed.ljust(4, b'\0')
    out += bytes(len(out) % 2)
    struct.pack_into('<I', out, 4, len(out))
    out += struct.pack('<H', len(tags)) + entries + struct.pack('<I', 0)
    open('%s/%s.tif' % (tmp, name), 'wb').write(out)
page('rgb17', 2, 3, [2] + [0] * (S - 4))
page('grey17', 1, 1, [0] * (S - 1))
page('cmyk17', 5, 4, [0] * (S - 4))
PY
while read -r name source options; do
  # shellcheck disable=SC2086
  tiffcp $options "$tmp/$source.tif" "$name.tif"
done <<'TABLE'
rgb17_none rgb17 -c none -r 13
rgb17_none_two_strips rgb17 -c none -r 7
rgb17_tiles_zip rgb17 -c zip -t -w 16 -l 16
grey17_zip_predictor grey17 -c zip:2 -r 5
cmyk17_packbits cmyk17 -c packbits -r 4
TABLE
for f in rgb17_none rgb17_none_two_strips rgb17_tiles_zip; do cp "$f.tif" "../tiff/$f.tif"; done
# YCbCr of sampling blocks of each size (H x V luma samples, row by row, then Cb and Cr) in 16 x 16
# tiles and in strips of 4 rows, 23 x 13 pixels: the right tiles and the last block of each row
# reach past the page, and so do the last rows of blocks.
python3 - <<'PY'
import struct, zlib
W, H = 23, 13
def rows(x0, width, y0, height, h, v):
    out = []
    for by in range(y0, y0 + height, v):
        row = b''
        for bx in range(x0, x0 + width, h):
            row += bytes(((bx + i) * 11 + (by + j) * 17) & 255 for j in range(v) for i in range(h))
            row += bytes([(bx * 29 + by * 3 + 40) & 255, (200 - bx * 5 - by * 7) & 255])
        out.append(row)
    return out
def ycbcr_tiff(name, compression, tiled, h, v):
    if tiled:
        chunks = [b''.join(rows(x, 16, 0, 16, h, v)) for x in (0, 16)]
        layout = [(322, 3, 1, 16), (323, 3, 1, 16)]
        offsets_tag, counts_tag = 324, 325
    else:
        chunks = [b''.join(rows(0, W, y, min(4, H - y), h, v)) for y in range(0, H, 4)]
        layout = [(278, 3, 1, 4)]
        offsets_tag, counts_tag = 273, 279
    if compression == 8:
        chunks = [zlib.compress(p) for p in chunks]
    entries = 10 + len(layout)
    data_at = 8 + 2 + entries * 12 + 4
    bits_at = data_at + sum(len(p) for p in chunks)
    offsets_at, counts_at = bits_at + 6, bits_at + 6 + 4 * len(chunks)
    offsets, at = [], data_at
    for p in chunks:
        offsets.append(at)
        at += len(p)
    tags = [(256, 3, 1, W), (257, 3, 1, H), (258, 3, 3, bits_at), (259, 3, 1, compression), (262, 3, 1, 6),
            (277, 3, 1, 3), (284, 3, 1, 1)] + layout + [(offsets_tag, 4, len(chunks), offsets_at),
                                                        (counts_tag, 4, len(chunks), counts_at), (530, 3, 2, h | v << 16)]
    tags.sort()
    out = b'II*\0' + struct.pack('<IH', 8, len(tags))
    for tag, typ, count, value in tags:
        out += struct.pack('<HHII', tag, typ, count, value)
    out += struct.pack('<I', 0) + b''.join(chunks) + struct.pack('<3H', 8, 8, 8)
    out += struct.pack('<%dI' % len(chunks), *offsets) + struct.pack('<%dI' % len(chunks), *map(len, chunks))
    open(name, 'wb').write(out)
for h, v in ((1, 1), (2, 1), (2, 2), (4, 1), (4, 2), (4, 4)):
    for compression, suffix in ((1, 'none'), (8, 'zip')):
        ycbcr_tiff('ycbcr%d%d_%s.tif' % (h, v, suffix), compression, False, h, v)
        ycbcr_tiff('ycbcr%d%d_tiles_%s.tif' % (h, v, suffix), compression, True, h, v)
PY
# tiffcp's planar YCbCr JPEG, whose chroma planes hold one sample per 2 x 2 block (libtiff's own
# reader takes no such page), seeds the end-to-end harness too.
cp ycbcr_planar_jpeg_subsampled.tif ../tiff/
