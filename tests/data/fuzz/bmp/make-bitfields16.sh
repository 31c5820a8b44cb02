#!/bin/sh
# Rebuilds the 16-bit bit-field seeds, which the BMP tests also compare with ImageMagick's decode:
#   bitfields16_rgb565_magick.bmp    ImageMagick's RGB565 (124-byte header)
#   bitfields16_rgb555_magick.bmp    ImageMagick's RGB555
#   bitfields16_argb4444_magick.bmp  ImageMagick's ARGB4444 (alpha in the top four bits)
#   bitfields16_bgr565.bmp           RGB565 repacked by python3 with blue in the high bits, a 40-byte
#                                    header and its masks after it (no tool writes it)
#   bitfields16_gaps.bmp             RGB565 repacked with red 0xF000, green 0x03C0, blue 0x001F:
#                                    fields of 4, 4 and 5 bits with unused bits between them
# Needs ImageMagick and python3; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 23x13 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 "$tmp/src.png"
convert "$tmp/src.png" -define bmp:subtype=RGB565 bitfields16_rgb565_magick.bmp
convert "$tmp/src.png" -define bmp:subtype=RGB555 bitfields16_rgb555_magick.bmp
convert "$tmp/src.png" -alpha set -channel A -fx '0.5+0.5*(i%2)' +channel -define bmp:subtype=ARGB4444 \
  bitfields16_argb4444_magick.bmp
python3 - <<'PY'
import struct

src = open("bitfields16_rgb565_magick.bmp", "rb").read()
offset = struct.unpack_from("<I", src, 10)[0]
width, height = struct.unpack_from("<ii", src, 18)
row = (width * 2 + 3) // 4 * 4


def field(value, mask):
    shift = (mask & -mask).bit_length() - 1
    bits = bin(mask).count("1")
    return (value >> (8 - bits)) << shift


def repack(masks, name, header_size):
    rows = b""
    for y in range(height):
        line = b""
        for x in range(width):
            p = struct.unpack_from("<H", src, offset + y * row + 2 * x)[0]
            r, g, b = (p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3
            line += struct.pack("<H", field(r, masks[0]) | field(g, masks[1]) | field(b, masks[2]))
        rows += line + b"\0" * (row - len(line))
    info = bytearray(header_size)
    struct.pack_into("<IiiHHII", info, 0, header_size, width, height, 1, 16, 3, len(rows))
    after = b""
    if header_size >= 52:
        struct.pack_into("<III", info, 40, *masks)
    else:
        after = struct.pack("<III", *masks)
    start = 14 + header_size + len(after)
    head = b"BM" + struct.pack("<IHHI", start + len(rows), 0, 0, start)
    open(name, "wb").write(head + bytes(info) + after + rows)


repack((0x001F, 0x07E0, 0xF800), "bitfields16_bgr565.bmp", 40)
repack((0xF000, 0x03C0, 0x001F), "bitfields16_gaps.bmp", 124)
PY
