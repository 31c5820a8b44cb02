#!/bin/sh
# Rebuilds the broken TIFF files of the broken-file tests from a picture ImageMagick draws:
#   lzw_first_half.tif  the first half of an LZW TIFF whose directory libtiff writes after the
#                       strips, so that the half holds pixel data but no directory
#   lzw_dir_first.tif   the same LZW strips with the directory moved before them, so that a
#                       file cut inside the strips keeps it; the tests cut it at run time
#   none_dir_first.tif  the same for one uncompressed strip
#   strips_dir_first.tif the same for uncompressed strips of 5 rows, the last one of 2 at the end
#   tiles_dir_first.tif the same for 16 x 16 LZW tiles
# Needs ImageMagick, libtiff-tools and python3; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 48x32 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 -compress None "$tmp/whole.tif"
tiffcp -c lzw -r 4 "$tmp/whole.tif" "$tmp/lzw.tif"
size=$(stat -c %s "$tmp/lzw.tif")
head -c $((size / 2)) "$tmp/lzw.tif" >lzw_first_half.tif
tiffcp -c none "$tmp/whole.tif" "$tmp/none.tif"
tiffcp -c none -r 5 "$tmp/whole.tif" "$tmp/strips.tif"
tiffcp -c lzw -t -w 16 -l 16 "$tmp/whole.tif" "$tmp/tiles.tif"

# Rewrites a little-endian one-page TIFF as header, directory, tag values, then strips or tiles.
dir_first() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
src = open(sys.argv[1], 'rb').read()
assert src[:4] == b'II*\0'
ifd = struct.unpack_from('<I', src, 4)[0]
count = struct.unpack_from('<H', src, ifd)[0]
sizes = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 6: 1, 7: 1, 8: 2, 9: 4, 10: 8, 11: 4, 12: 8}
entries = []
for i in range(count):
    tag, typ, n, val = struct.unpack_from('<HHII', src, ifd + 2 + 12 * i)
    length = sizes[typ] * n
    data = src[ifd + 10 + 12 * i:ifd + 14 + 12 * i] if length <= 4 else src[val:val + length]
    entries.append([tag, typ, n, data[:length]])
def values(tag):
    e = next(e for e in entries if e[0] == tag)
    return list(struct.unpack_from('<%d%s' % (e[2], 'H' if e[1] == 3 else 'I'), e[3]))
tags = [e[0] for e in entries]
offsets_tag, counts_tag = (273, 279) if 273 in tags else (324, 325)
offsets, counts = values(offsets_tag), values(counts_tag)
start = 8 + 2 + 12 * count + 4
pos = start + sum(len(e[3]) for e in entries if len(e[3]) > 4)
strips, new_offsets = b'', []
for o, c in zip(offsets, counts):
    new_offsets.append(pos + len(strips))
    strips += src[o:o + c]
for e in entries:
    if e[0] == offsets_tag:
        e[1], e[3] = 4, struct.pack('<%dI' % e[2], *new_offsets)
out = bytearray(b'II*\0' + struct.pack('<I', 8) + struct.pack('<H', count))
extra, at = b'', start
for tag, typ, n, data in entries:
    if len(data) > 4:
        out += struct.pack('<HHII', tag, typ, n, at + len(extra))
        extra += data
    else:
        out += struct.pack('<HHI', tag, typ, n) + data.ljust(4, b'\0')
out += struct.pack('<I', 0) + extra + strips
open(sys.argv[2], 'wb').write(out)
PY
}
dir_first "$tmp/lzw.tif" lzw_dir_first.tif
dir_first "$tmp/none.tif" none_dir_first.tif
dir_first "$tmp/strips.tif" strips_dir_first.tif
dir_first "$tmp/tiles.tif" tiles_dir_first.tif
