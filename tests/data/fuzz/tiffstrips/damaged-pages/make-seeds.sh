#!/bin/sh
# Rebuilds the seeds of damaged and refused TIFF pages for both TIFF harnesses (this folder and
# tests/data/fuzz/tiff/damaged-pages): planar pages in tiles (tiffcp -p separate -t), palette
# pages whose colour map is short by its count or lies past the end of the file, and deflate
# strips, planes and tiles whose Adler-32 fails (one flipped bit in stored data or in the
# checksum). No YCbCr pages. Needs ImageMagick, libtiff-tools and python3; the outputs are
# committed.
set -eu
cd "$(dirname "$0")"
other=../../tiff/damaged-pages
mkdir -p "$other"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
colours="-channel R -fx i/w -channel G -fx j/h -channel B -fx ((i*3+j*5)%11)/10 +channel"
# shellcheck disable=SC2086
convert -size 23x13 xc:black $colours -strip -depth 8 -compress None "$tmp/rgb.tif"
convert "$tmp/rgb.tif" -alpha set -channel A -fx '((i+2*j)%5)/4' +channel -strip -depth 8 -compress None \
  "$tmp/rgba.tif"
convert "$tmp/rgb.tif" -colorspace Gray -strip -depth 8 -compress None "$tmp/grey.tif"
convert "$tmp/rgb.tif" -strip -colors 20 -type Palette -depth 8 -compress None "$tmp/palette.tif"
# name, source, tiffcp options
while read -r name source options; do
  # shellcheck disable=SC2086
  tiffcp $options "$tmp/$source.tif" "planar_tiles_$name.tif"
done <<'TABLE'
rgb_none rgb -c none -p separate -t -w 16 -l 16
rgb_lzw rgb -c lzw -p separate -t -w 16 -l 16
rgba_zip_predictor rgba -c zip:2 -p separate -t -w 16 -l 16
TABLE
tiffcp -c lzw "$tmp/palette.tif" "$tmp/palette_lzw.tif"
python3 - "$tmp" <<'PY'
import struct, sys, zlib
tmp = sys.argv[1]

def entries(data):
    ifd = struct.unpack_from('<I', data, 4)[0]
    count = struct.unpack_from('<H', data, ifd)[0]
    return [(ifd + 2 + 12 * i,) + struct.unpack_from('<HHII', data, ifd + 2 + 12 * i) for i in range(count)]

# Palette pages: the colour map one value short, and its values past the end of the file.
src = bytearray(open(tmp + '/palette_lzw.tif', 'rb').read())
assert src[:4] == b'II*\0'
for at, tag, typ, n, value in entries(src):
    if tag == 320:
        short = bytearray(src)
        struct.pack_into('<I', short, at + 4, n - 1)
        open('palette_colormap_short_count.tif', 'wb').write(short)
        beyond = bytearray(src)
        struct.pack_into('<I', beyond, at + 8, len(src) + 4096)
        open('palette_colormap_past_end.tif', 'wb').write(beyond)

# Deflate pages built here: grey or planar RGB strips, or grey tiles, some damaged.
def tiff(name, width, height, samples, chunks, planar=1, tile=None, rows=None):
    tags = [(256, 3, 1, width), (257, 3, 1, height), (258, 3, samples, 8), (259, 3, 1, 8),
            (262, 3, 1, 1 if samples == 1 else 2), (277, 3, 1, samples)]
    if planar == 2:
        tags.append((284, 3, 1, 2))
    if tile:
        tags += [(322, 3, 1, tile), (323, 3, 1, tile)]
    elif rows:
        tags.append((278, 3, 1, rows))
    offsets_tag, counts_tag = (324, 325) if tile else (273, 279)
    tags += [(offsets_tag, 4, len(chunks), 0), (counts_tag, 4, len(chunks), 0)]
    tags.sort()
    ifd_size = 2 + 12 * len(tags) + 4
    extra = b''
    start = 8 + ifd_size
    values = {}
    def out_of_line(data):
        nonlocal extra
        at = start + len(extra)
        extra += data
        return at
    if samples > 1:
        values[258] = out_of_line(struct.pack('<%dH' % samples, *([8] * samples)))
    data_start = start + len(extra) + 8 * len(chunks)
    offsets, pos = [], data_start
    for p in chunks:
        offsets.append(pos)
        pos += len(p)
    if len(chunks) > 1:
        values[offsets_tag] = out_of_line(struct.pack('<%dI' % len(chunks), *offsets))
        values[counts_tag] = out_of_line(struct.pack('<%dI' % len(chunks), *map(len, chunks)))
    else:
        values[offsets_tag], values[counts_tag] = offsets[0], len(chunks[0])
    out = b'II*\0' + struct.pack('<IH', 8, len(tags))
    for tag, typ, n, v in tags:
        v = values.get(tag, v)
        out += struct.pack('<HHI', tag, typ, n) + (struct.pack('<I', v) if typ == 4 or tag in values and n > 1
                                                    else struct.pack('<HH', v, 0))
    out += struct.pack('<I', 0) + extra
    out += bytes(data_start - len(out)) + b''.join(chunks)
    open(name, 'wb').write(out)

def flip(data, from_end, bit):
    data = bytearray(data)
    data[len(data) - from_end] ^= bit
    return bytes(data)

def grey(width, height, seed=0):
    return bytes((x * 7 + y * 13 + seed) & 255 for y in range(height) for x in range(width))

rows = grey(9, 5)
tiff('deflate_stored_flipped_sample.tif', 9, 5, 1, [flip(zlib.compress(rows, 0), 5, 0x10)])
tiff('deflate_flipped_checksum.tif', 9, 5, 1, [flip(zlib.compress(rows), 1, 0x01)])
strips = [zlib.compress(grey(16, 4, s)) for s in range(3)]
strips[1] = flip(strips[1], 2, 0x40)
tiff('deflate_strips_second_checksum.tif', 16, 12, 1, strips, rows=4)
planes = [zlib.compress(grey(9, 5, s)) for s in range(3)]
planes[2] = flip(planes[2], 3, 0x08)
tiff('deflate_planar_plane_checksum.tif', 9, 5, 3, planes, planar=2)
tiles = [zlib.compress(grey(16, 16, s)) for s in range(4)]
tiles[3] = flip(tiles[3], 1, 0x80)
tiff('deflate_tiles_last_checksum.tif', 30, 20, 1, tiles, tile=16)
more = zlib.compress(grey(9, 5) + bytes(4000))
tiff('deflate_surplus_rows_checksum.tif', 9, 5, 1, [flip(more, 4, 0x02)])
PY
for f in planar_tiles_*.tif palette_colormap_*.tif deflate_*.tif; do cp "$f" "$other/$f"; done
